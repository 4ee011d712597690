// picture_fit.test.mjs -- the size the game's picture is shown at in the space its stage gives it
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { fittedSize } from '../../web/picture_fit.js';

test('the picture takes the largest whole multiple that fits, never more than its stage', () => {
  // Each row: the space, and the size the picture is shown at.
  const cases = [
    [[320, 240], [320, 240]],
    [[959, 719], [640, 480]],
    [[960, 719], [640, 480]],
    [[959, 720], [640, 480]],
    [[960, 720], [960, 720]],
    [[1279.5, 2000], [960, 720]],
    [[1366, 768 - 16], [960, 720]],
    [[3000, 600], [640, 480]],
    [[800, 100], [320, 240]],
  ];
  for (const [[width, height], expected] of cases) {
    const size = fittedSize(width, height);
    assert.deepEqual([size.width, size.height], expected, `in ${width} x ${height}`);
  }
});

test('a stage narrower than the picture shows it narrower, in proportion', () => {
  for (const width of [0, 1, 256, 319.5]) {
    const size = fittedSize(width, 1000);
    assert.equal(size.width, width);
    assert.equal(size.height, width * 3 / 4);
  }
});
