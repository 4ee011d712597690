// game_file.js -- a game file (a zip of a folder's assets) opened on the pages: read by the game's
// own zip reader, murvo_game_file.wasm, which is loaded the first time a game file is opened

import { kGameFileLimit, largerThan, readAtMost, refuseLargerThan } from './engine_files.js';

let moduleLoad = null;

// Whether `bytes` (at least the first four of a file) begin as a zip does.
export function looksLikeGameFile(name, bytes) {
  return /\.zip$/i.test(name) || (bytes.length >= 4 && bytes[0] === 0x50 && bytes[1] === 0x4b &&
    bytes[2] === 3 && bytes[3] === 4);
}

// The files of the game file `bytes` (named `name` in what is said), as a Map of their paths in
// the engine's file system ("assets/map.dat", ...) to their bytes. A game file the reader refuses
// throws an Error with its line; so does one larger than any game file can be. `options` go to
// the module's factory (Node's tests hand it the wasm bytes).
export async function readGameFile(name, bytes, options = {}) {
  refuseLargerThan({ name, size: bytes.length }, kGameFileLimit, 'game file');
  moduleLoad ||= import('./murvo_game_file.js').then(({ default: create }) => create(options));
  let module;
  try {
    module = await moduleLoad;
  } catch (error) {
    moduleLoad = null;
    throw new Error(`${name}: this page cannot open game files (${error.message})`);
  }
  const at = module._malloc(Math.max(bytes.length, 1));
  try {
    module.HEAPU8.set(bytes, at);
    const refusal = module._MurvoReadGameFile(at, bytes.length);
    if (refusal !== 0) {
      throw new Error(`${name}: ${module.UTF8ToString(refusal)}`);
    }
  } finally {
    module._free(at);
  }
  const files = new Map();
  for (let i = 0; i < module._MurvoGameFileCount(); i++) {
    const start = module._MurvoGameFileBytes(i);
    files.set(module.UTF8ToString(module._MurvoGameFileName(i)),
      module.HEAPU8.slice(start, start + module._MurvoGameFileSize(i)));
  }
  return files;
}

// The game file at `address` (the page's ?game=), which must be on the page's own site: its files
// as readGameFile gives them. Throws an Error that says why it cannot be played.
export async function fetchGameFile(address) {
  const url = new URL(address, location.href);
  if (url.origin !== location.origin) {
    throw new Error(`${address}: a game file is only played from this page's own site`);
  }
  const response = await fetch(url);
  if (!response.ok) {
    throw new Error(`${address}: the site answered ${response.status}`);
  }
  // A site that says how large the file is is believed before it is read.
  refuseLargerThan({ name: address, size: Number(response.headers.get('Content-Length')) || 0 },
    kGameFileLimit, 'game file');
  return readGameFile(address, await readAtMost(response.body, kGameFileLimit,
    () => largerThan(address, kGameFileLimit, 'game file')));
}
