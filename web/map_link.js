// map_link.js -- the level carried in a link: base64url (no padding) of the zlib-compressed map.dat;
// a run beside it is carried the same way

import { kLevelFileLimit, readAtMost, sizeText } from './engine_files.js';

// The bytes that come out of `stream` when `bytes` go in.
async function transform(bytes, stream) {
  const output = new Blob([bytes]).stream().pipeThrough(stream);
  return new Uint8Array(await new Response(output).arrayBuffer());
}

function toBase64Url(bytes) {
  let text = '';
  const chunk = 0x8000;
  for (let i = 0; i < bytes.length; i += chunk) {
    text += String.fromCharCode(...bytes.subarray(i, i + chunk));
  }
  return btoa(text).replaceAll('+', '-').replaceAll('/', '_').replace(/=+$/, '');
}

function fromBase64Url(data) {
  if (typeof data !== 'string' || !/^[A-Za-z0-9_-]*$/.test(data) || data.length % 4 === 1) {
    throw new Error('the link is not base64url text');
  }
  const text = atob(data.replaceAll('-', '+').replaceAll('_', '/'));
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; ++i) {
    bytes[i] = text.charCodeAt(i);
  }
  return bytes;
}

// The link text of a level file's bytes (or a run's): their zlib stream (RFC 1950) in base64url.
export async function encodeMapLink(bytes) {
  return toBase64Url(await transform(bytes, new CompressionStream('deflate')));
}

// The bytes that `packed`, a zlib stream, inflates to; throws an Error once they pass `limit`,
// without inflating the rest: `tooLarge` says why.
function inflateAtMost(packed, limit, tooLarge) {
  return readAtMost(new Blob([packed]).stream().pipeThrough(new DecompressionStream('deflate')), limit,
    () => new Error(tooLarge), () => new Error('the link does not hold zlib-compressed data'));
}

// The bytes of a link text that carries a `what` ("level", "run"); throws an Error on text that
// is not base64url of a complete zlib stream, or of one that inflates to more than `limit` bytes,
// which `beyond` says no such file is.
export async function decodeLinkData(data, { what, limit, beyond }) {
  const packed = fromBase64Url(data);
  if (packed.length === 0) {
    throw new Error(`the link holds no ${what}`);
  }
  return inflateAtMost(packed, limit, `the link's ${what} inflates to more than ${sizeText(limit)}, ${beyond}`);
}

// The level file's bytes of a link text, as decodeLinkData reads them.
export async function decodeMapLink(data) {
  return decodeLinkData(data, { what: 'level', limit: kLevelFileLimit, beyond: 'more than any level' });
}
