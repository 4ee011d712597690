// editor_view.js -- what the editor shows: the grid drawn on every change, the level's controls,
// and the one check of the level as it stands (warnings, the verdict beside Download, the status)

import { showGoals } from './editor_goals.js';
import { showSounds } from './editor_sounds.js';
import { kCellUnits, kDoorOpen, kDoorShut, kFixedOne, kFloor, kSize, state } from './editor_state.js';

// The engine's colours where a level leaves them at 0.
const kGameCeiling = 0x383838;
const kGameFloor = 0x222222;
const kColorKey = 0x00ff00ff;
// The goals' frames, in the colours of murvo-level's preview: a cell's mark (an exit, a lock) and
// a sprite's kind (an item, a key; scenery has none).
const kMarkFrames = { 1: '#ffffff', 2: '#ffd700', 3: '#c0c0c0' };
const kKindFrames = { 1: '#40c0ff', 2: '#ffd700', 3: '#c0c0c0' };
const kKindWords = { 1: ', an item,', 2: ', a gold key,', 3: ', a silver key,' };
// The start's facing in words, every 64 angle units from east, clockwise.
const kCompass = ['facing east', 'facing southeast', 'facing south', 'facing southwest', 'facing west',
  'facing northwest', 'facing north', 'facing northeast'];

export const $ = id => document.getElementById(id);

export function say(text) {
  $('status').textContent = text;
  state.statusOfLevel = null;
}

// Says `words(made)` of the level, and again after each commit until something else is said.
export function sayOfLevel(words) {
  state.statusOfLevel = words;
  $('status').textContent = words(state.made);
}

function hex(color) {
  return `#${(color & 0xffffff).toString(16).padStart(6, '0')}`;
}

export function floorColor() {
  return hex(state.level.floor || kGameFloor);
}

// The texture slots as small canvases, from the game's textures and the pack opened.
export function makeSlotPictures() {
  state.slotPictures = state.code.textures(state.pack).map(texels => {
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
}

export function draw() {
  const grid = $('grid');
  const view = grid.getContext('2d');
  const { level, slotPictures, cursor, marked } = state;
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
      const markFrame = kMarkFrames[level.marks[x + y * kSize]];
      if (markFrame) {
        view.strokeStyle = markFrame;
        view.lineWidth = 2;
        view.strokeRect(left + 2, top + 2, cell - 4, cell - 4);
      }
    }
  }
  drawStart(view, cell);
  level.sprites.forEach((sprite, i) => {
    const size = cell * 0.8;
    const cx = sprite.x * cell / kCellUnits;
    const cy = sprite.y * cell / kCellUnits;
    view.drawImage(slotPictures[sprite.texture & 15], cx - size / 2, cy - size / 2, size, size);
    const kindFrame = kKindFrames[sprite.kind];
    view.strokeStyle = i === state.selectedSprite ? '#8cb4ff' : kindFrame || '#ffffff';
    view.lineWidth = i === state.selectedSprite || kindFrame ? 2 : 1;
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

function drawStart(view, cell) {
  const { level } = state;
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
  return { x: state.level.startX, y: state.level.startY };
}

function showCell(cell) {
  const clamp = value => Math.min(kSize - 1, Math.max(0, value));
  state.marked = { x: clamp(cell.x), y: clamp(cell.y) };
  say(`Cell (${state.marked.x}, ${state.marked.y}) is marked in red.`);
  draw();
  $('grid').focus();
}

function lineButton(line, className) {
  const button = document.createElement('button');
  button.type = 'button';
  button.textContent = line;
  button.className = className;
  button.addEventListener('click', () => showCell(cellOfMessage(line)));
  return button;
}

// What to do first about a level the game refuses.
export function firstFix(made) {
  return /the start cell/.test(made.rejection) ? 'fix the start cell first' : 'fix what the warning says first';
}

// The warnings and the verdict beside Download, both from the check of the level as it stands; a
// status line that tells of that check follows it.
function showCheck() {
  const { made } = state;
  const list = $('warnings');
  list.replaceChildren();
  const lines = made.loads ? made.warnings : [made.rejection];
  for (const line of lines) {
    const item = document.createElement('li');
    item.append(lineButton(line, made.loads ? 'warning' : 'rejection'));
    list.append(item);
  }
  if (lines.length === 0) {
    const item = document.createElement('li');
    item.className = 'none';
    item.textContent = 'No warnings: murvo-level check finds nothing to say.';
    list.append(item);
  }
  const verdict = $('verdict');
  verdict.replaceChildren();
  verdict.hidden = made.loads;
  if (!made.loads) {
    verdict.append('The game refuses this level: ', lineButton(firstFix(made), 'rejection'));
  }
  if (state.statusOfLevel) {
    $('status').textContent = state.statusOfLevel(made);
  }
}

// Says what the check finds wrong with the level after `prefix`, until the level is fixed.
export function sayRefusal(prefix) {
  sayOfLevel(made => (made.loads ? 'The game takes the level now.' : `${prefix}${made.rejection}`));
}

function showSprite() {
  const { level, selectedSprite } = state;
  const sprite = level.sprites[selectedSprite];
  $('delete-sprite').disabled = !sprite;
  $('sprite-info').textContent = sprite
    ? `Sprite ${selectedSprite + 1} of ${level.sprites.length}${kKindWords[sprite.kind] || ''} at cell ${(sprite.x / kCellUnits).toFixed(2)}, ` +
      `${(sprite.y / kCellUnits).toFixed(2)}: drag it to move it.`
    : `${level.sprites.length} sprites. With the Sprites tool, click a cell to place one, drag one to move it.`;
  if (sprite) {
    $('sprite-texture').value = String(sprite.texture & 15);
    $('sprite-scale').value = String(sprite.scale === 0 ? 1 : sprite.scale / kFixedOne);
  }
}

// The level's own controls and picture; with `checked`, also what the check said of it.
export function showLevel({ checked = false } = {}) {
  const { level } = state;
  $('start-angle').value = level.angle;
  $('start-facing').textContent = kCompass[level.angle / 64] || '';
  $('ceiling').value = hex(level.ceiling || kGameCeiling);
  $('floor').value = hex(level.floor || kGameFloor);
  $('undo').disabled = state.undoSteps.length === 0;
  $('redo').disabled = state.redoSteps.length === 0;
  showSprite();
  showGoals();
  showSounds();
  draw();
  if (checked) {
    showCheck();
  }
}
