// Finishes the web page in its folder: writes a gzip and a brotli copy beside
// every file (file.gz, file.br) for servers that send precompressed files,
// and ulvane-files.json, which tells the page the size of each file it
// downloads and of both copies, so that its progress and its checks hold
// whatever the server sends. Copies newer than their file are kept.
//
// usage: node tools/web/finish-page.js PAGE_DIR
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');

// The files the page downloads itself; the rest come through the HTML.
const DOWNLOADS = ['ulvane.js', 'ulvane.wasm', 'ulvane.data'];
const LISTING = 'ulvane-files.json';

const compressors = {
  gz: (bytes) => zlib.gzipSync(bytes, { level: 9 }),
  br: (bytes) => zlib.brotliCompressSync(bytes, {
    params: {
      [zlib.constants.BROTLI_PARAM_QUALITY]: 11,
      // A 16 MiB window, the largest browsers take: repeats across the data
      // file's pictures are found however far apart they are.
      [zlib.constants.BROTLI_PARAM_LGWIN]: 24,
      [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
    },
  }),
};

function isCopy(name) {
  return name.endsWith('.gz') || name.endsWith('.br');
}

// Writes name.gz and name.br unless they are newer than the file; returns
// the sizes of the file and its copies.
function compress(dir, name) {
  const file = path.join(dir, name);
  const stat = fs.statSync(file);
  let bytes = null;
  const sizes = { size: stat.size };
  for (const [extension, compressor] of Object.entries(compressors)) {
    const copy = `${file}.${extension}`;
    const copyStat = fs.statSync(copy, { throwIfNoEntry: false });
    if (!copyStat || copyStat.mtimeMs < stat.mtimeMs) {
      bytes = bytes || fs.readFileSync(file);
      fs.writeFileSync(`${copy}.part`, compressor(bytes));
      fs.renameSync(`${copy}.part`, copy);
    }
    sizes[extension === 'gz' ? 'gzip' : 'br'] = fs.statSync(copy).size;
  }
  return sizes;
}

function main() {
  const dir = process.argv[2];
  if (!dir) {
    console.error('usage: node finish-page.js PAGE_DIR');
    process.exit(2);
  }
  const listing = {};
  for (const name of DOWNLOADS) listing[name] = compress(dir, name);
  const text = `${JSON.stringify(listing, null, 2)}\n`;
  const listingPath = path.join(dir, LISTING);
  if (!fs.existsSync(listingPath) || fs.readFileSync(listingPath, 'utf8') !== text) fs.writeFileSync(listingPath, text);
  for (const name of fs.readdirSync(dir).sort()) {
    if (isCopy(name) && !fs.existsSync(path.join(dir, name.slice(0, -3)))) fs.unlinkSync(path.join(dir, name));
    if (isCopy(name) || name.endsWith('.part') || DOWNLOADS.includes(name)) continue;
    if (fs.statSync(path.join(dir, name)).isFile()) compress(dir, name);
  }
}

main();
