// page_support.mjs -- what the browser tests share: their environment's paths, the first
// picture a page puts into its canvas, and zips made for them
import { execFileSync } from 'node:child_process';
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

// Writes the zip `zipPath` holding `entries` (name inside -> file, relative to `cwd`), deflated
// by Python's zipfile, which writes whatever name it is given; returns its bytes.
export function writeZip(zipPath, entries, cwd = process.cwd()) {
  execFileSync('python3', ['-c', `
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    for entry, source in zip(sys.argv[2::2], sys.argv[3::2]):
        z.write(source, entry)
`, zipPath, ...Object.entries(entries).flat()], { cwd });
  return fs.readFileSync(zipPath);
}
