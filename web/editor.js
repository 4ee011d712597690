// editor.js -- the level editor: paints the grid, keeps undo and the saved work, checks, saves, plays

import { LevelCode } from './level_code.js';
import { writeFilesBeforeRun } from './engine_files.js';
import { decodeMapLink, encodeMapLink } from './map_link.js';

const kSize = 32;
const kCellUnits = 64;
const kFixedOne = 65536;
const kFloor = 0;
const kDoorShut = 5;
const kDoorOpen = 6;
const kWallCodes = [1, 2, 3, 4, 7, 8, 9, 10, 11, 12, 13, 14, 15];
// The engine's colours where a level leaves them at 0.
const kGameCeiling = 0x383838;
const kGameFloor = 0x222222;
const kColorKey = 0x00ff00ff;
const kStorageKey = 'murvo-editor-level';
// The start's facing in words, every 64 angle units from east, clockwise.
const kCompass = ['facing east', 'facing southeast', 'facing south', 'facing southwest', 'facing west',
  'facing northwest', 'facing north', 'facing northeast'];
const kMapPath = 'assets/map.dat';
const kPackPath = 'assets/textures/texturepack.bin';

const $ = id => document.getElementById(id);
const grid = $('grid');
const view = grid.getContext('2d');
const statusLine = $('status');

// What tests and the curious can see of the page.
window.editor = { ready: false, playing: false, engine: null, exitCode: null };

let code = null;
let level = null;
let pack = null;
let slotPictures = [];
let tool = 'paint';
let paint = 1;
let selectedSprite = -1;
let pickingPlayCell = false;
let marked = null;
const undoStack = [];
const redoStack = [];

function say(text) {
  statusLine.textContent = text;
}

function hex(color) {
  return `#${(color & 0xffffff).toString(16).padStart(6, '0')}`;
}

function newLevel() {
  const cells = new Array(kSize * kSize).fill(kFloor);
  for (let i = 0; i < kSize; ++i) {
    cells[i] = cells[i + (kSize - 1) * kSize] = cells[i * kSize] = cells[kSize - 1 + i * kSize] = 1;
  }
  return { grid: cells, startX: 2, startY: 2, angle: 0, ceiling: 0, floor: 0, sprites: [] };
}

// ---- pictures of the texture slots, as small canvases ----

function makeSlotPictures() {
  slotPictures = code.textures(pack).map(texels => {
    const picture = document.createElement('canvas');
    picture.width = picture.height = 128;
    const image = new ImageData(128, 128);
    texels.forEach((texel, i) => {
      image.data[i * 4] = (texel >> 16) & 0xff;
      image.data[i * 4 + 1] = (texel >> 8) & 0xff;
      image.data[i * 4 + 2] = texel & 0xff;
      image.data[i * 4 + 3] = texel === kColorKey ? 0 : 255;
    });
    picture.getContext('2d').putImageData(image, 0, 0);
    return picture;
  });
  buildPalette();
}

// ---- drawing ----

function floorColor() {
  return hex(level.floor || kGameFloor);
}

function draw() {
  const cell = grid.width / kSize;
  view.imageSmoothingEnabled = false;
  grid.style.borderColor = hex(level.ceiling || kGameCeiling);
  for (let y = 0; y < kSize; ++y) {
    for (let x = 0; x < kSize; ++x) {
      const value = level.grid[x + y * kSize];
      const left = x * cell;
      const top = y * cell;
      view.fillStyle = floorColor();
      view.fillRect(left, top, cell, cell);
      if (value === kDoorOpen) {
        view.strokeStyle = '#c8a050';
        view.lineWidth = 2;
        view.strokeRect(left + 3, top + 3, cell - 6, cell - 6);
      } else if (value !== kFloor) {
        view.drawImage(slotPictures[value & 15], left, top, cell, cell);
        if (value === kDoorShut) {
          view.strokeStyle = '#ffd070';
          view.lineWidth = 2;
          view.strokeRect(left + 1, top + 1, cell - 2, cell - 2);
        }
      }
    }
  }
  drawStart(cell);
  level.sprites.forEach((sprite, i) => {
    const size = cell * 0.8;
    const cx = sprite.x * cell / kCellUnits;
    const cy = sprite.y * cell / kCellUnits;
    view.drawImage(slotPictures[sprite.texture & 15], cx - size / 2, cy - size / 2, size, size);
    view.strokeStyle = i === selectedSprite ? '#8cb4ff' : '#ffffff';
    view.lineWidth = i === selectedSprite ? 2 : 1;
    view.strokeRect(cx - size / 2, cy - size / 2, size, size);
  });
  if (cursor) {
    view.strokeStyle = '#8cb4ff';
    view.lineWidth = 2;
    view.setLineDash([3, 2]);
    view.strokeRect(cursor.x * cell + 1, cursor.y * cell + 1, cell - 2, cell - 2);
    view.setLineDash([]);
  }
  if (marked) {
    view.strokeStyle = '#ff4040';
    view.lineWidth = 3;
    view.strokeRect(marked.x * cell + 1.5, marked.y * cell + 1.5, cell - 3, cell - 3);
  }
}

function drawStart(cell) {
  const cx = (level.startX + 0.5) * cell;
  const cy = (level.startY + 0.5) * cell;
  const turn = level.angle * 2 * Math.PI / 512;
  const point = (along, across) => [cx + Math.cos(turn) * along - Math.sin(turn) * across,
    cy + Math.sin(turn) * along + Math.cos(turn) * across];
  view.fillStyle = '#40ff60';
  view.strokeStyle = '#003000';
  view.lineWidth = 1;
  view.beginPath();
  view.moveTo(...point(cell * 0.45, 0));
  view.lineTo(...point(-cell * 0.35, cell * 0.3));
  view.lineTo(...point(-cell * 0.35, -cell * 0.3));
  view.closePath();
  view.fill();
  view.stroke();
}

// ---- the level's state: checks, storage, undo ----

function check() {
  const made = code.make(level);
  const list = $('warnings');
  list.replaceChildren();
  const lines = made.loads ? made.warnings : [made.rejection];
  for (const line of lines) {
    const item = document.createElement('li');
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = line;
    button.className = made.loads ? 'warning' : 'rejection';
    button.addEventListener('click', () => showCell(cellOfMessage(line)));
    item.append(button);
    list.append(item);
  }
  if (lines.length === 0) {
    const item = document.createElement('li');
    item.className = 'none';
    item.textContent = 'No warnings: murvo-level check finds nothing to say.';
    list.append(item);
  }
  return made;
}

// The cell a check line is about: its "cell (x, y)", else the cell of its world position, else
// its first "(x, y)"; a rejection is about the start.
function cellOfMessage(line) {
  const cellMatch = /cell \((-?\d+), (-?\d+)\)/.exec(line);
  if (cellMatch) {
    return { x: Number(cellMatch[1]), y: Number(cellMatch[2]) };
  }
  const world = /world \((-?\d+), (-?\d+)\)/.exec(line);
  if (world) {
    return { x: Math.floor(Number(world[1]) / kCellUnits), y: Math.floor(Number(world[2]) / kCellUnits) };
  }
  const any = /\((-?\d+), (-?\d+)\)/.exec(line);
  if (any) {
    return { x: Number(any[1]), y: Number(any[2]) };
  }
  return { x: level.startX, y: level.startY };
}

function showCell(cell) {
  marked = { x: Math.min(kSize - 1, Math.max(0, cell.x)), y: Math.min(kSize - 1, Math.max(0, cell.y)) };
  window.editor.marked = marked;
  say(`Cell (${marked.x}, ${marked.y}) is marked in red.`);
  draw();
  grid.focus();
}

function save() {
  localStorage.setItem(kStorageKey, JSON.stringify(level));
}

// Everything after a change: picture, controls, checks, the kept copy.
function changed() {
  window.editor.level = level;
  $('start-angle').value = level.angle;
  $('start-facing').textContent = kCompass[level.angle / 64] || '';
  $('ceiling').value = hex(level.ceiling || kGameCeiling);
  $('floor').value = hex(level.floor || kGameFloor);
  $('undo').disabled = undoStack.length === 0;
  $('redo').disabled = redoStack.length === 0;
  updateSpriteControls();
  draw();
  check();
  save();
}

// Keeps the level as it is for Undo; call before each change (once per drag).
function remember() {
  undoStack.push(structuredClone(level));
  redoStack.length = 0;
}

function change(edit) {
  remember();
  edit();
  changed();
}

function undo() {
  if (undoStack.length > 0) {
    redoStack.push(level);
    level = undoStack.pop();
    selectedSprite = -1;
    changed();
  }
}

function redo() {
  if (redoStack.length > 0) {
    undoStack.push(level);
    level = redoStack.pop();
    selectedSprite = -1;
    changed();
  }
}

// ---- palette and tools ----

function choiceButton(label, pressed, onPress, picture = null) {
  const button = document.createElement('button');
  button.type = 'button';
  button.setAttribute('aria-pressed', String(pressed));
  if (picture) {
    button.append(picture);
  }
  button.append(label);
  button.addEventListener('click', onPress);
  return button;
}

function swatch(drawSwatch) {
  const picture = document.createElement('canvas');
  picture.width = picture.height = 12;
  picture.className = 'swatch';
  picture.setAttribute('aria-hidden', 'true');
  drawSwatch(picture.getContext('2d'));
  return picture;
}

const kTools = [['paint', 'Paint'], ['fill', 'Fill'], ['rectangle', 'Rectangle'], ['start', 'Place start'],
  ['sprite', 'Sprites']];

function buildTools() {
  $('tools').replaceChildren(...kTools.map(([name, label]) => choiceButton(label, name === tool, () => {
    tool = name;
    buildTools();
  })));
}

function paletteEntries() {
  const slot = value => context => context.drawImage(slotPictures[value & 15], 0, 0, 12, 12);
  return [
    [kFloor, 'Floor', context => {
      context.fillStyle = floorColor();
      context.fillRect(0, 0, 12, 12);
    }],
    ...kWallCodes.map(value => [value, `Wall ${value}`, slot(value)]),
    [kDoorShut, 'Door shut', slot(kDoorShut)],
    [kDoorOpen, 'Door open', context => {
      context.strokeStyle = '#c8a050';
      context.strokeRect(2, 2, 8, 8);
    }],
  ];
}

function buildPalette() {
  $('palette').replaceChildren(...paletteEntries().map(([value, label, drawSwatch]) =>
    choiceButton(label, value === paint, () => {
      paint = value;
      if (tool === 'start' || tool === 'sprite') {
        tool = 'paint';
        buildTools();
      }
      buildPalette();
    }, swatch(drawSwatch))));
  const textures = $('sprite-texture');
  const chosen = textures.value || '8';
  textures.replaceChildren(...Array.from({ length: 16 }, (_, slot) => new Option(`slot ${slot}`, String(slot))));
  textures.value = chosen;
}

// ---- pointer editing ----

// The point under the pointer in world units and its cell: the canvas divides evenly into 32 x 32.
function pointerPlace(event) {
  const box = grid.getBoundingClientRect();
  const ux = (event.clientX - box.left - grid.clientLeft) / grid.clientWidth;
  const uy = (event.clientY - box.top - grid.clientTop) / grid.clientHeight;
  const wx = Math.round(Math.min(0.9999, Math.max(0, ux)) * kSize * kCellUnits);
  const wy = Math.round(Math.min(0.9999, Math.max(0, uy)) * kSize * kCellUnits);
  return { x: Math.floor(wx / kCellUnits), y: Math.floor(wy / kCellUnits), wx, wy };
}

function setCell(x, y, value) {
  level.grid[x + y * kSize] = value;
}

function fill(x, y, value) {
  const from = level.grid[x + y * kSize];
  if (from === value) {
    return;
  }
  const stack = [[x, y]];
  while (stack.length > 0) {
    const [cx, cy] = stack.pop();
    if (cx < 0 || cy < 0 || cx >= kSize || cy >= kSize || level.grid[cx + cy * kSize] !== from) {
      continue;
    }
    setCell(cx, cy, value);
    stack.push([cx + 1, cy], [cx - 1, cy], [cx, cy + 1], [cx, cy - 1]);
  }
}

function spriteAt(place) {
  const reach = kCellUnits / 2;
  let best = -1;
  let bestDistance = Infinity;
  level.sprites.forEach((sprite, i) => {
    const distance = Math.max(Math.abs(sprite.x - place.wx), Math.abs(sprite.y - place.wy));
    if (distance <= reach && distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  });
  return best;
}

function spriteScale() {
  const factor = Number($('sprite-scale').value);
  return Number.isFinite(factor) && factor > 0 && factor !== 1 ? Math.round(factor * kFixedOne) : 0;
}

let drag = null;

function onPointerDown(event) {
  if (event.button !== 0) {
    return;
  }
  grid.setPointerCapture(event.pointerId);
  pressAt(pointerPlace(event));
}

// The chosen tool pressed at `place`; a drag goes on from there until the press ends.
function pressAt(place) {
  marked = null;
  if (pickingPlayCell) {
    setPicking(false);
    play({ x: place.x, y: place.y });
    return;
  }
  if (tool === 'paint') {
    remember();
    setCell(place.x, place.y, paint);
    drag = { kind: 'paint', last: place };
    changed();
  } else if (tool === 'fill') {
    change(() => fill(place.x, place.y, paint));
  } else if (tool === 'rectangle') {
    remember();
    drag = { kind: 'rectangle', from: place, before: structuredClone(level.grid) };
    paintRectangle(place);
  } else if (tool === 'start') {
    change(() => {
      level.startX = place.x;
      level.startY = place.y;
    });
  } else if (tool === 'sprite') {
    const hit = spriteAt(place);
    if (hit >= 0) {
      selectedSprite = hit;
      remember();
      drag = { kind: 'sprite' };
      changed();
    } else if (level.sprites.length >= 32) {
      say('A level holds at most 32 sprites.');
    } else {
      change(() => {
        level.sprites.push({ x: place.x * kCellUnits + kCellUnits / 2, y: place.y * kCellUnits + kCellUnits / 2,
          texture: Number($('sprite-texture').value), scale: spriteScale() });
        selectedSprite = level.sprites.length - 1;
      });
    }
  }
}

function paintRectangle(place) {
  level.grid = structuredClone(drag.before);
  const [left, right] = [Math.min(drag.from.x, place.x), Math.max(drag.from.x, place.x)];
  const [top, bottom] = [Math.min(drag.from.y, place.y), Math.max(drag.from.y, place.y)];
  for (let y = top; y <= bottom; ++y) {
    for (let x = left; x <= right; ++x) {
      setCell(x, y, paint);
    }
  }
  changed();
}

// Every cell from `from` to `to`, so that a quick drag leaves no gaps.
function paintLine(from, to) {
  const steps = Math.max(Math.abs(to.x - from.x), Math.abs(to.y - from.y));
  let painted = false;
  for (let step = 0; step <= steps; ++step) {
    const x = Math.round(from.x + (to.x - from.x) * step / Math.max(1, steps));
    const y = Math.round(from.y + (to.y - from.y) * step / Math.max(1, steps));
    if (level.grid[x + y * kSize] !== paint) {
      setCell(x, y, paint);
      painted = true;
    }
  }
  if (painted) {
    changed();
  }
}

function onPointerMove(event) {
  if (!drag) {
    return;
  }
  const place = pointerPlace(event);
  if (drag.kind === 'paint') {
    paintLine(drag.last, place);
    drag.last = place;
  } else if (drag.kind === 'rectangle') {
    paintRectangle(place);
  } else if (drag.kind === 'sprite') {
    const sprite = level.sprites[selectedSprite];
    // Half a cell's grid: placed where the maker means without fiddly fractions.
    sprite.x = Math.round(place.wx / 8) * 8;
    sprite.y = Math.round(place.wy / 8) * 8;
    changed();
  }
}

function onPointerUp() {
  drag = null;
}

// The keyboard's cell: arrows move it, Enter or Space press the tool there; a rectangle runs from
// one press to the next.
let cursor = null;
const kArrowSteps = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };

function cellPlace(cell) {
  return { x: cell.x, y: cell.y, wx: cell.x * kCellUnits + kCellUnits / 2, wy: cell.y * kCellUnits + kCellUnits / 2 };
}

function onGridKey(event) {
  const step = kArrowSteps[event.key];
  if (!step && event.key !== 'Enter' && event.key !== ' ') {
    return;
  }
  event.preventDefault();
  cursor = cursor || { x: level.startX, y: level.startY };
  if (step) {
    cursor = { x: Math.min(kSize - 1, Math.max(0, cursor.x + step[0])),
      y: Math.min(kSize - 1, Math.max(0, cursor.y + step[1])) };
    if (drag && drag.kind === 'rectangle') {
      paintRectangle(cellPlace(cursor));
    } else {
      draw();
    }
  } else if (drag && drag.kind === 'rectangle') {
    drag = null;
  } else {
    pressAt(cellPlace(cursor));
    if (drag && drag.kind !== 'rectangle') {
      drag = null;
    }
  }
  window.editor.cursor = cursor;
  say(`Cell (${cursor.x}, ${cursor.y}) holds code ${level.grid[cursor.x + cursor.y * kSize]}.`);
}

function updateSpriteControls() {
  const sprite = level.sprites[selectedSprite];
  $('delete-sprite').disabled = !sprite;
  $('sprite-info').textContent = sprite
    ? `Sprite ${selectedSprite + 1} of ${level.sprites.length} at cell ${(sprite.x / kCellUnits).toFixed(2)}, ` +
      `${(sprite.y / kCellUnits).toFixed(2)}: drag it to move it.`
    : `${level.sprites.length} sprites. With the Sprites tool, click a cell to place one, drag one to move it.`;
  if (sprite) {
    $('sprite-texture').value = String(sprite.texture & 15);
    $('sprite-scale').value = String(sprite.scale === 0 ? 1 : sprite.scale / kFixedOne);
  }
}

// ---- opening files ----

function isPack(name, bytes) {
  return name.toLowerCase().endsWith('.bin') || String.fromCharCode(...bytes.subarray(0, 4)) === 'MUTX';
}

function isTileset(name) {
  return /\.(tsx|tsj)$/i.test(name);
}

async function openFiles(files) {
  const read = await Promise.all([...files].map(async file =>
    ({ name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) })));
  const companions = new Map(read.filter(file => isTileset(file.name)).map(file => [file.name, file.bytes]));
  const messages = [];
  for (const file of read.filter(entry => isPack(entry.name, entry.bytes))) {
    pack = file.bytes;
    makeSlotPictures();
    messages.push(`Textures from ${file.name}.`);
    draw();
  }
  for (const file of read.filter(entry => !isPack(entry.name, entry.bytes) && !isTileset(entry.name))) {
    const opened = code.open(file.name, file.bytes, companions);
    if (!opened.ok) {
      say(opened.error);
      return;
    }
    replaceLevel(opened.level);
    messages.push(`Opened ${file.name}.`);
  }
  say(messages.join(' ') || 'Tilesets alone open nothing: open the map with them.');
}

function replaceLevel(next) {
  remember();
  level = next;
  selectedSprite = -1;
  changed();
}

// ---- saving ----

function download(name, bytes, type) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], { type }));
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}

function madeOrSay() {
  const made = code.make(level);
  if (!made.loads) {
    say(`Not saved: ${made.rejection}`);
    return null;
  }
  return made;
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
  $('links').hidden = false;
  try {
    await navigator.clipboard.writeText($('play-link').value);
    say('The play link is copied; both links are shown below the buttons.');
  } catch {
    say('Both links are shown below the buttons: select one and copy it.');
  }
}

// ---- playing ----

let engineRuns = Promise.resolve();

function play(from = null) {
  const playing = structuredClone(level);
  if (from) {
    playing.startX = from.x;
    playing.startY = from.y;
  }
  const made = code.make(playing);
  if (!made.loads) {
    say(`Cannot play: ${made.rejection}`);
    return;
  }
  const files = new Map([[kMapPath, made.bytes]]);
  if (pack) {
    files.set(kPackPath, pack);
  }
  engineRuns = engineRuns.then(() => startEngine(files)).catch(error => {
    say(`The game did not start: ${error}`);
    backToEditing();
  });
}

async function startEngine(files) {
  $('editing').hidden = true;
  $('playing').hidden = false;
  window.editor.exitCode = null;
  const canvas = $('canvas');
  const run = {};
  const engine = await createMurvoEngine({
    canvas,
    preRun: [writeFilesBeforeRun(files)],
    onExit: exitCode => {
      if (window.editor.engine === run.engine) {
        window.editor.exitCode = exitCode;
        window.editor.engine = null;
        backToEditing();
      }
    },
  });
  run.engine = engine;
  window.editor.engine = engine;
  window.editor.playing = true;
  canvas.focus();
  say('Playing the level. Esc or "Back to editing" comes back here.');
}

function backToEditing() {
  const { engine } = window.editor;
  window.editor.engine = null;
  window.editor.playing = false;
  if (engine && engine.closeWindow) {
    engine.closeWindow();
  }
  $('playing').hidden = true;
  $('editing').hidden = false;
  say('Editing.');
  grid.focus();
}

function setPicking(on) {
  pickingPlayCell = on;
  $('play-from').setAttribute('aria-pressed', String(on));
  if (on) {
    say('Click the cell to play from.');
  }
}

// ---- controls ----

function wireControls() {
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
  $('undo').addEventListener('click', undo);
  $('redo').addEventListener('click', redo);
  $('play').addEventListener('click', () => play());
  $('play-from').addEventListener('click', () => setPicking(!pickingPlayCell));
  $('back').addEventListener('click', backToEditing);
  const turn = by => change(() => {
    level.angle = (level.angle + by + 512) & 511;
  });
  $('turn-left').addEventListener('click', () => turn(-64));
  $('turn-right').addEventListener('click', () => turn(64));
  $('start-angle').addEventListener('change', event => {
    const angle = Number(event.target.value);
    if (Number.isInteger(angle) && angle >= 0 && angle <= 511) {
      change(() => {
        level.angle = angle;
      });
    } else {
      event.target.value = level.angle;
    }
  });
  $('sprite-texture').addEventListener('change', event => {
    if (level.sprites[selectedSprite]) {
      change(() => {
        level.sprites[selectedSprite].texture = Number(event.target.value);
      });
    }
  });
  $('sprite-scale').addEventListener('change', () => {
    if (level.sprites[selectedSprite]) {
      change(() => {
        level.sprites[selectedSprite].scale = spriteScale();
      });
    }
  });
  $('delete-sprite').addEventListener('click', () => {
    if (level.sprites[selectedSprite]) {
      change(() => {
        level.sprites.splice(selectedSprite, 1);
        selectedSprite = -1;
      });
    }
  });
  const colour = (input, field) => $(input).addEventListener('change', event => change(() => {
    level[field] = parseInt(event.target.value.slice(1), 16);
  }));
  colour('ceiling', 'ceiling');
  colour('floor', 'floor');
  $('ceiling-default').addEventListener('click', () => change(() => {
    level.ceiling = 0;
  }));
  $('floor-default').addEventListener('click', () => change(() => {
    level.floor = 0;
  }));
  grid.addEventListener('pointerdown', onPointerDown);
  grid.addEventListener('pointermove', onPointerMove);
  grid.addEventListener('pointerup', onPointerUp);
  grid.addEventListener('pointercancel', onPointerUp);
  grid.addEventListener('keydown', onGridKey);
  document.addEventListener('keydown', event => {
    if (window.editor.playing) {
      return;
    }
    const key = event.key.toLowerCase();
    if ((event.ctrlKey || event.metaKey) && (key === 'z' || key === 'y')) {
      event.preventDefault();
      (key === 'z' && !event.shiftKey ? undo : redo)();
    }
  });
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

// The work kept from the last visit, a level from a #map= link, or a new level.
async function firstLevel() {
  const link = /^#map=(.*)$/.exec(location.hash);
  if (link) {
    // The link has done its work: a reload keeps the edits rather than opening it again.
    history.replaceState(null, '', location.pathname + location.search);
    try {
      const opened = code.open('map.dat', await decodeMapLink(link[1]));
      if (opened.ok) {
        return { level: opened.level, message: 'Opened the level of the link.' };
      }
      return { level: storedLevel(), message: `The link's level was not opened: ${opened.error}` };
    } catch (error) {
      return { level: storedLevel(), message: `The link's level was not opened: ${error.message}` };
    }
  }
  return { level: storedLevel(), message: 'Ready: paint the grid, then press Play.' };
}

function storedLevel() {
  try {
    const kept = JSON.parse(localStorage.getItem(kStorageKey));
    if (kept && Array.isArray(kept.grid) && kept.grid.length === kSize * kSize && Array.isArray(kept.sprites)) {
      return kept;
    }
  } catch {
    // A damaged copy is left for a new level.
  }
  return newLevel();
}

async function main() {
  code = await LevelCode.load();
  const first = await firstLevel();
  level = first.level;
  makeSlotPictures();
  buildTools();
  wireControls();
  changed();
  say(first.message);
  window.editor.ready = true;
}

main().catch(error => say(`The editor did not start: ${error}`));
