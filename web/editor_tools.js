// editor_tools.js -- the tools on the grid: paint, fill, rectangle, room, start, sprites and goals, by
// pointer and keyboard; a move only draws, the end of a press commits

import { beginDrag, edit, endDrag } from './editor_history.js';
import { goalTools } from './editor_goals.js';
import { play, setPicking } from './editor_play.js';
import { kCellUnits, kDoorOpen, kDoorShut, kFixedOne, kFloor, kMaxSprites, kSize, kWallCodes, state }
  from './editor_state.js';
import { $, draw, floorColor, say, showLevel } from './editor_view.js';

// The tools, in the order of their buttons. press(place) acts on a press of the grid; a tool
// whose press begins a drag follows it in move(drag, place), which changes the level and draws
// it only. `paints`: the tool lays the code chosen in the palette (choosing a code picks Paint
// otherwise). `spans`: the drag runs from corner to corner, on the keyboard from one press to the next.
const kTools = [
  {
    name: 'paint', label: 'Paint', paints: true, hint: 'Paint: click or drag to paint cells with the chosen code.',
    press(place) {
      beginDrag(state.tool, { last: place });
      paintLine(place, place);
    },
    move(drag, place) {
      paintLine(drag.last, place);
      drag.last = place;
    },
  },
  {
    name: 'fill', label: 'Fill', paints: true,
    hint: 'Fill: paints the chosen code over the cells of one code that touch the clicked one.',
    press(place) {
      edit(level => fill(level.grid, place.x, place.y, state.paint));
    },
  },
  {
    name: 'rectangle', label: 'Rectangle', paints: true, spans: true,
    hint: 'Rectangle: a filled block of the chosen code, from corner to corner.',
    press: place => beginBlock(place, { hollow: false }),
    move: (drag, place) => paintBlock(place),
  },
  {
    name: 'room', label: 'Room', paints: true, spans: true,
    hint: 'Room: walls of the chosen code around floor, from corner to corner.',
    press: place => beginBlock(place, { hollow: true }),
    move: (drag, place) => paintBlock(place),
  },
  {
    name: 'start', label: 'Place start', hint: 'Place start: click the cell the player starts in.',
    press(place) {
      edit(level => {
        level.startX = place.x;
        level.startY = place.y;
      });
    },
  },
  {
    name: 'sprite', label: 'Sprites', hint: 'Sprites: click a cell to place a sprite, drag one to move it.',
    press: pressSprite,
    move(drag, place) {
      const sprite = state.level.sprites[state.selectedSprite];
      sprite.x = Math.round(place.wx / kSpriteStep) * kSpriteStep;
      sprite.y = Math.round(place.wy / kSpriteStep) * kSpriteStep;
    },
  },
  ...goalTools(edit, text => say(text)),
];

const toolNamed = name => kTools.find(tool => tool.name === name);
const isSpanning = drag => Boolean(drag && toolNamed(drag.kind).spans);

const kArrowSteps = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };
// Sprites move on a grid of an eighth of a cell: placed where the maker means, without fiddly fractions.
const kSpriteStep = 8;

const cellIndex = (x, y) => x + y * kSize;
const isCell = (x, y) => x >= 0 && y >= 0 && x < kSize && y < kSize;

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

export function buildTools() {
  $('tools').replaceChildren(...kTools.map(({ name, label }) => choiceButton(label, name === state.tool, () => {
    endDrag();
    state.tool = name;
    buildTools();
  })));
  $('tool-hint').textContent = toolNamed(state.tool).hint;
}

function paletteEntries() {
  const slot = value => context => context.drawImage(state.slotPictures[value & 15], 0, 0, 12, 12);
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

export function buildPalette() {
  $('palette').replaceChildren(...paletteEntries().map(([value, label, drawSwatch]) =>
    choiceButton(label, value === state.paint, () => {
      state.paint = value;
      if (!toolNamed(state.tool).paints) {
        state.tool = 'paint';
        buildTools();
      }
      buildPalette();
    }, swatch(drawSwatch))));
  const textures = $('sprite-texture');
  const chosen = textures.value || '8';
  textures.replaceChildren(...Array.from({ length: 16 }, (_, slot) => new Option(`slot ${slot}`, String(slot))));
  textures.value = chosen;
}

// The point under the pointer in world units and its cell: the canvas divides evenly into 32 x 32.
function pointerPlace(event) {
  const grid = $('grid');
  const box = grid.getBoundingClientRect();
  const ux = (event.clientX - box.left - grid.clientLeft) / grid.clientWidth;
  const uy = (event.clientY - box.top - grid.clientTop) / grid.clientHeight;
  const wx = Math.round(Math.min(0.9999, Math.max(0, ux)) * kSize * kCellUnits);
  const wy = Math.round(Math.min(0.9999, Math.max(0, uy)) * kSize * kCellUnits);
  return { x: Math.floor(wx / kCellUnits), y: Math.floor(wy / kCellUnits), wx, wy };
}

function cellPlace(cell) {
  return { x: cell.x, y: cell.y, wx: cell.x * kCellUnits + kCellUnits / 2, wy: cell.y * kCellUnits + kCellUnits / 2 };
}

// The cells of one code that touch (x, y) side by side, painted `value`.
function fill(grid, x, y, value) {
  const from = grid[cellIndex(x, y)];
  if (from === value) {
    return;
  }
  const stack = [[x, y]];
  while (stack.length > 0) {
    const [cx, cy] = stack.pop();
    if (isCell(cx, cy) && grid[cellIndex(cx, cy)] === from) {
      grid[cellIndex(cx, cy)] = value;
      stack.push([cx + 1, cy], [cx - 1, cy], [cx, cy + 1], [cx, cy - 1]);
    }
  }
}

// Every cell from `from` to `to`, so that a quick drag leaves no gaps.
function paintLine(from, to) {
  const steps = Math.max(1, Math.abs(to.x - from.x), Math.abs(to.y - from.y));
  for (let step = 0; step <= steps; ++step) {
    const x = Math.round(from.x + (to.x - from.x) * step / steps);
    const y = Math.round(from.y + (to.y - from.y) * step / steps);
    state.level.grid[cellIndex(x, y)] = state.paint;
  }
}

// The block from the drag's first corner to `place` over the grid as the drag found it: filled,
// or when hollow its edge only, around floor.
function paintBlock(place) {
  const { drag, level } = state;
  level.grid = [...drag.before.grid];
  const [left, right] = [Math.min(drag.from.x, place.x), Math.max(drag.from.x, place.x)];
  const [top, bottom] = [Math.min(drag.from.y, place.y), Math.max(drag.from.y, place.y)];
  for (let y = top; y <= bottom; ++y) {
    for (let x = left; x <= right; ++x) {
      const edge = x === left || x === right || y === top || y === bottom;
      level.grid[cellIndex(x, y)] = drag.hollow && !edge ? kFloor : state.paint;
    }
  }
}

function beginBlock(place, { hollow }) {
  beginDrag(state.tool, { from: place, hollow });
  paintBlock(place);
}

function spriteAt(place) {
  const reach = kCellUnits / 2;
  let best = -1;
  let bestDistance = Infinity;
  state.level.sprites.forEach((sprite, i) => {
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

function pressSprite(place) {
  const hit = spriteAt(place);
  if (hit >= 0) {
    state.selectedSprite = hit;
    beginDrag(state.tool);
    showLevel();
  } else if (state.level.sprites.length >= kMaxSprites) {
    say(`A level holds at most ${kMaxSprites} sprites.`);
  } else {
    edit(level => {
      level.sprites.push({ x: place.x * kCellUnits + kCellUnits / 2, y: place.y * kCellUnits + kCellUnits / 2,
        texture: Number($('sprite-texture').value), scale: spriteScale(), kind: 0 });
      state.selectedSprite = level.sprites.length - 1;
    });
  }
}

// The chosen tool pressed at `place`; a drag goes on from there until the press ends.
function pressAt(place) {
  endDrag();
  state.marked = null;
  if (state.pickingPlayCell) {
    setPicking(false);
    play({ x: place.x, y: place.y });
    return;
  }
  toolNamed(state.tool).press(place);
  if (state.drag) {
    draw();
  }
}

// The press goes on to `place`: the level changes and is drawn, nothing more until the press ends.
function moveTo(place) {
  toolNamed(state.drag.kind).move(state.drag, place);
  draw();
}

function onPointerDown(event) {
  if (event.button !== 0) {
    return;
  }
  $('grid').setPointerCapture(event.pointerId);
  pressAt(pointerPlace(event));
}

function onPointerMove(event) {
  if (state.drag) {
    moveTo(pointerPlace(event));
  }
}

// The keyboard's cell: arrows move it, Enter or Space press the tool there; a rectangle or a room
// runs from one press to the next.
function onGridKey(event) {
  const arrow = kArrowSteps[event.key];
  if (!arrow && event.key !== 'Enter' && event.key !== ' ') {
    return;
  }
  event.preventDefault();
  const clamp = value => Math.min(kSize - 1, Math.max(0, value));
  const cursor = state.cursor || { x: state.level.startX, y: state.level.startY };
  const blockDrag = isSpanning(state.drag);
  if (arrow) {
    state.cursor = { x: clamp(cursor.x + arrow[0]), y: clamp(cursor.y + arrow[1]) };
    if (blockDrag) {
      moveTo(cellPlace(state.cursor));
    } else {
      draw();
    }
  } else {
    state.cursor = cursor;
    if (blockDrag) {
      endDrag();
    } else {
      pressAt(cellPlace(cursor));
      if (state.drag && !isSpanning(state.drag)) {
        endDrag();
      }
    }
  }
  say(`Cell (${state.cursor.x}, ${state.cursor.y}) holds code ${state.level.grid[cellIndex(state.cursor.x, state.cursor.y)]}.`);
}

// The selected sprite's controls change it as one step.
function editSprite(change) {
  if (state.level.sprites[state.selectedSprite]) {
    edit(level => change(level.sprites, state.selectedSprite));
  }
}

export function wireTools() {
  const grid = $('grid');
  grid.addEventListener('pointerdown', onPointerDown);
  grid.addEventListener('pointermove', onPointerMove);
  grid.addEventListener('pointerup', endDrag);
  grid.addEventListener('pointercancel', endDrag);
  grid.addEventListener('keydown', onGridKey);
  // A rectangle begun from the keyboard is done when the focus goes to another control.
  grid.addEventListener('blur', endDrag);
  $('sprite-texture').addEventListener('change', event => editSprite((sprites, i) => {
    sprites[i].texture = Number(event.target.value);
  }));
  $('sprite-scale').addEventListener('change', () => editSprite((sprites, i) => {
    sprites[i].scale = spriteScale();
  }));
  $('delete-sprite').addEventListener('click', () => editSprite((sprites, i) => {
    sprites.splice(i, 1);
    state.selectedSprite = -1;
  }));
}
