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

// Throws an Error naming `file` (a File or a Blob with a name) when it is larger than `limit`
// bytes, which no `kind` ("level", "texture pack", ...) can be: asked before the file is read, so
// a huge file costs nothing.
export function refuseLargerThan(file, limit, kind) {
  if (file.size > limit) {
    throw new Error(`${file.name} is larger than any ${kind} can be (${sizeText(limit)})`);
  }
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
