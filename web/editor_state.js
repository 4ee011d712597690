// editor_state.js -- the editor's one state record: the level in hand and what the page does with it

export const kSize = 32;
export const kCellUnits = 64;
export const kFixedOne = 65536;
export const kFloor = 0;
export const kDoorShut = 5;
export const kDoorOpen = 6;
export const kWallCodes = [1, 2, 3, 4, 7, 8, 9, 10, 11, 12, 13, 14, 15];
export const kMaxSprites = 32;

export const state = {
  code: null,             // the level module (LevelCode)
  level: null,            // the level as it is edited
  made: null,             // what the level module made of the level at the last commit
  pack: null,             // the bytes of the texture pack opened, or null for the game's own
  slotPictures: [],       // a canvas per texture slot
  tool: 'paint',
  paint: 1,
  selectedSprite: -1,
  pickingPlayCell: false,
  marked: null,           // the cell a warning points at
  cursor: null,           // the keyboard's cell
  drag: null,             // the press going on: its kind and the level before it
  undoSteps: [],
  redoSteps: [],
  unsaved: false,         // changed since the level was opened, downloaded or linked
  statusOfLevel: null,    // while the status line tells what the check says: its words of it
};

// The goals of a level without any: no cell marked (an exit, a lock), no name, no par time, no
// next level. A sprite's goal is its `kind` (scenery, an item, a key).
const kNoGoals = { marks: new Array(kSize * kSize).fill(0), name: '', next: '', par: 0 };

export function newLevel() {
  const cells = new Array(kSize * kSize).fill(kFloor);
  for (let i = 0; i < kSize; ++i) {
    cells[i] = cells[i + (kSize - 1) * kSize] = cells[i * kSize] = cells[kSize - 1 + i * kSize] = 1;
  }
  return { grid: cells, startX: 2, startY: 2, angle: 0, ceiling: 0, floor: 0, sprites: [], ...kNoGoals,
    marks: [...kNoGoals.marks] };
}

const isWhole = (value, low, high) => Number.isInteger(value) && value >= low && value <= high;
const kInt32 = 2 ** 31;

// The level in `candidate` with its fields only, or an Error saying what keeps it from being one.
// Goals left out are none, as in a level kept before they were.
export function checkedLevel(candidate) {
  const level = candidate && typeof candidate === 'object' ? { ...kNoGoals, ...candidate } : {};
  const sprites = Array.isArray(level.sprites) ? level.sprites : null;
  const problems = [
    [Array.isArray(level.grid) && level.grid.length === kSize * kSize && level.grid.every(code => isWhole(code, 0, 255)),
      'its grid is not 32 x 32 cell codes'],
    [isWhole(level.startX, 0, kSize - 1) && isWhole(level.startY, 0, kSize - 1), 'its start is not a cell of the grid'],
    [isWhole(level.angle, 0, 511), 'its start angle is not 0 to 511'],
    [isWhole(level.ceiling, 0, 0xffffffff) && isWhole(level.floor, 0, 0xffffffff), 'its colours are not colours'],
    [sprites && sprites.length <= kMaxSprites, `its sprites are not a list of at most ${kMaxSprites}`],
    [sprites && sprites.every(sprite => sprite && typeof sprite === 'object' &&
      isWhole(sprite.x, -kInt32, kInt32 - 1) && isWhole(sprite.y, -kInt32, kInt32 - 1) &&
      isWhole(sprite.texture, 0, 0xffffffff) && isWhole(sprite.scale, -kInt32, kInt32 - 1) &&
      isWhole(sprite.kind ?? 0, 0, 255)),
    'a sprite is not a position, a texture and a scale'],
    [Array.isArray(level.marks) && level.marks.length === kSize * kSize &&
      level.marks.every(mark => isWhole(mark, 0, 255)), 'its cell marks are not 32 x 32 numbers'],
    [typeof level.name === 'string' && typeof level.next === 'string' && isWhole(level.par, 0, 65535),
      'its name and next level are not text, or its par time is not 0 to 65535'],
  ];
  const problem = problems.find(([fine]) => !fine);
  if (problem) {
    return new Error(problem[1]);
  }
  const checked = {
    grid: [...level.grid], startX: level.startX, startY: level.startY, angle: level.angle,
    ceiling: level.ceiling, floor: level.floor,
    sprites: sprites.map(({ x, y, texture, scale, kind = 0 }) => ({ x, y, texture, scale, kind })),
    marks: [...level.marks], name: level.name, next: level.next, par: level.par,
  };
  // A level's own sounds, by name, as the words of their sound lines (the module checks them).
  if (level.sounds && typeof level.sounds === 'object' &&
      Object.values(level.sounds).every(words => typeof words === 'string')) {
    checked.sounds = { ...level.sounds };
  }
  return checked;
}
