// engine_files.js -- the files a page hands a starting engine: their size limits, and putting a level
// and a texture pack into the engine's in-memory files, for the game's page and the editor alike

// The largest file of each kind that the pages read. A level is a header, 32 x 32 cells and its
// sprites (under 2 KB; the limit leaves room for what later versions add); a texture pack is its
// header and 16 textures of 64 KiB; a game file is a zip of a folder's assets.
export const kLevelFileLimit = 64 * 1024;
export const kPackFileLimit = 8 + 16 * 64 * 1024;
export const kGameFileLimit = 64 * 1024 * 1024;

// The size of `limit` bytes as people read it: "64 KB", "1 MB", "64 MB".
export function sizeText(limit) {
  return limit >= 1024 * 1024 ? `${Math.floor(limit / (1024 * 1024))} MB` : `${Math.floor(limit / 1024)} KB`;
}

// The Error that says `name` is larger than any `kind` ("level", "texture pack", ...) can be.
export function largerThan(name, limit, kind) {
  return new Error(`${name} is larger than any ${kind} can be (${sizeText(limit)})`);
}

// Throws an Error naming `file` (a File or a Blob with a name) when it is larger than `limit`
// bytes, which no `kind` can be: asked before the file is read, so a huge file costs nothing.
export function refuseLargerThan(file, limit, kind) {
  if (file.size > limit) {
    throw largerThan(file.name, limit, kind);
  }
}

// The bytes `stream` (a ReadableStream) gives, joined. Once they pass `limit` the stream is
// cancelled, without reading the rest, and `tooLarge()` is thrown; a read that fails throws
// `unreadable(error)` (by default the read's own error).
export async function readAtMost(stream, limit, tooLarge, unreadable = error => error) {
  const reader = stream.getReader();
  const parts = [];
  let size = 0;
  for (;;) {
    let part;
    try {
      part = await reader.read();
    } catch (error) {
      throw unreadable(error);
    }
    if (part.done) {
      break;
    }
    size += part.value.length;
    if (size > limit) {
      reader.cancel().catch(() => {});
      throw tooLarge();
    }
    parts.push(part.value);
  }
  const bytes = new Uint8Array(size);
  let at = 0;
  for (const part of parts) {
    bytes.set(part, at);
    at += part.length;
  }
  return bytes;
}

// `files` holds [path, bytes] pairs (`assets/map.dat`, `assets/textures/texturepack.bin`); the
// returned function goes into the engine's preRun, so the loaders find them at start-up.
export function writeFilesBeforeRun(files) {
  return module => {
    for (const [path, bytes] of files) {
      module.FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
      module.FS.writeFile(path, bytes);
    }
  };
}
