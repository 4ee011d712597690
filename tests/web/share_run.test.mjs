// share_run.test.mjs -- a run carried beside its level in a link: the link's parts, read back or refused
import assert from 'node:assert/strict';
import { test } from 'node:test';
import zlib from 'node:zlib';

import { decodeRunLink, linkParts, runLink } from '../../web/share_run.js';

const run = new TextEncoder().encode('# murvo3d demo: one line per frame, the keys held in it\nW\nW D\n\nTurn:-3\n');
const level = new Uint8Array([0x4d, 0x52, 0x56, 0x4f, 1, 0]);

test('an address names its level and the run beside it; other parts are left aside', () => {
  const cases = [
    ['', null],
    ['#demo=AAAA', null],
    ['#map=', { map: '', demo: undefined }],
    ['#map=abc', { map: 'abc', demo: undefined }],
    ['#map=abc&demo=xyz', { map: 'abc', demo: 'xyz' }],
    ['#map=abc&from=page&demo=xyz', { map: 'abc', demo: 'xyz' }],
    ['#map=abc&demo=', { map: 'abc', demo: '' }],
  ];
  for (const [hash, parts] of cases) {
    assert.deepEqual(linkParts(hash), parts, hash);
  }
});

test('a link with a run reads back to the same level and run', async () => {
  const link = await runLink('https://example.org/index.html', level, run);
  const parts = linkParts(new URL(link).hash);
  assert.deepEqual(new Uint8Array(zlib.inflateSync(Buffer.from(parts.map, 'base64url'))), level);
  assert.deepEqual(await decodeRunLink(parts.demo), run);
});

test('a run that is no zlib stream, or that inflates past what the game plays, is refused in its own words', async () => {
  const cases = [
    ['', 'the link holds no run'],
    ['a+b', 'the link is not base64url text'],
    [Buffer.from('not zlib').toString('base64url'), 'the link does not hold zlib-compressed data'],
    [zlib.deflateSync(Buffer.alloc(1024 * 1024 + 1, 0x0a)).toString('base64url'),
      'the link\'s run inflates to more than 1 MB, more than the game plays'],
  ];
  for (const [data, message] of cases) {
    await assert.rejects(decodeRunLink(data), { message }, message);
  }
  assert.equal((await decodeRunLink(zlib.deflateSync(Buffer.alloc(1024 * 1024, 0x0a)).toString('base64url'))).length,
    1024 * 1024, 'the largest run the game plays reads back whole');
});
