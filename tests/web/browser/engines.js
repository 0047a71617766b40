// The three browser engines the page tests run in, behind one small set of
// page operations (those of puppeteer's pages, which the WebKit driver
// copies): Chromium and Firefox through puppeteer-core (Firefox over
// WebDriver BiDi), WebKit through its W3C WebDriver (webdriver.js).
'use strict';

const puppeteer = require('puppeteer-core');
const { launchChromium } = require('./chromium');
const { launchWebKit } = require('./webdriver');

// A puppeteer page with the operations the scenario uses.
class PuppeteerPage {
  constructor(page) {
    this.page = page;
    this.errors = [];
    page.on('console', (message) => { if (message.type() === 'error') this.errors.push(message.text()); });
    page.on('pageerror', (error) => this.errors.push(error.message));
  }

  goto(url) { return this.page.goto(url); }
  evaluate(fn, ...args) { return this.page.evaluate(fn, ...args); }
  waitForFunction(fn, options, ...args) { return this.page.waitForFunction(fn, options, ...args); }
  $eval(selector, fn) { return this.page.$eval(selector, fn); }
  setViewport(viewport) { return this.page.setViewport(viewport); }
  click(x, y) { return this.page.mouse.click(x, y); }
  press(key) { return this.page.keyboard.press(key === 'Space' ? ' ' : key); }
  tap(x, y) { return this.page.touchscreen.tap(x, y); }
  screenshot(options) { return this.page.screenshot(options); }
  close() { return this.page.close(); }
}

function wrapPuppeteer(name, browser) {
  return {
    name,
    async newPage() { return new PuppeteerPage(await browser.newPage()); },
    close: () => browser.close(),
  };
}

const launchers = {
  chromium: async () => wrapPuppeteer('chromium', await launchChromium()),
  // Debian's Firefox ESR; sound may start without a gesture, as in Chromium.
  firefox: async () => wrapPuppeteer('firefox', await puppeteer.launch({
    browser: 'firefox',
    executablePath: process.env.ULVANE_FIREFOX || '/usr/bin/firefox-esr',
    headless: true,
    extraPrefsFirefox: { 'media.autoplay.default': 0, 'media.autoplay.blocking_policy': 0 },
  })),
  webkit: launchWebKit,
};

function launchEngine(name) {
  return launchers[name]();
}

module.exports = { launchEngine };
