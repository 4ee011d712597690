// page_support.mjs -- what the browser tests share: their environment's paths, and the first
// picture a page puts into its canvas
import fs from 'node:fs';
import path from 'node:path';

export function requiredPath(name) {
  const value = process.env[name];
  if (!value || !fs.existsSync(value)) {
    throw new Error(`${name} must name an existing file or folder (got "${value ?? ''}")`);
  }
  return path.resolve(value);
}

// An init script: the page keeps the pixels of the first picture put into a canvas, as base64
// RGBA bytes.
export function keepFirstPicture() {
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (image, ...rest) {
    if (!window.firstPicture) {
      let text = '';
      for (const byte of image.data) {
        text += String.fromCharCode(byte);
      }
      window.firstPicture = { width: image.width, height: image.height, data: btoa(text) };
    }
    return put.call(this, image, ...rest);
  };
}
