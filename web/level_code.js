// level_code.js -- the editor's way into murvo_levels.wasm (and murvo_tiled_reader.wasm for Tiled
// maps, murvo_game_page.wasm for exported games): open files, make a level, textures, game pages

import createMurvoLevels from './murvo_levels.js';

const kSlotTexels = 128 * 128;
const kSlots = 16;
const kTiledMapNames = /\.(tmx|tmj|json)$/i;

// The module's answers are JSON text in its memory.
function answer(module, pointer) {
  return JSON.parse(module.UTF8ToString(pointer));
}

function withText(module, text, use) {
  const pointer = module.allocateUTF8(text);
  try {
    return use(pointer);
  } finally {
    module._free(pointer);
  }
}

// `path` without its "." and ".." steps.
function normalPath(path) {
  const steps = [];
  for (const step of path.split('/')) {
    if (step === '..') {
      steps.pop();
    } else if (step !== '' && step !== '.') {
      steps.push(step);
    }
  }
  return `/${steps.join('/')}`;
}

// The file system folder of each open: a fresh one, so that files of two opens never mix.
let opens = 0;

export class LevelCode {
  constructor(module) {
    this.module = module;
    this.tiled = null;
    this.tiledLoad = null;
    this.pageLoad = null;
  }

  // `options` go to the module's factory (Node's tests hand it the wasm bytes).
  static async load(options = {}) {
    return new LevelCode(await createMurvoLevels(options));
  }

  // Whether `name` is read as a Tiled map, which needs the Tiled reader loaded first.
  static isTiledMap(name) {
    return kTiledMapNames.test(name);
  }

  // Loads the Tiled reader, a module of its own, once (again after a failed try); `options` go to
  // its factory.
  async loadTiled(options = {}) {
    this.tiledLoad ||= import('./murvo_tiled_reader.js').then(({ default: create }) => create(options));
    try {
      this.tiled = await this.tiledLoad;
    } catch (error) {
      this.tiledLoad = null;
      throw error;
    }
  }

  // The one-file page that `murvo-pack web` makes of a game of `level` (map.dat's bytes) and
  // `pack` (a texturepack.bin's, or null), from the game page's files (name -> bytes): a
  // Uint8Array. The page's module is loaded for it once; a refusal throws an Error with its line.
  async gamePage(pageFiles, level, pack = null) {
    this.pageLoad ||= import('./murvo_game_page.js').then(({ default: create }) => create());
    const module = await this.pageLoad;
    const folder = `/page-${++opens}`;
    module.FS.mkdirTree(folder);
    for (const [name, bytes] of pageFiles) {
      module.FS.writeFile(`${folder}/${name}`, bytes);
    }
    const levelAt = module._malloc(Math.max(1, level.length));
    const packAt = module._malloc(Math.max(1, pack ? pack.length : 0));
    try {
      module.HEAPU8.set(level, levelAt);
      if (pack) {
        module.HEAPU8.set(pack, packAt);
      }
      const made = withText(module, folder, text =>
        answer(module, module._MurvoMakeGamePage(text, levelAt, level.length, packAt, pack ? pack.length : 0)));
      if (!made.ok) {
        throw new Error(made.error);
      }
      const at = module._MurvoGamePageBytes();
      return module.HEAPU8.slice(at, at + module._MurvoGamePageSize());
    } finally {
      module._free(levelAt);
      module._free(packAt);
    }
  }

  // Reads a file as murvo-level does (by its name: .txt build, .tmx/.tmj/.json import, once the
  // Tiled reader is loaded, else a level file), with `companions` (name -> bytes, e.g. tilesets) beside it. A tileset or
  // template whose path leads nowhere is the companion of its file name, when there is one. Gives
  // { ok: true, level, notes, matched } (notes: the warning lines the tool prints; matched: the
  // companions used by name) or { ok: false, error } with the tool's own line.
  open(name, bytes, companions = new Map()) {
    const tiled = LevelCode.isTiledMap(name);
    if (tiled && !this.tiled) {
      throw new Error('the Tiled reader is not loaded: loadTiled() first');
    }
    const module = tiled ? this.tiled : this.module;
    const read = path => (tiled ? module._MurvoImportTiled(path) : module._MurvoOpenLevel(path));
    const { FS } = module;
    const folder = `/open-${++opens}`;
    const folders = [];
    const written = [];
    const write = (path, data) => {
      const steps = path.split('/').slice(1, -1);
      steps.forEach((_, i) => {
        const step = `/${steps.slice(0, i + 1).join('/')}`;
        if (!FS.analyzePath(step).exists) {
          FS.mkdir(step);
          folders.push(step);
        }
      });
      FS.writeFile(path, data);
      written.push(path);
    };
    write(`${folder}/${name}`, bytes);
    for (const [companion, data] of companions) {
      write(`${folder}/${companion}`, data);
    }
    const matched = [];
    let result;
    for (;;) {
      result = withText(module, `${folder}/${name}`, path => answer(module, read(path)));
      const missing = result.ok ? null : / (\S+): no such file$/.exec(result.error);
      const source = missing && missing[1];
      const byName = source && source.slice(source.lastIndexOf('/') + 1);
      if (!byName || !companions.has(byName) || written.includes(normalPath(source))) {
        break;
      }
      write(normalPath(source), companions.get(byName));
      matched.push(`${source.replace(`${folder}/`, '')} leads nowhere: the ${byName} given with the map is used.`);
    }
    for (const path of written) {
      FS.unlink(path);
    }
    for (const path of folders.reverse()) {
      FS.rmdir(path);
    }
    if (!result.ok) {
      result.error = result.error.replaceAll(`${folder}/`, '');
      return result;
    }
    result.notes = result.notes.map(line => line.replaceAll(`${folder}/`, ''));
    result.matched = matched;
    return result;
  }

  // The level file of the editor's level (the record `open` gives), what `murvo-level check`
  // says of it and, when the game accepts it, its text: { bytes, loads, rejection | summary +
  // warnings, text }.
  make(level) {
    const { module } = this;
    const result = withText(module, JSON.stringify(level), text => answer(module, module._MurvoMakeLevel(text)));
    const at = module._MurvoLevelBytes();
    result.bytes = module.HEAPU8.slice(at, at + module._MurvoLevelSize());
    return result;
  }

  // The names a level's own sound may have (the game's events, then "music").
  soundNames() {
    return answer(this.module, this.module._MurvoSoundNames());
  }

  // Null when `words` are a sound's six words, else what is wrong with them.
  checkSound(words) {
    const { module } = this;
    return withText(module, words, text => {
      const reason = module._MurvoCheckSound(text);
      return reason === 0 ? null : answer(module, reason);
    });
  }

  // The sound of `words` for `name` (the game's own sound when they are empty) as the game makes
  // it: { samples (Int16Array, mono), rate }.
  makeSound(name, words) {
    const { module } = this;
    withText(module, name, namePointer => withText(module, words, text => module._MurvoMakeSound(namePointer, text)));
    const at = module._MurvoSoundSamples();
    return { samples: new Int16Array(module.HEAPU8.slice(at, at + module._MurvoSoundLength() * 2).buffer),
      rate: module._MurvoSoundRate() };
  }

  // What the game does with `pack` (bytes of a texturepack.bin named `name`), as `murvo-pack
  // check` says it: { takes (the game uses it, whole or cut short), line }.
  describePack(name, pack) {
    const { module } = this;
    const bytes = module._malloc(Math.max(1, pack.length));
    try {
      module.HEAPU8.set(pack, bytes);
      return withText(module, name, text => answer(module, module._MurvoDescribePack(text, bytes, pack.length)));
    } finally {
      module._free(bytes);
    }
  }

  // The 16 texture slots as the game fills them, over which `pack` (bytes of a texturepack.bin)
  // is loaded when given: an array of 16 Uint32Arrays of 128 x 128 texels 0x00RRGGBB.
  textures(pack = null) {
    const { module } = this;
    const size = pack ? pack.length : 0;
    const bytes = module._malloc(Math.max(1, size));
    let at;
    try {
      if (pack) {
        module.HEAPU8.set(pack, bytes);
      }
      at = module._MurvoTextures(bytes, size);
    } finally {
      module._free(bytes);
    }
    const slots = [];
    for (let slot = 0; slot < kSlots; ++slot) {
      slots.push(this.module.HEAPU32.slice(at / 4 + slot * kSlotTexels, at / 4 + (slot + 1) * kSlotTexels));
    }
    return slots;
  }
}
