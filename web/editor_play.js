// editor_play.js -- Play: the level as it stands in the game's engine, fitted as on the game's
// page, and back to editing

import { createEngineRunner } from './engine_runner.js';
import { encodeMapLink } from './map_link.js';
import { keepPictureFitted } from './picture_fit.js';
import { recordAndPlay } from './share_run.js';
import { playStarted } from './editor_share.js';
import { state } from './editor_state.js';
import { $, say, sayRefusal } from './editor_view.js';

const kMapPath = 'assets/map.dat';
const kPackPath = 'assets/textures/texturepack.bin';
// The room kept below the picture: the page's margin.
const kMarginPixels = 16;

const runner = createEngineRunner(document.getElementById('canvas'));

// What tests and the curious can see of the play.
export const playing = { playing: false, engine: null, exitCode: null };

export function setUpPlay() {
  const stage = $('play-stage');
  keepPictureFitted({
    stage,
    canvas: $('canvas'),
    button: $('fullscreen'),
    spareHeight: () => window.innerHeight - stage.getBoundingClientRect().top - kMarginPixels,
  });
  $('back').addEventListener('click', backToEditing);
}

// Plays the level as it stands, from its start or from the cell `from`.
export function play(from = null) {
  const level = structuredClone(state.level);
  if (from) {
    level.startX = from.x;
    level.startY = from.y;
  }
  const made = from ? state.code.make(level) : state.made;
  if (!made.loads) {
    if (from) {
      say(`Cannot play: ${made.rejection}`);
    } else {
      sayRefusal('Cannot play: ');
    }
    return;
  }
  // The game's page plays the same level with its touch buttons and the player's settings.
  $('game-page-link').href = 'index.html';
  encodeMapLink(made.bytes).then(data => {
    $('game-page-link').href = `index.html#map=${data}`;
  });
  const files = new Map([[kMapPath, made.bytes]]);
  if (state.pack) {
    files.set(kPackPath, state.pack);
  }
  $('editing').hidden = true;
  $('playing').hidden = false;
  playing.exitCode = null;
  runner.start(files, {
    beforeStart: engine => recordAndPlay(engine, null),
    onExit: code => {
      playing.exitCode = code;
      backToEditing();
    },
  }).then(engine => {
    playing.engine = engine;
    playing.playing = true;
    playStarted(engine, made.bytes);
    $('canvas').focus();
    say('Playing the level. Esc or "Back to editing" comes back here.');
  }, error => {
    say(`The game did not start: ${error}`);
    backToEditing();
  });
}

function backToEditing() {
  runner.stop();
  playing.engine = null;
  playing.playing = false;
  if (document.fullscreenElement) {
    document.exitFullscreen();
  }
  $('playing').hidden = true;
  $('editing').hidden = false;
  say('Editing.');
  $('grid').focus();
}

export function setPicking(on) {
  state.pickingPlayCell = on;
  $('play-from').setAttribute('aria-pressed', String(on));
  if (on) {
    say('Click the cell to play from.');
  }
}
