// editor_files.js -- files in and out of the editor: opening chosen and dropped files, downloads,
// links, and the work kept for the next visit

import { kGameFileLimit } from './engine_files.js';
import { fetchGameFile, looksLikeGameFile, readGameFile } from './game_file.js';
import { LevelCode } from './level_code.js';
import { decodeMapLink, encodeMapLink } from './map_link.js';
import { replaceLevel } from './editor_history.js';
import { checkedLevel, newLevel, state } from './editor_state.js';
import { embedSnippet } from './editor_share.js';
import { linkParts } from './share_run.js';
import { buildPalette } from './editor_tools.js';
import { $, draw, firstFix, makeSlotPictures, say, sayRefusal } from './editor_view.js';

const kStorageKey = 'murvo-editor-level';
// The largest file the editor reads: the tools' input limit, past any level, Tiled map or pack.
const kMaxFileBytes = 16 * 1024 * 1024;
// Text levels and Tiled maps are known by their names; level files by their first bytes.
const kLevelNames = /\.(txt|tmx|tmj|json)$/i;
const kCompanionNames = /\.(tsx|tsj|tx|tj|tiled-project)$/i;
const kImageNames = /\.(png|jpe?g|gif|bmp|webp)$/i;
// What a file that is no level may be, by its first bytes, and what to do with it instead.
const kLookalikes = [
  [[0x89, 0x50, 0x4e, 0x47], 'this looks like a PNG image: textures are made into a pack with murvo-pack'],
  [[0xff, 0xd8, 0xff], 'this looks like a JPEG image: textures are made into a pack from PNG images with murvo-pack'],
  [[0x47, 0x49, 0x46, 0x38], 'this looks like a GIF image: textures are made into a pack from PNG images with murvo-pack'],
  [[...'return {'].map(c => c.charCodeAt(0)), "this looks like Tiled's Lua export: export the map as TMX or JSON instead"],
];

const startsWith = (bytes, prefix) => prefix.every((byte, i) => bytes[i] === byte);
const isPack = (name, bytes) => name.toLowerCase().endsWith('.bin') || startsWith(bytes, [0x4d, 0x55, 0x54, 0x58]);
const isLevelFile = bytes => startsWith(bytes, [0x4d, 0x52, 0x56, 0x4f]);

// Why `name` is not opened, in words, when the editor cannot tell it for a level: null when it can.
function notALevel(name, bytes) {
  if (kLevelNames.test(name) || isLevelFile(bytes)) {
    return null;
  }
  const lookalike = kLookalikes.find(([prefix]) => startsWith(bytes, prefix));
  const hint = lookalike ? lookalike[1]
    : 'the editor opens map.dat, text levels (.txt), Tiled maps (.tmx, .tmj, .json) and texturepack.bin';
  return `${name}: not a level, a Tiled map or a texture pack (${hint})`;
}

const kPackStorageKey = 'murvo-editor-pack';

// Keeps the texture pack opened beside the level for the next visit (base64); a pack the
// browser's storage cannot hold is used while the page is open, and the returned note says so.
function keepPack(bytes) {
  try {
    let text = '';
    for (let at = 0; at < bytes.length; at += 0x8000) {
      text += String.fromCharCode(...bytes.subarray(at, at + 0x8000));
    }
    localStorage.setItem(kPackStorageKey, btoa(text));
    return '';
  } catch {
    try {
      localStorage.removeItem(kPackStorageKey);
    } catch {
      // Nothing is kept at all.
    }
    return `The texture pack (${Math.ceil(bytes.length / 1024)} KB) does not fit in what the browser ` +
      'keeps for this page: it is used until the page is closed, then the game\'s own textures come back.';
  }
}

// The texture pack kept from the last visit when the game still takes it: { pack, note }, pack
// null when none is kept. A kept pack that cannot be read, or that the game refuses, is dropped,
// and the note says so.
export function keptPack() {
  let text = null;
  try {
    text = localStorage.getItem(kPackStorageKey);
  } catch {
    return { pack: null, note: '' };
  }
  if (text === null) {
    return { pack: null, note: '' };
  }
  let reason;
  try {
    const bytes = Uint8Array.from(atob(text), c => c.charCodeAt(0));
    const described = state.code.describePack('texturepack.bin', bytes);
    if (described.takes) {
      return { pack: bytes, note: '' };
    }
    reason = described.line;
  } catch {
    reason = 'it is not base64 text';
  }
  localStorage.removeItem(kPackStorageKey);
  return { pack: null, note: `The texture pack kept from the last visit cannot be used (${reason}); ` +
    'it is dropped and the game\'s own textures are used. ' };
}

export function keepLevel(level) {
  try {
    localStorage.setItem(kStorageKey, JSON.stringify(level));
  } catch {
    // A browser that keeps nothing for the page keeps the work only while the page is open.
  }
}

// The work kept from the last visit, checked as a file is: a bad copy is dropped, with a note.
function keptLevel() {
  let text = null;
  try {
    text = localStorage.getItem(kStorageKey);
  } catch {
    return { level: newLevel(), note: '' };
  }
  if (text === null) {
    return { level: newLevel(), note: '' };
  }
  let level;
  try {
    level = checkedLevel(JSON.parse(text));
  } catch {
    level = new Error('it is not JSON text');
  }
  if (level instanceof Error) {
    localStorage.removeItem(kStorageKey);
    return { level: newLevel(), note: `The level kept from the last visit cannot be read (${level.message}); ` +
      'it is dropped and a new level is open. ' };
  }
  return { level, note: '' };
}

async function openedOfLink(data) {
  try {
    return state.code.open('map.dat', await decodeMapLink(data));
  } catch (error) {
    return { ok: false, error: error.message };
  }
}

// A link with a run beside its level opens the level; the run is the game page's.
const linkData = () => linkParts(location.hash)?.map;

// The link has done its work: a reload keeps the edits rather than opening it again.
function forgetLink() {
  history.replaceState(null, '', location.pathname + location.search);
}

// The level to start on: of a #map= link, else the work kept from the last visit, else a new one;
// with a note on a kept copy that was dropped, and what became of the link.
export async function firstLevel() {
  const kept = keptLevel();
  const data = linkData();
  if (data === undefined) {
    return { level: kept.level, note: kept.note, message: null };
  }
  forgetLink();
  const opened = await openedOfLink(data);
  if (opened.ok) {
    return { level: opened.level, note: kept.note, message: 'Opened the level of the link.' };
  }
  return { level: kept.level, note: kept.note, message: `The link's level was not opened: ${opened.error}` };
}

// A link pasted into the open editor opens its level, once the maker agrees to leave changes
// that were not downloaded or linked (Undo still brings them back).
async function openLinkInPlace() {
  const data = linkData();
  if (data === undefined) {
    return;
  }
  forgetLink();
  if (state.unsaved && !window.confirm('Open the level of the link in place of this one? ' +
      'Its changes were not downloaded or linked (Undo brings them back).')) {
    say('The level of the link was not opened: the changes here stay.');
    return;
  }
  const opened = await openedOfLink(data);
  if (!opened.ok) {
    say(`The link's level was not opened: ${opened.error}`);
    return;
  }
  replaceLevel(opened.level);
  say('Opened the level of the link.');
}

// The first level and the texture pack of a game file's files (path -> bytes), as files opened
// together, and a note naming the levels it also holds: the editor holds one level.
function filesOfGame(name, files) {
  const entry = path => [...files].find(([inside]) => inside.toLowerCase() === path)?.[1];
  const level = entry('assets/map.dat');
  const pack = entry('assets/textures/texturepack.bin');
  if (!level) {
    throw new Error(`${name}: the game file holds no assets/map.dat, so there is no first level to open`);
  }
  const others = [...files.keys()].filter(path => /^assets\/[^/]+$/i.test(path) &&
    path.toLowerCase() !== 'assets/map.dat').map(path => path.slice('assets/'.length));
  return {
    opened: [{ name: 'map.dat', bytes: level }, ...(pack ? [{ name: 'texturepack.bin', bytes: pack }] : [])],
    note: others.length === 0 ? '' : `${name} also holds ${others.join(', ')}: the editor opens its first level, map.dat.`,
  };
}

// Reads the files, the largest refused before reading (a game file may be larger than the
// rest); a game file gives its first level and its pack.
async function openFiles(files) {
  const limit = file => (/\.zip$/i.test(file.name) ? kGameFileLimit : kMaxFileBytes);
  const tooLarge = [...files].find(file => file.size > limit(file));
  if (tooLarge) {
    say(`${tooLarge.name}: ${tooLarge.size} bytes is larger than any level, Tiled map, texture pack ` +
      `or game file (at most ${limit(tooLarge)} bytes); it is not read.`);
    return;
  }
  const read = [];
  const gameNotes = [];
  for (const file of files) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    if (!looksLikeGameFile(file.name, bytes)) {
      read.push({ name: file.name, bytes });
      continue;
    }
    try {
      const game = filesOfGame(file.name, await readGameFile(file.name, bytes));
      read.push(...game.opened);
      gameNotes.push(game.note);
    } catch (error) {
      say(error.message);
      return;
    }
  }
  await openRead(read, gameNotes);
}

// index.html?game=URL (on the page's own site) opens the game file's first level and its pack.
export async function openGameAddress(address) {
  try {
    const game = filesOfGame(address, await fetchGameFile(address));
    await openRead(game.opened, [game.note]);
  } catch (error) {
    say(`The game file was not opened: ${error.message}`);
  }
}

// Opens files read whole ({ name, bytes }): packs first, then each level with the tilesets,
// templates and project files beside it; `notes` follow what was opened.
async function openRead(read, notes = []) {
  const companions = new Map(read.filter(file => kCompanionNames.test(file.name)).map(file => [file.name, file.bytes]));
  const levels = read.filter(file => !isPack(file.name, file.bytes) && !kCompanionNames.test(file.name));
  const withMap = levels.some(file => LevelCode.isTiledMap(file.name));
  const messages = [];
  // A pack the game refuses changes nothing; one cut short is used as far as it goes, as the game does.
  for (const file of read.filter(entry => isPack(entry.name, entry.bytes))) {
    const pack = state.code.describePack(file.name, file.bytes);
    if (!pack.takes) {
      say(pack.line);
      return;
    }
    state.pack = file.bytes;
    makeSlotPictures();
    buildPalette();
    messages.push(`Textures from ${pack.line}.`);
    const kept = keepPack(file.bytes);
    if (kept) {
      messages.push(kept);
    }
    draw();
  }
  // A tileset's pictures come with the map; the editor draws the pack's textures instead.
  for (const file of levels.filter(entry => !(withMap && kImageNames.test(entry.name)))) {
    const refusal = notALevel(file.name, file.bytes);
    if (refusal) {
      say(refusal);
      return;
    }
    try {
      if (LevelCode.isTiledMap(file.name)) {
        await state.code.loadTiled();
      }
    } catch (error) {
      say(`${file.name}: the Tiled reader did not load (${error.message}); open the map again.`);
      return;
    }
    const opened = state.code.open(file.name, file.bytes, companions);
    if (!opened.ok) {
      say(opened.error);
      return;
    }
    replaceLevel(opened.level);
    messages.push(`Opened ${file.name}.`, ...opened.matched, ...opened.notes);
  }
  say([...messages, ...notes].filter(message => message !== '').join(' ') ||
    'Tilesets alone open nothing: open the map with them.');
}

function download(name, bytes, type) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], { type }));
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}

// The level as made at the last commit, when the game takes it; else says why not.
function madeOrSay() {
  if (!state.made.loads) {
    sayRefusal('Not saved: ');
    return null;
  }
  state.unsaved = false;
  return state.made;
}

// The game page's files that a one-file page is made of, fetched beside the editor.
async function gamePageFiles() {
  const names = await (await fetch('page_files.json')).json();
  return new Map(await Promise.all(names.map(async name => {
    const response = await fetch(name);
    if (!response.ok) {
      throw new Error(`${name}: ${response.status}`);
    }
    return [name, new Uint8Array(await response.arrayBuffer())];
  })));
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) {
    c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  }
  return c >>> 0;
});

// A zip holding `bytes` as its one file `name`, stored, dated 1 January 1980.
function storedZip(name, bytes) {
  let crc = 0xffffffff;
  for (const byte of bytes) {
    crc = crcTable[(crc ^ byte) & 0xff] ^ (crc >>> 8);
  }
  crc = (crc ^ 0xffffffff) >>> 0;
  const nameBytes = new TextEncoder().encode(name);
  const fields = (signature, central) => {
    const header = new DataView(new ArrayBuffer(central ? 46 : 30));
    let at = 0;
    const put = (value, size) => {
      size === 2 ? header.setUint16(at, value, true) : header.setUint32(at, value, true);
      at += size;
    };
    put(signature, 4);
    if (central) {
      put(20, 2);
    }
    [[20, 2], [0, 2], [0, 2], [0, 2], [0x21, 2], [crc, 4], [bytes.length, 4], [bytes.length, 4],
      [nameBytes.length, 2], [0, 2]].forEach(([value, size]) => put(value, size));
    if (central) {
      [[0, 2], [0, 2], [0, 2], [0, 4], [0, 4]].forEach(([value, size]) => put(value, size));
    }
    return new Uint8Array(header.buffer);
  };
  const local = fields(0x04034b50, false);
  const central = fields(0x02014b50, true);
  const end = new DataView(new ArrayBuffer(22));
  end.setUint32(0, 0x06054b50, true);
  end.setUint16(8, 1, true);
  end.setUint16(10, 1, true);
  end.setUint32(12, central.length + nameBytes.length, true);
  end.setUint32(16, local.length + nameBytes.length + bytes.length, true);
  return new Blob([local, nameBytes, bytes, central, nameBytes, new Uint8Array(end.buffer)]);
}

// The level and the texture pack as one HTML page that plays from disk, as murvo-pack web makes
// it; or that page as index.html in a zip for game sites.
async function exportGame(asSite) {
  const made = madeOrSay();
  if (!made) {
    return;
  }
  say('Making the game page…');
  try {
    const page = await state.code.gamePage(await gamePageFiles(), made.bytes, state.pack);
    if (asSite) {
      download('game-site.zip', storedZip('index.html', page), 'application/zip');
      say('game-site.zip is downloaded: upload it to a game site as an HTML game.');
    } else {
      download('game.html', page, 'text/html');
      say('game.html is downloaded: it plays opened straight from disk.');
    }
  } catch (error) {
    say(`The game page was not made: ${error.message}`);
  }
}

async function copyLink() {
  const made = madeOrSay();
  if (!made) {
    return;
  }
  const data = await encodeMapLink(made.bytes);
  const base = new URL('.', location.href);
  $('play-link').value = new URL(`index.html#map=${data}`, base).href;
  $('edit-link').value = new URL(`editor.html#map=${data}`, base).href;
  $('embed-snippet').value = embedSnippet($('play-link').value);
  $('links').hidden = false;
  try {
    await navigator.clipboard.writeText($('play-link').value);
    say('The play link is copied; both links and the embed snippet are shown below the buttons.');
  } catch {
    say('Both links and the embed snippet are shown below the buttons: select one and copy it.');
  }
}

// The first status line of a level: ready, or what to fix first for the game to take it.
export function readyWords(made) {
  return made.loads ? 'Ready: paint the grid, then press Play.' : `Ready: ${firstFix(made)}, then press Play.`;
}

export function wireFiles() {
  $('open-file').addEventListener('change', event => openFiles(event.target.files));
  $('new-level').addEventListener('click', () => replaceLevel(newLevel()));
  $('download-map').addEventListener('click', () => {
    const made = madeOrSay();
    if (made) {
      download('map.dat', made.bytes, 'application/octet-stream');
      say('map.dat is downloaded.');
    }
  });
  $('download-text').addEventListener('click', () => {
    const made = madeOrSay();
    if (made) {
      download('level.txt', made.text, 'text/plain');
      say('level.txt is downloaded: murvo-level build level.txt -o assets/map.dat makes the same map.dat.');
    }
  });
  $('copy-link').addEventListener('click', copyLink);
  $('export-page').addEventListener('click', () => exportGame(false));
  $('export-site').addEventListener('click', () => exportGame(true));
  window.addEventListener('hashchange', openLinkInPlace);
  window.addEventListener('dragover', event => {
    event.preventDefault();
    document.body.classList.add('drop');
  });
  window.addEventListener('dragleave', () => document.body.classList.remove('drop'));
  window.addEventListener('drop', event => {
    event.preventDefault();
    document.body.classList.remove('drop');
    openFiles(event.dataTransfer.files);
  });
}
