// publish_e2e.test.mjs -- plays games published by murvo-pack web in Debian's Chromium: the one
// HTML file opened from disk with the network off, and the site zip served inside an iframe
//
// Environment: MURVO_PACK (a native murvo-pack), MURVO_SHOT (a native murvo-shot), MURVO_WEB_DIR
// (the web build's page, build-web/web), MURVO_GAME (a game folder holding assets/),
// MURVO_E2E_WORK (a scratch folder), MURVO_CHROMIUM (default /usr/bin/chromium).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { chromium } from 'playwright-core';
import { PNG } from 'pngjs';
import { keepFirstPicture, requiredPath } from './page_support.mjs';
import { startWebServer } from './web_server.mjs';

const murvoPack = requiredPath('MURVO_PACK');
const murvoShot = requiredPath('MURVO_SHOT');
const webDir = requiredPath('MURVO_WEB_DIR');
const gameDir = requiredPath('MURVO_GAME');
const work = process.env.MURVO_E2E_WORK || fs.mkdtempSync(path.join(os.tmpdir(), 'murvo-publish-'));
const chromiumPath = process.env.MURVO_CHROMIUM || '/usr/bin/chromium';

const kWidth = 320;
const kHeight = 240;
const kStartTimeoutMs = 30000;

let browser;

before(async () => {
  fs.rmSync(work, { recursive: true, force: true });
  fs.mkdirSync(work, { recursive: true });
  browser = await chromium.launch({ executablePath: chromiumPath });
});

after(async () => {
  await browser?.close();
});

function publish(name) {
  const out = path.join(work, name);
  execFileSync(murvoPack, ['web', gameDir, '--page', webDir, '-o', out]);
  return out;
}

// murvo-shot's first frame of the game, as 320 x 240 RGBA.
function firstShot() {
  const out = path.join(work, 'shot.png');
  execFileSync(murvoShot, ['--out', out], { cwd: gameDir });
  return PNG.sync.read(fs.readFileSync(out));
}

// Waits until the game in `frame` (a page or an iframe's frame) has presented `count` frames.
async function waitForFrames(frame, count = 1) {
  await frame.waitForFunction(n => window.murvo && window.murvo.engine &&
    window.murvo.engine.presentedFrames >= n, count, { timeout: kStartTimeoutMs });
}

// The pixels of the frame's first picture that differ from murvo-shot's, frame-rate digits included.
async function differingFromShot(frame) {
  const first = await frame.evaluate(() => window.firstPicture);
  assert.deepEqual([first.width, first.height], [kWidth, kHeight]);
  const bytes = Buffer.from(first.data, 'base64');
  const expected = firstShot();
  let differing = 0;
  for (let i = 0; i < kWidth * kHeight * 4; ++i) {
    differing += bytes[i] !== (i % 4 === 3 ? 255 : expected.data[i]) ? 1 : 0;
  }
  return differing;
}

test('the one-file game opened from disk with the network off shows murvo-shot\'s first picture and plays its sound', async () => {
  const file = publish('GAME.html');
  const context = await browser.newContext({ offline: true });
  const page = await context.newPage();
  await page.addInitScript(keepFirstPicture);
  const errors = [];
  const elsewhere = [];
  page.on('pageerror', error => errors.push(error.message));
  const address = pathToFileURL(file).href;
  page.on('request', request => {
    if (!request.url().startsWith('data:') && request.url() !== address) {
      elsewhere.push(request.url());
    }
  });
  await page.goto(address);
  await waitForFrames(page);
  assert.equal(await page.evaluate(() => window.murvo.level), 'game');
  assert.equal(await differingFromShot(page), 0, 'frame 1, frame-rate digits included');
  // The sound starts on the first click, its worklet made in the page as well.
  await page.locator('#canvas').click();
  await page.waitForFunction(() => window.murvo.engine.murvoAudio?.playedFrames >= 4800, null,
    { timeout: kStartTimeoutMs });
  assert.deepEqual(elsewhere, [], 'nothing is read from beside the page or a server');
  assert.deepEqual(errors, []);
  await context.close();
});

// A page of a game site: the published game in an 800 x 600 iframe, fullscreen allowed or not.
function hostPage(folder, allow) {
  const name = `host-${allow ? 'fullscreen' : 'no-fullscreen'}.html`;
  fs.writeFileSync(path.join(folder, name), '<!doctype html><body style="margin:0">' +
    `<iframe src="game/index.html" width="800" height="600" allow="fullscreen ${allow ? '*' : "'none'"}"></iframe>`);
  return name;
}

test('the site zip served in an 800 x 600 iframe fits the frame and plays; fullscreen where the frame allows it', async () => {
  const site = path.join(work, 'site');
  fs.rmSync(site, { recursive: true, force: true });
  fs.mkdirSync(site);
  execFileSync('python3', ['-m', 'zipfile', '-e', publish('SITE.zip'), path.join(site, 'game')]);
  assert.deepEqual(fs.readdirSync(path.join(site, 'game')), ['index.html']);
  assert.ok(fs.readFileSync(path.join(site, 'game', 'index.html')).equals(fs.readFileSync(publish('GAME.html'))),
    'the zip holds the one-file page');
  const { server, origin } = await startWebServer(site, { logErrors: false });
  try {
    for (const allow of [true, false]) {
      const page = await browser.newPage({ viewport: { width: 1000, height: 700 } });
      await page.addInitScript(keepFirstPicture);
      const errors = [];
      page.on('pageerror', error => errors.push(error.message));
      await page.goto(`${origin}/${hostPage(site, allow)}`);
      const frame = page.frames().find(each => each !== page.mainFrame());
      await waitForFrames(frame);
      assert.equal(await differingFromShot(frame), 0, 'frame 1, frame-rate digits included');
      const box = await frame.locator('#canvas').boundingBox();
      assert.deepEqual([box.width, box.height], [640, 480], 'the largest whole multiple that fits the frame');
      assert.equal(await frame.isVisible('#fullscreen'), allow);
      const before = await frame.locator('#canvas').screenshot();
      await frame.click('#canvas');
      await page.keyboard.down('w');
      await frame.waitForFunction(() => document.activeElement === document.getElementById('canvas'));
      const frames = await frame.evaluate(() => window.murvo.engine.presentedFrames);
      await waitForFrames(frame, frames + 20);
      await page.keyboard.up('w');
      assert.notDeepEqual(await frame.locator('#canvas').screenshot(), before, 'W walks the view');
      assert.deepEqual(errors, []);
      await page.close();
    }
  } finally {
    server.kill();
  }
});
