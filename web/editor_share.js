// editor_share.js -- what the editor shares and keeps beside the level: the link with the run last
// played, the embed snippet of the play link, the texture pack kept for the next visit

import { kPackFileLimit } from './engine_files.js';
import { decodeLinkData, encodeMapLink } from './map_link.js';
import { linkWithRun } from './share_run.js';
import { state } from './editor_state.js';
import { $, say } from './editor_view.js';

const kPackKey = 'murvo-editor-pack';
// The frame the snippet gives the game: its picture at 2x with room for the page's bar.
const kEmbedWidth = 800;
const kEmbedHeight = 600;

// The engine of the last Play and the level it played, for the link with its run.
const lastPlay = { engine: null, level: null };

const escapedAttribute = text => text.replaceAll('&', '&amp;').replaceAll('"', '&quot;').replaceAll('<', '&lt;');

// The HTML that shows the game's page at `playLink` in a frame of another page; fullscreen is
// allowed to it.
export function embedSnippet(playLink) {
  return `<iframe src="${escapedAttribute(playLink)}" width="${kEmbedWidth}" height="${kEmbedHeight}" ` +
    'title="Murvo Engine 3D" allow="fullscreen; gamepad" allowfullscreen style="border: 0"></iframe>';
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

function forgetPack() {
  try {
    localStorage.removeItem(kPackKey);
  } catch {
    // Nothing is kept where nothing can be removed.
  }
}

// Keeps the pack just opened (its name and bytes) for the next visit, compressed as a link is.
// Returns a note for the maker when the browser's storage for the page cannot hold it ('' when
// it is kept, or when the browser keeps nothing for the page).
export async function keepPack(name, bytes) {
  const data = await encodeMapLink(bytes);
  try {
    localStorage.setItem(kPackKey, JSON.stringify({ name, data }));
    return '';
  } catch (error) {
    forgetPack();
    if (error instanceof DOMException && error.name === 'QuotaExceededError') {
      return `${name} (${Math.ceil(data.length / 1024)} KB compressed) does not fit in the storage this ` +
        'browser gives the page: it is used now, but the next visit starts on the game\'s own textures.';
    }
    return '';
  }
}

// The pack kept from the last visit as the game takes it: { pack, note }, pack null when none is
// kept. A kept pack the game would refuse is dropped, and the note says so.
export async function keptPack() {
  let text = null;
  try {
    text = localStorage.getItem(kPackKey);
  } catch {
    return { pack: null, note: '' };
  }
  if (text === null) {
    return { pack: null, note: '' };
  }
  let reason;
  try {
    const kept = JSON.parse(text);
    if (!kept || typeof kept.name !== 'string' || typeof kept.data !== 'string') {
      throw new Error('it is not a name and a pack');
    }
    const pack = await decodeLinkData(kept.data,
      { what: 'texture pack', limit: kPackFileLimit, beyond: 'more than any texture pack' });
    const described = state.code.describePack(kept.name, pack);
    if (described.takes) {
      return { pack, note: `Textures from ${described.line}. ` };
    }
    reason = described.line;
  } catch (error) {
    reason = error instanceof SyntaxError ? 'it is not JSON text' : error.message;
  }
  forgetPack();
  return { pack: null, note: `The texture pack kept from the last visit cannot be used (${reason}); ` +
    'it is dropped and the game\'s own textures are used. ' };
}
