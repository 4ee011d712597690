// engine_files.js -- puts a level and a texture pack into a starting engine's in-memory files,
// for the game's page and the editor alike
//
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
