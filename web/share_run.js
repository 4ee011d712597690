// share_run.js -- a run carried in a link beside its level (#map=LEVEL&demo=RUN): the engine records
// every run as --record does and plays a link's run as --play does, then hands over to the player

import { decodeLinkData, encodeMapLink } from './map_link.js';

// Where the run is recorded and where a link's run is put for the engine, in its files.
const kRecordedPath = 'run.txt';
const kPlayedPath = 'played-run.txt';
// The largest run the engine plays (its kWebRunBytes): some twenty minutes of busy play, hours of
// standing still.
const kRunBytes = 1024 * 1024;
// The longest link with a run that the pages offer.
export const kRunLinkLimit = 64 * 1024;
const kTextBytes = 65536;

// The level's and the run's link texts of an address's `hash`: { map, demo } (demo undefined
// when the link carries no run); null when it carries no level.
export function linkParts(hash) {
  if (!hash.startsWith('#map=')) {
    return null;
  }
  const [map, ...rest] = hash.slice('#map='.length).split('&');
  const demo = rest.find(part => part.startsWith('demo='));
  return { map, demo: demo === undefined ? undefined : demo.slice('demo='.length) };
}

// The run's demo text bytes of a link's run text, bounded as a level's are; throws an Error on
// text that holds none.
export function decodeRunLink(data) {
  return decodeLinkData(data, { what: 'run', limit: kRunBytes, beyond: 'more than the game plays' });
}

// The link to `page` (an address without its #) that plays `level` and then `run`.
export async function runLink(page, level, run) {
  return `${page}#map=${await encodeMapLink(level)}&demo=${await encodeMapLink(run)}`;
}

function refusal(engine, pointer) {
  return pointer === 0 ? null : engine.UTF8ToString(pointer);
}

// For an engine's beforeStart: records its run from the first frame, and plays `run` (demo text
// bytes, or null) first. Returns null, or the line saying why the run does not play.
export function recordAndPlay(engine, run) {
  engine.stringToUTF8(kRecordedPath, engine._WebTextBuffer(), kTextBytes);
  const notRecorded = refusal(engine, engine._WebRecordRun());
  if (run === null) {
    return notRecorded;
  }
  engine.FS.writeFile(kPlayedPath, run);
  engine.stringToUTF8(kPlayedPath, engine._WebTextBuffer(), kTextBytes);
  return refusal(engine, engine._WebPlayRun());
}

// The frames of demo text: its lines that are not comments.
function framesOf(text) {
  return text.split('\n').slice(0, -1).filter(line => !/^\s*#/.test(line)).length;
}

// The run an engine recorded so far (while it runs) or in all (once it has ended): { bytes,
// frames }, null when it recorded nothing.
export function recordedRun(engine) {
  const path = engine ? engine.UTF8ToString(engine._WebRunFile()) : '';
  if (path === '') {
    return null;
  }
  let bytes;
  try {
    bytes = engine.FS.readFile(path);
  } catch {
    return null;
  }
  const frames = framesOf(new TextDecoder().decode(bytes));
  return frames === 0 ? null : { bytes, frames };
}

// The link to `page` with `level` and the run `engine` recorded, or an Error saying why there is
// none to offer.
export async function linkWithRun(page, level, engine) {
  const run = recordedRun(engine);
  if (!run) {
    return new Error('No run has been recorded yet: play first.');
  }
  const link = await runLink(page, level, run.bytes);
  if (link.length > kRunLinkLimit) {
    return new Error(`The link with this run would be ${(link.length / 1024).toFixed(1)} KB, ` +
      `more than ${kRunLinkLimit / 1024} KB, so it is not offered: share a shorter run.`);
  }
  return link;
}
