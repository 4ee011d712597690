// editor_e2e.test.mjs -- the level editor page in Debian's Chromium, used through its own controls,
// against the native murvo-level and murvo-shot
//
// Environment: MURVO_WEB_DIR (the built pages, build-web/web), MURVO_SHOT and MURVO_LEVEL (native
// tools), MURVO_E2E_WORK (a scratch folder), MURVO_CHROMIUM (default /usr/bin/chromium).
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

import { chromium } from 'playwright-core';
import { writeZip } from './page_support.mjs';
import { startWebServer } from './web_server.mjs';
import { PNG } from 'pngjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const fixtures = path.join(here, '..', 'data', 'tiled');
const webDir = path.resolve(process.env.MURVO_WEB_DIR);
const murvoShot = path.resolve(process.env.MURVO_SHOT);
const murvoLevel = path.resolve(process.env.MURVO_LEVEL);
const work = fs.mkdtempSync(path.join(process.env.MURVO_E2E_WORK || os.tmpdir(), 'editor-'));
const chromiumPath = process.env.MURVO_CHROMIUM || '/usr/bin/chromium';
const kDeadlineMs = 30000;
const kCellPixels = 16;

let server;
let origin;
let browser;

before(async () => {
  ({ server, origin } = await startWebServer(webDir));
  browser = await chromium.launch({ executablePath: chromiumPath });
});

after(async () => {
  await browser?.close();
  server?.kill();
});

// The engine's first picture (320 x 240 RGBA, base64), kept as the page puts it into its canvas.
function keepEnginePicture() {
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (image, ...rest) {
    if (this.canvas.id === 'canvas' && !window.enginePicture) {
      let text = '';
      for (const byte of image.data) {
        text += String.fromCharCode(byte);
      }
      window.enginePicture = { width: image.width, height: image.height, data: btoa(text) };
    }
    return put.call(this, image, ...rest);
  };
}

// A fresh browser context (its own localStorage) on the editor, ready to edit.
async function openEditor(hash = '', context = null) {
  const owner = context || await browser.newContext({ viewport: { width: 1200, height: 1000 }, acceptDownloads: true });
  const page = await owner.newPage();
  await page.addInitScript(keepEnginePicture);
  page.errors = [];
  page.on('pageerror', error => page.errors.push(error.message));
  await page.goto(`${origin}/editor.html${hash}`);
  await page.waitForFunction(() => window.editor && window.editor.ready, null, { timeout: kDeadlineMs });
  return page;
}

const button = (page, name) => page.getByRole('button', { name, exact: true });

async function clickCell(page, x, y) {
  await page.getByLabel(/^Level grid/).click({ position: { x: (x + 0.5) * kCellPixels, y: (y + 0.5) * kCellPixels } });
}

// The page point of a cell's centre in the grid.
async function cellPoint(page, [x, y]) {
  const box = await page.locator('#grid').evaluate(grid => {
    const rect = grid.getBoundingClientRect();
    return { left: rect.left + grid.clientLeft, top: rect.top + grid.clientTop };
  });
  return [box.left + (x + 0.5) * kCellPixels, box.top + (y + 0.5) * kCellPixels];
}

async function dragCells(page, from, to) {
  await page.mouse.move(...await cellPoint(page, from));
  await page.mouse.down();
  await page.mouse.move(...await cellPoint(page, to), { steps: 8 });
  await page.mouse.up();
}

// `picture` (the engine's first frame in the page) equals murvo-shot's frame 1 in `folder`.
function assertFirstPicture(picture, folder, what) {
  execFileSync(murvoShot, ['--out', 'shot.png', '--frames', '1', '--scale', '1'], { cwd: folder });
  const expected = PNG.sync.read(fs.readFileSync(path.join(folder, 'shot.png')));
  assert.deepEqual([picture.width, picture.height], [320, 240], what);
  const bytes = Buffer.from(picture.data, 'base64');
  let differing = 0;
  for (let i = 0; i < bytes.length; ++i) {
    differing += bytes[i] !== (i % 4 === 3 ? 255 : expected.data[i]) ? 1 : 0;
  }
  assert.equal(differing, 0, what);
}

const cellOf = (page, x, y) => page.evaluate(([cx, cy]) => window.editor.level.grid[cx + cy * 32], [x, y]);
const warnings = page => page.locator('#warnings button').allTextContents();
const status = page => page.locator('#status').textContent();

function tool(...args) {
  const run = spawnSync(murvoLevel, args, { cwd: work });
  return { status: run.status, stdout: run.stdout.toString(), stderr: run.stderr.toString().trim() };
}

async function downloaded(page, name) {
  const [download] = await Promise.all([page.waitForEvent('download', { timeout: kDeadlineMs }),
    button(page, name).click()]);
  return fs.readFileSync(await download.path());
}

// A small level made with the page's controls: a wall line, a door in it, the start, two sprites.
async function makeSmallLevel(page) {
  await button(page, 'Wall 2').click();
  await dragCells(page, [10, 1], [10, 30]);
  await button(page, 'Door shut').click();
  await clickCell(page, 10, 5);
  await button(page, 'Place start').click();
  await clickCell(page, 4, 5);
  await button(page, 'Sprites').click();
  await clickCell(page, 7, 5);
  // The texture chosen goes to the sprite just placed and to the next ones.
  await page.getByLabel('Sprite texture').selectOption('9');
  await clickCell(page, 14, 8);
}

test('a level painted with the controls saves as murvo-level builds its downloaded text', async () => {
  const page = await openEditor();
  await makeSmallLevel(page);
  assert.equal(await cellOf(page, 10, 20), 2);
  assert.equal(await cellOf(page, 10, 5), 5);
  const level = await page.evaluate(() => window.editor.level);
  assert.deepEqual([level.startX, level.startY], [4, 5]);
  assert.deepEqual(level.sprites.map(s => [s.x, s.y, s.texture]), [[480, 352, 9], [928, 544, 9]]);
  assert.deepEqual(await warnings(page), [], 'the door opens onto floor on both sides');

  const map = await downloaded(page, 'Download map.dat');
  fs.writeFileSync(path.join(work, 'level.txt'), await downloaded(page, 'Download text level'));
  assert.equal(tool('build', 'level.txt', '-o', 'built.dat').status, 0);
  assert.deepEqual(map, fs.readFileSync(path.join(work, 'built.dat')));
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test("a sound's six numbers typed into its field are the level's sound line, and Play sounds it", async () => {
  const page = await openEditor();
  await page.evaluate(() => {
    window.played = 0;
    const start = AudioBufferSourceNode.prototype.start;
    AudioBufferSourceNode.prototype.start = function (...args) {
      window.played += this.buffer.length;
      return start.apply(this, args);
    };
  });
  const field = page.getByLabel('Sound door-open', { exact: true });
  await field.fill('saw 1 1 1 0 1');
  await field.press('Enter');
  await field.blur();
  assert.equal(await page.evaluate(() => window.editor.level.sounds), undefined, 'a bad sound is refused');
  await field.fill('square 440 330 200 5 50');
  await field.blur();
  assert.deepEqual(await page.evaluate(() => window.editor.level.sounds), { 'door-open': 'square 440 330 200 5 50' });
  await button(page, 'Play door-open').click();
  await page.waitForFunction(() => window.played === 200 * 48, null, { timeout: kDeadlineMs });
  // An empty field plays the game's own sound.
  await button(page, 'Play bump').click();
  await page.waitForFunction(() => window.played > 200 * 48, null, { timeout: kDeadlineMs });
  const text = (await downloaded(page, 'Download text level')).toString();
  assert.match(text, /^sound door-open square 440 330 200 5 50$/m);
  await button(page, 'Undo').click();
  assert.equal(await field.inputValue(), '');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('warnings follow the painting, and each shows its cell', async () => {
  const page = await openEditor();
  await button(page, 'Wall 3').click();
  await button(page, 'Rectangle').click();
  await dragCells(page, [20, 20], [24, 24]);
  await button(page, 'Floor').click();
  await clickCell(page, 22, 22);
  assert.deepEqual(await warnings(page), ['map.dat: warning: the player cannot reach the 1 open cell around (22, 22)']);
  await button(page, 'Sprites').click();
  await clickCell(page, 21, 21);
  assert.equal((await warnings(page)).length, 2);
  await page.locator('#warnings button', { hasText: 'inside a wall' }).click();
  assert.deepEqual(await page.evaluate(() => window.editor.marked), { x: 21, y: 21 });
  await button(page, 'Place start').click();
  await clickCell(page, 20, 20);
  assert.deepEqual(await warnings(page), [
    'map.dat: rejected at offset 698: the start cell is a wall or a closed door (cell (20, 20) holds code 3); ' +
    'the game plays its built-in level']);
  await button(page, 'Download map.dat').click();
  assert.match(await status(page), /^Not saved: map\.dat: rejected at offset 698/);
  await page.context().close();
});

test('undo and redo, with buttons and Ctrl+Z / Ctrl+Y, step through every change', async () => {
  const page = await openEditor();
  const before = await page.evaluate(() => structuredClone(window.editor.level));
  await button(page, 'Wall 4').click();
  await dragCells(page, [3, 3], [8, 3]);
  await button(page, 'Turn start right').click();
  await page.getByLabel('Ceiling colour').fill('#204060');
  const after = await page.evaluate(() => structuredClone(window.editor.level));
  assert.equal(after.angle, 64);
  assert.equal(await page.locator('#start-facing').textContent(), 'facing southeast');
  assert.equal(after.ceiling, 0x204060);
  await button(page, 'Undo').click();
  await page.locator('#grid').focus();
  await page.keyboard.press('Control+z');
  assert.equal(await page.evaluate(() => window.editor.level.angle), 0);
  assert.equal(await cellOf(page, 5, 3), 4, 'the drag is still there');
  await page.keyboard.press('Control+z');
  assert.deepEqual(await page.evaluate(() => window.editor.level), before, 'one drag is one step');
  await page.keyboard.press('Control+y');
  await button(page, 'Redo').click();
  await page.keyboard.press('Control+y');
  assert.deepEqual(await page.evaluate(() => window.editor.level), after);
  await page.context().close();
});

test('Undo during a drag ends the drag first: the next moves change nothing', async () => {
  const cases = [
    { name: 'paint', tool: 'Paint', from: [5, 5], to: [9, 5], after: [9, 12] },
    { name: 'rectangle', tool: 'Rectangle', from: [5, 5], to: [9, 8], after: [12, 12] },
    { name: 'room', tool: 'Room', from: [5, 5], to: [9, 8], after: [12, 12] },
    { name: 'sprite', tool: 'Sprites', from: [6, 6], to: [9, 9], after: [12, 12], placeFirst: true },
  ];
  for (const row of cases) {
    const page = await openEditor();
    await button(page, 'Wall 3').click();
    await button(page, row.tool).click();
    if (row.placeFirst) {
      await clickCell(page, ...row.from);
    }
    const before = await page.evaluate(() => structuredClone(window.editor.level));
    await page.mouse.move(...await cellPoint(page, row.from));
    await page.mouse.down();
    await page.mouse.move(...await cellPoint(page, row.to), { steps: 4 });
    await page.keyboard.press('Control+z');
    await page.mouse.move(...await cellPoint(page, row.after), { steps: 4 });
    await page.mouse.up();
    assert.deepEqual(await page.evaluate(() => window.editor.level), before, `${row.name}: the drag is undone`);
    await page.keyboard.press('Control+y');
    const redone = await page.evaluate(() => structuredClone(window.editor.level));
    assert.notDeepEqual(redone, before, `${row.name}: redo brings the drag back`);
    await page.keyboard.press('Control+y');
    assert.deepEqual(await page.evaluate(() => window.editor.level), redone, `${row.name}: one step, nothing more`);
    assert.deepEqual(page.errors, [], row.name);
    await page.context().close();
  }
});

test('a sprite clicked and not moved makes no undo step', async () => {
  const page = await openEditor();
  await button(page, 'Sprites').click();
  await clickCell(page, 6, 6);
  await clickCell(page, 6, 6);
  await button(page, 'Undo').click();
  assert.deepEqual(await page.evaluate(() => window.editor.level.sprites), [], 'the one Undo takes the placing back');
  assert.equal(await button(page, 'Undo').isDisabled(), true);
  await page.context().close();
});

test('the grid is painted from the keyboard: arrows move, Enter presses the tool', async () => {
  const page = await openEditor();
  await button(page, 'Wall 3').click();
  await page.locator('#grid').focus();
  for (const key of ['ArrowRight', 'ArrowRight', 'Enter']) {
    await page.keyboard.press(key);
  }
  assert.equal(await cellOf(page, 4, 2), 3, 'two cells right of the start');
  assert.equal(await status(page), 'Cell (4, 2) holds code 3.');
  await button(page, 'Rectangle').click();
  await page.locator('#grid').focus();
  for (const key of ['ArrowRight', 'Enter', 'ArrowDown', 'ArrowDown', 'ArrowRight', 'Enter', 'ArrowDown']) {
    await page.keyboard.press(key);
  }
  for (const [x, y] of [[5, 2], [6, 2], [5, 4], [6, 4]]) {
    assert.equal(await cellOf(page, x, y), 3, `rectangle cell (${x}, ${y})`);
  }
  assert.equal(await cellOf(page, 6, 5), 0, 'the rectangle ended at the second Enter');
  await page.keyboard.press('Control+z');
  assert.equal(await cellOf(page, 5, 3), 0, 'the rectangle is one undo step');
  await page.context().close();
});

test('a rectangle begun from the keyboard is done when the focus moves on, and downloads as it shows', async () => {
  const page = await openEditor();
  await button(page, 'Wall 3').click();
  await button(page, 'Rectangle').click();
  await page.locator('#grid').focus();
  for (const key of ['ArrowRight', 'ArrowRight', 'Enter', 'ArrowRight', 'ArrowDown']) {
    await page.keyboard.press(key);
  }
  await page.keyboard.press('Tab');
  fs.writeFileSync(path.join(work, 'keyboard.txt'), await downloaded(page, 'Download text level'));
  assert.equal(tool('build', 'keyboard.txt', '-o', 'keyboard.dat').status, 0);
  const map = fs.readFileSync(path.join(work, 'keyboard.dat'));
  assert.equal(map[38 + 5 + 3 * 32], 3, 'the rectangle\'s far corner is in the file');
  await page.keyboard.press('Control+z');
  assert.equal(await cellOf(page, 5, 3), 0, 'and is one undo step');
  await page.context().close();
});

test('Play shows exactly what murvo-shot draws of the saved level, and Esc comes back', async () => {
  const page = await openEditor();
  await makeSmallLevel(page);
  const map = await downloaded(page, 'Download map.dat');
  await button(page, 'Play').click();
  await page.waitForFunction(() => window.enginePicture, null, { timeout: kDeadlineMs });
  const folder = path.join(work, 'play');
  fs.mkdirSync(path.join(folder, 'assets'), { recursive: true });
  fs.writeFileSync(path.join(folder, 'assets', 'map.dat'), map);
  assertFirstPicture(await page.evaluate(() => window.enginePicture), folder, 'the first frame of Play');
  await page.waitForFunction(() => window.editor.playing, null, { timeout: kDeadlineMs });
  const gamePage = page.getByRole('link', { name: 'Play it on the game\'s page' });
  await page.waitForFunction(() => document.getElementById('game-page-link').href.includes('#map='), null,
    { timeout: kDeadlineMs });
  const linked = (await gamePage.getAttribute('href')).split('#map=')[1];
  assert.deepEqual(zlib.inflateSync(Buffer.from(linked, 'base64url')), map, 'the game\'s page plays the same level');
  await page.locator('#canvas').focus();
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => !window.editor.playing, null, { timeout: kDeadlineMs });
  assert.equal(await page.locator('#grid').isVisible(), true);
  assert.equal(await cellOf(page, 10, 5), 5, 'the level is as it was');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('a TMX map with its tileset and a text level open from files; a broken one changes nothing', async () => {
  const page = await openEditor();
  await page.getByLabel('Open a file').setInputFiles([path.join(fixtures, 'room-external.tmx'),
    path.join(fixtures, 'walls.tsx'), path.join(fixtures, 'stones.tsx')]);
  await page.waitForFunction(() => /Opened room-external\.tmx/.test(document.getElementById('status').textContent),
    null, { timeout: kDeadlineMs });
  assert.equal(tool('import', path.join(fixtures, 'room-external.tmx'), '-o', 'room.dat').status, 0);
  assert.deepEqual(await downloaded(page, 'Download map.dat'), fs.readFileSync(path.join(work, 'room.dat')));

  await page.getByLabel('Open a file').setInputFiles(path.join(here, '..', '..', 'examples', 'levels', 'courtyard.txt'));
  await page.waitForFunction(() => /Opened courtyard\.txt/.test(document.getElementById('status').textContent),
    null, { timeout: kDeadlineMs });
  const kept = await page.evaluate(() => structuredClone(window.editor.level));
  assert.equal(tool('build', path.join(here, '..', '..', 'examples', 'levels', 'courtyard.txt'), '-o', 'court.dat').status, 0);
  assert.deepEqual(await downloaded(page, 'Download map.dat'), fs.readFileSync(path.join(work, 'court.dat')));

  const broken = path.join(work, 'broken.txt');
  fs.writeFileSync(broken, 'murvo-level 1\nstart 99 1 east\n');
  await page.getByLabel('Open a file').setInputFiles(broken);
  const expected = tool('build', broken, '-o', 'x.dat').stderr.replace(`${work}/`, '');
  await page.waitForFunction(line => document.getElementById('status').textContent === line, expected,
    { timeout: kDeadlineMs });
  assert.equal(expected.split('\n').length, 1);
  assert.deepEqual(await page.evaluate(() => window.editor.level), kept, 'nothing lost');
  await page.context().close();
});

test('a #map= link opens its level, Copy link makes both links, and a reload keeps the work', async () => {
  const courtyard = path.join(here, '..', '..', 'examples', 'levels', 'courtyard.txt');
  assert.equal(tool('build', courtyard, '-o', 'linked.dat').status, 0);
  const map = fs.readFileSync(path.join(work, 'linked.dat'));
  const data = zlib.deflateSync(map).toString('base64url');
  const page = await openEditor(`#map=${data}`);
  assert.equal(await status(page), 'Opened the level of the link.');
  assert.deepEqual(await downloaded(page, 'Download map.dat'), map);
  assert.equal(new URL(page.url()).hash, '', 'a reload keeps the edits instead of opening the link again');

  await button(page, 'Wall 7').click();
  await clickCell(page, 3, 3);
  await button(page, 'Copy link').click();
  await page.waitForFunction(() => document.getElementById('edit-link').value !== '', null, { timeout: kDeadlineMs });
  const playLink = await page.getByLabel('Play link').inputValue();
  const editLink = await page.getByLabel('Edit link').inputValue();
  assert.match(playLink, /\/index\.html#map=[A-Za-z0-9_-]+$/);
  const linked = zlib.inflateSync(Buffer.from(editLink.split('#map=')[1], 'base64url'));
  assert.equal(linked[38 + 3 + 3 * 32], 7);
  assert.equal(playLink.split('#map=')[1], editLink.split('#map=')[1]);
  assert.equal(await page.getByLabel('Embed on a page').inputValue(),
    `<iframe src="${playLink}" width="800" height="600" allow="fullscreen" title="Murvo Engine 3D"></iframe>`);

  // The play link plays the level on the game's page, as murvo-shot draws it.
  const game = await page.context().newPage();
  await game.addInitScript(keepEnginePicture);
  await game.goto(playLink);
  await game.waitForFunction(() => window.enginePicture, null, { timeout: kDeadlineMs });
  const folder = path.join(work, 'linked');
  fs.mkdirSync(path.join(folder, 'assets'), { recursive: true });
  fs.writeFileSync(path.join(folder, 'assets', 'map.dat'), linked);
  assertFirstPicture(await game.evaluate(() => window.enginePicture), folder, 'the play link on the game page');
  await game.close();

  await page.reload();
  await page.waitForFunction(() => window.editor && window.editor.ready, null, { timeout: kDeadlineMs });
  assert.equal(await cellOf(page, 3, 3), 7, 'the reload keeps the painted cell');
  const broken = await openEditor('#map=not-a-level', page.context());
  assert.match(await status(broken), /^The link's level was not opened: /);
  assert.equal(await cellOf(broken, 3, 3), 7, 'a broken link loses nothing');
  await page.context().close();
});

// A texture pack of three slots, slot 2 plain `color`.
function plainPack(color) {
  const pack = Buffer.alloc(8 + 3 * 65536);
  pack.write('MUTX', 0, 'latin1');
  pack.writeUInt16LE(1, 4);
  pack.writeUInt16LE(3, 6);
  for (let i = 0; i < 16384; ++i) {
    pack.writeUInt32LE(color, 8 + 2 * 65536 + i * 4);
  }
  return pack;
}

test('a dropped texture pack draws the grid and the game; Play from a cell starts there', async () => {
  const page = await openEditor();
  await makeSmallLevel(page);
  const pack = plainPack(0x0000c000);
  const transfer = await page.evaluateHandle(bytes => {
    const files = new DataTransfer();
    files.items.add(new File([new Uint8Array(bytes)], 'pack.bin'));
    return files;
  }, [...pack]);
  await page.dispatchEvent('#grid', 'drop', { dataTransfer: transfer });
  await page.waitForFunction(() => /Textures from pack\.bin/.test(document.getElementById('status').textContent),
    null, { timeout: kDeadlineMs });
  const wallPixel = await page.evaluate(([x, y]) =>
    [...document.getElementById('grid').getContext('2d').getImageData(x, y, 1, 1).data], [10 * 16 + 8, 20 * 16 + 8]);
  assert.deepEqual(wallPixel, [0, 0xc0, 0, 255], 'a wall of code 2 shows slot 2 of the pack');

  const map = await downloaded(page, 'Download map.dat');
  await button(page, 'Play from a cell').click();
  await clickCell(page, 12, 12);
  await page.waitForFunction(() => window.enginePicture, null, { timeout: kDeadlineMs });
  const folder = path.join(work, 'play-from');
  fs.mkdirSync(path.join(folder, 'assets', 'textures'), { recursive: true });
  map.writeUInt16LE(12, 10);   // the start cell's column and row
  map.writeUInt16LE(12, 12);
  fs.writeFileSync(path.join(folder, 'assets', 'map.dat'), map);
  fs.writeFileSync(path.join(folder, 'assets', 'textures', 'texturepack.bin'), pack);
  assertFirstPicture(await page.evaluate(() => window.enginePicture), folder,
    'the game starts in the picked cell with the pack\'s textures');
  await button(page, 'Back to editing').click();
  await page.waitForFunction(() => !window.editor.playing, null, { timeout: kDeadlineMs });
  assert.deepEqual(await page.evaluate(() => [window.editor.level.startX, window.editor.level.startY]), [4, 5],
    'the level keeps its own start');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('after Play, Copy link with this run links the level with the run played, with its embed snippet',
  async () => {
    const context = await browser.newContext({ viewport: { width: 1200, height: 1000 } });
    await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin });
    const page = await openEditor('', context);
    await makeSmallLevel(page);
    assert.equal(await button(page, 'Copy link with this run').isVisible(), false, 'no run before a Play');
    await button(page, 'Copy link').click();
    await page.waitForFunction(() => document.getElementById('embed-snippet').value !== '', null, { timeout: kDeadlineMs });
    const playLink = await page.getByLabel('Play link').inputValue();
    const snippet = await page.getByLabel('Embed on a page').inputValue();

    await button(page, 'Play').click();
    await page.waitForFunction(() => window.editor.engine && window.editor.engine.presentedFrames > 2, null,
      { timeout: kDeadlineMs });
    await page.keyboard.down('w');
    await page.waitForTimeout(300);
    await page.keyboard.up('w');
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => !window.editor.playing, null, { timeout: kDeadlineMs });
    await button(page, 'Copy link with this run').click();
    await page.waitForFunction(() => /&demo=/.test(document.getElementById('play-link').value), null,
      { timeout: kDeadlineMs });
    const runLink = await page.getByLabel('Play link').inputValue();
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), runLink);
    const match = /\/index\.html#map=([A-Za-z0-9_-]+)&demo=([A-Za-z0-9_-]+)$/.exec(runLink);
    assert.ok(match, runLink);
    assert.equal(match[1], playLink.split('#map=')[1], 'the level as linked');
    const run = zlib.inflateSync(Buffer.from(match[2], 'base64url')).toString('latin1');
    assert.match(run, /^# murvo3d demo: /);
    assert.match(run, /^W$/m, 'the run holds the keys played');
    assert.equal(await page.getByLabel('Embed on a page').inputValue(),
      snippet.replace(playLink, runLink.replaceAll('&', '&amp;')));
    assert.deepEqual(page.errors, []);
    await context.close();
  });

test('a link with a run beside its level opens the level in the editor', async () => {
  const courtyard = path.join(here, '..', '..', 'examples', 'levels', 'courtyard.txt');
  assert.equal(tool('build', courtyard, '-o', 'run-linked.dat').status, 0);
  const map = fs.readFileSync(path.join(work, 'run-linked.dat'));
  const run = zlib.deflateSync(Buffer.from('W\nW\n')).toString('base64url');
  const page = await openEditor(`#map=${zlib.deflateSync(map).toString('base64url')}&demo=${run}`);
  assert.equal(await status(page), 'Opened the level of the link.');
  assert.deepEqual(await downloaded(page, 'Download map.dat'), map);
  await page.context().close();
});

// Each row: the kept entry, and what the note says of it.
const badKeptPacks = [
  { kept: 'not*base64', why: /^it is not base64 text$/ },
  { kept: Buffer.from('MRVO no pack').toString('base64'), why: /^texturepack\.bin: / },
];

test('a bad texture pack kept from the last visit is dropped with a note, and the game\'s textures are used', async () => {
  for (const row of badKeptPacks) {
    const page = await openEditor();
    await page.evaluate(kept => localStorage.setItem('murvo-editor-pack', kept), row.kept);
    await page.reload();
    await page.waitForFunction(() => window.editor && window.editor.ready, null, { timeout: kDeadlineMs });
    const line = await status(page);
    const match = /^The texture pack kept from the last visit cannot be used \((.*)\); it is dropped and the game's own textures are used\. Ready: /.exec(line);
    assert.ok(match, line);
    assert.match(match[1], row.why);
    assert.equal(await page.evaluate(() => localStorage.getItem('murvo-editor-pack')), null, 'the kept pack is gone');
    assert.deepEqual(page.errors, [], row.kept);
    await page.context().close();
  }
});

test('Fill stays within its row at the grid\'s left and right edges', async () => {
  const cases = [
    { name: 'right edge', fillAt: [31, 5], apart: [0, 6] },
    { name: 'left edge', fillAt: [0, 6], apart: [31, 5] },
  ];
  for (const row of cases) {
    const page = await openEditor();
    await button(page, 'Wall 2').click();
    await clickCell(page, 31, 5);
    await clickCell(page, 0, 6);
    await button(page, 'Wall 4').click();
    await button(page, 'Fill').click();
    await clickCell(page, ...row.fillAt);
    assert.equal(await cellOf(page, ...row.fillAt), 4, row.name);
    assert.equal(await cellOf(page, ...row.apart), 2, `${row.name}: the next row's cell is not part of the fill`);
    await page.context().close();
  }
});

test('a level holds 32 sprites: the 33rd is refused', async () => {
  const page = await openEditor();
  await button(page, 'Sprites').click();
  for (let i = 0; i < 33; ++i) {
    await clickCell(page, 2 + (i % 16), 3 + 2 * Math.floor(i / 16));
  }
  assert.equal(await page.evaluate(() => window.editor.level.sprites.length), 32);
  assert.equal(await status(page), 'A level holds at most 32 sprites.');
  await page.context().close();
});

test('Rectangle draws a filled block and Room walls around floor, as their hints say', async () => {
  const cases = [
    { tool: 'Rectangle', inside: 3, hint: /^Rectangle: a filled block/ },
    { tool: 'Room', inside: 0, hint: /^Room: walls of the chosen code around floor/ },
  ];
  for (const row of cases) {
    const page = await openEditor();
    await button(page, 'Wall 3').click();
    await button(page, row.tool).click();
    assert.match(await page.locator('#tool-hint').textContent(), row.hint);
    await dragCells(page, [5, 5], [9, 8]);
    for (const [x, y] of [[5, 5], [9, 5], [5, 8], [9, 8], [7, 5], [5, 6]]) {
      assert.equal(await cellOf(page, x, y), 3, `${row.tool}: edge cell (${x}, ${y})`);
    }
    for (const [x, y] of [[6, 6], [8, 7]]) {
      assert.equal(await cellOf(page, x, y), row.inside, `${row.tool}: inner cell (${x}, ${y})`);
    }
    assert.equal(await cellOf(page, 10, 5), 0, `${row.tool}: ends at the corner`);
    await page.context().close();
  }
});

test('a refused level says so beside Download until it is fixed', async () => {
  const page = await openEditor();
  const verdict = page.locator('#verdict');
  assert.equal(await verdict.isVisible(), false);
  await button(page, 'Wall 3').click();
  await clickCell(page, 20, 20);
  await button(page, 'Place start').click();
  await clickCell(page, 20, 20);
  assert.equal(await verdict.textContent(), 'The game refuses this level: fix the start cell first');
  assert.equal(await status(page), 'Ready: fix the start cell first, then press Play.', 'the first line follows');
  await button(page, 'Download map.dat').click();
  assert.match(await status(page), /^Not saved: map\.dat: rejected at offset 698/);
  await button(page, 'fix the start cell first').click();
  assert.deepEqual(await page.evaluate(() => window.editor.marked), { x: 20, y: 20 });
  await button(page, 'Download map.dat').click();
  await clickCell(page, 21, 21);
  assert.equal(await verdict.isVisible(), false);
  assert.equal(await status(page), 'The game takes the level now.', 'no stale refusal');
  assert.deepEqual(await warnings(page), []);
  await page.context().close();
});

test('a bad level kept from the last visit is dropped with a note, and the editor starts on a new level', async () => {
  const cases = [
    { kept: JSON.stringify({ grid: Array(1024).fill(0), sprites: [null] }), why: 'its start is not a cell of the grid' },
    { kept: '{"grid": [1, 2', why: 'it is not JSON text' },
    { kept: '"a level"', why: 'its grid is not 32 x 32 cell codes' },
    { kept: JSON.stringify({ grid: Array(1024).fill(0), startX: 2, startY: 2, angle: 0, ceiling: 0, floor: 0,
      sprites: [{ x: 96, y: 96, texture: 'stone', scale: 0 }] }), why: 'a sprite is not a position, a texture and a scale' },
  ];
  for (const row of cases) {
    const page = await openEditor();
    const fresh = await page.evaluate(() => structuredClone(window.editor.level));
    await page.evaluate(kept => localStorage.setItem('murvo-editor-level', kept), row.kept);
    await page.reload();
    await page.waitForFunction(() => window.editor && window.editor.ready, null, { timeout: kDeadlineMs });
    assert.equal(await status(page), `The level kept from the last visit cannot be read (${row.why}); ` +
      'it is dropped and a new level is open. Ready: paint the grid, then press Play.');
    assert.deepEqual(await page.evaluate(() => window.editor.level), fresh, row.why);
    assert.deepEqual(page.errors, [], row.why);
    await page.context().close();
  }
});

test('a level with goals keeps them through the editor, a reload and the download, and shows them', async () => {
  const text = fs.readFileSync(path.join(fixtures, 'room.txt'), 'utf8')
    .replace('sprite 6.5 3.5 texture 8', 'sprite 6.5 3.5 texture 8 item')
    .replace('grid\n', 'exit 10 8\nlock 5 2 gold\nname Goals\npar 30\ngrid\n');
  const goals = path.join(work, 'goals.txt');
  fs.writeFileSync(goals, text);
  assert.equal(tool('build', 'goals.txt', '-o', 'goals.dat').status, 0);
  const page = await openEditor();
  await page.getByLabel('Open a file').setInputFiles(goals);
  await page.waitForFunction(() => /Opened goals\.txt/.test(document.getElementById('status').textContent),
    null, { timeout: kDeadlineMs });
  await button(page, 'Wall 2').click();
  await clickCell(page, 3, 8);
  await page.reload();
  await page.waitForFunction(() => window.editor && window.editor.ready, null, { timeout: kDeadlineMs });
  const expected = fs.readFileSync(path.join(work, 'goals.dat'));
  expected[38 + 3 + 8 * 32] = 2;
  assert.deepEqual(await downloaded(page, 'Download map.dat'), expected);
  const exitFrame = await page.evaluate(([x, y]) =>
    [...document.getElementById('grid').getContext('2d').getImageData(x, y, 1, 1).data], [10 * 16 + 2, 8 * 16 + 8]);
  assert.deepEqual(exitFrame, [255, 255, 255, 255], 'the exit cell is framed white');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

// Drops files made in the page: each { name, text } or { name, size } (that many zero bytes) or
// { name, bytes }.
async function dropFiles(page, files) {
  const transfer = await page.evaluateHandle(list => {
    const dropped = new DataTransfer();
    for (const file of list) {
      const body = file.text !== undefined ? file.text : new Uint8Array(file.bytes || file.size);
      dropped.items.add(new File([body], file.name));
    }
    return dropped;
  }, files);
  await page.dispatchEvent('#grid', 'drop', { dataTransfer: transfer });
}

test('a file that is no level is refused in words that say what it is, before it is read when too large', async () => {
  const cases = [
    { file: { name: 'wall.png', bytes: [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a] },
      said: 'wall.png: not a level, a Tiled map or a texture pack (this looks like a PNG image: textures are ' +
        'made into a pack with murvo-pack)' },
    { file: { name: 'room.lua', text: 'return {\n  version = "1.8",\n}\n' },
      said: 'room.lua: not a level, a Tiled map or a texture pack (this looks like Tiled\'s Lua export: export ' +
        'the map as TMX or JSON instead)' },
    { file: { name: 'broken.bin', bytes: [...Buffer.from('MRVO'), 1, 0, 3, 0] },
      said: 'broken.bin: offset 0: the magic is not "MUTX" (it is "MRVO"); the game keeps its generated textures' },
    { file: { name: 'huge.dat', size: 16 * 1024 * 1024 + 1 },
      said: 'huge.dat: 16777217 bytes is larger than any level, Tiled map, texture pack or game file (at most ' +
        '16777216 bytes); it is not read.' },
  ];
  const page = await openEditor();
  const kept = await page.evaluate(() => structuredClone(window.editor.level));
  for (const row of cases) {
    await dropFiles(page, [row.file]);
    await page.waitForFunction(line => document.getElementById('status').textContent === line, row.said,
      { timeout: kDeadlineMs });
    assert.deepEqual(await page.evaluate(() => window.editor.level), kept, row.file.name);
  }
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

const zipOf = (name, entries) => writeZip(path.join(work, name), entries, work);

test('a game file opens its first level and its pack, dropped or from ?game=; a hostile one changes nothing', async () => {
  assert.equal(tool('build', path.join(here, '..', '..', 'examples', 'levels', 'courtyard.txt'), '-o', 'game-level.dat').status, 0);
  fs.writeFileSync(path.join(work, 'game-pack.bin'), plainPack(0x0000c000));
  const game = zipOf('game.zip', { 'assets/map.dat': 'game-level.dat', 'assets/map2.dat': 'game-level.dat',
    'assets/textures/texturepack.bin': 'game-pack.bin' });
  const opened = /^Textures from texturepack\.bin.*Opened map\.dat\. (games\/)?game\.zip also holds map2\.dat: the editor opens its first level, map\.dat\.$/;

  const page = await openEditor();
  await dropFiles(page, [{ name: 'game.zip', bytes: [...game] }]);
  await page.waitForFunction(() => /also holds/.test(document.getElementById('status').textContent), null,
    { timeout: kDeadlineMs });
  assert.match(await status(page), opened);
  assert.deepEqual(await downloaded(page, 'Download map.dat'), fs.readFileSync(path.join(work, 'game-level.dat')));
  const kept = await page.evaluate(() => structuredClone(window.editor.level));
  const climbs = zipOf('climbs.zip', { 'assets/map.dat': 'game-level.dat', '../evil.dat': 'game-level.dat' });
  await dropFiles(page, [{ name: 'climbs.zip', bytes: [...climbs] }]);
  await page.waitForFunction(() => /^climbs\.zip: /.test(document.getElementById('status').textContent), null,
    { timeout: kDeadlineMs });
  assert.match(await status(page), /^climbs\.zip: entry '\.\.\/evil\.dat': /);
  assert.deepEqual(await page.evaluate(() => window.editor.level), kept, 'a refused game file changes nothing');
  assert.deepEqual(page.errors, []);
  await page.context().close();

  const context = await browser.newContext({ viewport: { width: 1200, height: 1000 }, acceptDownloads: true });
  await context.route('**/games/game.zip', route => route.fulfill({ body: game, contentType: 'application/zip' }));
  const linked = await openEditor('?game=games/game.zip', context);
  assert.match(await status(linked), opened);
  assert.deepEqual(await downloaded(linked, 'Download map.dat'), fs.readFileSync(path.join(work, 'game-level.dat')));
  await context.close();
});

test('a Tiled map opens with what murvo-level import says of it, and tilesets found by their names', async () => {
  const moved = path.join(work, 'maps', 'room-moved.tmx');
  fs.mkdirSync(path.dirname(moved), { recursive: true });
  fs.writeFileSync(moved, fs.readFileSync(path.join(fixtures, 'room-external.tmx'), 'utf8')
    .replace('source="walls.tsx"', 'source="../walls.tsx"'));
  const cases = [
    { files: ['room-modern.tmx', 'walls.tsx', 'stones.tsx', 'things.tsx', 'start.tx',
      'room.tiled-project'].map(name => path.join(fixtures, name)),
      imported: 'room-modern.tmx',
      said: 'Opened room-modern.tmx. murvo-level: room-modern.tmx: warning: layer \'backdrop\': an image layer, ' +
        'which a level cannot hold; it is left out' },
    { files: [moved, path.join(fixtures, 'walls.tsx'), path.join(fixtures, 'stones.tsx')],
      imported: 'room-external.tmx',
      said: 'Opened room-moved.tmx. ../walls.tsx leads nowhere: the walls.tsx given with the map is used.' },
  ];
  const page = await openEditor();
  for (const row of cases) {
    await page.getByLabel('Open a file').setInputFiles(row.files);
    await page.waitForFunction(line => document.getElementById('status').textContent === line, row.said,
      { timeout: kDeadlineMs });
    assert.equal(tool('import', path.join(fixtures, row.imported), '-o', 'opened.dat').status, 0);
    assert.deepEqual(await downloaded(page, 'Download map.dat'), fs.readFileSync(path.join(work, 'opened.dat')),
      row.imported);
  }
  await page.context().close();
});

test('Play fits the picture into the window at a whole multiple, as the game page does', async () => {
  for (const [width, height] of [[1366, 768], [800, 600], [390, 844]]) {
    const context = await browser.newContext({ viewport: { width, height } });
    const page = await openEditor('', context);
    await button(page, 'Play').click();
    await page.waitForFunction(() => window.editor.playing, null, { timeout: kDeadlineMs });
    const box = await page.locator('#canvas').boundingBox();
    const size = `${width} x ${height}`;
    assert.equal(box.width % 320, 0, size);
    assert.equal(box.height, box.width * 3 / 4, size);
    assert.ok(box.x + box.width <= width && box.y + box.height <= height, `${size}: the whole picture shows`);
    assert.ok(box.y + box.height + 240 > height || box.x + box.width + 320 > width, `${size}: no larger multiple fits`);
    assert.equal(await button(page, 'Fullscreen').count(), 1);
    await page.screenshot({ path: path.join(work, `play-${width}x${height}.png`) });
    await button(page, 'Back to editing').click();
    await page.screenshot({ path: path.join(work, `editor-${width}x${height}.png`) });
    await context.close();
  }
});

test('a link that holds no level leaves the editor on its kept level, saying why, without inflating a bomb', async () => {
  const cases = [
    { data: zlib.deflateSync(Buffer.alloc(64 * 1024 * 1024)).toString('base64url'),
      why: 'the link\'s level inflates to more than 64 KB, more than any level' },
    { data: 'abcde', why: 'the link is not base64url text' },
  ];
  for (const row of cases) {
    const page = await openEditor();
    await clickCell(page, 3, 3);
    const kept = await page.evaluate(() => structuredClone(window.editor.level));
    await page.goto('about:blank');
    await page.goto(`${origin}/editor.html#map=${row.data}`);
    await page.waitForFunction(() => window.editor && window.editor.ready, null, { timeout: kDeadlineMs });
    assert.equal(await status(page), `The link's level was not opened: ${row.why}`);
    assert.deepEqual(await page.evaluate(() => window.editor.level), kept, row.why);
    assert.deepEqual(page.errors, [], row.why);
    await page.context().close();
  }
});

test('a #map= link given to the open editor opens, asking first when there are changes not saved', async () => {
  const courtyard = path.join(here, '..', '..', 'examples', 'levels', 'courtyard.txt');
  assert.equal(tool('build', courtyard, '-o', 'hash.dat').status, 0);
  const map = fs.readFileSync(path.join(work, 'hash.dat'));
  const data = zlib.deflateSync(map).toString('base64url');
  const cases = [
    { changed: false, answer: null, opens: true },
    { changed: true, answer: 'dismiss', opens: false },
    { changed: true, answer: 'accept', opens: true },
  ];
  for (const row of cases) {
    const page = await openEditor();
    const asked = [];
    page.on('dialog', dialog => {
      asked.push(dialog.message());
      return row.answer === 'accept' ? dialog.accept() : dialog.dismiss();
    });
    if (row.changed) {
      await clickCell(page, 3, 3);
    }
    const kept = await page.evaluate(() => structuredClone(window.editor.level));
    await page.evaluate(hash => { location.hash = hash; }, `#map=${data}`);
    const said = row.opens ? 'Opened the level of the link.' : 'The level of the link was not opened: the changes here stay.';
    await page.waitForFunction(line => document.getElementById('status').textContent === line, said,
      { timeout: kDeadlineMs });
    assert.equal(asked.length, row.changed ? 1 : 0, 'asked only when there are changes');
    if (row.opens) {
      assert.deepEqual(await downloaded(page, 'Download map.dat'), map);
    } else {
      assert.deepEqual(await page.evaluate(() => window.editor.level), kept);
    }
    assert.equal(new URL(page.url()).hash, '');
    await page.context().close();
  }
});

test('the editor links to the game page, the game page to the editor, and the editor has its icon', async () => {
  const page = await openEditor();
  assert.equal(await page.getByRole('link', { name: 'Play the game' }).getAttribute('href'), 'index.html');
  const icon = await page.locator('link[rel=icon]').getAttribute('href');
  assert.equal((await page.request.get(`${origin}/${icon}`)).status(), 200);
  await page.goto(`${origin}/index.html?level=builtin`);
  assert.equal(await page.getByRole('link', { name: 'level editor' }).getAttribute('href'), 'editor.html');
  await page.context().close();
});

test('the Tiled reader loads only once a Tiled map is opened', async () => {
  const page = await openEditor();
  const asked = [];
  page.on('request', request => asked.push(new URL(request.url()).pathname));
  await page.getByLabel('Open a file').setInputFiles(path.join(here, '..', '..', 'examples', 'levels', 'courtyard.txt'));
  await page.waitForFunction(() => /Opened courtyard\.txt/.test(document.getElementById('status').textContent),
    null, { timeout: kDeadlineMs });
  assert.deepEqual(asked.filter(name => name.startsWith('/murvo_tiled_reader')), [], 'not for a text level');
  await page.getByLabel('Open a file').setInputFiles([path.join(fixtures, 'room-external.tmx'),
    path.join(fixtures, 'walls.tsx'), path.join(fixtures, 'stones.tsx')]);
  await page.waitForFunction(() => /Opened room-external\.tmx/.test(document.getElementById('status').textContent),
    null, { timeout: kDeadlineMs });
  assert.deepEqual(asked.filter(name => name.startsWith('/murvo_tiled_reader')).sort(),
    ['/murvo_tiled_reader.js', '/murvo_tiled_reader.wasm']);
  await page.context().close();
});

// A game's first level made with the goal tools: a wall across the grid with a door locked gold,
// the gold key before it, an item and an exit behind it; its name, par time and next level.
async function makeGoalLevel(page) {
  await button(page, 'Wall 2').click();
  await dragCells(page, [10, 1], [10, 30]);
  await button(page, 'Door shut').click();
  await clickCell(page, 10, 5);
  await button(page, 'Lock').click();
  await clickCell(page, 10, 5);
  await button(page, 'Exit').click();
  await clickCell(page, 20, 5);
  await button(page, 'Sprites').click();
  await page.getByLabel('Sprite kind').selectOption('1');
  await clickCell(page, 25, 20);
  await page.getByLabel('Level name').fill('The Hall');
  await page.getByLabel('Level name').press('Tab');
  await page.getByLabel('Par time in seconds').fill('12');
  await page.getByLabel('Par time in seconds').press('Tab');
  await page.getByLabel('Next level file').fill('map2.dat');
  await page.getByLabel('Next level file').press('Tab');
}

test('the goal tools mark exits and locks, make items and keys, and warn of what the start cannot reach', async () => {
  const page = await openEditor();
  await makeGoalLevel(page);
  assert.deepEqual(await warnings(page), [
    'map.dat: warning: the exit at (20, 5) cannot be reached from the start',
    'map.dat: warning: sprite 1 at world (1632, 1312), an item, cannot be reached from the start']);
  await page.locator('#warnings button', { hasText: 'the exit at' }).click();
  assert.deepEqual(await page.evaluate(() => window.editor.marked), { x: 20, y: 5 });
  // The gold key before the door opens the way to everything behind it. As its texture does, the
  // kind chosen goes to the sprite just placed.
  await button(page, 'Sprites').click();
  await clickCell(page, 6, 8);
  await page.getByLabel('Sprite kind').selectOption('2');
  assert.deepEqual(await warnings(page), []);
  fs.writeFileSync(path.join(work, 'editor-goal-tools.png'), await page.screenshot());
  const level = await page.evaluate(() => window.editor.level);
  assert.deepEqual([level.marks[10 + 5 * 32], level.marks[20 + 5 * 32]], [2, 1], 'a gold lock and an exit');
  assert.deepEqual(level.sprites.map(sprite => sprite.kind), [1, 2]);
  assert.deepEqual([level.name, level.par, level.next], ['The Hall', 12, 'map2.dat']);
  // The downloaded file holds every goal, and check says what the editor says.
  fs.writeFileSync(path.join(work, 'goal-tools.dat'), await downloaded(page, 'Download map.dat'));
  const check = tool('check', 'goal-tools.dat');
  assert.match(check.stdout, /name: "The Hall", par: 0:12, next: map2\.dat/);
  assert.match(check.stdout, /exits: 1, items: 2 \(gold keys: 1, silver keys: 0\), locks: 1 gold, 0 silver/);
  assert.doesNotMatch(check.stdout + check.stderr, /cannot be reached/, 'check finds every goal in reach');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

// Each row: the tool, the cell pressed (holding code 1 or 0), and what the status says.
const misplacedGoalCases = [
  { tool: 'Exit', cell: [0, 4], says: 'An exit goes on a floor cell.' },
  { tool: 'Lock', cell: [4, 4], says: 'A lock goes on a door.' },
];

for (const row of misplacedGoalCases) {
  test(`${row.tool} on a cell it does not belong to says so and changes nothing`, async () => {
    const page = await openEditor();
    await button(page, row.tool).click();
    await clickCell(page, ...row.cell);
    assert.equal(await status(page), row.says);
    assert.equal(await button(page, 'Undo').isDisabled(), true, 'no step was made');
    await page.context().close();
  });
}

test('painting over an exit or a locked door takes its mark away, so the game still takes the level', async () => {
  const page = await openEditor();
  await makeGoalLevel(page);
  await button(page, 'Wall 3').click();
  await clickCell(page, 20, 5);
  await clickCell(page, 10, 5);
  const marks = await page.evaluate(() => window.editor.level.marks);
  assert.deepEqual([marks[10 + 5 * 32], marks[20 + 5 * 32]], [0, 0]);
  assert.equal(await page.locator('#verdict').isHidden(), true, 'the game takes the level');
  await page.context().close();
});

test('Play walks into the exit and shows the tally; Esc after the last level comes back', async () => {
  const page = await openEditor();
  // The start is (2, 2) facing east: the exit is two cells ahead, an item on the way.
  await button(page, 'Exit').click();
  await clickCell(page, 4, 2);
  await button(page, 'Sprites').click();
  await page.getByLabel('Sprite kind').selectOption('1');
  await clickCell(page, 3, 2);
  await page.getByLabel('Level name').fill('Editor run');
  await page.getByLabel('Level name').press('Tab');
  await button(page, 'Play').click();
  await page.waitForFunction(() => window.editor.playing, null, { timeout: kDeadlineMs });
  await page.locator('#canvas').focus();
  await page.keyboard.down('w');
  await page.waitForFunction(() => window.editor.engine._WebGamePhase() === 2, null, { timeout: kDeadlineMs });
  await page.keyboard.up('w');
  const frames = await page.evaluate(() => window.editor.engine.presentedFrames);
  await page.waitForFunction(n => window.editor.engine.presentedFrames >= n + 2, frames, { timeout: kDeadlineMs });
  fs.writeFileSync(path.join(work, 'editor-tally.png'), await page.locator('#canvas').screenshot());
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => !window.editor.playing, null, { timeout: kDeadlineMs });
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

// The two exports are murvo-pack web's page of the same level: the same bytes, and the same page
// as index.html, the only file of the zip for game sites.
const murvoPack = process.env.MURVO_PACK;

test('Export game gives murvo-pack web\'s page of the level, alone or in a zip for game sites', { skip: !murvoPack }, async () => {
  const courtyard = path.join(here, '..', '..', 'examples', 'levels', 'courtyard.txt');
  assert.equal(tool('build', courtyard, '-o', 'exported.dat').status, 0);
  const map = fs.readFileSync(path.join(work, 'exported.dat'));
  const page = await openEditor(`#map=${zlib.deflateSync(map).toString('base64url')}`);
  const folder = path.join(work, 'exported');
  fs.mkdirSync(path.join(folder, 'assets'), { recursive: true });
  fs.writeFileSync(path.join(folder, 'assets', 'map.dat'), await downloaded(page, 'Download map.dat'));
  const expected = path.join(work, 'exported.html');
  execFileSync(murvoPack, ['web', folder, '-o', expected, '--page', webDir]);

  assert.deepEqual(await downloaded(page, 'Export as one HTML file'), fs.readFileSync(expected));
  const site = path.join(work, 'exported-site.zip');
  fs.writeFileSync(site, await downloaded(page, 'Export as a zip for game sites'));
  const unpacked = path.join(work, 'exported-site');
  execFileSync('python3', ['-m', 'zipfile', '-e', site, unpacked]);
  assert.deepEqual(fs.readdirSync(unpacked), ['index.html']);
  assert.deepEqual(fs.readFileSync(path.join(unpacked, 'index.html')), fs.readFileSync(expected));
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

// The pack is kept with the level for the next visit; one the browser cannot keep is used while
// the page is open, and a note says so.
test('a texture pack opened is kept across a reload, or said not to fit', async () => {
  const pack = plainPack(0x0000c000);
  const dropPack = async page => {
    const transfer = await page.evaluateHandle(bytes => {
      const files = new DataTransfer();
      files.items.add(new File([new Uint8Array(bytes)], 'pack.bin'));
      return files;
    }, [...pack]);
    await page.dispatchEvent('#grid', 'drop', { dataTransfer: transfer });
    await page.waitForFunction(() => /Textures from pack\.bin/.test(document.getElementById('status').textContent),
      null, { timeout: kDeadlineMs });
  };
  const wallPixel = page => page.evaluate(([x, y]) =>
    [...document.getElementById('grid').getContext('2d').getImageData(x, y, 1, 1).data], [0 * 16 + 8, 0 * 16 + 8]);
  const page = await openEditor();
  const generated = await wallPixel(page);
  await dropPack(page);
  // The border's walls (code 1) show the pack's slot 1, all black.
  assert.deepEqual(await wallPixel(page), [0, 0, 0, 255]);
  assert.notDeepEqual(generated, [0, 0, 0, 255]);
  await page.reload();
  await page.waitForFunction(() => window.editor && window.editor.ready, null, { timeout: kDeadlineMs });
  assert.deepEqual(await wallPixel(page), [0, 0, 0, 255], 'the kept pack draws the grid after a reload');
  await page.context().close();

  const full = await browser.newContext({ viewport: { width: 1200, height: 1000 } });
  await full.addInitScript(() => {
    const set = Storage.prototype.setItem;
    Storage.prototype.setItem = function (key, value) {
      if (key === 'murvo-editor-pack') {
        throw new DOMException('full', 'QuotaExceededError');
      }
      return set.call(this, key, value);
    };
  });
  const crowded = await openEditor('', full);
  await dropPack(crowded);
  assert.match(await status(crowded), /The texture pack \(193 KB\) does not fit in what the browser keeps for this page/);
  await crowded.reload();
  await crowded.waitForFunction(() => window.editor && window.editor.ready, null, { timeout: kDeadlineMs });
  assert.deepEqual(await wallPixel(crowded), generated, 'no pack was kept');
  await full.close();
});
