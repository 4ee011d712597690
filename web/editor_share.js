// editor_share.js -- what the editor shares beside the level's links: the link with the run last
// played, the embed snippet of a play link

import { linkWithRun } from './share_run.js';
import { $, say } from './editor_view.js';

// The frame the snippet gives the game: its picture at 2x with room for the page's bar.
const kEmbedWidth = 800;
const kEmbedHeight = 600;

// The engine of the last Play and the level it played, for the link with its run.
const lastPlay = { engine: null, level: null };

const escapedAttribute = text => text.replaceAll('&', '&amp;').replaceAll('"', '&quot;').replaceAll('<', '&lt;');

// The HTML that shows the game's page at `playLink` in a frame of another page: the page fits
// whatever frame it is shown in, fullscreen where the frame allows it.
export function embedSnippet(playLink) {
  return `<iframe src="${escapedAttribute(playLink)}" width="${kEmbedWidth}" height="${kEmbedHeight}" ` +
    'allow="fullscreen" title="Murvo Engine 3D"></iframe>';
}

// A Play has begun with `engine` on the level file `level`: its run can be linked from now on.
export function playStarted(engine, level) {
  lastPlay.engine = engine;
  lastPlay.level = level;
  $('copy-run-link').hidden = false;
}

// Copies the game page's link with the level and the run of the last Play, as far as it went.
async function copyRunLink() {
  const page = new URL('index.html', new URL('.', location.href)).href;
  const link = await linkWithRun(page, lastPlay.level, lastPlay.engine);
  if (link instanceof Error) {
    say(link.message);
    return;
  }
  $('play-link').value = link;
  $('embed-snippet').value = embedSnippet(link);
  $('links').hidden = false;
  try {
    await navigator.clipboard.writeText(link);
    say('The play link with your run is copied; it is shown below the buttons.');
  } catch {
    say('The play link with your run is shown below the buttons: select it and copy it.');
  }
}

export function wireShare() {
  $('copy-run-link').addEventListener('click', copyRunLink);
}
