// editor_goals.js -- a level's goals in the editor: exit cells, locks on doors, what a sprite is
// (scenery, an item, a key), and the level's name, par time and next level

import { edit } from './editor_history.js';
import { kDoorOpen, kDoorShut, kFloor, kSize, state } from './editor_state.js';
import { $, say } from './editor_view.js';

// A cell's mark and a sprite's kind, as the level file holds them.
const kMarkNone = 0;
const kMarkExit = 1;
const kGoldLock = 2;
const kSilverLock = 3;
const kLocks = [kMarkNone, kGoldLock, kSilverLock];
const kLockWords = { [kMarkNone]: 'no lock', [kGoldLock]: 'a gold lock', [kSilverLock]: 'a silver lock' };
// The level file's room for the name and the next level, their ending zero byte included.
const kTextBytes = 32;

const isDoor = code => code === kDoorShut || code === kDoorOpen;

// Marks go with their cells: an exit is a floor cell, a lock a door's. Painting a cell over with
// another code takes its mark away, so the level stays one the game takes.
export function fitMarks(level) {
  level.marks.forEach((mark, i) => {
    const isLock = mark === kGoldLock || mark === kSilverLock;
    if ((mark === kMarkExit && level.grid[i] !== kFloor) || (isLock && !isDoor(level.grid[i]))) {
      level.marks[i] = kMarkNone;
    }
  });
}

// The Exit tool: a floor cell becomes an exit, an exit floor again.
export function pressExit(place) {
  const i = place.x + place.y * kSize;
  const code = state.level.grid[i];
  if (code !== kFloor) {
    say(`An exit goes on a floor cell: cell (${place.x}, ${place.y}) holds code ${code}.`);
    return;
  }
  const exit = state.level.marks[i] !== kMarkExit;
  edit(level => {
    level.marks[i] = exit ? kMarkExit : kMarkNone;
  });
  say(`Cell (${place.x}, ${place.y}) is ${exit ? 'an exit' : 'floor, not an exit'}.`);
}

// The Lock tool: each press on a door goes from no lock to gold, to silver, to none.
export function pressLock(place) {
  const i = place.x + place.y * kSize;
  const code = state.level.grid[i];
  if (!isDoor(code)) {
    say(`A lock goes on a door cell: cell (${place.x}, ${place.y}) holds code ${code}.`);
    return;
  }
  const lock = kLocks[(Math.max(0, kLocks.indexOf(state.level.marks[i])) + 1) % kLocks.length];
  edit(level => {
    level.marks[i] = lock;
  });
  say(`The door at cell (${place.x}, ${place.y}) has ${kLockWords[lock]}.`);
}

// The kind the Sprites tool gives a new sprite.
export function chosenKind() {
  return Number($('sprite-kind').value);
}

export function showGoals() {
  const { level } = state;
  $('level-name').value = level.name;
  $('level-par').value = level.par;
  $('level-next').value = level.next;
}

// A text field of the level that the file holds in kTextBytes with its zero: longer text is cut.
function wireText(id, field) {
  $(id).maxLength = kTextBytes - 1;
  $(id).addEventListener('change', event => edit(level => {
    level[field] = event.target.value.slice(0, kTextBytes - 1);
  }));
}

export function wireGoals() {
  wireText('level-name', 'name');
  wireText('level-next', 'next');
  $('level-par').addEventListener('change', event => {
    const seconds = Number(event.target.value);
    if (Number.isInteger(seconds) && seconds >= 0 && seconds <= 65535) {
      edit(level => {
        level.par = seconds;
      });
    } else {
      event.target.value = state.level.par;
    }
  });
  $('sprite-kind').addEventListener('change', () => {
    const sprite = state.level.sprites[state.selectedSprite];
    if (sprite) {
      edit(level => {
        level.sprites[state.selectedSprite].kind = chosenKind();
      });
    }
  });
}
