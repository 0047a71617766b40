// Debian's Chromium, headless, for the page tests and the page benchmark.
// Sound may start without a gesture (so tests can click when they choose),
// and the background traffic a fresh profile starts is off: these machines
// reach no server but their own. Its sandbox cannot start as root.
'use strict';

const puppeteer = require('puppeteer-core');

function launchChromium() {
  const asRoot = process.getuid && process.getuid() === 0;
  return puppeteer.launch({
    executablePath: process.env.ULVANE_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: [...(asRoot ? ['--no-sandbox'] : []), '--autoplay-policy=no-user-gesture-required', '--disable-gpu',
           '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update',
           '--disable-sync'],
  });
}

module.exports = { launchChromium };
