// The page around the intro: loads the WebAssembly program and its data,
// waits for the viewer's first click or key (browsers start sound only
// then), and is the program's window: it shows the frames the console hands
// it in a canvas, turns keys, clicks and touches into the Windows
// virtual-key codes the program reads, handles full screen, and shows errors
// and the end of the intro instead of leaving a silent black canvas.
'use strict';

(() => {
  const VK = { Escape: 27, Space: 32, Left: 37, Up: 38, Right: 39, Down: 40 };
  const ALT = 1 << 16, SHIFT = 1 << 17, CONTROL = 1 << 18;

  // KeyboardEvent.code of the keys with a fixed virtual-key code; letters,
  // digits and function keys are ranges, handled in virtualKey.
  const FIXED_KEYS = {
    Backspace: 0x08, Tab: 0x09, Enter: 0x0D, NumpadEnter: 0x0D, Pause: 0x13, CapsLock: 0x14,
    Escape: VK.Escape, Space: VK.Space, PageUp: 0x21, PageDown: 0x22, End: 0x23, Home: 0x24,
    ArrowLeft: VK.Left, ArrowUp: VK.Up, ArrowRight: VK.Right, ArrowDown: VK.Down,
    PrintScreen: 0x2C, Insert: 0x2D, Delete: 0x2E,
    NumpadMultiply: 0x6A, NumpadAdd: 0x6B, NumpadSubtract: 0x6D, NumpadDecimal: 0x6E,
    NumpadDivide: 0x6F, NumLock: 0x90, ScrollLock: 0x91,
    Semicolon: 0xBA, Equal: 0xBB, Comma: 0xBC, Minus: 0xBD, Period: 0xBE, Slash: 0xBF,
    Backquote: 0xC0, BracketLeft: 0xDB, Backslash: 0xDC, BracketRight: 0xDD, Quote: 0xDE,
  };

  // The virtual-key code of a key press; 0 for keys the program never sees
  // (modifiers on their own arrive as flags of the next key). Letters follow
  // the keyboard's layout, as they do in the desktop window.
  function virtualKey(event) {
    const key = event.key || '';
    if (key.length === 1 && /[a-z]/i.test(key)) return key.toUpperCase().charCodeAt(0);
    const code = event.code || '';
    let match;
    if ((match = /^Key([A-Z])$/.exec(code))) return match[1].charCodeAt(0);
    if ((match = /^Digit([0-9])$/.exec(code))) return 0x30 + Number(match[1]);
    if ((match = /^Numpad([0-9])$/.exec(code))) return 0x60 + Number(match[1]);
    if ((match = /^F([0-9]{1,2})$/.exec(code)) && Number(match[1]) >= 1 && Number(match[1]) <= 12)
      return 0x70 + Number(match[1]) - 1;
    return FIXED_KEYS[code] || (key === 'Escape' ? VK.Escape : 0);
  }

  const $ = (id) => document.getElementById(id);
  const stage = $('stage'), canvas = $('screen'), overlay = $('overlay'), message = $('message');
  const againButton = $('again'), retryButton = $('retry'), escapeButton = $('escape');
  const fullScreenButton = $('fullscreen'), help = $('help'), note = $('note');
  const progress = $('progress'), progressBar = $('progress-bar'), progressText = $('progress-text');
  const context = canvas.getContext('2d', { alpha: false });
  if (!window.ulvaneDownload) {
    message.textContent = 'ulvane-download.js could not be loaded. Reload the page.';
    overlay.classList.add('error');
    return;
  }
  const { LoadError, fetchAll, anotherVersion, megabytes } = window.ulvaneDownload;

  // What tests and the benchmark read: the page's state, frames shown and
  // how long the program took to draw each one.
  const status = {
    state: 'loading', // loading, ready, running, ended, error
    error: '',
    framesShown: 0,
    runs: 0,
    // When each frame was shown, how long the program took to draw it (from
    // the animation frame that resumed it) and the canvas to take it.
    frameLog: [], // {at, drawMs, showMs}
    startedAt: 0,
    loadedAt: 0,
    download: { received: 0, total: 0, known: false },
    note: '',
  };
  window.ulvane = status;

  let keys = [];
  let frameResumedAt = 0;
  let prepared = null; // {wasm: WebAssembly.Module, data: ArrayBuffer}
  let instance = null; // the program's module, ready to run
  let startWhenReady = false; // "Play again" was pressed before it was ready

  // A phone or tablet: taps and swipes rather than keys and a mouse.
  const touchScreen = () => window.matchMedia('(hover: none) and (pointer: coarse)').matches;

  function say(text, { error = false, ready = false, showHelp = false, again = false, retry = false,
                       showProgress = false } = {}) {
    overlay.hidden = false;
    overlay.classList.toggle('error', error);
    overlay.classList.toggle('ready', ready);
    message.textContent = text;
    help.hidden = !showHelp;
    againButton.hidden = !again;
    retryButton.hidden = !retry;
    progress.hidden = !showProgress;
  }

  // An error stays on the page until the viewer acts: nothing that arrives
  // later (progress, the end of the program) replaces it.
  function fail(text, { retry = false } = {}) {
    if (status.state === 'error') return;
    status.state = 'error';
    status.error = text;
    escapeButton.hidden = true;
    say(text, { error: true, retry });
    if (retry) retryButton.focus({ preventScroll: true });
  }

  // A quiet line beside the picture for a few seconds, once.
  const notesShown = new Set();
  function quietNote(text) {
    if (notesShown.has(text)) return;
    notesShown.add(text);
    status.note = text;
    note.textContent = text;
    note.hidden = false;
    setTimeout(() => { note.hidden = true; }, 10000);
  }

  // --- the program's side: what the console backend calls -------------------------

  const page = {
    opened(title, width, height) {
      canvas.width = width;
      canvas.height = height;
      document.title = title;
    },
    show(rgba, width, height) {
      const drawn = performance.now();
      // A view of the program's own pixels: no copy before the canvas takes
      // them. Made anew each frame, since growing memory replaces the buffer.
      const pixels = new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.length);
      context.putImageData(new ImageData(pixels, width, height), 0, 0);
      const now = performance.now();
      status.framesShown += 1;
      if (frameResumedAt) {
        status.frameLog.push({ at: now - status.startedAt, drawMs: drawn - frameResumedAt, showMs: now - drawn });
      }
    },
    nextFrame() {
      return new Promise((resolve) => requestAnimationFrame(() => {
        frameResumedAt = performance.now();
        resolve();
      }));
    },
    takeKey() {
      return keys.length ? keys.shift() : 0;
    },
    closed() {
      // An error report follows the console's closing in the same task when
      // an error ended the program; it takes precedence over the end.
      setTimeout(() => { if (status.state === 'running') ended(); }, 0);
    },
    error(title, text) {
      fail(`The intro stopped with an error:\n${text}`);
    },
  };

  function ended() {
    status.state = 'ended';
    escapeButton.hidden = true;
    keys = [];
    say('The intro is over. Thank you for watching!', { again: true });
    instance = null;
    createInstance().then(() => {
      if (startWhenReady) start();
    }, (error) => fail(describeLoadError(error), { retry: true }));
  }

  // --- loading ---------------------------------------------------------------------

  const SCRIPT = 'ulvane.js', PROGRAM = 'ulvane.wasm', DATA = 'ulvane.data';
  const downloaded = new Map(); // name -> ArrayBuffer, kept across tries
  let scriptStarted = false;
  let loadStartedAt = 0;

  // Text is replaced only when it changes: a screen reader hears the page's
  // words, not every chunk of the download.
  function setText(element, text) {
    if (element.textContent !== text) element.textContent = text;
  }

  function showProgress({ received, total, known }) {
    status.download = { received, total, known };
    if (status.state !== 'loading') return;
    const share = total ? Math.min(1, received / total) : 0;
    const percent = Math.floor(100 * share);
    progressBar.style.width = `${(100 * share).toFixed(1)}%`;
    progress.setAttribute('aria-valuenow', String(percent));
    let text = known && total ? `${megabytes(received)} of ${megabytes(total)} MB` : `${megabytes(received)} MB`;
    // The time left, from the pace so far, once that pace means something.
    const seconds = (performance.now() - loadStartedAt) / 1000;
    if (known && received > 0 && seconds > 2 && received < total) {
      const left = Math.ceil((total - received) / (received / seconds));
      if (left >= 2) text += `, about ${left} s left`;
    }
    setText(progressText, text);
    setText(message, total ? `Loading… ${percent} %` : 'Loading…');
  }

  // The page's script runs from the downloaded bytes, so that its download
  // counts in the progress and fails like the others.
  function runScript(bytes) {
    return new Promise((resolve, reject) => {
      const url = URL.createObjectURL(new Blob([bytes], { type: 'text/javascript' }));
      const script = document.createElement('script');
      let thrown = null;
      const noteError = (event) => { if (event.filename === url) thrown = event.error || event.message; };
      window.addEventListener('error', noteError);
      const finish = (outcome) => {
        window.removeEventListener('error', noteError);
        URL.revokeObjectURL(url);
        script.remove();
        outcome();
      };
      script.onload = () => finish(() => {
        if (thrown || typeof createUlvane !== 'function') {
          reject(new LoadError(`${SCRIPT} did not load: ${thrown ? (thrown.message || thrown) : 'it holds no program'}.`, 'load'));
        } else {
          resolve();
        }
      });
      script.onerror = () => finish(() => reject(new LoadError(`${SCRIPT} did not load.`, 'load')));
      script.src = url;
      document.head.appendChild(script);
    });
  }

  async function compileProgram(bytes) {
    try {
      return await WebAssembly.compile(bytes);
    } catch (error) {
      throw new LoadError(`${PROGRAM} did not load: it is not a program this browser can run (${error.message}).`, 'load');
    }
  }

  function describeLoadError(error) {
    return error instanceof LoadError ? error.message : `The intro could not be loaded: ${error && error.message || error}`;
  }

  function createInstance() {
    return new Promise((resolve, reject) => {
      const options = {
        noInitialRun: true,
        ulvanePage: page,
        print: (text) => console.log(text),
        printErr: (text) => console.error(text),
        onAbort: (what) => fail(`The intro stopped unexpectedly: ${what}`),
        instantiateWasm(imports, receive) {
          WebAssembly.instantiate(prepared.wasm, imports).then((made) => receive(made, prepared.wasm), (error) => {
            reject(error instanceof WebAssembly.LinkError
              ? new LoadError(`${PROGRAM} does not belong to this version of the intro (${error.message}).`, 'version')
              : new LoadError(`${PROGRAM} did not load (${error.message}).`, 'load'));
          });
          return {};
        },
        // The data was downloaded by the page, with progress and its own
        // errors; the program's loader takes it from here.
        getPreloadedPackage(name, size) {
          if (prepared.data.byteLength !== size) {
            throw anotherVersion(name, `${prepared.data.byteLength} bytes, where this version's program expects ${size}`);
          }
          return prepared.data;
        },
      };
      try {
        createUlvane(options).then((module) => { instance = module; resolve(); }, reject);
      } catch (error) {
        reject(error);
      }
    });
  }

  async function load({ reload = false } = {}) {
    status.state = 'loading';
    status.error = '';
    if (typeof WebAssembly !== 'object' || typeof WebAssembly.compile !== 'function') {
      fail('This browser cannot run WebAssembly, which the intro needs. A current Firefox, Chrome, Edge or Safari can.',
           { retry: true });
      return;
    }
    say('Loading…', { showProgress: true });
    loadStartedAt = performance.now();
    try {
      const [script, wasmBytes, data] = await fetchAll([SCRIPT, PROGRAM, DATA],
                                                       { have: downloaded, reload, onProgress: showProgress });
      if (!scriptStarted) {
        await runScript(script);
        scriptStarted = true;
      }
      prepared = { wasm: await compileProgram(wasmBytes), data };
      await createInstance();
    } catch (error) {
      // A file of another build may have come from a cache: the next try
      // fetches everything again. A file that does not run is dropped too.
      if (error instanceof LoadError && (error.kind === 'version' || error.kind === 'load')) {
        downloaded.clear();
        scriptStarted = false;
      }
      fail(describeLoadError(error), { retry: true });
      return;
    }
    status.state = 'ready';
    status.loadedAt = performance.now();
    showHelpFirst();
    say(touchScreen() ? 'Tap to start' : 'Click or press a key to start', { ready: true, showHelp: true });
  }

  // The help leads with what the viewer's device has: gestures on a touch
  // screen, keys elsewhere.
  function showHelpFirst() {
    const first = touchScreen() ? $('help-touch') : $('help-keys');
    if (help.firstElementChild !== first) help.insertBefore(first, help.firstElementChild);
  }

  // --- running -------------------------------------------------------------------

  function start() {
    if (!instance) return;
    const module = instance;
    instance = null;
    startWhenReady = false;
    // An audio context made inside the viewer's gesture may play at once;
    // the program's sound device takes it instead of making its own. Where
    // it cannot play (no sound device, a browser's policy) the intro goes on
    // silently, and the page says so once.
    const AudioContextClass = window.AudioContext || window.webkitAudioContext;
    let audio = null;
    if (AudioContextClass) {
      try {
        audio = new AudioContextClass();
        audio.resume().catch(() => {});
        module.SDL2 = { audioContext: audio };
        status.audioContext = audio;
      } catch (error) {
        console.warn(`No audio: ${error.message}`);
      }
    }
    setTimeout(() => {
      if (status.state === 'running' && (!audio || audio.state !== 'running'))
        quietNote('No sound: this browser did not start its audio. The intro plays on without it.');
    }, 2000);
    status.module = module;
    status.state = 'running';
    status.runs += 1;
    status.startedAt = performance.now();
    status.frameLog = [];
    keys = [];
    overlay.hidden = true;
    escapeButton.hidden = false;
    try {
      module.FS.chdir('/data');
      module.callMain([]);
    } catch (error) {
      // exit() unwinds with its status; anything else is a failure.
      if (!(error && error.name === 'ExitStatus')) fail(`The intro stopped unexpectedly: ${error && error.message || error}`);
    }
  }

  function push(code, flags = 0) {
    if (status.state === 'running') keys.push(code | flags);
  }

  // --- full screen ---------------------------------------------------------------

  const fullScreenElement = () => document.fullscreenElement || document.webkitFullscreenElement;

  function toggleFullScreen() {
    if (fullScreenElement()) {
      (document.exitFullscreen || document.webkitExitFullscreen).call(document);
      return;
    }
    const request = stage.requestFullscreen || stage.webkitRequestFullscreen;
    if (!request) return;
    Promise.resolve(request.call(stage, { navigationUI: 'hide' })).then(() => {
      // Where the browser allows it, Escape keeps reaching the intro in full
      // screen (holding it leaves); elsewhere the first press leaves full screen.
      if (navigator.keyboard && navigator.keyboard.lock) navigator.keyboard.lock(['Escape']).catch(() => {});
    }).catch(() => {});
  }

  document.addEventListener('fullscreenchange', () => {
    const on = Boolean(fullScreenElement());
    fullScreenButton.setAttribute('aria-pressed', String(on));
    fullScreenButton.title = on ? 'Leave full screen (F11)' : 'Full screen (F11)';
    if (!on && navigator.keyboard && navigator.keyboard.unlock) navigator.keyboard.unlock();
  });
  if (!(document.fullscreenEnabled || document.webkitFullscreenEnabled)) fullScreenButton.hidden = true;

  // --- input ---------------------------------------------------------------------

  document.addEventListener('keydown', (event) => {
    const enter = event.code === 'Enter' || event.code === 'NumpadEnter';
    if (event.code === 'F11' || (enter && event.altKey)) {
      event.preventDefault();
      if (!event.repeat) toggleFullScreen();
      return;
    }
    if (status.state === 'ready') {
      if (event.ctrlKey || event.metaKey || event.altKey || /^(Shift|Control|Alt|Meta|OS)/.test(event.code)) return;
      event.preventDefault();
      start();
      return;
    }
    if (status.state !== 'running' || event.ctrlKey && !event.altKey && /^Key[RLW]$/.test(event.code)) return;
    const code = virtualKey(event);
    if (!code) return;
    event.preventDefault();
    push(code, (event.altKey ? ALT : 0) | (event.shiftKey ? SHIFT : 0) | (event.ctrlKey ? CONTROL : 0));
  });

  // Touch and the mouse: a tap or click in the right or left third of the
  // picture is Right or Left, in the middle Space; a swipe across is Right
  // (leftwards, like turning a page) or Left, a swipe up or down is Down or Up.
  const pointers = new Map();
  const isControl = (target) => target instanceof Element && target.closest('button, #overlay:not(.ready)');

  stage.addEventListener('pointerdown', (event) => {
    if (isControl(event.target) || !event.isPrimary && event.pointerType === 'mouse') return;
    if (event.pointerType === 'mouse' && event.button !== 0) return;
    pointers.set(event.pointerId, { x: event.clientX, y: event.clientY });
  });
  stage.addEventListener('pointercancel', (event) => pointers.delete(event.pointerId));
  stage.addEventListener('pointerup', (event) => {
    const down = pointers.get(event.pointerId);
    pointers.delete(event.pointerId);
    if (!down) return;
    if (status.state === 'ready') {
      event.preventDefault();
      start();
      return;
    }
    if (status.state !== 'running') return;
    const dx = event.clientX - down.x, dy = event.clientY - down.y;
    const rect = canvas.getBoundingClientRect();
    const swipe = Math.max(24, Math.min(rect.width, rect.height) * 0.08);
    if (Math.abs(dx) >= swipe || Math.abs(dy) >= swipe) {
      if (Math.abs(dx) >= Math.abs(dy)) push(dx < 0 ? VK.Right : VK.Left);
      else push(dy < 0 ? VK.Down : VK.Up);
      return;
    }
    const third = (event.clientX - rect.left) / rect.width * 3;
    push(third < 1 ? VK.Left : third >= 2 ? VK.Right : VK.Space);
  });
  stage.addEventListener('contextmenu', (event) => event.preventDefault());

  escapeButton.addEventListener('click', () => push(VK.Escape));
  fullScreenButton.addEventListener('click', toggleFullScreen);
  againButton.addEventListener('click', () => {
    if (instance) {
      start();
    } else {
      startWhenReady = true;
      say('Loading…');
    }
  });
  retryButton.addEventListener('click', () => load({ reload: true }));

  // The script that runs from downloaded bytes (a blob: address) reports
  // its own failure to load.
  window.addEventListener('error', (event) => {
    if (status.state === 'loading' && String(event.filename).startsWith('blob:')) return;
    if (status.state === 'loading' || status.state === 'running')
      fail(`The intro stopped unexpectedly: ${event.message}`);
  });
  window.addEventListener('unhandledrejection', (event) => {
    const reason = event.reason;
    if (reason && reason.name === 'ExitStatus') return;
    if (status.state === 'loading' || status.state === 'running')
      fail(`The intro stopped unexpectedly: ${reason && reason.message || reason}`);
  });

  load();
})();
