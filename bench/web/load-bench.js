// How long the web page takes to reach its start prompt on slow networks,
// and what it downloads. Prints, for build-web/, each file's size raw, as
// gzip and as brotli (the build's copies, or compressed here for a build
// without them), then the time from opening the page in headless Chromium to
// its start prompt on Chromium's emulated networks (Slow 4G: 150 ms, 1.6
// Mbit/s; Fast 4G: 60 ms, 9 Mbit/s; and unthrottled), served precompressed
// and served plain.
//
// usage (after ./build.sh web or ./build.sh test):
//   node bench/web/load-bench.js [--json]
// ULVANE_WEB_PAGE=DIR measures another build of the page; ULVANE_BENCH_ROUNDS=N
// repeats each page load N times (default 1) and reports the median.
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');

const root = path.resolve(__dirname, '../..');
const browserTests = path.join(root, 'tests/web/browser');
const { launchChromium } = require(path.join(browserTests, 'chromium.js'));
const { serve } = require(path.join(browserTests, 'server.js'));

const pageDir = path.resolve(process.env.ULVANE_WEB_PAGE || path.join(root, 'build-web'));
const json = process.argv.includes('--json');
const rounds = Math.max(1, Number(process.env.ULVANE_BENCH_ROUNDS || 1));

// Latency in ms, throughputs in bytes a second.
const NETWORKS = {
  'Slow 4G': { latency: 150, download: 1.6e6 / 8, upload: 750e3 / 8 },
  'Fast 4G': { latency: 60, download: 9e6 / 8, upload: 1.5e6 / 8 },
  unthrottled: null,
};

function compressedSize(file, extension) {
  const copy = `${file}.${extension}`;
  if (fs.existsSync(copy)) return fs.statSync(copy).size;
  const bytes = fs.readFileSync(file);
  return extension === 'gz' ? zlib.gzipSync(bytes, { level: 9 }).length
    : zlib.brotliCompressSync(bytes, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11,
                                                 [zlib.constants.BROTLI_PARAM_LGWIN]: 24 } }).length;
}

function downloadTable() {
  const names = fs.readdirSync(pageDir).filter((name) => !/\.(gz|br)$/.test(name) && fs.statSync(path.join(pageDir, name)).isFile());
  return names.sort().map((name) => {
    const file = path.join(pageDir, name);
    return { name, raw: fs.statSync(file).size, gzip: compressedSize(file, 'gz'), brotli: compressedSize(file, 'br') };
  });
}

async function promptTime(browser, mode, network) {
  const server = await serve(pageDir, { mode });
  const page = await browser.newPage();
  try {
    await page.setViewport({ width: 1024, height: 768 });
    const session = await page.createCDPSession();
    await session.send('Network.enable');
    await session.send('Network.setCacheDisabled', { cacheDisabled: true });
    if (network) {
      await session.send('Network.emulateNetworkConditions', {
        offline: false, latency: network.latency, downloadThroughput: network.download, uploadThroughput: network.upload,
      });
    }
    await page.goto(server.url, { waitUntil: 'domcontentloaded', timeout: 180000 });
    await page.waitForFunction(() => window.ulvane && window.ulvane.state !== 'loading', { timeout: 180000, polling: 50 });
    const state = await page.evaluate(() => ({ state: window.ulvane.state, error: window.ulvane.error,
                                               at: window.ulvane.loadedAt, download: window.ulvane.download }));
    if (state.state !== 'ready') throw new Error(`the page failed: ${state.error}`);
    return { ms: state.at, bytes: state.download ? state.download.total : 0, encoding: server.served['ulvane.data'] };
  } finally {
    await page.close();
    server.close();
  }
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function main() {
  const table = downloadTable();
  const total = (key) => table.reduce((sum, row) => sum + row[key], 0);
  const browser = await launchChromium();
  const loads = [];
  try {
    for (const [network, conditions] of Object.entries(NETWORKS)) {
      for (const mode of ['precompressed', 'plain']) {
        const runs = [];
        for (let i = 0; i < rounds; ++i) runs.push(await promptTime(browser, mode, conditions));
        loads.push({ network, mode, promptMs: median(runs.map((run) => run.ms)), bytes: runs[0].bytes,
                     encoding: runs[0].encoding });
      }
    }
  } finally {
    await browser.close();
  }
  if (json) {
    console.log(JSON.stringify({ files: table, loads }, null, 2));
    return;
  }
  const mb = (bytes) => (bytes / 1e6).toFixed(3).padStart(8);
  console.log(`${'file'.padEnd(22)}${'raw MB'.padStart(8)} ${'gzip MB'.padStart(8)} ${'br MB'.padStart(8)}`);
  for (const row of table) console.log(`${row.name.padEnd(22)}${mb(row.raw)} ${mb(row.gzip)} ${mb(row.brotli)}`);
  console.log(`${'total'.padEnd(22)}${mb(total('raw'))} ${mb(total('gzip'))} ${mb(total('brotli'))}`);
  console.log();
  for (const load of loads) {
    console.log(`${load.network.padEnd(12)} ${load.mode.padEnd(14)} start prompt after ${(load.promptMs / 1000).toFixed(1).padStart(5)} s ` +
                `(${(load.bytes / 1e6).toFixed(2)} MB downloaded, data as ${load.encoding})`);
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
