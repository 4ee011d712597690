// map_link.test.mjs -- the level link of both pages: zlib streams in base64url, read back or refused
import assert from 'node:assert/strict';
import { test } from 'node:test';
import zlib from 'node:zlib';

import { decodeMapLink, encodeMapLink } from '../../web/map_link.js';

function levelLikeBytes(size) {
  const bytes = new Uint8Array(size);
  for (let i = 0; i < size; ++i) {
    bytes[i] = (i * 7 + (i >> 5)) % 251;
  }
  return bytes;
}

test('a link reads back to the same bytes', async () => {
  for (const bytes of [new Uint8Array([0]), new Uint8Array([0xff, 0xfe, 0xfd]), levelLikeBytes(1108),
    levelLikeBytes(200000)]) {
    assert.deepEqual(await decodeMapLink(await encodeMapLink(bytes)), bytes);
  }
});

test('a link is base64url without padding of a zlib stream that zlib inflates', async () => {
  const bytes = levelLikeBytes(1108);
  const link = await encodeMapLink(bytes);
  assert.match(link, /^[A-Za-z0-9_-]+$/);
  const packed = Buffer.from(link, 'base64url');
  assert.equal(packed[0] & 0x0f, 8, 'a zlib header names deflate');
  assert.deepEqual(new Uint8Array(zlib.inflateSync(packed)), bytes);
});

test('a link that zlib wrote reads back', async () => {
  const bytes = levelLikeBytes(3000);
  const link = zlib.deflateSync(bytes, { level: 9 }).toString('base64url');
  assert.deepEqual(await decodeMapLink(link), bytes);
});

test('a link that is not base64url of a whole zlib stream is refused', async () => {
  const whole = zlib.deflateSync(levelLikeBytes(500));
  const cases = {
    'empty': '',
    'characters outside base64url': 'ab+c/d==',
    'a length no base64 text has': 'abcde',
    'raw deflate without the zlib header': zlib.deflateRawSync(levelLikeBytes(500)).toString('base64url'),
    'a cut stream': whole.subarray(0, whole.length - 6).toString('base64url'),
    'text that is no stream at all': Buffer.from('hello, level').toString('base64url'),
  };
  for (const [what, link] of Object.entries(cases)) {
    await assert.rejects(decodeMapLink(link), Error, what);
  }
});
