// dropped_levels.js -- levels dropped together as one game: where each goes in the engine's assets
// folder, so that the first level is map.dat and every `next` finds the file it names

const kAssets = 'assets';
const kFirstLevel = 'map.dat';

// The asset paths of `levels` ({ name, bytes }, in the order they were dropped): the one named
// map.dat, else the first, is level 1 at assets/map.dat; every level is also at assets/ under its
// own name, which is what another level's `next` names (the engine matches names without regard
// to case). Returns [path, level] pairs.
export function levelAssetPaths(levels) {
  const first = levels.find(level => level.name.toLowerCase() === kFirstLevel) || levels[0];
  const paths = new Map();
  for (const level of levels) {
    paths.set(`${kAssets}/${level.name}`, level);
  }
  if (first) {
    paths.set(`${kAssets}/${kFirstLevel}`, first);
  }
  return [...paths];
}

// Whether `path` is a level's place among the assets (not the texture pack's).
export function isLevelPath(path) {
  return /^assets\/[^/]+$/.test(path);
}
