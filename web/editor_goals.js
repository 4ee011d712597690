// editor_goals.js -- the level's goals in the editor: exit and lock tools on the grid, the kind of
// the selected sprite, the level's name, par time and next level, and their marks in the picture

import { edit } from './editor_history.js';
import { kDoorOpen, kDoorShut, kFloor, kSize, noGoals, state } from './editor_state.js';

export const kGoalTools = [
  ['exit', 'Exit', 'Exit: click a floor cell to make it an exit, or an exit to make it plain floor again.'],
  ['lock', 'Lock', 'Lock: click a door to lock it with the gold key, again for the silver key, again to unlock it.'],
];

// The marks a cell holds, and the sprite kinds, as the level file stores them.
const kMarkNone = 0;
const kMarkExit = 1;
const kMarkGoldLock = 2;
const kMarkSilverLock = 3;
const kNextLock = { [kMarkNone]: kMarkGoldLock, [kMarkGoldLock]: kMarkSilverLock, [kMarkSilverLock]: kMarkNone };
export const kSpriteKinds = [[0, 'Scenery'], [1, 'Item'], [2, 'Gold key'], [3, 'Silver key']];
const kKindColours = { 1: '#5aa0ff', 2: '#ffd700', 3: '#c0c0c0' };
const kMarkColours = { [kMarkExit]: '#ffffff', [kMarkGoldLock]: '#ffd700', [kMarkSilverLock]: '#c0c0c0' };

const byId = id => document.getElementById(id);

function goalsOf(level) {
  level.goals ||= noGoals();
  return level.goals;
}

// The exit or lock tool pressed on a cell; false for the other tools. `say` tells why nothing changed.
export function pressGoalTool(tool, place, say) {
  if (tool !== 'exit' && tool !== 'lock') {
    return false;
  }
  const cell = place.x + place.y * kSize;
  const code = state.level.grid[cell];
  if (tool === 'exit' && code !== kFloor) {
    say('An exit goes on a floor cell.');
  } else if (tool === 'lock' && code !== kDoorShut && code !== kDoorOpen) {
    say('A lock goes on a door.');
  } else {
    edit(level => {
      const { marks } = goalsOf(level);
      marks[cell] = tool === 'exit' ? (marks[cell] === kMarkExit ? kMarkNone : kMarkExit)
        : kNextLock[marks[cell]] ?? kMarkNone;
    });
  }
  return true;
}

// Exits framed white, locks in their key's colour, items and keys in theirs.
export function drawGoalMarks(view, cell) {
  const { marks } = goalsOf(state.level);
  view.lineWidth = 3;
  marks.forEach((mark, i) => {
    if (kMarkColours[mark]) {
      view.strokeStyle = kMarkColours[mark];
      view.strokeRect((i % kSize) * cell + 4.5, Math.floor(i / kSize) * cell + 4.5, cell - 9, cell - 9);
    }
  });
}

export function spriteKindColour(sprite) {
  return kKindColours[sprite.kind] || null;
}

// The goal fields as the level holds them.
export function showGoals() {
  const goals = goalsOf(state.level);
  byId('level-name').value = goals.name;
  byId('level-par').value = goals.par === 0 ? '' : String(goals.par);
  byId('level-next').value = goals.next;
  const sprite = state.level.sprites[state.selectedSprite];
  byId('sprite-kind').disabled = !sprite;
  byId('sprite-kind').value = String(sprite ? sprite.kind || 0 : 0);
}

export function wireGoals() {
  byId('sprite-kind').replaceChildren(...kSpriteKinds.map(([value, label]) => new Option(label, String(value))));
  const editGoals = change => edit(level => change(goalsOf(level)));
  byId('level-name').addEventListener('change', event => editGoals(goals => {
    goals.name = event.target.value.slice(0, 31);
  }));
  byId('level-next').addEventListener('change', event => editGoals(goals => {
    goals.next = event.target.value.trim().slice(0, 31);
  }));
  byId('level-par').addEventListener('change', event => editGoals(goals => {
    const seconds = Number(event.target.value);
    goals.par = Number.isInteger(seconds) && seconds >= 0 && seconds <= 65535 ? seconds : 0;
  }));
  byId('sprite-kind').addEventListener('change', event => {
    if (state.level.sprites[state.selectedSprite]) {
      edit(level => {
        level.sprites[state.selectedSprite].kind = Number(event.target.value);
      });
    }
  });
}
