// editor.js -- the level editor page: loads the level code, opens the first level and wires the
// controls to the tools, the history, the files and Play

import { LevelCode } from './level_code.js';
import { edit, redo, settle, undo } from './editor_history.js';
import { firstLevel, keptPack, openGameAddress, readyWords, wireFiles } from './editor_files.js';
import { playing, play, setPicking, setUpPlay } from './editor_play.js';
import { wireShare } from './editor_share.js';
import { buildSoundFields } from './editor_sounds.js';
import { state } from './editor_state.js';
import { buildPalette, buildTools, wireTools } from './editor_tools.js';
import { wireGoals } from './editor_goals.js';
import { $, makeSlotPictures, say, sayOfLevel } from './editor_view.js';

// What tests and the curious can see of the page.
window.editor = {
  ready: false,
  get level() { return state.level; },
  get marked() { return state.marked; },
  get cursor() { return state.cursor; },
  get playing() { return playing.playing; },
  get engine() { return playing.engine; },
  get exitCode() { return playing.exitCode; },
};

function wireLevelControls() {
  $('undo').addEventListener('click', undo);
  $('redo').addEventListener('click', redo);
  $('play').addEventListener('click', () => play());
  $('play-from').addEventListener('click', () => setPicking(!state.pickingPlayCell));
  const turn = by => edit(level => {
    level.angle = (level.angle + by + 512) & 511;
  });
  $('turn-left').addEventListener('click', () => turn(-64));
  $('turn-right').addEventListener('click', () => turn(64));
  $('start-angle').addEventListener('change', event => {
    const angle = Number(event.target.value);
    if (Number.isInteger(angle) && angle >= 0 && angle <= 511) {
      edit(level => {
        level.angle = angle;
      });
    } else {
      event.target.value = state.level.angle;
    }
  });
  const colour = (input, field) => $(input).addEventListener('change', event => edit(level => {
    level[field] = parseInt(event.target.value.slice(1), 16);
  }));
  colour('ceiling', 'ceiling');
  colour('floor', 'floor');
  $('ceiling-default').addEventListener('click', () => edit(level => {
    level.ceiling = 0;
  }));
  $('floor-default').addEventListener('click', () => edit(level => {
    level.floor = 0;
  }));
  document.addEventListener('keydown', event => {
    if (playing.playing) {
      return;
    }
    const key = event.key.toLowerCase();
    if ((event.ctrlKey || event.metaKey) && (key === 'z' || key === 'y')) {
      event.preventDefault();
      (key === 'z' && !event.shiftKey ? undo : redo)();
    }
  });
}

async function main() {
  state.code = await LevelCode.load();
  const first = await firstLevel();
  state.level = first.level;
  const kept = keptPack();
  state.pack = kept.pack;
  first.note = `${kept.note}${first.note}`;
  makeSlotPictures();
  buildTools();
  buildPalette();
  wireTools();
  wireGoals(edit);
  wireFiles();
  wireShare();
  wireLevelControls();
  setUpPlay();
  buildSoundFields($('sounds'), say);
  settle();
  if (first.message) {
    say(`${first.note}${first.message}`);
  } else {
    sayOfLevel(made => `${first.note}${readyWords(made)}`);
  }
  // editor.html?game=URL opens a game file's first level and its pack.
  const game = new URLSearchParams(location.search).get('game');
  if (game !== null) {
    await openGameAddress(game);
  }
  window.editor.ready = true;
}

main().catch(error => say(`The editor did not start: ${error}`));
