// Downloads the files the page needs, all at once, with one count of the
// bytes on the way for the progress bar, and tells every way a download can
// go wrong apart: the connection, the server's answer, a file cut short and a
// file of another build.
//
// The build lists each file's size and the sizes of its .gz and .br copies
// (ulvane-files.json, fetched beside the files themselves, so that a retry
// fetches it afresh too). Those make the progress right on any server: a
// server that compresses says how long the compressed file is, or nothing at
// all when it compresses on the fly, while the body arrives decompressed. So the
// share of a file that has arrived is always counted in decompressed bytes
// against its listed size, and shown as that share of what travels: the
// server's length, else the listed size of the copy the server sends.
'use strict';

window.ulvaneDownload = (() => {
  class LoadError extends Error {
    // kind: 'download' (no answer or an error answer), 'incomplete', 'version'
    // or 'load' (the file arrived but does not run).
    constructor(message, kind) {
      super(message);
      this.kind = kind;
    }
  }

  const LISTING = 'ulvane-files.json';
  const megabytes = (bytes) => (bytes / 1e6).toFixed(1);

  // The size of what the server sends for a file: its Content-Length when it
  // gives one, else the listed size of the encoding it names.
  function wireSize(response, listed) {
    const length = Number(response.headers.get('Content-Length')) || 0;
    if (length) return length;
    if (!listed) return 0;
    const encoding = (response.headers.get('Content-Encoding') || '').trim().toLowerCase();
    if (encoding === 'br' && listed.br) return listed.br;
    if ((encoding === 'gzip' || encoding === 'x-gzip') && listed.gzip) return listed.gzip;
    return listed.size;
  }

  // The size the file must have once decompressed: the build's list, else the
  // server's length of an uncompressed answer; 0 when nothing says.
  function expectedSize(response, listed) {
    if (listed) return listed.size;
    const encoding = (response.headers.get('Content-Encoding') || '').trim().toLowerCase();
    if (encoding && encoding !== 'identity') return 0;
    return Number(response.headers.get('Content-Length')) || 0;
  }

  function cutShort(name, received, expected, reason) {
    const arrived = expected ? `${megabytes(received)} of ${megabytes(expected)} MB arrived` : `${received} bytes arrived`;
    return new LoadError(`The download of ${name} was cut short (${arrived}${reason ? `: ${reason}` : ''}). ` +
                         'Check the connection and try again.', 'incomplete');
  }

  // `detail` says how the file differs ("7111900 bytes, where ...").
  function anotherVersion(name, detail) {
    return new LoadError(`${name} does not belong to this version of the intro (${detail}): ` +
                         'the server holds files of two versions, or the browser kept an old one.', 'version');
  }

  // One file, its bytes in an ArrayBuffer. `progress(received, total)` gets
  // the bytes on the way as they arrive (0 for the total when unknown).
  // `listing` is a promise of the build's list.
  async function fetchFile(name, { listing, signal, reload, progress }) {
    let response;
    try {
      response = await fetch(name, { signal, cache: reload ? 'reload' : 'default' });
    } catch (error) {
      if (signal && signal.aborted) throw error;
      throw new LoadError(`${name} could not be downloaded: the connection failed (${error.message}). ` +
                          'Check the connection and try again.', 'download');
    }
    if (!response.ok) {
      throw new LoadError(`${name} could not be downloaded (HTTP ${response.status}` +
                          `${response.statusText ? ` ${response.statusText}` : ''}).`, 'download');
    }
    const listed = (await listing)[name];
    const wire = wireSize(response, listed);
    const expected = expectedSize(response, listed);
    progress(0, wire);

    const chunks = [];
    let received = 0;
    const reader = response.body && response.body.getReader();
    try {
      if (!reader) {
        chunks.push(new Uint8Array(await response.arrayBuffer()));
        received = chunks[0].length;
      }
      while (reader) {
        const { done, value } = await reader.read();
        if (done) break;
        chunks.push(value);
        received += value.length;
        if (expected && received > expected) {
          reader.cancel().catch(() => {});
          throw anotherVersion(name, `longer than the ${expected} bytes of this version`);
        }
        progress(expected ? Math.round(wire * received / expected) : 0, wire);
      }
    } catch (error) {
      if (error instanceof LoadError || (signal && signal.aborted)) throw error;
      throw cutShort(name, received, expected, error.message);
    }
    if (expected && received < expected) throw cutShort(name, received, expected);
    progress(wire, wire);
    return joined(chunks, received);
  }

  function joined(chunks, size) {
    if (chunks.length === 1 && chunks[0].byteOffset === 0 && chunks[0].buffer.byteLength === size)
      return chunks[0].buffer;
    const bytes = new Uint8Array(size);
    let at = 0;
    for (const chunk of chunks) {
      bytes.set(chunk, at);
      at += chunk.length;
    }
    return bytes.buffer;
  }

  // The build's list of sizes; without it (an older build, a server that
  // lacks it) the page goes by what the server says.
  async function fetchListing({ signal, reload }) {
    try {
      const response = await fetch(LISTING, { signal, cache: reload ? 'reload' : 'default' });
      return response.ok ? await response.json() : {};
    } catch (error) {
      return {};
    }
  }

  // Downloads `names` together, with the build's list of their sizes.
  // `onProgress({received, total, known})` sums them: `known` is false while
  // some file's size is still unknown. The first failure stops the others and
  // is thrown; `have` holds files kept from an earlier try, which are not
  // downloaded again.
  async function fetchAll(names, { have = new Map(), reload = false, onProgress = () => {} } = {}) {
    const controller = new AbortController();
    const listing = fetchListing({ signal: controller.signal, reload });
    const state = new Map(names.map((name) => {
      const size = have.has(name) ? have.get(name).byteLength : 0;
      return [name, { received: size, total: size, known: have.has(name) }];
    }));
    const report = () => {
      let received = 0, total = 0, known = true;
      for (const file of state.values()) {
        received += file.received;
        total += file.total;
        known = known && file.known;
      }
      onProgress({ received, total, known });
    };
    const one = async (name) => {
      if (have.has(name)) return have.get(name);
      const bytes = await fetchFile(name, {
        listing,
        signal: controller.signal,
        reload,
        progress: (received, total) => {
          const file = state.get(name);
          file.received = received;
          if (total) {
            file.total = total;
            file.known = true;
          }
          report();
        },
      });
      have.set(name, bytes);
      return bytes;
    };
    report();
    try {
      return await Promise.all(names.map(one));
    } catch (error) {
      controller.abort();
      throw error;
    }
  }

  return { LoadError, fetchAll, anotherVersion, megabytes };
})();
