// map_link.test.mjs -- the level link of both pages: zlib streams in base64url, read back or refused
import assert from 'node:assert/strict';
import { once } from 'node:events';
import { test } from 'node:test';
import zlib from 'node:zlib';

import { kLevelFileLimit } from '../../web/engine_files.js';
import { decodeMapLink, encodeMapLink } from '../../web/map_link.js';

function levelLikeBytes(size) {
  const bytes = new Uint8Array(size);
  for (let i = 0; i < size; ++i) {
    bytes[i] = (i * 7 + (i >> 5)) % 251;
  }
  return bytes;
}

// The zlib stream of 1 GiB of zero bytes, deflated a megabyte at a time, never held whole.
async function gigabyteOfZeros() {
  const deflate = zlib.createDeflate({ level: 1 });
  const parts = [];
  deflate.on('data', part => parts.push(part));
  const megabyte = Buffer.alloc(1 << 20);
  for (let i = 0; i < 1024; ++i) {
    if (!deflate.write(megabyte)) {
      await once(deflate, 'drain');
    }
  }
  deflate.end();
  await once(deflate, 'end');
  return Buffer.concat(parts);
}

test('a link reads back to the same bytes, up to the largest level', async () => {
  for (const bytes of [new Uint8Array([0]), new Uint8Array([0xff, 0xfe, 0xfd]), levelLikeBytes(1108),
    levelLikeBytes(kLevelFileLimit)]) {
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

test('a link that is not base64url of a whole zlib stream is refused in its own words', async () => {
  const whole = zlib.deflateSync(levelLikeBytes(500));
  const cases = {
    'empty': ['', 'the link holds no level'],
    'characters outside base64url': ['ab+c/d==', 'the link is not base64url text'],
    'a length no base64 text has': ['abcde', 'the link is not base64url text'],
    'raw deflate without the zlib header': [zlib.deflateRawSync(levelLikeBytes(500)).toString('base64url'),
      'the link does not hold zlib-compressed data'],
    'a cut stream': [whole.subarray(0, whole.length - 6).toString('base64url'),
      'the link does not hold zlib-compressed data'],
    'text that is no stream at all': [Buffer.from('hello, level').toString('base64url'),
      'the link does not hold zlib-compressed data'],
  };
  for (const [what, [link, message]] of Object.entries(cases)) {
    await assert.rejects(decodeMapLink(link), { message }, what);
  }
});

test('a link that inflates past the largest level is refused without inflating it all', async () => {
  const tooLarge = `the link's level inflates to more than ${kLevelFileLimit / 1024} KB, more than any level`;
  const cases = {
    'one byte over the limit': [new Uint8Array(kLevelFileLimit + 1), tooLarge],
    'a gigabyte of zeros': [null, tooLarge],
  };
  for (const [what, [bytes, message]] of Object.entries(cases)) {
    const packed = bytes ? zlib.deflateSync(bytes) : await gigabyteOfZeros();
    await assert.rejects(decodeMapLink(packed.toString('base64url')), { message }, what);
  }
});
