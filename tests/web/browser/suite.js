// The page tests, the same in every engine: the intro played from its start
// prompt to its end, the page served the three ways hosts serve it, and the
// downloads that fail. `pageSuite(engine, extras)` registers them for one
// engine; extras add what only that engine can drive (sound measured in
// Chromium, touch, play again).
//
// Sections are recognised by what the canvas shows, not by a clock: the
// intro's times run from the music's start, which only Chromium's test can
// hear. ULVANE_LOOK_DIR=DIR keeps a screenshot of each step there.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { launchEngine } = require('./engines');
const { serve } = require('./server');

const PAGE_DIR = path.resolve(process.env.ULVANE_WEB_PAGE || path.join(__dirname, '../../../build-web'));
const LOOK_DIR = process.env.ULVANE_LOOK_DIR;
// The intro's schedule on the music's clock.
const MAIN_FROM_MS = 21600, GALLERY_FROM_MS = 64600;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function look(engine, page, step) {
  if (!LOOK_DIR) return;
  // After the page has painted what it now holds.
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  await page.screenshot({ path: path.join(LOOK_DIR, `${engine}-${step}.png`) });
}

async function waitForState(page, state, timeout) {
  await page.waitForFunction((wanted) => window.ulvane && window.ulvane.state === wanted, { timeout }, state);
}

const pageText = (page, selector) => page.$eval(selector, (e) => e.textContent);
const isHidden = (page, selector) => page.$eval(selector, (e) => e.hidden || getComputedStyle(e).display === 'none');

// What the canvas shows now, summed up: a fingerprint of the whole picture,
// whether the letterbox's bands (rows 0-59 and 420-479) are one colour each,
// how many colours the middle has and the share of nearly white pixels.
function summary(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const { data, width, height } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    const pixel = (i) => (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
    const uniform = (top, bottom) => {
      const first = pixel(4 * top * width);
      for (let i = 4 * top * width; i < 4 * bottom * width; i += 4) if (pixel(i) !== first) return false;
      return true;
    };
    let hash = 0x811C9DC5, light = 0;
    const colours = new Set();
    for (let y = 0; y < height; ++y) {
      for (let x = 0; x < width; ++x) {
        const i = 4 * (y * width + x), p = pixel(i);
        hash = Math.imul(hash ^ p, 0x01000193) >>> 0;
        if (data[i] > 0xE0 && data[i + 1] > 0xE0 && data[i + 2] > 0xE0) ++light;
        if (y >= 60 && y < 420) colours.add(p);
      }
    }
    return { hash, bandsUniform: uniform(0, 60) && uniform(420, 480), middleColours: colours.size,
             light: light / (width * height) };
  });
}

// Polls the picture until `wanted(now, halfASecondLater)` holds; returns the
// later summary.
async function waitForPicture(page, what, wanted, timeout) {
  const until = Date.now() + timeout;
  for (;;) {
    const first = await summary(page);
    await sleep(500);
    const second = await summary(page);
    if (wanted(first, second)) return second;
    if (Date.now() > until) throw new Error(`${what} did not show within ${timeout} ms`);
  }
}

const runMs = (page) => page.evaluate(() => performance.now() - window.ulvane.startedAt);

// Chromium's sound: counts the sound device's callbacks, measures what they
// output and notes the first audible one, the music's start.
function probeSound(page) {
  return page.evaluate(() => new Promise((resolve) => {
    const wait = () => {
      const audio = window.ulvane.module && window.ulvane.module.SDL2 && window.ulvane.module.SDL2.audio;
      const node = audio && audio.scriptProcessorNode;
      if (!node || !node.onaudioprocess) { setTimeout(wait, 20); return; }
      const probe = { calls: 0, frames: 0, since: performance.now(), firstSoundAt: 0, peak: 0 };
      window.soundProbe = probe;
      const fill = node.onaudioprocess;
      node.onaudioprocess = (event) => {
        fill(event);
        probe.calls += 1;
        probe.frames += event.outputBuffer.length;
        const samples = event.outputBuffer.getChannelData(0);
        let peak = 0;
        for (let i = 0; i < samples.length; ++i) peak = Math.max(peak, Math.abs(samples[i]));
        if (peak > 0.001 && !probe.firstSoundAt) probe.firstSoundAt = performance.now();
        probe.peak = Math.max(probe.peak, peak);
      };
      resolve();
    };
    wait();
  }));
}

const musicMs = (page) => page.evaluate(() => window.soundProbe.firstSoundAt ? performance.now() - window.soundProbe.firstSoundAt : -1);

async function canvasPoint(page, across, down) {
  const box = await page.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height };
  });
  return [box.x + box.width * across, box.y + box.height * down];
}

async function openPage(browser, url, viewport = { width: 1024, height: 768 }) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  await page.goto(url);
  return page;
}

async function pageErrors(page) {
  return [...page.errors, ...await page.evaluate(() => window.pageErrors || [])];
}

function pageSuite(engine, { sound = false, touch = false, playAgain = false } = {}) {
  let browser;
  before(async () => { browser = await launchEngine(engine); });
  after(async () => { if (browser) await browser.close(); });

  test(`${engine}: the intro plays from its start prompt to its end`, { timeout: 240000 }, async () => {
    const server = await serve(PAGE_DIR, { mode: 'precompressed', errorRecorder: true });
    const page = await openPage(browser, server.url);
    try {
      await waitForState(page, 'ready', 60000);
      assert.notEqual(server.served['ulvane.data'], 'identity', 'the data came compressed');
      assert.equal(await pageText(page, '#message'), 'Click or press a key to start');
      assert.equal(await isHidden(page, '#overlay'), false);
      await look(engine, page, 'prompt');

      await page.click(512, 384); // the start gesture
      await waitForState(page, 'running', 5000);
      if (sound) await probeSound(page);

      // The opening: a 3D scene inside a letterbox between two plain bands.
      await sleep(2500);
      const opening = await summary(page);
      assert.equal(opening.bandsUniform, true, 'the opening is letterboxed');
      assert.ok(opening.middleColours > 50, `the opening's scene shows (${opening.middleColours} colours)`);
      await look(engine, page, 'opening');

      // The cover: a still picture over the whole screen while the data loads.
      const cover = await waitForPicture(page, 'the cover', (a, b) => !a.bandsUniform && a.hash === b.hash, 20000);
      await look(engine, page, 'cover');

      // The main section: the white page with its 3D views, moving.
      const main = await waitForPicture(page, 'the main section', (a, b) => b.light > 0.3 && a.hash !== b.hash, 40000);
      assert.notEqual(main.hash, cover.hash);
      await look(engine, page, 'main');
      if (sound) {
        assert.equal(await page.evaluate(() => window.ulvane.audioContext.state), 'running', 'the audio context plays');
        const at = await musicMs(page);
        assert.ok(at >= MAIN_FROM_MS - 500 && at < MAIN_FROM_MS + 4000, `the main section starts on time (${at} ms of the music)`);
      }

      // By now sound plays, or the page has said once that it does not.
      const audio = await page.evaluate(() => ({
        state: window.ulvane.audioContext ? window.ulvane.audioContext.state : 'none',
        note: window.ulvane.note,
      }));
      if (audio.state === 'running') assert.equal(audio.note, '', 'no note while the sound plays');
      else assert.match(audio.note, /No sound/, `the page says the sound is off (${audio.state})`);

      // The gallery: a photo that waits for the viewer; Right pages on.
      const photo = await waitForPicture(page, 'the gallery', (a, b) => a.hash === b.hash && b.light < 0.3,
                                         GALLERY_FROM_MS - MAIN_FROM_MS + 15000);
      if (sound) {
        const at = await musicMs(page);
        assert.ok(at >= GALLERY_FROM_MS, `the gallery follows the main section (${at} ms of the music)`);
      }
      await look(engine, page, 'gallery');
      await page.press('ArrowRight');
      await sleep(800);
      const next = await summary(page);
      assert.notEqual(next.hash, photo.hash, 'Right changes the photo');
      let last = next;
      if (touch) {
        await page.tap(...await canvasPoint(page, 0.85, 0.5));
        await sleep(800);
        last = await summary(page);
        assert.notEqual(last.hash, next.hash, 'a tap on the right third changes the photo');
      }
      await sleep(500);
      assert.equal((await summary(page)).hash, last.hash, 'the gallery waits for the viewer');

      // Escape leaves the gallery for the closing page (the on-page button
      // where touch is driven), and a second Escape cuts that short.
      if (touch) {
        const [x, y] = await page.evaluate(() => {
          const r = document.getElementById('escape').getBoundingClientRect();
          return [r.x + r.width / 2, r.y + r.height / 2];
        });
        await page.tap(x, y);
      } else {
        await page.press('Escape');
      }
      await sleep(1500);
      assert.notEqual((await summary(page)).hash, last.hash, 'the closing page follows the gallery');
      assert.equal(await page.evaluate(() => window.ulvane.state), 'running');
      await look(engine, page, 'closing');
      await page.press('Escape');
      await waitForState(page, 'ended', 10000);
      assert.match(await pageText(page, '#message'), /The intro is over/);
      assert.equal(await isHidden(page, '#again'), false);
      await look(engine, page, 'end');

      if (sound) {
        // The device was fed at the audio clock's rate, and the music was heard.
        const heard = await page.evaluate(() => ({
          ...window.soundProbe,
          seconds: (performance.now() - window.soundProbe.since) / 1000,
          rate: window.ulvane.audioContext.sampleRate,
        }));
                assert.ok(heard.calls > 100, `the sound callback ran (${heard.calls} calls)`);
        const ratio = heard.frames / (heard.seconds * heard.rate);
        assert.ok(ratio > 0.85 && ratio < 1.15, `the sound callback keeps real time (${ratio.toFixed(3)} of it)`);
        assert.ok(heard.peak > 0.05, `the music is audible (peak ${heard.peak})`);
      }

      if (playAgain) {
        const shown = await page.evaluate(() => window.ulvane.framesShown);
        const [x, y] = await page.evaluate(() => {
          const r = document.getElementById('again').getBoundingClientRect();
          return [r.x + r.width / 2, r.y + r.height / 2];
        });
        await page.click(x, y);
        await waitForState(page, 'running', 30000);
        await sleep(1000);
        assert.ok(await page.evaluate(() => window.ulvane.framesShown) > shown + 10, 'the second run draws');
      }
      assert.deepEqual(await pageErrors(page), [], 'no errors on the console');
    } finally {
      await page.close();
      server.close();
    }
  });

  test(`${engine}: the page starts however the server sends its files`, { timeout: 120000 }, async () => {
    // Precompressed with lengths is the play-through's way.
    for (const [mode, encoding] of [['plain', /^identity$/], ['gzip', /^gzip$/]]) {
      const server = await serve(PAGE_DIR, { mode, errorRecorder: true });
      const page = await openPage(browser, server.url);
      try {
        await waitForState(page, 'ready', 60000);
        assert.match(server.served['ulvane.data'], encoding, `${mode}: the data's encoding`);
        const download = await page.evaluate(() => window.ulvane.download);
        assert.ok(download.known && download.received === download.total && download.total > 1e6,
                  `${mode}: the progress ends at the whole (${JSON.stringify(download)})`);
        await page.click(512, 384);
        await waitForState(page, 'running', 5000);
        await page.waitForFunction(() => window.ulvane.framesShown > 30, { timeout: 10000 });
        assert.deepEqual(await pageErrors(page), [], `${mode}: no errors on the console`);
      } finally {
        await page.close();
        server.close();
      }
    }
  });

  test(`${engine}: a failed download says what failed and tries again`, { timeout: 180000 }, async () => {
    const cases = [
      ['wasm-missing', { broken: ['ulvane.wasm'] }, /^ulvane\.wasm could not be downloaded \(HTTP 404/],
      ['data-missing', { broken: ['ulvane.data'] }, /^ulvane\.data could not be downloaded \(HTTP 404/],
      ['data-cut', { cut: ['ulvane.data'] }, /^The download of ulvane\.data was cut short \(\d+\.\d of \d+\.\d MB arrived/],
      ['data-dropped', { dropped: ['ulvane.data'] }, /^The download of ulvane\.data was cut short/],
    ];
    for (const [name, faults, message] of cases) {
      const server = await serve(PAGE_DIR, { mode: 'precompressed', ...faults });
      const page = await openPage(browser, server.url);
      try {
        await waitForState(page, 'error', 30000);
        assert.match(await pageText(page, '#message'), message, name);
        assert.equal(await isHidden(page, '#retry'), false, `${name}: a retry button`);
        assert.equal(await isHidden(page, '#progress'), true, `${name}: no progress over the error`);
        await sleep(300); // nothing that arrives later replaces the message
        assert.match(await pageText(page, '#message'), message, `${name}: the message stays`);
        await look(engine, page, `fault-${name}`);

        server.setFaults({});
        const [x, y] = await page.evaluate(() => {
          const r = document.getElementById('retry').getBoundingClientRect();
          return [r.x + r.width / 2, r.y + r.height / 2];
        });
        await page.click(x, y);
        await waitForState(page, 'ready', 60000);
      } finally {
        await page.close();
        server.close();
      }
    }
  });
}

module.exports = { pageSuite, openPage, waitForState, pageText, isHidden, look, PAGE_DIR };
