// The page in Chromium, which alone here lets a test hear the sound and
// drive touch: the shared tests with the sound measured, taps in the gallery
// and a second run, then the page on a phone.
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const { pageSuite, openPage, waitForState, pageText, look, PAGE_DIR } = require('./suite');
const { launchEngine } = require('./engines');
const { serve } = require('./server');

pageSuite('chromium', { sound: true, touch: true, playAgain: true });

// Rectangles of the canvas and of the buttons on show.
function layout(page) {
  return page.evaluate(() => {
    const box = (e) => { const r = e.getBoundingClientRect(); return { left: r.left, top: r.top, right: r.right, bottom: r.bottom }; };
    const buttons = [...document.querySelectorAll('#controls button')].filter((b) => !b.hidden && b.offsetParent);
    return { canvas: box(document.getElementById('screen')), buttons: buttons.map((b) => ({ id: b.id, ...box(b) })),
             view: { width: innerWidth, height: innerHeight } };
  });
}

// The failures the shared test cannot make in every engine: a browser
// without WebAssembly, a file of another version, a program that is not one.
test('chromium: a browser or a file the intro cannot use says so and offers a retry', { timeout: 60000 }, async () => {
  const browser = await launchEngine('chromium');
  const cases = [
    ['no-webassembly', {}, /^This browser cannot run WebAssembly/],
    ['data-longer', { altered: { 'ulvane.data': (bytes) => Buffer.concat([bytes, Buffer.alloc(16)]) } },
     /^ulvane\.data does not belong to this version of the intro/],
    ['wasm-garbled', { altered: { 'ulvane.wasm': (bytes) => Buffer.from(bytes).reverse() } },
     /^ulvane\.wasm did not load: it is not a program this browser can run/],
  ];
  try {
    for (const [name, faults, message] of cases) {
      const server = await serve(PAGE_DIR, faults);
      const page = await browser.newPage();
      try {
        if (name === 'no-webassembly') await page.page.evaluateOnNewDocument(() => { delete window.WebAssembly; });
        await page.setViewport({ width: 1024, height: 768 });
        await page.goto(server.url);
        await waitForState(page, 'error', 30000);
        assert.match(await pageText(page, '#message'), message, name);
        assert.equal(await page.$eval('#retry', (e) => e.hidden), false, `${name}: a retry button`);
        await look('chromium', page, `fault-${name}`);
      } finally {
        await page.close();
        server.close();
      }
    }
  } finally {
    await browser.close();
  }
});

const overlaps = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

test('chromium: on a phone the page speaks of taps and keeps its buttons off the picture', { timeout: 90000 }, async () => {
  const browser = await launchEngine('chromium');
  const server = await serve(PAGE_DIR, { mode: 'precompressed' });
  const portrait = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
  const landscape = { ...portrait, width: 844, height: 390, isLandscape: true };
  const page = await openPage(browser, server.url, portrait);
  try {
    await waitForState(page, 'ready', 60000);
    assert.equal(await pageText(page, '#message'), 'Tap to start');
    assert.equal(await page.evaluate(() => document.getElementById('help').firstElementChild.id), 'help-touch',
                 'the help leads with the gestures');
    await look('chromium', page, 'phone-prompt');
    await page.tap(195, 422);
    await waitForState(page, 'running', 5000);
    for (const [name, viewport] of [['portrait', portrait], ['landscape', landscape]]) {
      await page.setViewport(viewport);
      await new Promise((resolve) => setTimeout(resolve, 300));
      const { canvas, buttons, view } = await layout(page);
      await look('chromium', page, `phone-${name}`);
      assert.equal(buttons.length, 2, `${name}: Esc and full screen are on show`);
      for (const button of buttons) {
        assert.ok(!overlaps(button, canvas), `${name}: ${button.id} stays off the picture (${JSON.stringify({ button, canvas })})`);
        assert.ok(button.left >= 0 && button.top >= 0 && button.right <= view.width && button.bottom <= view.height,
                  `${name}: ${button.id} is inside the window`);
      }
      const shorter = Math.min(view.width / 4, view.height / 3);
      assert.ok((canvas.right - canvas.left) / 4 > 0.75 * shorter, `${name}: the picture keeps most of the room`);
    }
  } finally {
    await page.close();
    server.close();
    await browser.close();
  }
});
