// web_e2e.test.mjs -- plays the web build in Debian's Chromium, served by Python's http.server,
// and checks the canvas against murvo-shot pictures of the same scene
//
// Environment: MURVO_WEB_DIR (the built page, build-web/web), MURVO_SHOT (a native murvo-shot),
// MURVO_LEVEL (a native murvo-level, for levels with goals), MURVO_E2E_WORK (a scratch folder), MURVO_CHROMIUM (default /usr/bin/chromium).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

import { chromium } from 'playwright-core';
import { keepFirstPicture, requiredPath, writeZip } from './page_support.mjs';
import { startWebServer } from './web_server.mjs';
import { PNG } from 'pngjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const webDir = requiredPath('MURVO_WEB_DIR');
const murvoShot = requiredPath('MURVO_SHOT');
const murvoLevel = requiredPath('MURVO_LEVEL');
const work = process.env.MURVO_E2E_WORK || fs.mkdtempSync(path.join(os.tmpdir(), 'murvo-web-'));
const chromiumPath = process.env.MURVO_CHROMIUM || '/usr/bin/chromium';

const kTitle = 'MURVO ENGINE 3D - Retro Raycaster [Pure x86 Klarnite]';
const kScale = 4;
const kWidth = 320;
const kHeight = 240;
// The frame-rate digits (framebuffer x 42..75, y 24..33): the only part of a still scene that
// depends on when the first frame-rate update happened.
const kFpsDigits = { left: 42, top: 24, right: 75, bottom: 33 };
const kStartTimeoutMs = 20000;
// Frames that murvo-shot may need with W held to walk as far as the browser did.
const kMaxWalkFrames = 120;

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

// A scratch folder holding `files` (asset path -> source file), for murvo-shot to run in.
function sceneFolder(name, files = {}) {
  const folder = path.join(work, name);
  fs.rmSync(folder, { recursive: true, force: true });
  for (const [assetPath, source] of Object.entries(files)) {
    fs.mkdirSync(path.dirname(path.join(folder, assetPath)), { recursive: true });
    fs.copyFileSync(source, path.join(folder, assetPath));
  }
  fs.mkdirSync(folder, { recursive: true });
  return folder;
}

// The picture murvo-shot presents in frame `frames`, with `keys[i]` held in frame i + 1, from
// `pose` ("X,Y,ANGLE") when given.
function shot(folder, { frames = 1, keys = [], scale = kScale, pose = null, config = null } = {}) {
  const settings = config ? `-${crypto.createHash('sha1').update(config).digest('hex').slice(0, 8)}` : '';
  const out = path.join(folder, `shot-${frames}-${keys.length}-${scale}-${pose ?? 'start'}${settings}.png`);
  const args = ['--out', out, '--frames', String(frames), '--scale', String(scale)];
  if (pose) {
    args.push('--pose', pose);
  }
  if (config) {
    const configFile = path.join(folder, `settings${settings}.ini`);
    fs.writeFileSync(configFile, config);
    args.push('--config', configFile);
  }
  if (keys.length > 0) {
    const keysFile = path.join(folder, `keys-${frames}.txt`);
    fs.writeFileSync(keysFile, keys.map(line => `${line}\n`).join(''));
    args.push('--keys', keysFile);
  }
  execFileSync(murvoShot, args, { cwd: folder });
  return PNG.sync.read(fs.readFileSync(out));
}

// The pixels of `actual` that differ from `expected` outside the frame-rate digits. Both are the
// framebuffer enlarged a whole number of times (`actual` as the page shows the canvas); each pixel
// of `expected` is compared with the centre of its block in `actual`.
function differences(actual, expected) {
  assert.equal(actual.width % kWidth, 0, `the picture is ${actual.width} wide`);
  assert.equal(actual.height * kWidth, actual.width * kHeight, 'the picture keeps its proportions');
  const found = [];
  for (let y = 0; y < expected.height; ++y) {
    for (let x = 0; x < expected.width; ++x) {
      const fx = Math.floor(x * kWidth / expected.width);
      const fy = Math.floor(y * kHeight / expected.height);
      if (fx >= kFpsDigits.left && fx <= kFpsDigits.right && fy >= kFpsDigits.top &&
          fy <= kFpsDigits.bottom) {
        continue;
      }
      const ax = Math.floor((x + 0.5) * actual.width / expected.width);
      const ay = Math.floor((y + 0.5) * actual.height / expected.height);
      const a = (ay * actual.width + ax) * 4;
      const e = (y * expected.width + x) * 4;
      if (actual.data[a] !== expected.data[e] || actual.data[a + 1] !== expected.data[e + 1] ||
          actual.data[a + 2] !== expected.data[e + 2]) {
        found.push(`(${x}, ${y})`);
      }
    }
  }
  return found;
}

function assertSamePicture(actual, expected, what) {
  const found = differences(actual, expected);
  assert.equal(found.length, 0, `${what}: ${found.length} pixels differ, first at ${found.slice(0, 5)}`);
}

// The default viewport leaves the picture room for four times its size beside the controls.
async function openPage(query, viewport = { width: 1700, height: 1000 }, contextOptions = {}) {
  const page = await browser.newPage({ viewport, ...contextOptions });
  await page.addInitScript(keepFirstPicture);
  const errors = [];
  page.on('pageerror', error => errors.push(error.message));
  await page.goto(`${origin}/${query}`);
  page.errors = errors;
  return page;
}

// Waits until the running engine has presented `count` frames.
async function waitForFrames(page, count = 1) {
  await page.waitForFunction(n => window.murvo.engine && window.murvo.engine.presentedFrames >= n,
    count, { timeout: kStartTimeoutMs });
}

async function canvasPicture(page) {
  return PNG.sync.read(await page.locator('#canvas').screenshot());
}

// Two frames apart, so that whatever the last key changed has been presented.
async function settle(page) {
  const frames = await page.evaluate(() => window.murvo.engine.presentedFrames);
  await waitForFrames(page, frames + 2);
}

async function dropFiles(page, files) {
  const dataTransfer = await page.evaluateHandle(list => {
    const transfer = new DataTransfer();
    for (const [name, bytes] of list) {
      transfer.items.add(new File([new Uint8Array(bytes)], name));
    }
    return transfer;
  }, files.map(([name, bytes]) => [name, [...bytes]]));
  await page.dispatchEvent('#drop-zone', 'drop', { dataTransfer });
}

const builtIn = () => sceneFolder('builtin');

test('the first frame is murvo-shot\'s picture of the built-in level, shown four times enlarged', async () => {
  const page = await openPage('?level=builtin');
  await waitForFrames(page);
  const first = await page.evaluate(() => window.firstPicture);
  const expected = shot(builtIn(), { scale: 1 });
  assert.deepEqual([first.width, first.height], [kWidth, kHeight]);
  const bytes = Buffer.from(first.data, 'base64');
  let differing = 0;
  for (let i = 0; i < kWidth * kHeight * 4; ++i) {
    const alpha = i % 4 === 3;
    differing += bytes[i] !== (alpha ? 255 : expected.data[i]) ? 1 : 0;
  }
  assert.equal(differing, 0, 'frame 1, frame-rate digits included');
  assertSamePicture(await canvasPicture(page), shot(builtIn()), 'the canvas as shown');
  assert.equal(await page.title(), kTitle);
  const project = await page.request.get(new URL(await page.getAttribute('a', 'href'), page.url()).href);
  assert.match(await project.text(), /^# Murvo Engine 3D\n/);
  assert.deepEqual(page.errors, []);
  await page.close();
});

// How many frames of W murvo-shot needs to show `picture`, with `after` held in the frames after
// them; 0 when none up to kMaxWalkFrames does.
function walkFramesOf(picture, after = [], config = null) {
  const folder = builtIn();
  for (let frames = 1; frames <= kMaxWalkFrames; ++frames) {
    const keys = [...Array(frames).fill('W'), ...after];
    if (differences(picture, shot(folder, { frames: keys.length, keys, scale: 1, config })).length === 0) {
      return frames;
    }
  }
  return 0;
}

test('holding W walks the view exactly as the engine walks with W held', async () => {
  const page = await openPage('?level=builtin');
  await waitForFrames(page);
  await page.keyboard.down('w');
  await page.waitForTimeout(300);
  await page.keyboard.up('w');
  await settle(page);
  const walked = await canvasPicture(page);
  assert.notEqual(differences(walked, shot(builtIn(), { scale: 1 })).length, 0, 'the view moved');
  assert.notEqual(walkFramesOf(walked), 0, 'the view is murvo-shot\'s after some frames of W');
  await page.close();
});

test('keys act only while the canvas has the focus, a key held as it loses it included', async () => {
  const page = await openPage('?level=builtin');
  await waitForFrames(page);
  await page.keyboard.down('w');
  await page.waitForTimeout(200);
  await page.focus('#start-example');
  await settle(page);
  const left = await canvasPicture(page);
  await page.waitForTimeout(200);
  await page.keyboard.press('m');
  await settle(page);
  assertSamePicture(await canvasPicture(page), left, 'no walking and no minimap key without the focus');
  await page.keyboard.up('w');
  const frames = walkFramesOf(left);
  assert.notEqual(frames, 0, 'walked while the canvas had the focus');
  await page.click('#canvas');
  await page.keyboard.press('m');
  await settle(page);
  assert.equal(walkFramesOf(await canvasPicture(page), ['M']), frames, 'M acts with the focus back');
  await page.close();
});

test('neither the start nor the game\'s keys scroll the page, and Tab moves the focus away', async () => {
  const page = await openPage('?level=builtin', { width: 1400, height: 700 });
  await waitForFrames(page);
  for (const key of ['ArrowDown', 'Space', 'ArrowUp', 'ArrowDown']) {
    await page.keyboard.press(key);
  }
  assert.equal(await page.evaluate(() => window.scrollY), 0);
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'start-builtin');
  await page.close();
});

test('the focus is shown as a frame around the picture, never drawn on the canvas', async () => {
  const page = await openPage('?level=builtin');
  await waitForFrames(page);
  const outlines = () => page.evaluate(() => [getComputedStyle(document.getElementById('picture')).outlineStyle,
    getComputedStyle(canvas).outlineStyle]);
  assert.deepEqual(await outlines(), ['solid', 'none'], 'the game has the focus as it starts');
  await page.keyboard.press('Tab');
  assert.deepEqual(await outlines(), ['none', 'none'], 'the focus moved on');
  await page.keyboard.press('Shift+Tab');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'canvas');
  assert.deepEqual(await outlines(), ['solid', 'none'], 'the focus came back from the keyboard');
  await page.close();
});

test('a held M flips the minimap once, whatever its key repeats', async () => {
  const page = await openPage('?level=builtin');
  await waitForFrames(page);
  await page.keyboard.down('m');
  for (let repeat = 0; repeat < 5; ++repeat) {
    await settle(page);
    await page.keyboard.down('m');
  }
  await page.keyboard.up('m');
  await settle(page);
  assertSamePicture(await canvasPicture(page), shot(builtIn(), { frames: 2, keys: ['M'], scale: 1 }),
    'minimap off');
  await page.close();
});

// The example files of the end-to-end tests; a truncated copy of the level is a broken one.
const hallDir = path.join(work, 'hall-assets');
const hallMap = path.join(hallDir, 'map.dat');
const hallPack = path.join(hallDir, 'textures', 'texturepack.bin');
const brokenMap = path.join(work, 'broken-map.dat');

before(() => {
  execFileSync('python3', [path.join(here, 'make_assets.py'), hallDir]);
  fs.writeFileSync(brokenMap, fs.readFileSync(hallMap).subarray(0, 100));
});

// Each row: the files dropped (name as dropped, source), and the assets murvo-shot runs on.
const dropCases = [
  { name: 'a level alone', drop: [['map.dat', hallMap]], assets: { 'assets/map.dat': hallMap } },
  { name: 'a level and a texture pack', drop: [['map.dat', hallMap], ['texturepack.bin', hallPack]],
    assets: { 'assets/map.dat': hallMap, 'assets/textures/texturepack.bin': hallPack } },
  { name: 'a level under another name, known by its first bytes', drop: [['hall.level', hallMap]],
    assets: { 'assets/map.dat': hallMap } },
  { name: 'a broken map.dat, which the loader turns down for the built-in level',
    drop: [['map.dat', brokenMap]], assets: { 'assets/map.dat': brokenMap } },
];

for (const row of dropCases) {
  test(`dropping ${row.name} starts the engine again on it`, async () => {
    const page = await openPage('?level=builtin');
    await waitForFrames(page);
    await dropFiles(page, row.drop.map(([name, source]) => [name, fs.readFileSync(source)]));
    await page.waitForFunction(() => window.murvo.level.startsWith('dropped'), null,
      { timeout: kStartTimeoutMs });
    await waitForFrames(page);
    const folder = sceneFolder(`drop-${dropCases.indexOf(row)}`, row.assets);
    assertSamePicture(await canvasPicture(page), shot(folder), row.name);
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}

// Zips in the work folder; the hall's assets as a game file holds them.
const zipOf = (name, entries) => writeZip(path.join(work, name), entries);
const hallGame = { 'assets/map.dat': hallMap, 'assets/textures/texturepack.bin': hallPack };

test('a dropped game file plays its assets, and one of its own site does from ?game=', async () => {
  const zip = zipOf('hall.zip', hallGame);
  const expected = shot(sceneFolder('game-file', hallGame));
  const dropPage = await openPage('?level=builtin');
  await waitForFrames(dropPage);
  await dropFiles(dropPage, [['hall.zip', zip]]);
  await dropPage.waitForFunction(() => window.murvo.level === 'dropped hall.zip', null, { timeout: kStartTimeoutMs });
  await waitForFrames(dropPage);
  assertSamePicture(await canvasPicture(dropPage), expected, 'the dropped game file');
  assert.deepEqual(dropPage.errors, []);
  await dropPage.close();

  const page = await browser.newPage({ viewport: { width: 1700, height: 1000 } });
  await page.route('**/games/hall.zip', route => route.fulfill({ body: zip, contentType: 'application/zip' }));
  await page.goto(`${origin}/?game=games/hall.zip`);
  await page.waitForFunction(() => window.murvo.level === 'game games/hall.zip', null, { timeout: kStartTimeoutMs });
  await waitForFrames(page);
  assertSamePicture(await canvasPicture(page), expected, 'the game file from ?game=');
  await page.close();
});

// Each row: a game file the page refuses, how it comes (dropped under a name, or by its address),
// and what the page says.
const refusedGameCases = [
  { name: 'a dropped zip with an entry that climbs out', drop: 'climbs.zip',
    zip: () => zipOf('climbs.zip', { 'assets/map.dat': hallMap, '../evil.dat': hallMap }),
    says: /^climbs\.zip: .*'\.\.\/evil\.dat'/ },
  { name: 'a dropped zip that is not one', drop: 'broken.zip', zip: () => Buffer.from('PK\x03\x04 and nothing more'),
    says: /^broken\.zip: / },
  { name: 'a game file of another site', query: '?game=http://example.com/game.zip',
    says: /^http:\/\/example\.com\/game\.zip: a game file is only played from this page's own site; playing the built-in level\.$/ },
  { name: 'a game file the site does not have', query: '?game=games/missing.zip',
    says: /^games\/missing\.zip: the site answered 404; playing the built-in level\.$/ },
];

for (const row of refusedGameCases) {
  test(`${row.name} is refused in one line, and the built-in level plays`, async () => {
    const page = await openPage(row.query ?? '?level=builtin');
    await waitForFrames(page);
    if (row.drop) {
      await dropFiles(page, [[row.drop, row.zip()]]);
    }
    const line = row.drop ? '#status' : '#note';
    await page.waitForFunction(selector => document.querySelector(selector).textContent !== '' &&
      !document.querySelector(selector).textContent.startsWith('Playing'), line, { timeout: kStartTimeoutMs });
    assert.match(await page.textContent(line), row.says);
    await settle(page);
    assert.equal(await page.evaluate(() => window.murvo.level), 'built-in level');
    await page.close();
  });
}

test('a dropped file that is neither a level nor a texture pack leaves the game running', async () => {
  const page = await openPage('?level=builtin');
  await waitForFrames(page);
  await dropFiles(page, [['notes.txt', Buffer.from('MRV0 is not a level')]]);
  await page.waitForFunction(() => document.getElementById('status').textContent.includes('notes.txt'));
  assert.equal(await page.textContent('#status'), 'Neither a level, a texture pack nor a game file: notes.txt.');
  const frames = await page.evaluate(() => window.murvo.engine.presentedFrames);
  await waitForFrames(page, frames + 2);
  assert.equal(await page.evaluate(() => window.murvo.level), 'built-in level');
  await page.close();
});

// The page counts the bytes it reads of every dropped file, and drops files it makes itself, of any size.
function countReadBytes() {
  window.readBytes = 0;
  const read = Blob.prototype.arrayBuffer;
  Blob.prototype.arrayBuffer = function () {
    window.readBytes += this.size;
    return read.call(this);
  };
}

async function dropMadeFiles(page, files) {
  const dataTransfer = await page.evaluateHandle(list => {
    const transfer = new DataTransfer();
    for (const { name, magic, size } of list) {
      const bytes = new Uint8Array(size);
      bytes.set([...magic].map(letter => letter.charCodeAt(0)));
      transfer.items.add(new File([bytes], name));
    }
    return transfer;
  }, files);
  await page.dispatchEvent('#drop-zone', 'drop', { dataTransfer });
}

// Each row: a file larger than any file of its kind can be, and what the page says of it.
const oversizedDropCases = [
  { file: { name: 'map.dat', magic: 'MRVO', size: 64 * 1024 + 1 },
    status: 'map.dat is larger than any level can be (64 KB).' },
  { file: { name: 'walls.bin', magic: 'MUTX', size: 8 + 16 * 65536 + 1 },
    status: 'walls.bin is larger than any texture pack can be (1 MB).' },
  { file: { name: 'huge.zip', magic: 'PK', size: 64 * 1024 * 1024 + 1 },
    status: 'huge.zip is larger than any level, texture pack or game file can be (64 MB).' },
];

for (const row of oversizedDropCases) {
  test(`a dropped ${row.file.name} larger than its kind can be is refused before it is read`, async () => {
    const page = await browser.newPage({ viewport: { width: 1700, height: 1000 } });
    await page.addInitScript(countReadBytes);
    await page.goto(`${origin}/?level=builtin`);
    await waitForFrames(page);
    await dropMadeFiles(page, [row.file]);
    await page.waitForFunction(() => document.getElementById('status').textContent.includes('larger'));
    assert.equal(await page.textContent('#status'), row.status);
    assert.ok(await page.evaluate(() => window.readBytes) <= 4, 'no more than the first bytes are read');
    await settle(page);
    assert.equal(await page.evaluate(() => window.murvo.level), 'built-in level');
    await page.close();
  });
}

test('dropped text and a cancelled file chooser say nothing and change nothing', async () => {
  const page = await openPage('?level=builtin');
  await waitForFrames(page);
  const status = await page.textContent('#status');
  const textDrop = await page.evaluateHandle(() => {
    const transfer = new DataTransfer();
    transfer.setData('text/plain', 'just some words');
    return transfer;
  });
  await page.dispatchEvent('#drop-zone', 'drop', { dataTransfer: textDrop });
  await page.dispatchEvent('#file-input', 'change');
  await settle(page);
  assert.equal(await page.textContent('#status'), status);
  assert.equal(await page.evaluate(() => window.murvo.level), 'built-in level');
  await page.close();
});

test('two drops in quick succession leave one engine, on both files', async () => {
  const page = await openPage('?level=builtin');
  await waitForFrames(page);
  await Promise.all([dropFiles(page, [['map.dat', fs.readFileSync(hallMap)]]),
    dropFiles(page, [['texturepack.bin', fs.readFileSync(hallPack)]])]);
  await page.waitForFunction(() => window.murvo.level === 'dropped map.dat and texturepack.bin',
    null, { timeout: kStartTimeoutMs });
  await waitForFrames(page);
  const expected = shot(sceneFolder('drop-both', {
    'assets/map.dat': hallMap, 'assets/textures/texturepack.bin': hallPack }), { scale: 1 });
  for (let sample = 0; sample < 5; ++sample) {
    await settle(page);
    assertSamePicture(await canvasPicture(page), expected, `sample ${sample}`);
  }
  await page.close();
});

test('Esc ends the loop with exit code 0, and a level button starts a fresh engine', async () => {
  const page = await openPage('?level=builtin');
  await waitForFrames(page);
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => window.murvo.exitCode === 0, null, { timeout: kStartTimeoutMs });
  assert.equal(await page.evaluate(() => window.murvo.engine === null), true);
  assert.match(await page.textContent('#status'), /ended \(exit code 0\)/);
  await page.click('#start-builtin');
  await waitForFrames(page);
  assertSamePicture(await canvasPicture(page), shot(builtIn()), 'first frame after the restart');
  await page.close();
});

test('a game that ended offers Play again, which starts the same level afresh', async () => {
  const page = await openPage(`index.html#map=${mapLinkData(fs.readFileSync(hallMap))}`);
  await waitForFrames(page);
  assert.equal(await page.isVisible('#play-again'), false, 'nothing to play again while the game runs');
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => window.murvo.exitCode === 0, null, { timeout: kStartTimeoutMs });
  await page.getByRole('button', { name: 'Play again', exact: true }).click();
  await waitForFrames(page);
  assert.equal(await page.evaluate(() => window.murvo.level), 'level from the link');
  assert.equal(await page.isVisible('#play-again'), false);
  assertSamePicture(await canvasPicture(page), shot(sceneFolder('again', { 'assets/map.dat': hallMap })),
    'the level from its start');
  await page.close();
});

test('closing the page ends the loop before the page is gone', async () => {
  const page = await openPage('?level=builtin');
  await waitForFrames(page);
  const exitCode = await page.evaluate(() => {
    window.dispatchEvent(new PageTransitionEvent('pagehide'));
    return window.murvo.exitCode;
  });
  assert.equal(exitCode, 0);
  await page.close();
});

const exampleAssets = path.join(webDir, 'demo', 'assets');

test('the page starts the example level packaged with the build', async () => {
  const page = await openPage('');
  await waitForFrames(page);
  assert.equal(await page.evaluate(() => window.murvo.level), 'example level');
  const folder = sceneFolder('example', {
    'assets/map.dat': path.join(exampleAssets, 'map.dat'),
    'assets/textures/texturepack.bin': path.join(exampleAssets, 'textures', 'texturepack.bin'),
  });
  assertSamePicture(await canvasPicture(page), shot(folder), 'example level');
  assert.notEqual(differences(await canvasPicture(page), shot(builtIn())).length, 0,
    'the example level is not the built-in one');
  assert.deepEqual(page.errors, []);
  await page.close();
});

// The controls of the page a player uses: every shown button, the file chooser, the drop zone,
// the settings' switch and the status line.
async function controlBoxes(page) {
  return page.evaluate(() => [...document.querySelectorAll('#side button, #side input, #side summary, #drop-zone, #status')]
    .filter(element => element.getClientRects().length > 0 && !element.closest('details:not([open]) > form'))
    .map(element => {
      const box = element.getBoundingClientRect();
      return { what: element.id || element.textContent.slice(0, 20), bottom: box.bottom, right: box.right };
    }));
}

async function canvasBox(page) {
  return page.evaluate(() => {
    const box = canvas.getBoundingClientRect();
    return { width: box.width, height: box.height, pixels: [canvas.width, canvas.height] };
  });
}

const fitCases = [
  { viewport: { width: 800, height: 600 }, scale: 2 },
  { viewport: { width: 1366, height: 768 }, scale: 3 },
  { viewport: { width: 1700, height: 1000 }, scale: 4 },
  { viewport: { width: 2600, height: 1000 }, scale: 4 },
];

for (const row of fitCases) {
  const { width, height } = row.viewport;
  test(`at ${width} x ${height} the picture is ${row.scale} times enlarged and the controls are in view`,
    async () => {
      const page = await openPage('?level=builtin', row.viewport);
      await waitForFrames(page);
      assert.deepEqual(await canvasBox(page),
        { width: kWidth * row.scale, height: kHeight * row.scale, pixels: [kWidth, kHeight] });
      assertSamePicture(await canvasPicture(page), shot(builtIn(), { scale: 1 }), 'the enlarged picture');
      if (width >= 1366) {
        for (const box of await controlBoxes(page)) {
          assert.ok(box.bottom <= height && box.right <= width, `${box.what} is in view: ${JSON.stringify(box)}`);
        }
        assert.equal(await page.evaluate(() => document.documentElement.scrollHeight <= innerHeight), true);
      }
      assert.equal(await page.isVisible('#touch-controls'), false, 'no touch controls without a touch screen');
      await page.close();
    });
}

test('below 320 wide the picture is shown narrower, in proportion', async () => {
  const page = await openPage('?level=builtin', { width: 256, height: 600 });
  await waitForFrames(page);
  const box = await canvasBox(page);
  assert.ok(box.width < kWidth && box.width >= 200, `width ${box.width}`);
  assert.ok(Math.abs(box.height - box.width * kHeight / kWidth) < 1, `height ${box.height}`);
  await page.close();
});

test('the fullscreen button shows the picture at the largest fit on black; Esc leaves it, the next Esc ends the game', async () => {
  const page = await openPage('?level=builtin', { width: 1366, height: 768 });
  await waitForFrames(page);
  await page.click('#fullscreen');
  await page.waitForFunction(() => document.fullscreenElement === document.getElementById('stage'));
  const screen = await page.evaluate(() => {
    const stage = document.getElementById('stage');
    return { width: stage.clientWidth, height: stage.clientHeight, background: getComputedStyle(stage).backgroundColor };
  });
  const scale = Math.floor(Math.min(screen.width / kWidth, screen.height / kHeight));
  await page.waitForFunction(w => canvas.getBoundingClientRect().width === w, kWidth * scale);
  assert.deepEqual(await canvasBox(page),
    { width: kWidth * scale, height: kHeight * scale, pixels: [kWidth, kHeight] });
  assert.equal(screen.background, 'rgb(0, 0, 0)');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'canvas', 'keys go to the game');
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => document.fullscreenElement === null);
  await page.waitForFunction(() => canvas.getBoundingClientRect().width === 960);
  await settle(page);
  assert.equal(await page.evaluate(() => window.murvo.exitCode), null, 'Esc left fullscreen, not the game');
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => window.murvo.exitCode === 0, null, { timeout: kStartTimeoutMs });
  await page.close();
});

test('without the Fullscreen API the page shows no fullscreen button', async () => {
  const page = await browser.newPage({ viewport: { width: 1366, height: 768 } });
  await page.addInitScript(() => {
    Object.defineProperty(Document.prototype, 'fullscreenEnabled', { get: () => false });
    delete Element.prototype.requestFullscreen;
  });
  await page.goto(`${origin}/?level=builtin`);
  await waitForFrames(page);
  assert.equal(await page.isVisible('#fullscreen'), false);
  await page.close();
});

// The `#map=` text of a level file: base64url without padding of its zlib stream.
function mapLinkData(bytes) {
  return zlib.deflateSync(bytes).toString('base64url');
}

function mapOfLink(link) {
  const match = /#map=([A-Za-z0-9_-]+)$/.exec(link);
  assert.ok(match, `a #map= link: ${link}`);
  return zlib.inflateSync(Buffer.from(match[1], 'base64url'));
}

test('a #map= link plays its level, and offers the same link to copy', async () => {
  const page = await openPage(`index.html#map=${mapLinkData(fs.readFileSync(hallMap))}`);
  await waitForFrames(page);
  assert.equal(await page.evaluate(() => window.murvo.level), 'level from the link');
  const folder = sceneFolder('link', { 'assets/map.dat': hallMap });
  assertSamePicture(await canvasPicture(page), shot(folder), 'the linked level');
  await page.waitForSelector('#share', { state: 'visible' });
  assert.deepEqual(mapOfLink(await page.inputValue('#share-link')), fs.readFileSync(hallMap));
  assert.equal(await page.textContent('#note'), '');
  assert.deepEqual(page.errors, []);
  await page.close();
});

// Each row: what follows `#map=`, and the start of the note.
const brokenLinkCases = [
  { name: 'text that is not base64url', data: 'not*base64', note: /^The link's level cannot be read/ },
  { name: 'base64url that is not a zlib stream', data: Buffer.from('MRVO level').toString('base64url'),
    note: /^The link's level cannot be read/ },
  { name: 'a cut zlib stream', data: mapLinkData(fs.readFileSync(path.join(here, 'make_assets.py'))).slice(0, 30),
    note: /^The link's level cannot be read/ },
  { name: 'a level the loader turns down', data: 'broken-level',
    note: /^The level from the link is not a level the engine can play; playing the built-in level\.$/ },
];

for (const row of brokenLinkCases) {
  test(`a link holding ${row.name} plays the built-in level with a note`, async () => {
    const data = row.data === 'broken-level' ? mapLinkData(fs.readFileSync(brokenMap)) : row.data;
    const page = await openPage(`index.html#map=${data}`);
    await waitForFrames(page);
    await page.waitForFunction(() => document.getElementById('note').textContent !== '');
    assert.match(await page.textContent('#note'), row.note);
    assert.doesNotMatch(await page.textContent('#note'), /\n/);
    // A header the loader accepted keeps its colours over the built-in level.
    const expected = row.data === 'broken-level' ? sceneFolder('broken-link', { 'assets/map.dat': brokenMap })
      : builtIn();
    assertSamePicture(await canvasPicture(page), shot(expected), 'the built-in level');
    assert.equal(await page.isVisible('#share'), false);
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}

// A run as the game records one: its header line, then a line per frame.
function runText(frames) {
  return `# murvo3d demo: one line per frame, the keys held in it\n${frames.map(line => `${line}\n`).join('')}`;
}

// The level's and the run's bytes of a link with a run.
function partsOfRunLink(link) {
  const match = /#map=([A-Za-z0-9_-]+)&demo=([A-Za-z0-9_-]+)$/.exec(link);
  assert.ok(match, `a #map=...&demo=... link: ${link}`);
  return { level: zlib.inflateSync(Buffer.from(match[1], 'base64url')),
    run: zlib.inflateSync(Buffer.from(match[2], 'base64url')).toString('latin1') };
}

const framesOfRun = text => text.split('\n').slice(0, -1).filter(line => !line.startsWith('#')).length;

test('a link with a run plays the run first, as murvo-shot plays it, then the keys are the player\'s', async () => {
  const walk = [...Array(20).fill('W'), 'Turn:40', ...Array(10).fill('W D')];
  const page = await openPage(`index.html#map=${mapLinkData(fs.readFileSync(hallMap))}` +
    `&demo=${mapLinkData(Buffer.from(runText(walk)))}`);
  await waitForFrames(page, walk.length + 2);
  assert.equal(await page.evaluate(() => window.murvo.level), 'level from the link');
  const folder = sceneFolder('run-link', { 'assets/map.dat': hallMap });
  const keysFile = path.join(folder, 'run.txt');
  fs.writeFileSync(keysFile, runText(walk));
  execFileSync(murvoShot, ['--out', 'run.png', '--frames', String(walk.length + 1), '--keys', keysFile],
    { cwd: folder });
  const afterRun = PNG.sync.read(fs.readFileSync(path.join(folder, 'run.png')));
  assertSamePicture(await canvasPicture(page), afterRun, 'where the run ends');
  assert.equal(await page.textContent('#note'), 'The run of the link plays first; then the keys are yours.');
  await page.focus('#canvas');
  await page.keyboard.down('s');
  await page.waitForTimeout(200);
  await page.keyboard.up('s');
  await settle(page);
  assert.notEqual(differences(await canvasPicture(page), afterRun).length, 0, 'the player walks on from there');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('Copy link with this run gives a link that plays the run as far as it went', async () => {
  const context = await browser.newContext({ viewport: { width: 1700, height: 1000 } });
  await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin });
  const page = await context.newPage();
  await page.goto(`${origin}/index.html#map=${mapLinkData(fs.readFileSync(hallMap))}`);
  await waitForFrames(page);
  await page.focus('#canvas');
  await page.keyboard.down('w');
  await page.keyboard.down('ArrowRight');
  await page.waitForTimeout(300);
  await page.keyboard.up('ArrowRight');
  await page.keyboard.up('w');
  await settle(page);
  const walked = await canvasPicture(page);
  await page.getByRole('button', { name: 'Copy link with this run' }).click();
  await page.waitForFunction(() => /&demo=/.test(document.getElementById('share-link').value));
  const link = await page.inputValue('#share-link');
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), link);
  assert.match(await page.textContent('#note'), /^The link to this level with your run is copied\.$/);
  const { level, run } = partsOfRunLink(link);
  assert.deepEqual(level, fs.readFileSync(hallMap));
  assert.match(run, /^# murvo3d demo: /);
  assert.match(run, /^W Right$/m, 'the run holds the keys played');

  const replay = await context.newPage();
  replay.errors = [];
  replay.on('pageerror', error => replay.errors.push(error.message));
  await replay.goto(link);
  await replay.waitForFunction(n => window.murvo.engine && window.murvo.engine.presentedFrames >= n,
    framesOfRun(run) + 2, { timeout: kStartTimeoutMs });
  assertSamePicture(await canvasPicture(replay), walked, 'the replay ends where the player stood');
  await page.getByRole('button', { name: 'Copy link', exact: true }).click();
  assert.deepEqual(mapOfLink(await page.inputValue('#share-link')), fs.readFileSync(hallMap),
    'Copy link still gives the level alone');
  assert.deepEqual(replay.errors, []);
  await context.close();
});

// Each row: what follows `&demo=`, and the note's reason.
const brokenRunCases = [
  { name: 'text that is not base64url', data: 'not*base64', why: /the link is not base64url text/ },
  { name: 'a bomb', data: mapLinkData(Buffer.alloc(4 * 1024 * 1024, 0x0a)),
    why: /the link's run inflates to more than 1 MB, more than the game plays/ },
  { name: 'a line that is no run', data: mapLinkData(Buffer.from(runText(['W', 'Jump']))), why: /line 3 column 1: / },
];

for (const row of brokenRunCases) {
  test(`a link whose run is ${row.name} plays its level without the run, with a note`, async () => {
    const page = await openPage(`index.html#map=${mapLinkData(fs.readFileSync(hallMap))}&demo=${row.data}`);
    await waitForFrames(page, 3);
    await page.waitForFunction(() => document.getElementById('note').textContent !== '');
    const note = await page.textContent('#note');
    assert.match(note, /^The link's run cannot be played \(.*\); the level is yours to play\.$/);
    assert.match(note, row.why);
    assertSamePicture(await canvasPicture(page), shot(sceneFolder('bad-run', { 'assets/map.dat': hallMap })),
      'the level from its start');
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}

// A page of another site that shows the game's page in a frame of 800 x 600.
async function framedGame(allow) {
  const page = await browser.newPage({ viewport: { width: 1000, height: 800 } });
  await page.setContent(`<iframe src="${origin}/index.html#map=${mapLinkData(fs.readFileSync(hallMap))}" ` +
    `width="800" height="600" ${allow} style="border: 0"></iframe>`);
  const frame = page.frameLocator('iframe');
  const game = page.frames().find(candidate => candidate !== page.mainFrame());
  await game.waitForFunction(() => window.murvo.engine && window.murvo.engine.presentedFrames >= 1, null,
    { timeout: kStartTimeoutMs });
  return { page, frame, game };
}

const frameCases = [
  { allow: 'allow="fullscreen"', fullscreen: true },
  { allow: '', fullscreen: false },
];

for (const row of frameCases) {
  test(`in another page's 800 x 600 frame ${row.allow || 'without fullscreen'} the picture fits the frame`, async () => {
    const { page, frame, game } = await framedGame(row.allow);
    const box = await game.evaluate(() => {
      const shown = document.getElementById('canvas').getBoundingClientRect();
      return { width: shown.width, height: shown.height, bottom: shown.bottom,
        scrolls: document.documentElement.scrollHeight > innerHeight };
    });
    assert.deepEqual([box.width, box.height], [640, 480]);
    assert.ok(box.bottom <= 600 && !box.scrolls, JSON.stringify(box));
    assert.equal(await frame.locator('#fullscreen').isVisible(), row.fullscreen);
    assertSamePicture(PNG.sync.read(await frame.locator('#canvas').screenshot()),
      shot(sceneFolder('framed', { 'assets/map.dat': hallMap })), 'the framed picture');
    await page.close();
  });
}

test('a dropped level is offered as a link, kept for the next visit, and its pack stays out', async () => {
  const context = await browser.newContext({ viewport: { width: 1700, height: 1000 } });
  await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin });
  const page = await context.newPage();
  await page.goto(`${origin}/?level=builtin`);
  await waitForFrames(page);
  assert.equal(await page.isVisible('#start-last'), false, 'nothing kept on a first visit');
  await dropFiles(page, [['map.dat', fs.readFileSync(hallMap)], ['texturepack.bin', fs.readFileSync(hallPack)]]);
  await page.waitForSelector('#share', { state: 'visible', timeout: kStartTimeoutMs });
  const link = await page.inputValue('#share-link');
  assert.ok(link.startsWith(`${origin}/?level=builtin#map=`), link);
  assert.deepEqual(mapOfLink(link), fs.readFileSync(hallMap));
  await page.click('#copy-link');
  await page.waitForFunction(() => document.getElementById('note').textContent !== '');
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), link);

  await page.reload();
  await waitForFrames(page);
  assert.match(await page.textContent('#start-last'), /Last level played \(map\.dat and texturepack\.bin\)/);
  await page.click('#start-last');
  await page.waitForFunction(() => window.murvo.level === 'dropped map.dat and texturepack.bin' &&
    window.murvo.engine, null, { timeout: kStartTimeoutMs });
  await waitForFrames(page);
  const folder = sceneFolder('last-level', { 'assets/map.dat': hallMap });
  assertSamePicture(await canvasPicture(page), shot(folder), 'the kept level, on built-in textures');
  await context.close();
});

// Each row: a kept "last level played" that cannot be played back.
const badLastLevelCases = [
  { name: 'text that is not JSON', kept: '{"name": "map.dat", "data":' },
  { name: 'a record without its level', kept: JSON.stringify({ name: 'map.dat' }) },
  { name: 'a level that is not base64url', kept: JSON.stringify({ name: 'map.dat', data: '*not*a*link*' }) },
  { name: 'a level that is not a zlib stream', kept: JSON.stringify({ name: 'map.dat', data: 'TVJWTyBsZXZlbA' }) },
];

for (const row of badLastLevelCases) {
  test(`a last level played kept as ${row.name} is dropped with a note, and the page starts as usual`, async () => {
    const page = await browser.newPage({ viewport: { width: 1700, height: 1000 } });
    const errors = [];
    page.on('pageerror', error => errors.push(error.message));
    await page.addInitScript(kept => {
      if (!sessionStorage.getItem('seeded')) {
        sessionStorage.setItem('seeded', '1');
        localStorage.setItem('murvo3d.last-level', kept);
      }
    }, row.kept);
    await page.goto(`${origin}/?level=builtin`);
    await waitForFrames(page);
    await page.waitForFunction(() => document.getElementById('note').textContent !== '');
    assert.match(await page.textContent('#note'), /^The last level played cannot be read \(.+\); it is forgotten\.$/);
    assert.equal(await page.isVisible('#start-last'), false);
    assert.equal(await page.evaluate(() => localStorage.getItem('murvo3d.last-level')), null);
    assert.equal(await page.evaluate(() => window.murvo.level), 'built-in level');
    await settle(page);
    assert.deepEqual(errors, []);
    await page.close();
  });
}

test('a note that the saved settings cannot be read stays while the first level starts', async () => {
  const page = await browser.newPage({ viewport: { width: 1700, height: 1000 } });
  await page.addInitScript(() => localStorage.setItem('murvo3d.ini', 'nonsense = 1\n'));
  await page.goto(`${origin}/`);
  await page.waitForFunction(() => window.murvo.level === 'example level');
  await waitForFrames(page);
  await settle(page);
  assert.equal(await page.textContent('#note'),
    "The saved settings cannot be read (line 1: unknown setting 'nonsense'); playing with the defaults.");
  await page.close();
});

test('a note from an earlier action ends when the next action starts', async () => {
  const page = await openPage('?level=builtin');
  await waitForFrames(page);
  await dropFiles(page, [['map.dat', fs.readFileSync(hallMap)]]);
  await page.waitForSelector('#share', { state: 'visible', timeout: kStartTimeoutMs });
  await page.click('#copy-link');
  await page.waitForFunction(() => document.getElementById('note').textContent !== '');
  await dropFiles(page, [['notes.txt', Buffer.from('not a level')]]);
  await page.waitForFunction(() => document.getElementById('status').textContent.includes('notes.txt'));
  assert.equal(await page.textContent('#note'), '');
  await page.close();
});

test('a level whose link would exceed 8 KB is not offered as one, and the note says so', async () => {
  const page = await openPage('?level=builtin');
  await waitForFrames(page);
  // The loader ignores what follows the level; random bytes do not compress.
  const padded = Buffer.concat([fs.readFileSync(hallMap), crypto.randomBytes(9000)]);
  await dropFiles(page, [['map.dat', padded]]);
  await page.waitForFunction(() => document.getElementById('note').textContent !== '', null,
    { timeout: kStartTimeoutMs });
  assert.match(await page.textContent('#note'), /^This level's link would be \d+\.\d KB, more than 8 KB, so it is not offered\.$/);
  assert.equal(await page.isVisible('#share'), false);
  await page.close();
});

// A page on an emulated phone: 390 x 844, a touch screen.
async function openPhonePage(query) {
  return openPage(query, { width: 390, height: 844 }, { hasTouch: true, isMobile: true });
}

// Sends one touch event through the browser's input, as a finger on the screen does. `fingers`
// maps a touch id to the control it is on (an accessible name), or to a point.
async function touchEvent(page, type, fingers) {
  page.touchSession ??= await page.context().newCDPSession(page);
  const touchPoints = [];
  for (const [id, where] of Object.entries(fingers)) {
    if (typeof where === 'string') {
      const box = await page.getByRole('button', { name: where, exact: true }).boundingBox();
      touchPoints.push({ id: Number(id), x: box.x + box.width / 2, y: box.y + box.height / 2 });
    } else {
      touchPoints.push({ id: Number(id), ...where });
    }
  }
  await page.touchSession.send('Input.dispatchTouchEvent', { type, touchPoints });
}

const kTouchNames = ['walk forward', 'walk back', 'strafe left', 'strafe right', 'turn left', 'turn right',
  'open or close the door', 'run', 'minimap'];

test('on a phone every touch control is a named button, and the picture fits the screen\'s width', async () => {
  const page = await openPhonePage('?level=builtin');
  await waitForFrames(page);
  for (const name of kTouchNames) {
    assert.equal(await page.getByRole('button', { name, exact: true }).isVisible(), true, name);
  }
  assert.deepEqual(await canvasBox(page), { width: kWidth, height: kHeight, pixels: [kWidth, kHeight] });
  const lowest = await page.evaluate(() => document.getElementById('touch-controls').getBoundingClientRect().bottom);
  assert.ok(lowest <= 844, `the touch controls end at ${lowest}, inside the screen`);
  await page.close();
});

// How many frames with all of `keys` held murvo-shot needs to show `picture`; 0 when none does.
function heldFramesOf(picture, keys) {
  const folder = builtIn();
  for (let frames = 1; frames <= kMaxWalkFrames; ++frames) {
    if (differences(picture, shot(folder, { frames, keys: Array(frames).fill(keys), scale: 1 })).length === 0) {
      return frames;
    }
  }
  return 0;
}

// Each row: the controls held together, and the keys murvo-shot holds for them.
const touchCases = [
  { fingers: ['walk forward'], keys: 'W' },
  { fingers: ['walk forward', 'turn right'], keys: 'W Right' },
];

for (const row of touchCases) {
  test(`holding ${row.fingers.join(' and ')} on the touch screen acts as holding ${row.keys}`, async () => {
    const page = await openPhonePage('?level=builtin');
    await waitForFrames(page);
    const fingers = Object.fromEntries(row.fingers.map((name, id) => [id, name]));
    await touchEvent(page, 'touchStart', fingers);
    await settle(page);
    await page.waitForTimeout(300);
    await touchEvent(page, 'touchEnd', {});
    await settle(page);
    const held = await canvasPicture(page);
    assert.notEqual(differences(held, shot(builtIn(), { scale: 1 })).length, 0, 'the view moved');
    assert.notEqual(heldFramesOf(held, row.keys), 0, `the view is murvo-shot's after some frames of ${row.keys}`);
    assert.deepEqual(await page.evaluate(() => [scrollX, scrollY, visualViewport.scale]), [0, 0, 1]);
    await page.close();
  });
}

test('a finger that slides off its button and across the page lets go and scrolls nothing', async () => {
  const page = await openPhonePage('?level=builtin');
  await waitForFrames(page);
  await touchEvent(page, 'touchStart', { 0: 'turn left' });
  await settle(page);
  const box = await page.getByRole('button', { name: 'turn left', exact: true }).boundingBox();
  for (let step = 1; step <= 6; ++step) {
    await touchEvent(page, 'touchMove', { 0: { x: box.x - 20 * step, y: box.y - 60 * step } });
  }
  await settle(page);
  const released = await canvasPicture(page);
  await settle(page);
  await settle(page);
  assertSamePicture(await canvasPicture(page), released, 'no more turning once the finger left the button');
  await touchEvent(page, 'touchEnd', {});
  assert.notEqual(heldFramesOf(released, 'Left'), 0, 'turned left while the finger was on the button');
  assert.deepEqual(await page.evaluate(() => [scrollX, scrollY, visualViewport.scale]), [0, 0, 1]);
  await page.close();
});

test('a touch the browser cancels lets its button go', async () => {
  const page = await openPhonePage('?level=builtin');
  await waitForFrames(page);
  await touchEvent(page, 'touchStart', { 0: 'turn left' });
  await settle(page);
  await touchEvent(page, 'touchCancel', {});
  await settle(page);
  const released = await canvasPicture(page);
  await settle(page);
  await settle(page);
  assertSamePicture(await canvasPicture(page), released, 'no more turning once the touch was cancelled');
  assert.equal(await page.evaluate(() => document.querySelectorAll('#touch-controls .held').length), 0);
  await page.close();
});

async function openSettings(page) {
  await page.click('#settings summary');
  await page.waitForSelector('#settings-form', { state: 'visible' });
}

test('settings saved in the panel are kept across a reload and bind the keys', async () => {
  const context = await browser.newContext({ viewport: { width: 1700, height: 1000 } });
  const page = await context.newPage();
  await page.goto(`${origin}/?level=builtin`);
  await waitForFrames(page);
  await openSettings(page);
  await page.getByLabel('keys.forward').fill('I Up');
  await page.getByLabel('keys.strafe-left').fill('Q');
  await page.getByLabel('gamepad.deadzone').fill('12000');
  await page.getByLabel('mouse.invert').check();
  await page.click('#settings-form [type=submit]');
  await page.waitForFunction(() => document.getElementById('note').textContent === 'The settings are saved.');

  await page.reload();
  await waitForFrames(page);
  await openSettings(page);
  assert.equal(await page.getByLabel('keys.forward').inputValue(), 'I Up');
  assert.equal(await page.getByLabel('keys.strafe-left').inputValue(), 'Q');
  assert.equal(await page.getByLabel('gamepad.deadzone').inputValue(), '12000');
  assert.equal(await page.getByLabel('mouse.invert').isChecked(), true);
  const kept = await page.evaluate(() => localStorage.getItem('murvo3d.ini'));
  assert.match(kept, /\[keys\]\nforward = I Up\nback = S Down\nstrafe-left = Q\n/);
  assert.match(kept, /\[gamepad\]\nenabled = true\ndeadzone = 12000\nturn-speed = 6\n/);

  await page.click('#canvas');
  await page.keyboard.down('w');
  await page.waitForTimeout(200);
  await page.keyboard.up('w');
  await settle(page);
  // The help bar names the keys as murvo-shot shows them with the same settings.
  assertSamePicture(await canvasPicture(page), shot(builtIn(), { scale: 1, config: kept }), 'W is bound to nothing');
  await page.keyboard.down('i');
  await page.waitForTimeout(300);
  await page.keyboard.up('i');
  await settle(page);
  assert.notEqual(walkFramesOf(await canvasPicture(page), [], kept), 0, 'I walks as W did');
  await context.close();
});

test('the same key twice in one action is one binding, and the key table shows the bindings', async () => {
  const page = await openPage('?level=builtin');
  await waitForFrames(page);
  await openSettings(page);
  await page.getByLabel('keys.use').fill('Q Q');
  await page.getByLabel('keys.forward').fill('I Up');
  await page.click('#settings-form [type=submit]');
  await page.waitForFunction(() => document.getElementById('note').textContent === 'The settings are saved.');
  assert.equal(await page.textContent('#settings-error'), '');
  assert.match(await page.evaluate(() => localStorage.getItem('murvo3d.ini')), /\nuse = Q\n/);
  const rows = await page.$$eval('#keys tr', lines => lines.map(line => line.textContent));
  assert.ok(rows.includes('I Upwalk forward'), rows.join(' | '));
  assert.ok(rows.some(row => row.startsWith('Q') && row.includes('door')), rows.join(' | '));
  await page.close();
});

// Each row: the field, what is typed into it, and the complaint.
const badSettingCases = [
  { field: 'keys.use', value: 'E Nonsuch', error: "keys.use: unknown key 'Nonsuch'" },
  { field: 'keys.run', value: 'W', error: 'keys.run: key W is bound to forward and run' },
  { field: 'keys.minimap', value: 'M N O', error: 'keys.minimap: more than two keys' },
  { field: 'gamepad.turn-speed', value: '65', error: 'gamepad.turn-speed is a number from 0 to 64' },
  { field: 'mouse.sensitivity', value: '', error: 'mouse.sensitivity is a number from 0 to 10000' },
];

for (const row of badSettingCases) {
  test(`a setting the engine cannot take (${row.field} = ${row.value}) is refused and nothing is kept`, async () => {
    const page = await openPage('?level=builtin');
    await waitForFrames(page);
    await openSettings(page);
    await page.getByLabel(row.field).fill(row.value);
    await page.click('#settings-form [type=submit]');
    await page.waitForFunction(() => document.getElementById('settings-error').textContent !== '');
    assert.equal(await page.textContent('#settings-error'), row.error);
    assert.equal(await page.evaluate(() => localStorage.getItem('murvo3d.ini')), null);
    await page.close();
  });
}

test('a click takes the mouse: sideways motion turns as on the desktop, Esc lets it go, the next Esc ends the game',
  async () => {
    const page = await openPage('?level=builtin');
    await waitForFrames(page);
    await page.evaluate(() => {
      window.lockedMotion = 0;
      document.addEventListener('mousemove', event => {
        if (document.pointerLockElement) {
          window.lockedMotion += event.movementX;
        }
      });
    });
    const box = await page.locator('#canvas').boundingBox();
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
    // Headless Chromium grants the lock, and moving the mouse then reports motion.
    await page.waitForFunction(() => document.pointerLockElement === canvas);
    await settle(page);
    for (let step = 1; step <= 8; ++step) {
      await page.mouse.move(box.x + box.width / 2 + 30 * step, box.y + box.height / 2);
    }
    await settle(page);
    const counts = await page.evaluate(() => window.lockedMotion);
    assert.ok(counts > 100, `the mouse moved ${counts} counts`);
    // 16 angle units (of 512) per 100 counts, the remainder kept.
    const angle = Math.floor(counts * 16 / 100) % 512;
    assertSamePicture(await canvasPicture(page), shot(builtIn(), { pose: `160,160,${angle}` }),
      `turned right by ${angle}`);

    await page.keyboard.press('Escape');
    await page.waitForFunction(() => document.pointerLockElement === null);
    await settle(page);
    assert.equal(await page.evaluate(() => window.murvo.exitCode), null, 'the first Esc let the mouse go');
    const released = await canvasPicture(page);
    await page.mouse.move(box.x + 10, box.y + 10);
    await settle(page);
    assertSamePicture(await canvasPicture(page), released, 'a mouse let go turns nothing');
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => window.murvo.exitCode === 0, null, { timeout: kStartTimeoutMs });
    await page.close();
  });

// A pad of the Gamepad API's standard mapping that the test moves: navigator.getGamepads() lists it.
function fakeGamepad() {
  const pad = { id: 'test pad', index: 0, connected: true, mapping: 'standard', timestamp: 0,
    axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })) };
  window.testPad = pad;
  navigator.getGamepads = () => [pad, null, null, null];
  window.addEventListener('load', () => window.dispatchEvent(new Event('gamepadconnected')));
}

// Each row: what the pad does, and the keys murvo-shot holds for it.
const padCases = [
  { name: 'the left stick pushed forward', press: 'testPad.axes[1] = -1', release: 'testPad.axes[1] = 0', keys: 'W' },
  { name: 'the d-pad held left', press: 'testPad.buttons[14].pressed = true',
    release: 'testPad.buttons[14].pressed = false', keys: 'A' },
  { name: 'Y pressed', press: 'testPad.buttons[3].pressed = true',
    release: 'testPad.buttons[3].pressed = false', keys: 'M' },
];

for (const row of padCases) {
  test(`${row.name} on a pad acts as holding ${row.keys}`, async () => {
    const page = await browser.newPage({ viewport: { width: 1700, height: 1000 } });
    await page.addInitScript(fakeGamepad);
    await page.goto(`${origin}/?level=builtin`);
    await waitForFrames(page);
    await page.evaluate(row.press);
    await settle(page);
    await page.waitForTimeout(300);
    await page.evaluate(row.release);
    await settle(page);
    const moved = await canvasPicture(page);
    assert.notEqual(differences(moved, shot(builtIn(), { scale: 1 })).length, 0, 'the view moved');
    assert.notEqual(heldFramesOf(moved, row.keys), 0, `the view is murvo-shot's after some frames of ${row.keys}`);
    await page.close();
  });
}

test('a game that ends while the mouse is taken lets the pointer go, and a click on it takes nothing', async () => {
  const page = await browser.newPage({ viewport: { width: 1700, height: 1000 } });
  await page.addInitScript(fakeGamepad);
  await page.goto(`${origin}/?level=builtin`);
  await waitForFrames(page);
  await page.click('#canvas');
  await page.waitForFunction(() => document.pointerLockElement === canvas);
  // Back on the pad ends the game, as Esc does.
  await page.evaluate(() => { testPad.buttons[8].pressed = true; });
  await page.waitForFunction(() => window.murvo.exitCode === 0, null, { timeout: kStartTimeoutMs });
  await page.waitForFunction(() => document.pointerLockElement === null);
  await page.evaluate(() => {
    testPad.buttons[8].pressed = false;
    window.lockRequests = 0;
    const request = canvas.requestPointerLock;
    canvas.requestPointerLock = function () {
      ++window.lockRequests;
      return request.call(this);
    };
  });
  await page.click('#canvas');
  assert.equal(await page.evaluate(() => window.lockRequests), 0, 'the ended game asks for no pointer lock');
  assert.equal(await page.isVisible('#play-again'), true);
  await page.close();
});

// A corridor from the start to an exit three cells east, an item on the way: a level with goals,
// built by murvo-level from its text.
function goalLevel(name, { next = null } = {}) {
  const text = ['murvo-level 1', 'start 1 1 east', `name ${name}`, 'par 5', ...(next ? [`next ${next}`] : []),
    'exit 4 1', 'sprite 2.5 1.5 texture 8 item', 'grid', '######', '#....#', '######', 'end', ''].join('\n');
  const source = path.join(work, `${name}.txt`);
  const level = path.join(work, `${name}.dat`);
  fs.writeFileSync(source, text);
  execFileSync(murvoLevel, ['build', source, '-o', level]);
  return fs.readFileSync(level);
}

const gamePhase = page => page.evaluate(() => window.murvo.engine?._WebGamePhase());

// Holds W until the engine shows the tally of `phase` (1: another level follows, 2: the last).
async function walkToTally(page, phase) {
  await page.locator('#canvas').focus();
  await page.keyboard.down('w');
  await page.waitForFunction(want => window.murvo.engine?._WebGamePhase() === want, phase,
    { timeout: kStartTimeoutMs });
  await page.keyboard.up('w');
}

function keepPicture(picture, name) {
  fs.writeFileSync(path.join(work, name), PNG.sync.write(picture));
}

test('a #map= link carries a level with goals: its exit shows the tally, and Esc ends the game', async () => {
  const page = await openPage(`index.html#map=${mapLinkData(goalLevel('Linked'))}`);
  await waitForFrames(page);
  assert.equal(await page.evaluate(() => window.murvo.level), 'level from the link');
  assert.equal(await gamePhase(page), 0);
  await walkToTally(page, 2);
  await settle(page);
  keepPicture(await canvasPicture(page), 'link-tally.png');
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => window.murvo.exitCode === 0, null, { timeout: kStartTimeoutMs });
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a run that sets a best time is offered as a link, which plays it to the tally', async () => {
  const page = await openPage(`index.html#map=${mapLinkData(goalLevel('Best'))}`);
  await waitForFrames(page);
  assert.equal(await page.isVisible('#best-run'), false, 'no best run before the level is finished');
  await walkToTally(page, 2);
  await page.waitForSelector('#best-run', { state: 'visible', timeout: kStartTimeoutMs });
  await page.getByRole('button', { name: 'Copy link to this best run', exact: true }).click();
  await page.waitForFunction(() => document.getElementById('share-link').value.includes('&demo='), null,
    { timeout: kStartTimeoutMs });
  const link = await page.inputValue('#share-link');
  assert.deepEqual(page.errors, []);
  await page.close();

  const replay = await openPage(link.slice(origin.length + 1));
  await waitForFrames(replay);
  await replay.waitForFunction(() => window.murvo.engine?._WebGamePhase() === 2, null, { timeout: kStartTimeoutMs });
  assert.deepEqual(replay.errors, []);
  await replay.close();
});

const keptData = (page, name) => page.evaluate(key => localStorage.getItem(key), `murvo3d.data/${name}`);

test('levels dropped together play as a game, and its best times outlive the engine in localStorage', async () => {
  const page = await openPage('?level=builtin');
  await waitForFrames(page);
  // The second level is dropped first: the one named map.dat is the first level all the same.
  await dropFiles(page, [['second.dat', goalLevel('Second')], ['map.dat', goalLevel('First', { next: 'Second.dat' })]]);
  await page.waitForFunction(() => window.murvo.level === 'dropped map.dat and second.dat', null,
    { timeout: kStartTimeoutMs });
  await waitForFrames(page);
  assert.equal(await keptData(page, 'best-times.txt'), null, 'nothing kept before a level is finished');
  await walkToTally(page, 1);
  await settle(page);
  keepPicture(await canvasPicture(page), 'chain-tally-1.png');
  // A new press goes on: held until the engine has seen it, as a frame samples what is held.
  await page.keyboard.down('e');
  await page.waitForFunction(() => window.murvo.engine._WebLevelNumber() === 2 &&
    window.murvo.engine._WebGamePhase() === 0, null, { timeout: kStartTimeoutMs });
  await page.keyboard.up('e');
  await walkToTally(page, 2);
  await settle(page);
  keepPicture(await canvasPicture(page), 'chain-tally-end.png');
  await page.waitForFunction(() => localStorage.getItem('murvo3d.data/best-times.txt') !== null, null,
    { timeout: kStartTimeoutMs });
  // A kept entry that is not base64 never reaches the data folder.
  await page.evaluate(() => localStorage.setItem('murvo3d.data/junk.txt', '*not base64*'));
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => window.murvo.exitCode === 0, null, { timeout: kStartTimeoutMs });
  await page.getByRole('button', { name: 'Play again', exact: true }).click();
  await waitForFrames(page);
  assert.deepEqual(await page.evaluate(() => window.murvo.engine.FS.readdir('/data/murvo3d').sort()),
    ['.', '..', 'best-times.txt']);
  await walkToTally(page, 1);
  assert.notEqual(await page.evaluate(() => window.murvo.engine._WebLevelBest()), 0,
    'the tally knows the best time from the game before');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('F5 keeps the quick save in localStorage, where the next engine finds it as its file', async () => {
  const page = await openPage(`index.html#map=${mapLinkData(goalLevel('Saved'))}`);
  await waitForFrames(page);
  await page.locator('#canvas').focus();
  await page.keyboard.press('F5');
  await page.waitForFunction(() => localStorage.getItem('murvo3d.data/quick-save.dat') !== null, null,
    { timeout: kStartTimeoutMs });
  const kept = Buffer.from(await keptData(page, 'quick-save.dat'), 'base64');
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => window.murvo.exitCode === 0, null, { timeout: kStartTimeoutMs });
  await page.getByRole('button', { name: 'Play again', exact: true }).click();
  await waitForFrames(page);
  const file = await page.evaluate(() => [...window.murvo.engine.FS.readFile('/data/murvo3d/quick-save.dat')]);
  assert.deepEqual(Buffer.from(file), kept);
  assert.deepEqual(page.errors, []);
  await page.close();
});

// murvo-pack web's page of the example's files: opened straight from disk with the network off it
// plays them; unpacked from the zip for game sites and served inside an 800 x 600 frame, it plays
// fitted into the frame.
const murvoPack = process.env.MURVO_PACK;

test('the one-file page of a game plays from disk, and its site zip inside a frame', { skip: !murvoPack }, async () => {
  const folder = sceneFolder('one-file', {
    'assets/map.dat': path.join(exampleAssets, 'map.dat'),
    'assets/textures/texturepack.bin': path.join(exampleAssets, 'textures', 'texturepack.bin'),
  });
  const html = path.join(work, 'game.html');
  const site = path.join(work, 'site.zip');
  execFileSync(murvoPack, ['web', folder, '-o', html, '--page', webDir]);
  execFileSync(murvoPack, ['web', folder, '-o', site, '--page', webDir]);

  const context = await browser.newContext({ viewport: { width: 1700, height: 1000 }, offline: true });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', error => errors.push(error.message));
  await page.goto(`file://${html}`);
  await waitForFrames(page, 2);
  assertSamePicture(await canvasPicture(page), shot(folder, { frames: 2 }), 'the one-file page');
  assert.deepEqual(errors, []);
  await context.close();

  const unpacked = path.join(work, 'site');
  fs.rmSync(unpacked, { recursive: true, force: true });
  execFileSync('python3', ['-m', 'zipfile', '-e', site, unpacked]);
  assert.deepEqual(fs.readdirSync(unpacked), ['index.html']);
  fs.writeFileSync(path.join(unpacked, 'host.html'),
    '<!doctype html><iframe src="index.html" width="800" height="600" allow="fullscreen"></iframe>');
  const { server: siteServer, origin: siteOrigin } = await startWebServer(unpacked);
  try {
    const host = await browser.newPage({ viewport: { width: 1000, height: 800 } });
    await host.goto(`${siteOrigin}/host.html`);
    const frame = host.frames().find(f => f !== host.mainFrame());
    await frame.waitForFunction(() => window.murvo && window.murvo.engine &&
      window.murvo.engine.presentedFrames >= 2, null, { timeout: kStartTimeoutMs });
    const box = await frame.locator('#canvas').boundingBox();
    assert.ok(box.width > 0 && box.x + box.width <= 808 && box.y + box.height <= 608,
      `the picture fits the frame: ${JSON.stringify(box)}`);
    await host.close();
  } finally {
    siteServer.kill();
  }
});
