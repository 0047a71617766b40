// The intro's web page in headless Chromium, served from build-web/ on
// 127.0.0.1: the start prompt, the sections at their times of the music,
// keys and touch in the gallery, sound, the end, and a failed download.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { launchChromium } = require('./chromium');
const { serve } = require('./server');

const PAGE_DIR = path.resolve(process.env.ULVANE_WEB_PAGE || path.join(__dirname, '../../../build-web'));

let browser;

before(async () => {
  browser = await launchChromium();
});

after(async () => {
  if (browser) await browser.close();
});

// Opens the page with touch enabled, collecting what the browser's console
// and the page report as errors.
async function openPage(url) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1024, height: 768, hasTouch: true });
  const errors = [];
  page.on('console', (message) => { if (message.type() === 'error') errors.push(message.text()); });
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(url);
  return { page, errors };
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function waitForState(page, state, timeout) {
  await page.waitForFunction((wanted) => window.ulvane && window.ulvane.state === wanted, { timeout }, state);
}

// What the canvas shows now, summed up: a fingerprint of the whole picture,
// whether the letterbox's bands (rows 0-59 and 420-479) are one colour each,
// how many colours the middle has and the share of nearly white pixels.
function summary(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const { data, width, height } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    const pixel = (x, y) => { const i = 4 * (y * width + x); return (data[i] << 16) | (data[i + 1] << 8) | data[i + 2]; };
    const uniform = (top, bottom) => {
      const first = pixel(0, top);
      for (let y = top; y < bottom; ++y) for (let x = 0; x < width; ++x) if (pixel(x, y) !== first) return false;
      return true;
    };
    let hash = 0x811C9DC5, light = 0;
    const colours = new Set();
    for (let y = 0; y < height; ++y) {
      for (let x = 0; x < width; ++x) {
        const p = pixel(x, y);
        hash = Math.imul(hash ^ p, 0x01000193) >>> 0;
        if (data[4 * (y * width + x)] > 0xE0 && data[4 * (y * width + x) + 1] > 0xE0 && data[4 * (y * width + x) + 2] > 0xE0) ++light;
        if (y >= 60 && y < 420) colours.add(p);
      }
    }
    return {
      hash, width, height,
      bandsUniform: uniform(0, 60) && uniform(420, 480),
      middleColours: colours.size,
      light: light / (width * height),
    };
  });
}

// Counts the sound device's callbacks and measures what they output.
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

// Milliseconds of the music's clock, from its first audible callback.
async function musicMs(page) {
  return page.evaluate(() => window.soundProbe.firstSoundAt ? performance.now() - window.soundProbe.firstSoundAt : -1);
}

async function waitForMusicMs(page, ms) {
  await page.waitForFunction(() => window.soundProbe && window.soundProbe.firstSoundAt > 0, { timeout: 30000 });
  const now = await musicMs(page);
  if (ms > now) await sleep(ms - now);
}

// A tap at a share of the canvas's width and height, as a finger gives it.
async function tapCanvas(page, across, down) {
  const box = await (await page.$('#screen')).boundingBox();
  await page.touchscreen.tap(box.x + box.width * across, box.y + box.height * down);
}

test('the page plays the intro from its start prompt to its end, with keys, touch and sound', { timeout: 240000 }, async () => {
  const server = await serve(PAGE_DIR);
  const { page, errors } = await openPage(server.url);
  try {
    await waitForState(page, 'ready', 60000);
    assert.equal(await page.$eval('#message', (e) => e.textContent), 'Click or press a key to start');
    assert.equal(await page.$eval('#overlay', (e) => e.hidden), false);

    await page.mouse.click(512, 384); // the start gesture
    await waitForState(page, 'running', 5000);
    await probeSound(page);
    assert.equal(await page.evaluate(() => window.ulvane.module.SDL2.audioContext.state), 'running',
                 'the audio context plays');

    // The opening: a 3D scene inside a letterbox between two plain bands.
    await sleep(2500);
    const opening = await summary(page);
    assert.equal(opening.bandsUniform, true, 'the opening is letterboxed');
    assert.ok(opening.middleColours > 50, `the opening's scene shows (${opening.middleColours} colours)`);

    // The cover: a still picture over the whole screen while the music starts.
    await waitForMusicMs(page, 4000);
    const cover = await summary(page);
    await sleep(1000);
    const coverLater = await summary(page);
    assert.equal(cover.bandsUniform, false, 'the cover fills the screen');
    assert.equal(coverLater.hash, cover.hash, 'the cover stays still while the data loads');

    // The main section from 21.6 s of the music: the white page with its 3D views.
    await waitForMusicMs(page, 30000);
    const main = await summary(page);
    assert.ok(main.light > 0.3, `the main section's page is white (${main.light})`);
    assert.notEqual(main.hash, cover.hash);

    // The gallery from 64.6 s: Right pages on; so does a tap on the right third.
    await waitForMusicMs(page, 67000);
    const photo = await summary(page);
    await page.keyboard.press('ArrowRight');
    await sleep(800);
    const next = await summary(page);
    assert.notEqual(next.hash, photo.hash, 'Right changes the photo');
    await tapCanvas(page, 0.85, 0.5);
    await sleep(800);
    const tapped = await summary(page);
    assert.notEqual(tapped.hash, next.hash, 'a tap on the right third changes the photo');
    await sleep(500);
    assert.equal((await summary(page)).hash, tapped.hash, 'the gallery waits for the viewer');

    // The on-page Esc button leaves the gallery for the closing page, and
    // the Escape key cuts that short: the page then says the intro is over.
    const escape = await page.$('#escape');
    const box = await escape.boundingBox();
    await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
    await sleep(1500);
    const closing = await summary(page);
    assert.notEqual(closing.hash, tapped.hash, 'the closing page follows the gallery');
    assert.equal(await page.evaluate(() => window.ulvane.state), 'running');
    await page.keyboard.press('Escape');
    await waitForState(page, 'ended', 10000);
    assert.match(await page.$eval('#message', (e) => e.textContent), /The intro is over/);
    assert.equal(await page.$eval('#again', (e) => e.hidden), false);

    // Sound: the device was fed at the audio clock's rate, and the music was heard.
    const sound = await page.evaluate(() => ({
      ...window.soundProbe,
      seconds: (performance.now() - window.soundProbe.since) / 1000,
      rate: window.ulvane.module.SDL2.audioContext ? window.ulvane.module.SDL2.audioContext.sampleRate : 0,
    }));
    assert.ok(sound.calls > 100, `the sound callback ran (${sound.calls} calls)`);
    const ratio = sound.frames / (sound.seconds * (sound.rate || 44100));
    assert.ok(ratio > 0.85 && ratio < 1.15, `the sound callback keeps real time (${ratio.toFixed(3)} of it)`);
    assert.ok(sound.peak > 0.05, `the music is audible (peak ${sound.peak})`);

    // Play again: a fresh run starts on the click.
    const shown = await page.evaluate(() => window.ulvane.framesShown);
    await page.click('#again');
    await waitForState(page, 'running', 30000);
    await sleep(1000);
    assert.ok(await page.evaluate(() => window.ulvane.framesShown) > shown + 10, 'the second run draws');
    assert.deepEqual(errors, [], 'no errors on the console');
  } finally {
    await page.close();
    server.close();
  }
});

test('a data file that cannot be downloaded or is not whole gives a message on the page', { timeout: 60000 }, async () => {
  const cases = [
    [{ broken: ['ulvane.data'] }, /ulvane\.data could not be downloaded \(HTTP 404/],
    [{ cut: ['ulvane.data'] }, /ulvane\.data does not belong to this version of the intro \(\d+ bytes, expected \d+\)/],
  ];
  for (const [fault, message] of cases) {
    const server = await serve(PAGE_DIR, fault);
    const { page } = await openPage(server.url);
    try {
      await waitForState(page, 'error', 30000);
      assert.equal(await page.$eval('#overlay', (e) => e.hidden), false);
      assert.match(await page.$eval('#message', (e) => e.textContent), message);
    } finally {
      await page.close();
      server.close();
    }
  }
});
