// A static file server for the page tests and the page benchmark, on
// 127.0.0.1 and a free port, serving build-web/ the ways real hosts do:
//   plain        the files as they are, with their lengths;
//   gzip         compressed on the fly, without a length (chunked);
//   precompressed the build's .br (or .gz) copy with its length, where the
//                browser accepts it.
// Faults, changeable while it runs (`setFaults`): `broken` files answer 404,
// `cut` files are served as their first half with that half's length, and
// `dropped` files announce their whole length but the connection closes
// after half of it; `altered` maps a file's name to a function that changes
// its bytes (served as they come out, uncompressed). `errorRecorder` adds a
// script to the page that keeps what the page's console and error events
// report in window.pageErrors, for browsers whose driver does not pass them
// on. `served` records the encoding each file was sent with.
'use strict';

const http = require('node:http');
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
};

const ERROR_RECORDER = `<script>
window.pageErrors = [];
(() => {
  const error = console.error.bind(console);
  console.error = (...parts) => { window.pageErrors.push(parts.map(String).join(' ')); error(...parts); };
  window.addEventListener('error', (event) => window.pageErrors.push(String(event.message)));
  window.addEventListener('unhandledrejection', (event) => window.pageErrors.push(String(event.reason)));
})();
</script>`;

function accepts(request, encoding) {
  return (request.headers['accept-encoding'] || '').split(',').some((part) => part.trim().split(';')[0] === encoding);
}

function serve(root, { mode = 'plain', errorRecorder = false, ...faults } = {}) {
  let current = { broken: [], cut: [], dropped: [], altered: {}, ...faults };
  const served = {};

  function send(request, response, name, bytes) {
    const headers = {
      'Content-Type': TYPES[path.extname(name)] || 'application/octet-stream',
      'Cache-Control': 'no-store',
      Vary: 'Accept-Encoding',
    };
    let body = bytes, encoding = 'identity';
    const alter = current.altered[name];
    if (alter) {
      body = alter(bytes);
    } else if (mode === 'gzip' && accepts(request, 'gzip')) {
      encoding = 'gzip';
      response.writeHead(200, { ...headers, 'Content-Encoding': 'gzip' }); // chunked: no length
      const gzip = zlib.createGzip({ level: 6 });
      gzip.pipe(response);
      gzip.end(bytes);
      served[name] = encoding;
      return;
    }
    if (!alter && mode === 'precompressed') {
      for (const [extension, coding] of [['.br', 'br'], ['.gz', 'gzip']]) {
        if (!accepts(request, coding)) continue;
        const copy = path.join(root, name + extension);
        if (name === 'index.html' && errorRecorder) {
          body = coding === 'br' ? zlib.brotliCompressSync(bytes) : zlib.gzipSync(bytes);
        } else if (fs.existsSync(copy)) {
          body = fs.readFileSync(copy);
        } else {
          continue;
        }
        encoding = coding;
        headers['Content-Encoding'] = coding;
        break;
      }
    }
    served[name] = encoding;
    if (current.cut.includes(name)) body = body.subarray(0, body.length >> 1);
    response.writeHead(200, { ...headers, 'Content-Length': body.length });
    if (current.dropped.includes(name)) {
      response.write(body.subarray(0, body.length >> 1), () => setTimeout(() => response.socket.destroy(), 50));
      return;
    }
    response.end(body);
  }

  const server = http.createServer((request, response) => {
    const requested = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    const name = requested === '/' ? 'index.html' : requested.replace(/^\/+/, '');
    const file = path.join(root, name);
    if (!file.startsWith(root + path.sep) || current.broken.includes(name)) {
      response.writeHead(404, { 'Cache-Control': 'no-store' }).end();
      return;
    }
    fs.readFile(file, (error, bytes) => {
      if (error) {
        response.writeHead(404, { 'Cache-Control': 'no-store' }).end();
        return;
      }
      if (name === 'index.html' && errorRecorder) bytes = Buffer.from(String(bytes).replace('<head>', `<head>\n${ERROR_RECORDER}`));
      send(request, response, name, bytes);
    });
  });
  const sockets = new Set();
  server.on('connection', (socket) => {
    sockets.add(socket);
    socket.on('close', () => sockets.delete(socket));
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve({
        url: `http://127.0.0.1:${server.address().port}/`,
        served,
        setFaults(faults) { current = { broken: [], cut: [], dropped: [], altered: {}, ...faults }; },
        close() {
          for (const socket of sockets) socket.destroy();
          server.close();
        },
      });
    });
  });
}

module.exports = { serve };
