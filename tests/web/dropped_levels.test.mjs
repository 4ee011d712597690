// dropped_levels.test.mjs -- levels dropped together: which one is level 1, and where each is found
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { isLevelPath, levelAssetPaths } from '../../web/dropped_levels.js';

const level = name => ({ name, bytes: new Uint8Array([name.length]) });

// Each row: the names dropped, in order, and the asset path of each name's level.
const cases = [
  { name: 'one level is level 1 under its own name too', dropped: ['hall.dat'],
    paths: { 'assets/hall.dat': 'hall.dat', 'assets/map.dat': 'hall.dat' } },
  { name: 'the first dropped leads', dropped: ['one.dat', 'two.dat'],
    paths: { 'assets/one.dat': 'one.dat', 'assets/two.dat': 'two.dat', 'assets/map.dat': 'one.dat' } },
  { name: 'map.dat leads wherever it was dropped', dropped: ['two.dat', 'MAP.DAT'],
    paths: { 'assets/two.dat': 'two.dat', 'assets/MAP.DAT': 'MAP.DAT', 'assets/map.dat': 'MAP.DAT' } },
  { name: 'no level, no path', dropped: [], paths: {} },
];

for (const row of cases) {
  test(`dropped levels: ${row.name}`, () => {
    const paths = levelAssetPaths(row.dropped.map(level));
    assert.deepEqual(Object.fromEntries(paths.map(([path, dropped]) => [path, dropped.name])), row.paths);
  });
}

test('a level\'s place is a file of the assets folder, never the texture pack\'s', () => {
  assert.deepEqual(['assets/map.dat', 'assets/two.dat', 'assets/textures/texturepack.bin'].map(isLevelPath),
    [true, true, false]);
});
