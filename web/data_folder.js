// data_folder.js -- the engine's data folder (best times, the quick save) kept in localStorage, so
// that what one game keeps is there for the next, on the game's page and in the editor alike

// The engine finds its data folder as on Linux, from XDG_DATA_HOME; the folder lives in the
// engine's in-memory files only while it runs.
const kDataHome = '/data';
const kFolder = `${kDataHome}/murvo3d`;
// Each file of the folder is one localStorage entry: this prefix and its name, its bytes in base64.
const kKeyPrefix = 'murvo3d.data/';
// The engine's data files are small; anything larger is not one of them.
const kFileLimit = 64 * 1024;
// A file's name: what the engine writes, never a path or the engine's temporaries.
const kFileName = /^[A-Za-z0-9][A-Za-z0-9_-]*\.[a-z]+$/;

function base64(bytes) {
  let text = '';
  for (const byte of bytes) {
    text += String.fromCharCode(byte);
  }
  return btoa(text);
}

// The bytes kept as `text`, or null when the entry is not base64 or too large to be a data file.
function bytesOf(text) {
  if (typeof text !== 'string' || text.length > Math.ceil(kFileLimit / 3) * 4) {
    return null;
  }
  try {
    return Uint8Array.from(atob(text), char => char.charCodeAt(0));
  } catch {
    return null;
  }
}

// The files kept for the page, by name. A browser that keeps nothing for the page keeps none.
function keptFiles() {
  const files = new Map();
  try {
    for (let i = 0; i < localStorage.length; ++i) {
      const key = localStorage.key(i);
      const name = key.startsWith(kKeyPrefix) ? key.slice(kKeyPrefix.length) : '';
      const bytes = kFileName.test(name) ? bytesOf(localStorage.getItem(key)) : null;
      if (bytes) {
        files.set(name, bytes);
      }
    }
  } catch {
    files.clear();
  }
  return files;
}

function keep(name, bytes) {
  if (!kFileName.test(name) || bytes.length > kFileLimit) {
    return;
  }
  try {
    localStorage.setItem(kKeyPrefix + name, base64(bytes));
  } catch {
    // A full or refused store keeps the old file, as a failed write on disk does.
  }
}

// For the engine's preRun: the kept files go into the data folder before start-up, and every file
// the engine then puts in place there is kept. The engine writes a data file whole to a
// temporary and moves it over the old one, so a finished move is the moment to keep it. The
// engine reads the kept bytes as it reads the file on disk, and refuses them as it refuses a file.
export function keepDataFolder(module) {
  module.ENV.XDG_DATA_HOME = kDataHome;
  module.FS.mkdirTree(kFolder);
  for (const [name, bytes] of keptFiles()) {
    module.FS.writeFile(`${kFolder}/${name}`, bytes);
  }
  const { FS } = module;
  const rename = FS.rename;
  FS.rename = (from, to) => {
    rename.call(FS, from, to);
    const slash = to.lastIndexOf('/');
    if (to.slice(0, slash) === kFolder) {
      keep(to.slice(slash + 1), FS.readFile(to));
    }
  };
}
