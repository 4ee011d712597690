// editor_goals.js -- the level's goals in the editor: the Exit and Lock tools, the kind of the
// selected sprite or the next one placed, and the level's name, par time and next level

import { kDoorOpen, kDoorShut, kFloor, kSize, state } from './editor_state.js';

// The marks a cell holds and the kinds a sprite has, as the level file stores them.
const kMarkNone = 0;
const kMarkExit = 1;
const kMarkGoldLock = 2;
const kMarkSilverLock = 3;
const kNextLock = { [kMarkNone]: kMarkGoldLock, [kMarkGoldLock]: kMarkSilverLock, [kMarkSilverLock]: kMarkNone };
const kLockWords = { [kMarkNone]: 'no lock', [kMarkGoldLock]: 'a gold lock', [kMarkSilverLock]: 'a silver lock' };
const kSpriteKinds = [[0, 'Scenery'], [1, 'Item'], [2, 'Gold key'], [3, 'Silver key']];

const byId = id => document.getElementById(id);
const isDoor = code => code === kDoorShut || code === kDoorOpen;

// Marks go with their cells: an exit is a floor cell, a lock a door's. Painting a cell over with
// another code takes its mark away, so the level stays one the game takes.
export function fitMarks(level) {
  level.marks.forEach((mark, i) => {
    const isLock = mark === kMarkGoldLock || mark === kMarkSilverLock;
    if ((mark === kMarkExit && level.grid[i] !== kFloor) || (isLock && !isDoor(level.grid[i]))) {
      level.marks[i] = kMarkNone;
    }
  });
}

// The tools of the goals, in the tools' form: `edit` commits a change, `say` tells what a press
// made of the cell, or why it changed nothing.
export function goalTools(edit, say) {
  const markCell = (place, allowed, refusal, nextMark, words) => {
    const cell = place.x + place.y * kSize;
    if (!allowed(state.level.grid[cell])) {
      say(refusal);
      return;
    }
    const mark = nextMark(state.level.marks[cell]);
    edit(level => {
      level.marks[cell] = mark;
    });
    say(words(mark));
  };
  return [
    {
      name: 'exit', label: 'Exit',
      hint: 'Exit: click a floor cell to make it an exit, or an exit to make it plain floor again.',
      press: place => markCell(place, code => code === kFloor, 'An exit goes on a floor cell.',
        mark => (mark === kMarkExit ? kMarkNone : kMarkExit),
        mark => `Cell (${place.x}, ${place.y}) is ${mark === kMarkExit ? 'an exit' : 'floor, not an exit'}.`),
    },
    {
      name: 'lock', label: 'Lock',
      hint: 'Lock: click a door to lock it with the gold key, again for the silver key, again to unlock it.',
      press: place => markCell(place, isDoor, 'A lock goes on a door.', mark => kNextLock[mark] ?? kMarkNone,
        mark => `The door at cell (${place.x}, ${place.y}) has ${kLockWords[mark]}.`),
    },
  ];
}

// The kind the Sprites tool gives a new sprite, as the texture chosen is the one it gets.
export function chosenKind() {
  return Number(byId('sprite-kind').value);
}

// The goal fields as the level holds them; with no sprite selected, the kind stays the one chosen.
export function showGoals() {
  const { level } = state;
  byId('level-name').value = level.name;
  byId('level-par').value = level.par === 0 ? '' : String(level.par);
  byId('level-next').value = level.next;
  const sprite = level.sprites[state.selectedSprite];
  if (sprite) {
    byId('sprite-kind').value = String(sprite.kind);
  }
}

// Each field changes the level as one step, through `edit`.
export function wireGoals(edit) {
  byId('sprite-kind').replaceChildren(...kSpriteKinds.map(([value, label]) => new Option(label, String(value))));
  byId('level-name').addEventListener('change', event => edit(level => {
    level.name = event.target.value.slice(0, 31);
  }));
  byId('level-next').addEventListener('change', event => edit(level => {
    level.next = event.target.value.trim().slice(0, 31);
  }));
  byId('level-par').addEventListener('change', event => edit(level => {
    const seconds = Number(event.target.value);
    level.par = Number.isInteger(seconds) && seconds >= 0 && seconds <= 65535 ? seconds : 0;
  }));
  byId('sprite-kind').addEventListener('change', () => {
    if (state.level.sprites[state.selectedSprite]) {
      edit(level => {
        level.sprites[state.selectedSprite].kind = chosenKind();
      });
    }
  });
}
