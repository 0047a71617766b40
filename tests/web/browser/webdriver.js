// WebKit for the page tests: Debian's WebKitWebDriver driving its MiniBrowser
// on a virtual X display (Xvfb), spoken to in plain W3C WebDriver over HTTP.
// It offers the few page operations the tests use, in the shape of
// puppeteer's, so that one scenario runs in every engine.
'use strict';

const { spawn } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const net = require('node:net');

const MINIBROWSER = ['/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
                     '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.0/MiniBrowser'].find((file) => fs.existsSync(file));

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// A display number no other X server holds (its lock file is free).
function freeDisplay() {
  for (let n = 90 + Math.floor(Math.random() * 400); ; ++n)
    if (!fs.existsSync(`/tmp/.X${n}-lock`) && !fs.existsSync(`/tmp/.X11-unix/X${n}`)) return n;
}

// One WebDriver command; node's own http, since the build runs node without
// its fetch.
function request(base, method, route, body) {
  const text = body === undefined ? '' : JSON.stringify(body);
  return new Promise((resolve, reject) => {
    const call = http.request(`${base}${route}`, {
      method,
      headers: text ? { 'Content-Type': 'application/json', 'Content-Length': Buffer.byteLength(text) } : {},
    }, (response) => {
      const parts = [];
      response.on('data', (part) => parts.push(part));
      response.on('end', () => {
        let answer;
        try {
          answer = JSON.parse(Buffer.concat(parts).toString('utf8'));
        } catch (error) {
          reject(new Error(`WebDriver ${method} ${route}: ${error.message}`));
          return;
        }
        if (response.statusCode >= 400) {
          const { error, message } = answer.value || {};
          reject(new Error(`WebDriver ${method} ${route}: ${error}: ${message}`));
        } else {
          resolve(answer.value);
        }
      });
    });
    call.on('error', reject);
    call.end(text);
  });
}

async function waitForDriver(base, child) {
  for (let i = 0; i < 100; ++i) {
    if (child.exitCode !== null) throw new Error(`WebKitWebDriver exited with status ${child.exitCode}`);
    try {
      await request(base, 'GET', '/status');
      return;
    } catch {
      await sleep(100);
    }
  }
  throw new Error('WebKitWebDriver did not answer');
}

const KEYS = { ArrowRight: '\uE014', ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowDown: '\uE015',
               Escape: '\uE00C', Space: ' ', Enter: '\uE007' };

class WebKitPage {
  constructor(session) {
    this.session = session;
    this.errors = []; // the driver passes none on: the test server's recorder keeps them
  }

  call(method, route, body) {
    return this.session.call(method, route, body);
  }

  goto(url) {
    return this.call('POST', '/url', { url });
  }

  // Runs `fn` in the page with `args` (values that JSON carries); a promise
  // it returns is waited for.
  evaluate(fn, ...args) {
    return this.call('POST', '/execute/sync', { script: `return (${fn}).apply(null, arguments);`, args });
  }

  async waitForFunction(fn, { timeout = 30000, polling = 100 } = {}, ...args) {
    const until = Date.now() + timeout;
    for (;;) {
      if (await this.evaluate(fn, ...args)) return;
      if (Date.now() > until) throw new Error(`waiting for ${fn} failed: ${timeout} ms exceeded`);
      await sleep(polling);
    }
  }

  async $eval(selector, fn) {
    return this.evaluate(`(selector) => (${fn})(document.querySelector(selector))`, selector);
  }

  async setViewport({ width, height }) {
    // The window's outer size is set; the page's inner size follows from it.
    const inner = await this.evaluate(() => [window.innerWidth, window.innerHeight, window.outerWidth, window.outerHeight]);
    await this.call('POST', '/window/rect', { width: width + inner[2] - inner[0], height: height + inner[3] - inner[1] });
  }

  async click(x, y) {
    await this.call('POST', '/actions', {
      actions: [{
        type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' },
        actions: [{ type: 'pointerMove', duration: 0, x: Math.round(x), y: Math.round(y), origin: 'viewport' },
                  { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }],
      }],
    });
  }

  async press(key) {
    const value = KEYS[key] || key;
    await this.call('POST', '/actions', {
      actions: [{ type: 'key', id: 'keyboard', actions: [{ type: 'keyDown', value }, { type: 'keyUp', value }] }],
    });
  }

  tap() {
    throw new Error('touch input is not driven in WebKit');
  }

  async screenshot({ path }) {
    fs.writeFileSync(path, Buffer.from(await this.call('GET', '/screenshot'), 'base64'));
  }

  close() {
    return this.session.closePage();
  }
}

// One MiniBrowser with one page at a time (a new page replaces the last).
async function launchWebKit() {
  if (!MINIBROWSER) throw new Error('MiniBrowser of webkit2gtk not found (Debian package webkit2gtk-driver)');
  const display = freeDisplay();
  const xvfb = spawn('Xvfb', [`:${display}`, '-screen', '0', '1600x1200x24', '-nolisten', 'tcp'], { stdio: 'ignore' });
  const port = await freePort();
  const env = { ...process.env, DISPLAY: `:${display}` };
  delete env.WAYLAND_DISPLAY;
  for (let i = 0; i < 50 && !fs.existsSync(`/tmp/.X11-unix/X${display}`); ++i) await sleep(100);
  const driver = spawn('WebKitWebDriver', [`--port=${port}`], { env, stdio: 'ignore' });
  const base = `http://127.0.0.1:${port}`;
  const stop = () => {
    driver.kill();
    xvfb.kill();
  };
  let sessionId = null;
  try {
    await waitForDriver(base, driver);
  } catch (error) {
    stop();
    throw error;
  }
  const session = {
    call: (method, route, body) => request(base, method, `/session/${sessionId}${route}`, body || (method === 'POST' ? {} : undefined)),
    async closePage() {
      await request(base, 'DELETE', `/session/${sessionId}`).catch(() => {});
      sessionId = null;
    },
  };
  return {
    name: 'webkit',
    async newPage() {
      if (sessionId) await session.closePage();
      const created = await request(base, 'POST', '/session', {
        capabilities: {
          alwaysMatch: {
            browserName: 'MiniBrowser',
            'webkitgtk:browserOptions': { binary: MINIBROWSER, args: ['--automation'] },
          },
        },
      });
      sessionId = created.sessionId;
      return new WebKitPage(session);
    },
    async close() {
      if (sessionId) await session.closePage();
      stop();
    },
  };
}

module.exports = { launchWebKit };
