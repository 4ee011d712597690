// editor_history.js -- the level's steps: a commit makes, checks and keeps the level and is one
// undo step; undo and redo end a drag first

import { keepLevel } from './editor_files.js';
import { showLevel } from './editor_view.js';
import { state } from './editor_state.js';

const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);

// Makes the level as it stands, shows what the check says of it, keeps it for the next visit.
export function settle() {
  state.made = state.code.make(state.level);
  showLevel({ checked: true });
  keepLevel(state.level);
}

// The step from `before` to the level as it stands; a level that did not change makes none.
export function commit(before) {
  if (same(before, state.level)) {
    showLevel();
    return;
  }
  state.undoSteps.push(before);
  state.redoSteps.length = 0;
  state.unsaved = true;
  settle();
}

// `change(level)` made to the level as one step.
export function edit(change) {
  const before = structuredClone(state.level);
  change(state.level);
  commit(before);
}

// Another level in place of this one (a file, a link, a new level), as one step.
export function replaceLevel(next) {
  const before = state.level;
  state.level = next;
  state.selectedSprite = -1;
  state.marked = null;
  commit(before);
  state.unsaved = false;
}

// A press that goes on over moves: the tool that began it (`kind`), the level as it was when it
// began, and what the moves need.
export function beginDrag(kind, fields = {}) {
  state.drag = { kind, before: structuredClone(state.level), ...fields };
}

// A drag is one step, made when the press ends.
export function endDrag() {
  const { drag } = state;
  if (drag) {
    state.drag = null;
    commit(drag.before);
  }
}

function step(from, to) {
  endDrag();
  if (from.length > 0) {
    to.push(state.level);
    state.level = from.pop();
    state.selectedSprite = -1;
    state.unsaved = true;
    settle();
  }
}

export function undo() {
  step(state.undoSteps, state.redoSteps);
}

export function redo() {
  step(state.redoSteps, state.undoSteps);
}
