// The web page's figures in headless Chromium beside the native build's, in
// the same run: time from opening the page to its start prompt, the size of
// build-web/, and per section the frames drawn, the program's drawing time of
// each (median, 95th percentile, longest, from the animation frame that
// resumed it to the picture handed to the page), the frames shown a second
// and the canvas's median time to take a picture. The native build's
// per-section figures come from `ulvane-capture --bench`, run before and
// after each browser run: a shared machine's speed drifts over minutes, so
// the browser's main section is compared with the mean of the two.
//
// The native bench runs twice each time: back to back, and paced (--pace)
// over the main section, each frame starting on a 60 Hz real-time grid as
// the page's frames start on the display's. A frame drawn after a pause
// costs more than one drawn straight after the last (caches and branch
// predictors have gone cold, the processor may have slept), so the paced
// run is the like-for-like reference for the page; both ratios are printed.
//
// On Linux it also reads, from /proc, how long the page's main thread waited
// for a processor during the main section and how often it was preempted:
// time the drawing spent waiting, not working.
//
// usage (after ./build.sh test or ./build.sh web):
//   node bench/web/page-bench.js [--json]
// ULVANE_WEB_PAGE=DIR measures another build of the page,
// ULVANE_BENCH_VIEWPORT=640x480 another window size (default 1280x960), and
// ULVANE_BENCH_ROUNDS=N repeats the browser run N times (default 1),
// ULVANE_BENCH_CPU_SLOWDOWN=N slows the page's processor N times (Chromium's
// CPU throttling, as its developer tools offer for a phone's slower one),
// ULVANE_BENCH_TRACE=1 records the kernel's thread switches over the main
// section (perf, as root) to name, for each frame over 8 ms, the threads that
// held the processors while it was drawn (and the host, for the time a
// virtual processor stopped with no thread switch), and ULVANE_BENCH_CONTROL=1 plays a
// control page afterwards (control-page.js): a fixed loop of the intro's
// median drawing time per frame, whose frames over 8 ms are the browser's
// and the machine's alone.
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const { execFileSync } = require('node:child_process');

const root = path.resolve(__dirname, '../..');
const browserTests = path.join(root, 'tests/web/browser');
const { launchChromium } = require(path.join(browserTests, 'chromium.js'));
const { serve } = require(path.join(browserTests, 'server.js'));
const { startSchedTrace, monotonicMs } = require('./sched-trace.js');
const { controlRun } = require('./control-page.js');

const pageDir = path.resolve(process.env.ULVANE_WEB_PAGE || path.join(root, 'build-web'));
const capture = path.join(root, 'build/bin/ulvane-capture');
const json = process.argv.includes('--json');
// The browser window's size; the canvas fills it with its aspect kept.
const [viewWidth, viewHeight] = (process.env.ULVANE_BENCH_VIEWPORT || '1280x960').split('x').map(Number);
const rounds = Math.max(1, Number(process.env.ULVANE_BENCH_ROUNDS || 1));
const traceSwitches = process.env.ULVANE_BENCH_TRACE === '1';
const playControl = process.env.ULVANE_BENCH_CONTROL === '1';
const cpuSlowdown = Math.max(1, Number(process.env.ULVANE_BENCH_CPU_SLOWDOWN || 1));

// The intro's schedule on the music's clock (the opening runs before it).
const MAIN_FROM_MS = 21600, GALLERY_FROM_MS = 64600, OPENING_MS = 7000;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The page's own files, without the build's gzip and brotli copies of them
// (bench/web/load-bench.js weighs those).
const pageFiles = (folder) => fs.readdirSync(folder).filter((name) => !/\.(gz|br)$/.test(name));

function folderBytes(folder) {
  return pageFiles(folder).reduce((sum, name) => sum + fs.statSync(path.join(folder, name)).size, 0);
}

// The page's renderer: the busiest process below the browser's that runs
// with --type=renderer. null where there is no /proc.
function rendererPid(browserPid) {
  let procs;
  try {
    procs = fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d));
  } catch {
    return null;
  }
  const parentOf = (pid) => {
    try {
      return Number(fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ')[1]);
    } catch {
      return 0;
    }
  };
  const below = (pid) => {
    for (let p = pid; p > 1; p = parentOf(p)) if (p === browserPid) return true;
    return false;
  };
  let best = null, bestTicks = -1;
  for (const pid of procs.map(Number)) {
    let cmdline, stat;
    try {
      cmdline = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
    } catch {
      continue;
    }
    const ticks = Number(stat[11]) + Number(stat[12]); // utime + stime
    if (cmdline.includes('--type=renderer') && below(pid) && ticks > bestTicks) {
      best = pid;
      bestTicks = ticks;
    }
  }
  return best;
}

// The main thread's time running and waiting to run (ns) and its
// preemptions so far; null when they cannot be read.
function schedulerCounts(pid) {
  if (!pid) return null;
  try {
    const [runNs, waitNs] = fs.readFileSync(`/proc/${pid}/task/${pid}/schedstat`, 'utf8').split(' ').map(Number);
    const status = fs.readFileSync(`/proc/${pid}/task/${pid}/status`, 'utf8');
    const preempted = Number(/nonvoluntary_ctxt_switches:\s*(\d+)/.exec(status)[1]);
    return { runNs, waitNs, preempted };
  } catch {
    return null;
  }
}

function schedulerFigures(before, after, frames) {
  if (!before || !after || !frames) return null;
  return {
    runMsPerFrame: (after.runNs - before.runNs) / 1e6 / frames,
    waitMsPerFrame: (after.waitNs - before.waitNs) / 1e6 / frames,
    preemptionsPerFrame: (after.preempted - before.preempted) / frames,
  };
}

// Each frame over 8 ms with its moment on the music's clock, to tell a slow
// scene from a one-off pause.
function slowFrames(frames, musicStart) {
  return frames.filter((f) => f.drawMs > 8).map((f) => ({ musicMs: Math.round(f.at - musicStart), drawMs: f.drawMs,
                                                           at: f.at, showMs: f.showMs }));
}

// Where each frame was drawn on CLOCK_MONOTONIC, for the trace: the page's
// clock is put on it through the wall clock, which both sides read (to about
// a millisecond).
async function monotonicWindows(page) {
  const pageStart = await page.evaluate(() => performance.timeOrigin + window.ulvane.startedAt);
  const monotonicOverWall = monotonicMs() - (performance.timeOrigin + performance.now());
  return (frame) => {
    const drawnAt = pageStart + frame.at - frame.showMs + monotonicOverWall;
    return [drawnAt - frame.drawMs, drawnAt];
  };
}

// Adds to each slow frame the threads that ran while it was drawn.
function nameHolders(slow, switches, renderer, windowOf) {
  for (const frame of slow)
    frame.heldBy = switches.topHolders(...windowOf(frame), renderer);
}

// How long the page's main thread itself ran while each frame was drawn:
// the drawing's own cost, without the time other threads or the host held
// its processor.
function ownTimes(frames, switches, renderer, windowOf) {
  const own = frames.map((frame) => {
    const mine = switches.holders(...windowOf(frame)).find(({ thread }) => thread.endsWith(`/${renderer}`));
    return mine ? mine.ms : 0;
  }).sort((a, b) => a - b);
  return { medianMs: own[Math.floor(own.length / 2)], maxMs: own[own.length - 1], over8Ms: own.filter((t) => t > 8).length };
}

function figures(frames, musicStart) {
  const times = frames.map((f) => f.drawMs).sort((a, b) => a - b);
  const shows = frames.map((f) => f.showMs).sort((a, b) => a - b);
  const at = (q) => times.length ? times[Math.min(times.length - 1, Math.floor(q * times.length))] : NaN;
  const span = frames.length > 1 ? (frames[frames.length - 1].at - frames[0].at) / 1000 : NaN;
  return {
    frames: frames.length,
    medianMs: at(0.5),
    p95Ms: at(0.95),
    maxMs: times.length ? times[times.length - 1] : NaN,
    over8Ms: times.filter((t) => t > 8).length,
    slowFrames: slowFrames(frames, musicStart),
    showMedianMs: shows.length ? shows[Math.floor(shows.length / 2)] : NaN,
    framesPerSecond: span > 0 ? (frames.length - 1) / span : NaN,
  };
}

async function browserRun() {
  const server = await serve(pageDir);
  const browser = await launchChromium();
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: viewWidth, height: viewHeight });
    if (cpuSlowdown > 1) {
      const session = await page.createCDPSession();
      await session.send('Emulation.setCPUThrottlingRate', { rate: cpuSlowdown });
    }
    await page.goto(server.url);
    await page.waitForFunction(() => window.ulvane && window.ulvane.state === 'ready', { timeout: 60000 });
    const promptMs = await page.evaluate(() => window.ulvane.loadedAt);
    await page.mouse.click(viewWidth / 2, viewHeight / 2);
    // The music's start: the sound device's first audible output.
    await page.waitForFunction(() => {
      const node = window.ulvane.module && window.ulvane.module.SDL2 && window.ulvane.module.SDL2.audio &&
                   window.ulvane.module.SDL2.audio.scriptProcessorNode;
      if (!node || !node.onaudioprocess) return false;
      if (!window.musicStart) {
        window.musicStart = { at: 0 };
        const fill = node.onaudioprocess;
        node.onaudioprocess = (event) => {
          fill(event);
          const samples = event.outputBuffer.getChannelData(0);
          if (!window.musicStart.at && samples.some((s) => Math.abs(s) > 0.001))
            window.musicStart.at = performance.now() - window.ulvane.startedAt;
        };
      }
      return true;
    }, { timeout: 20000, polling: 20 });
    await page.waitForFunction(() => window.musicStart.at > 0, { timeout: 30000 });
    const musicStart = await page.evaluate(() => window.musicStart.at);
    const sleepUntil = async (runMs) =>
      sleep(Math.max(0, runMs - (await page.evaluate(() => performance.now() - window.ulvane.startedAt))));
    const renderer = rendererPid(browser.process().pid);
    // perf's own start is kept out of the main section.
    await sleepUntil(musicStart + MAIN_FROM_MS - 2000);
    const tracing = traceSwitches ? await startSchedTrace() : null;
    await sleepUntil(musicStart + MAIN_FROM_MS);
    const mainBegins = { counts: schedulerCounts(renderer), frames: await page.evaluate(() => window.ulvane.framesShown) };
    await sleepUntil(musicStart + GALLERY_FROM_MS);
    const mainEnds = { counts: schedulerCounts(renderer), frames: await page.evaluate(() => window.ulvane.framesShown) };
    const switches = tracing ? await tracing.stop() : null;
    await sleep(2000);
    const log = await page.evaluate(() => window.ulvane.frameLog);
    const between = (from, to) => log.filter((f) => f.at >= from && f.at < to);
    const mainFrames = between(musicStart + MAIN_FROM_MS, musicStart + GALLERY_FROM_MS);
    const main = figures(mainFrames, musicStart);
    if (switches) {
      const windowOf = await monotonicWindows(page);
      nameHolders(main.slowFrames, switches, renderer, windowOf);
      main.ownTime = ownTimes(mainFrames, switches, renderer, windowOf);
    }
    return {
      promptMs,
      musicStartMs: musicStart,
      sections: {
        opening: figures(between(0, OPENING_MS), musicStart),
        cover: figures(between(OPENING_MS, musicStart + MAIN_FROM_MS), musicStart),
        main,
      },
      mainThread: schedulerFigures(mainBegins.counts, mainEnds.counts, mainEnds.frames - mainBegins.frames),
      traced: traceSwitches ? Boolean(switches) : undefined,
    };
  } finally {
    await browser.close();
    server.close();
  }
}

// The main section on the capture's clock: the music starts after the
// 7 s opening and 31 loading frames (7.52 s at 60 frames a second); main
// runs from 21.6 s of the music to the gallery at 64.6 s.
const PACED_RANGE = ['--start', '28000', '--end', '72200'];

// The control page for as long as the main section, its loop as long as
// the intro's median drawing time over the rounds.
async function controlFigures(results) {
  const medians = results.map((r) => r.browser.sections.main.medianMs).sort((a, b) => a - b);
  const browser = await launchChromium();
  try {
    return await controlRun(browser, {
      workMs: medians[Math.floor((medians.length - 1) / 2)],
      seconds: (GALLERY_FROM_MS - MAIN_FROM_MS) / 1000,
      viewport: { width: viewWidth, height: viewHeight },
      trace: traceSwitches,
      rendererPid: () => rendererPid(browser.process().pid),
    });
  } finally {
    await browser.close();
  }
}

function printControl(control) {
  console.log(`control  a fixed loop each frame: frames ${control.frames}, median ${control.medianMs.toFixed(2)} ms, ` +
              `longest ${control.maxMs.toFixed(2)} ms, over 8 ms: ${control.over8Ms}`);
  for (const frame of control.slow.filter((f) => f.heldBy))
    console.log(`         ${frame.drawMs.toFixed(1)} ms: the processors ran ` +
                frame.heldBy.map((h) => `${h.thread} ${h.ms.toFixed(1)} ms`).join(', '));
}

function nativeBench(extra) {
  try {
    return JSON.parse(execFileSync(capture, ['--bench', '--json', '--quiet', ...extra], { encoding: 'utf8' }));
  } catch (error) {
    return { error: `${capture}: ${error.message}` };
  }
}

// Both native runs: back to back over the whole intro, and paced over the
// main section.
function nativeRun() {
  return { backToBack: nativeBench([]), paced: nativeBench(['--pace', ...PACED_RANGE]) };
}

function nativeMain(native) {
  return (native.sections && native.sections.find((x) => x.name === 'main')) || { median_ms: NaN, max_ms: NaN };
}

function nativeMainMs(native) {
  return nativeMain(native).median_ms;
}

function printRound(index, round) {
  const { browser, nativeBefore, nativeAfter } = round;
  console.log(`round ${index + 1}: start prompt after ${browser.promptMs.toFixed(0)} ms; ` +
              `music from ${browser.musicStartMs.toFixed(0)} ms of the run`);
  console.log('browser  section   frames  median ms  p95 ms  max ms  >8 ms  frames/s  canvas ms');
  for (const [name, f] of Object.entries(browser.sections))
    console.log(`         ${name.padEnd(8)} ${String(f.frames).padStart(7)} ${f.medianMs.toFixed(2).padStart(10)} ` +
                `${f.p95Ms.toFixed(2).padStart(7)} ${f.maxMs.toFixed(2).padStart(7)} ${String(f.over8Ms).padStart(6)} ` +
                `${f.framesPerSecond.toFixed(1).padStart(9)} ${f.showMedianMs.toFixed(2).padStart(10)}`);
  for (const [name, f] of Object.entries(browser.sections))
    if (f.slowFrames.length)
      console.log(`         ${name} frames over 8 ms (music ms: draw ms): ` +
                  f.slowFrames.map((x) => `${x.musicMs}: ${x.drawMs.toFixed(1)}`).join(', '));
  for (const x of browser.sections.main.slowFrames.filter((f) => f.heldBy))
    console.log(`         ${x.musicMs}: the processors ran ` +
                x.heldBy.map((h) => `${h.thread} ${h.ms.toFixed(1)} ms`).join(', '));
  const own = browser.sections.main.ownTime;
  if (own)
    console.log(`         main section, the page's main thread's own time in each frame: median ${own.medianMs.toFixed(2)} ms, ` +
                `longest ${own.maxMs.toFixed(2)} ms, over 8 ms ${own.over8Ms}`);
  if (browser.traced === false)
    console.log('         (no thread switches recorded: perf could not trace here)');
  const t = browser.mainThread;
  if (t)
    console.log(`         main section, page's main thread per frame: ran ${t.runMsPerFrame.toFixed(2)} ms, ` +
                `waited for a processor ${t.waitMsPerFrame.toFixed(2)} ms, preempted ${t.preemptionsPerFrame.toFixed(1)} times`);
  for (const [kind, label] of [['backToBack', 'back to back'], ['paced', 'paced']])
    console.log(`native   ${label.padEnd(12)} main median ms before ${nativeMainMs(nativeBefore[kind]).toFixed(3)}, ` +
                `after ${nativeMainMs(nativeAfter[kind]).toFixed(3)}, longest ` +
                `${Math.max(nativeMain(nativeBefore[kind]).max_ms, nativeMain(nativeAfter[kind]).max_ms).toFixed(2)}; ` +
                `browser / native mean: ${round.ratios[kind].toFixed(2)}`);
}

(async () => {
  const sizes = Object.fromEntries(pageFiles(pageDir).map((n) => [n, fs.statSync(path.join(pageDir, n)).size]));
  const natives = [nativeRun()];
  const results = [];
  for (let i = 0; i < rounds; ++i) {
    const browser = await browserRun();
    natives.push(nativeRun());
    const ratio = (kind) =>
      browser.sections.main.medianMs / ((nativeMainMs(natives[i][kind]) + nativeMainMs(natives[i + 1][kind])) / 2);
    results.push({ browser, nativeBefore: natives[i], nativeAfter: natives[i + 1],
                   ratios: { backToBack: ratio('backToBack'), paced: ratio('paced') } });
  }
  const control = playControl ? await controlFigures(results) : undefined;
  const result = { downloadBytes: folderBytes(pageDir), files: sizes, rounds: results, control };
  if (json) {
    console.log(JSON.stringify(result, null, 2));
    return;
  }
  const mb = (b) => (b / 1e6).toFixed(2);
  console.log(`build-web/: ${mb(result.downloadBytes)} MB (${Object.entries(sizes).map(([n, b]) => `${n} ${mb(b)}`).join(', ')})`);
  results.forEach((round, i) => printRound(i, round));
  if (rounds > 1) {
    const over8 = results.reduce((n, r) => n + r.browser.sections.main.over8Ms, 0);
    console.log(`over ${rounds} rounds: main-section frames over 8 ms: ${over8}; main-section ratio`);
    for (const [kind, label] of [['backToBack', 'to native back to back'], ['paced', 'to native paced']]) {
      const ratios = results.map((r) => r.ratios[kind]).sort((a, b) => a - b);
      console.log(`  ${label.padEnd(23)} ${ratios.map((r) => r.toFixed(2)).join(', ')} ` +
                  `(median ${ratios[Math.floor((rounds - 1) / 2)].toFixed(2)})`);
    }
  }
  if (control)
    printControl(control);
  console.log('native (ulvane-capture --bench --json), the last run back to back:');
  console.log(JSON.stringify(natives[natives.length - 1].backToBack, null, 2));
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
