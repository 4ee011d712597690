// web_sound.test.mjs -- the game page's sound in Debian's Chromium: the worklet plays the samples
// the headless layer captures for the same frames, once the player's first click starts it
//
// Environment: MURVO_WEB_DIR (the built page, build-web/web), MURVO_SHOT (a native murvo-shot),
// MURVO_E2E_WORK (a scratch folder), MURVO_CHROMIUM (default /usr/bin/chromium).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { chromium } from 'playwright-core';
import { requiredPath } from './page_support.mjs';
import { startWebServer } from './web_server.mjs';

const webDir = requiredPath('MURVO_WEB_DIR');
const murvoShot = requiredPath('MURVO_SHOT');
const work = process.env.MURVO_E2E_WORK || fs.mkdtempSync(path.join(os.tmpdir(), 'murvo-sound-'));
const chromiumPath = process.env.MURVO_CHROMIUM || '/usr/bin/chromium';

// Generous: a loaded machine may take long to start the page and its audio.
const kEventTimeoutMs = 60000;
const kFramesPerGameFrame = 16 * 48;
const kWavHeaderBytes = 44;
const kBytesPerFrame = 4;

function crc32(bytes) {
  let crc = 0xFFFFFFFF;
  for (const byte of bytes) {
    crc ^= byte;
    for (let k = 0; k < 8; ++k) {
      crc = crc & 1 ? 0xEDB88320 ^ (crc >>> 1) : crc >>> 1;
    }
  }
  return (crc ^ 0xFFFFFFFF) >>> 0;
}

let server;
let origin;
let browser;

before(async () => {
  fs.rmSync(work, { recursive: true, force: true });
  fs.mkdirSync(work, { recursive: true });
  ({ server, origin } = await startWebServer(webDir));
  browser = await chromium.launch({ executablePath: chromiumPath });
});

after(async () => {
  await browser?.close();
  server?.kill();
});

// Standing still, the mix is the music alone, so the samples follow from their place in the
// stream, whenever the device asked for them: the page's first played frames are murvo-shot's.
test('the worklet plays what the headless layer captures, from the first click on', async () => {
  const page = await browser.newPage({ viewport: { width: 1700, height: 1000 } });
  const errors = [];
  page.on('pageerror', error => errors.push(error.message));
  await page.goto(`${origin}/?level=builtin`);
  await page.waitForFunction(() => window.murvo?.engine?.murvoAudio, null, { timeout: kEventTimeoutMs });
  assert.equal(await page.evaluate(() => window.murvo.engine.murvoAudio.context.state), 'suspended');
  await page.locator('#canvas').click();
  await page.waitForFunction(() => window.murvo.engine.murvoAudio.playedFrames >= 48000,
    null, { timeout: kEventTimeoutMs, polling: 50 });
  const played = await page.evaluate(() => {
    const audio = window.murvo.engine.murvoAudio;
    return { frames: audio.playedFrames, crc: audio.playedCrc };
  });
  await page.close();
  assert.deepEqual(errors, []);

  const wav = path.join(work, 'still.wav');
  const frames = Math.ceil(played.frames / kFramesPerGameFrame) + 8;
  execFileSync(murvoShot, ['--frames', String(frames), '--audio', wav], { cwd: work });
  const samples = fs.readFileSync(wav).subarray(kWavHeaderBytes);
  assert.ok(samples.length >= played.frames * kBytesPerFrame, 'murvo-shot mixed as far');
  assert.equal(played.crc, crc32(samples.subarray(0, played.frames * kBytesPerFrame)),
    `the CRC-32 of the first ${played.frames} frames`);
});

// The page's sound button mutes the game and lets it be heard again, named after what it does now;
// the game's mute key switches it too.
test('the sound button says "Sound on" or "Sound off" and mutes the game', async () => {
  const page = await browser.newPage({ viewport: { width: 1700, height: 1000 } });
  const errors = [];
  page.on('pageerror', error => errors.push(error.message));
  await page.goto(`${origin}/?level=builtin`);
  await page.waitForFunction(() => window.murvo?.engine, null, { timeout: kEventTimeoutMs });
  const on = page.getByRole('button', { name: 'Sound on' });
  await on.click();
  const off = page.getByRole('button', { name: 'Sound off' });
  await off.waitFor({ timeout: kEventTimeoutMs });
  assert.equal(await page.evaluate(() => window.murvo.engine._WebMuted()), 1);
  await off.click();
  await on.waitFor({ timeout: kEventTimeoutMs });
  assert.equal(await page.evaluate(() => window.murvo.engine._WebMuted()), 0);
  // N, the mute key, in the game.
  await page.locator('#canvas').click();
  await page.keyboard.press('n');
  await off.waitFor({ timeout: kEventTimeoutMs });
  assert.equal(await page.evaluate(() => window.murvo.engine._WebMuted()), 1);
  await page.close();
  assert.deepEqual(errors, []);
});
