// editor_goals.js -- the level's goals in the editor: the Exit and Lock tools, the kind of the
// selected sprite, and the level's name, par time and next level

import { kDoorOpen, kDoorShut, kFloor, kSize, state } from './editor_state.js';

// The marks a cell holds and the kinds a sprite has, as the level file stores them.
const kMarkNone = 0;
const kMarkExit = 1;
const kMarkGoldLock = 2;
const kMarkSilverLock = 3;
const kNextLock = { [kMarkNone]: kMarkGoldLock, [kMarkGoldLock]: kMarkSilverLock, [kMarkSilverLock]: kMarkNone };
const kSpriteKinds = [[0, 'Scenery'], [1, 'Item'], [2, 'Gold key'], [3, 'Silver key']];

const byId = id => document.getElementById(id);

// The tools of the goals, in the tools' form: `edit` commits a change, `say` tells why a press
// changed nothing.
export function goalTools(edit, say) {
  const markCell = (place, allowed, refusal, nextMark) => {
    const cell = place.x + place.y * kSize;
    if (!allowed(state.level.grid[cell])) {
      say(refusal);
      return;
    }
    edit(level => {
      level.marks[cell] = nextMark(level.marks[cell]);
    });
  };
  return [
    {
      name: 'exit', label: 'Exit',
      hint: 'Exit: click a floor cell to make it an exit, or an exit to make it plain floor again.',
      press: place => markCell(place, code => code === kFloor, 'An exit goes on a floor cell.',
        mark => (mark === kMarkExit ? kMarkNone : kMarkExit)),
    },
    {
      name: 'lock', label: 'Lock',
      hint: 'Lock: click a door to lock it with the gold key, again for the silver key, again to unlock it.',
      press: place => markCell(place, code => code === kDoorShut || code === kDoorOpen, 'A lock goes on a door.',
        mark => kNextLock[mark] ?? kMarkNone),
    },
  ];
}

// The goal fields as the level holds them.
export function showGoals() {
  const { level } = state;
  byId('level-name').value = level.name;
  byId('level-par').value = level.par === 0 ? '' : String(level.par);
  byId('level-next').value = level.next;
  const sprite = level.sprites[state.selectedSprite];
  byId('sprite-kind').disabled = !sprite;
  byId('sprite-kind').value = String(sprite ? sprite.kind : 0);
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
  byId('sprite-kind').addEventListener('change', event => {
    if (state.level.sprites[state.selectedSprite]) {
      edit(level => {
        level.sprites[state.selectedSprite].kind = Number(event.target.value);
      });
    }
  });
}
