// level_code.test.mjs -- the editor's level module in Node: it reads, refuses and writes levels
// exactly as the native murvo-level does
//
// Environment: MURVO_WEB_DIR (the built pages, build-web/web), MURVO_LEVEL (a native murvo-level),
// MURVO_E2E_WORK (a scratch folder).
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { before, test } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const fixtures = path.join(here, '..', 'data', 'tiled');
const webDir = path.resolve(process.env.MURVO_WEB_DIR);
const murvoLevel = path.resolve(process.env.MURVO_LEVEL);
const work = fs.mkdtempSync(path.join(process.env.MURVO_E2E_WORK || os.tmpdir(), 'level-code-'));

let code;

before(async () => {
  const { LevelCode } = await import(pathToFileURL(path.join(webDir, 'level_code.js')));
  code = await LevelCode.load({ wasmBinary: fs.readFileSync(path.join(webDir, 'murvo_levels.wasm')) });
  await code.loadTiled({ wasmBinary: fs.readFileSync(path.join(webDir, 'murvo_tiled_reader.wasm')) });
});

// murvo-level run in the scratch folder: its exit code, output and error lines.
function tool(...args) {
  const run = spawnSync(murvoLevel, args, { cwd: work });
  return { status: run.status, stdout: run.stdout.toString(), stderr: run.stderr.toString().trim() };
}

function scratch(name, bytes) {
  fs.writeFileSync(path.join(work, name), bytes);
  return new Uint8Array(Buffer.from(bytes));
}

const kRoomText = fs.readFileSync(path.join(fixtures, 'room.txt'));

// room.txt with goals: an item and a key, an exit, a lock, a name, a par time and the next level.
const kGoalsText = Buffer.from(kRoomText.toString()
  .replace('sprite 6.5 3.5 texture 8', 'sprite 6.5 3.5 texture 8 item')
  .replace('sprite 8.5 5.5 texture 9 scale 1.5', 'sprite 8.5 5.5 texture 9 scale 1.5 key gold')
  .replace('grid\n', 'exit 10 8\nlock 5 2 gold\nname The Room #2\npar 45\nnext room2.dat\ngrid\n'));

test('a text level made again from what the module read is what murvo-level build writes', () => {
  for (const [name, text] of [['room.txt', kRoomText], ['goals.txt', kGoalsText]]) {
    const opened = code.open(name, scratch(name, text));
    assert.ok(opened.ok, opened.error);
    assert.equal(tool('build', name, '-o', 'room.dat').status, 0, name);
    const made = code.make(opened.level);
    assert.ok(made.loads, name);
    assert.deepEqual(made.bytes, new Uint8Array(fs.readFileSync(path.join(work, 'room.dat'))), name);
    // The text the module writes builds to the same bytes again.
    scratch('made.txt', made.text);
    assert.equal(tool('build', 'made.txt', '-o', 'made.dat').status, 0, name);
    assert.deepEqual(made.bytes, new Uint8Array(fs.readFileSync(path.join(work, 'made.dat'))), name);
  }
});

test('a level\'s goals are fields of the level the module reads', () => {
  const { level } = code.open('goals.txt', scratch('goals.txt', kGoalsText));
  assert.deepEqual(level.sprites.map(sprite => sprite.kind), [1, 2, 0]);
  assert.deepEqual([level.marks[10 + 8 * 32], level.marks[5 + 2 * 32]], [1, 2]);
  assert.equal(level.marks.filter(mark => mark !== 0).length, 2);
  assert.deepEqual([level.name, level.par, level.next], ['The Room #2', 45, 'room2.dat']);
});

test('a level record with a field the game cannot hold makes no level', () => {
  const { level } = code.open('room.txt', scratch('room.txt', kRoomText));
  const cases = {
    'no grid': { ...level, grid: undefined },
    'a grid too short': { ...level, grid: level.grid.slice(1) },
    'a cell code past 255': { ...level, grid: [256, ...level.grid.slice(1)] },
    'a start off the grid': { ...level, startX: 32 },
    'a sprite without a whole position': { ...level, sprites: [{ x: 0.5, y: 0, texture: 0, scale: 0 }] },
    'a 33rd sprite': { ...level, sprites: new Array(33).fill({ x: 0, y: 0, texture: 0, scale: 0 }) },
    'a mark past 255': { ...level, marks: [256, ...level.marks.slice(1)] },
    'a name that is no text': { ...level, name: 7 },
    'a cell code below 0': { ...level, grid: [-1, ...level.grid.slice(1)] },
    'a colour past 32 bits': { ...level, ceiling: 2 ** 32 },
    'a colour past 64 bits': { ...level, floor: 1e20 },
    'a sound of no such name': { ...level, sounds: { thunder: 'noise 260 520 600 120 50' } },
  };
  for (const [what, record] of Object.entries(cases)) {
    const made = code.make(record);
    assert.deepEqual([made.loads, made.rejection, made.bytes.length],
      [false, 'the editor\'s level is not a level record', 0], what);
  }
  const long = code.make({ ...level, name: 'N'.repeat(40) });
  assert.equal(long.loads, false, 'a name past its 31 characters');
  assert.match(long.rejection, /^map\.dat: rejected at offset \d+: /);
});

test('Tiled maps open as murvo-level import reads them, tilesets beside them', () => {
  const tilesets = new Map(['walls.tsx', 'stones.tsx', 'walls.tsj', 'stones.tsj'].map(
    name => [name, fs.readFileSync(path.join(fixtures, name))]));
  for (const map of ['room-external.tmx', 'room-zlib.tmx', 'room-gzip.tmj', 'room-external.tmj']) {
    const opened = code.open(map, fs.readFileSync(path.join(fixtures, map)), tilesets);
    assert.ok(opened.ok, `${map}: ${opened.error}`);
    const imported = path.join(work, `${map}.dat`);
    assert.equal(tool('import', path.join(fixtures, map), '-o', imported).status, 0);
    assert.deepEqual(code.make(opened.level).bytes, new Uint8Array(fs.readFileSync(imported)), map);
  }
});

test('a Tiled map opens with the warning lines murvo-level import prints for it', () => {
  const companions = new Map(['walls.tsx', 'stones.tsx', 'things.tsx', 'walls.tsj', 'stones.tsj', 'things.tsj',
    'start.tx', 'start.tj', 'room.tiled-project'].map(name => [name, fs.readFileSync(path.join(fixtures, name))]));
  for (const map of ['room-modern.tmx', 'room-modern.tmj', 'room-external.tmx']) {
    const opened = code.open(map, fs.readFileSync(path.join(fixtures, map)), companions);
    assert.ok(opened.ok, `${map}: ${opened.error}`);
    fs.copyFileSync(path.join(fixtures, map), path.join(work, map));
    for (const [name, bytes] of companions) {
      fs.writeFileSync(path.join(work, name), bytes);
    }
    const run = tool('import', map, '-o', 'notes.dat');
    assert.equal(run.status, 0, map);
    assert.deepEqual(opened.notes, run.stderr === '' ? [] : run.stderr.split('\n'), map);
  }
});

test('a version 1 level opens with its sprites where the game shows them', () => {
  scratch('fixed.txt', kRoomText.toString().replace('\n', '\nfile-version 1\n'));
  assert.equal(tool('build', 'fixed.txt', '-o', 'fixed.dat').status, 0);
  const fixed = code.open('fixed.dat', new Uint8Array(fs.readFileSync(path.join(work, 'fixed.dat'))));
  assert.ok(fixed.ok, fixed.error);
  const whole = code.open('room.txt', scratch('room.txt', kRoomText));
  assert.equal(fixed.level.sprites[0].x, 6.5 * 64);
  assert.deepEqual(fixed.level.sprites, whole.level.sprites);
});

test('a file is read by the kind its name says, in any case of letters', () => {
  const tilesets = new Map(['walls.tsx', 'stones.tsx'].map(name => [name, fs.readFileSync(path.join(fixtures, name))]));
  const cases = [
    ['ROOM.TXT', kRoomText, 'room.txt'],
    ['Room-External.TMX', fs.readFileSync(path.join(fixtures, 'room-external.tmx')), 'room-external.tmx'],
  ];
  for (const [name, bytes, same] of cases) {
    const opened = code.open(name, bytes, tilesets);
    assert.ok(opened.ok, `${name}: ${opened.error}`);
    assert.deepEqual(opened.level, code.open(same, bytes, tilesets).level, name);
  }
});

test('a file the tool refuses is refused with the tool\'s own line', () => {
  const broken = {
    'cut.txt': 'murvo-level 1\nstart 1 1 east\ngrid\n###\n#.#\n',
    'wall-start.txt': 'murvo-level 1\nstart 0 0 east\ngrid\n###\n#.#\n###\nend\n',
    'bad.tmx': '<map orientation="orthogonal">\n  <layer name="a">\n</map>\n',
    'bad.tmj': '{"orientation":\n  "orthogonal",,}',
    'short.dat': 'MRVO\x02\x00',
  };
  for (const [name, text] of Object.entries(broken)) {
    const opened = code.open(name, scratch(name, text));
    assert.equal(opened.ok, false, name);
    const command = name.endsWith('.txt') ? 'build' : name.endsWith('.dat') ? 'dump' : 'import';
    const run = command === 'dump' ? tool('dump', name) : tool(command, name, '-o', 'out.dat');
    assert.equal(run.status, 1, name);
    assert.equal(opened.error, run.stderr, name);
  }
});

test('zstd tile data is refused in one line that says why', () => {
  const opened = code.open('room-zstd.tmx', fs.readFileSync(path.join(fixtures, 'room-zstd.tmx')),
    new Map([['walls.tsx', fs.readFileSync(path.join(fixtures, 'walls.tsx'))]]));
  assert.equal(opened.ok, false);
  assert.match(opened.error, /^murvo-level: room-zstd\.tmx: layer 'walls': .*cannot read zstd/);
});

test('a made level carries the check lines of murvo-level check, or its rejection', () => {
  const opened = code.open('room.txt', new Uint8Array(kRoomText));
  const level = structuredClone(opened.level);
  level.grid[2 + 1 * 32] = 1;                     // walls cut off the corner cell (1, 1)
  level.grid[1 + 2 * 32] = 1;
  level.sprites.push({ x: 0 * 64 + 32, y: 0 * 64 + 32, texture: 3, scale: 0 });  // in a wall
  const made = code.make(level);
  fs.writeFileSync(path.join(work, 'map.dat'), made.bytes);
  const check = tool('check', 'map.dat');
  assert.equal(check.status, 0);
  const lines = check.stdout.trim().split('\n');
  assert.deepEqual(made.warnings, lines.filter(line => line.startsWith('map.dat: warning: ')));
  assert.ok(made.warnings.some(line => line.includes('cannot reach the 1 open cell around (1, 1)')));
  assert.deepEqual(made.summary.map(line => `  ${line}`), lines.filter(line => line.startsWith('  ')));

  level.startX = 0;
  const rejected = code.make(level);
  fs.writeFileSync(path.join(work, 'map.dat'), rejected.bytes);
  assert.equal(rejected.loads, false);
  assert.equal(rejected.text, undefined);
  assert.equal(rejected.rejection, tool('check', 'map.dat').stdout.trim());
});

test('textures are the generated ones, and a pack goes over them', () => {
  const generated = code.textures();
  assert.equal(generated.length, 16);
  assert.ok(generated[1].some(texel => texel !== 0), 'slot 1 is generated');
  assert.ok(generated[12].every(texel => texel === 0), 'slot 12 stays black');
  const pack = new Uint8Array(8 + 65536);
  pack.set([0x4d, 0x55, 0x54, 0x58, 1, 0, 1, 0]);   // "MUTX", version 1, one slot
  new DataView(pack.buffer).setUint32(8, 0x00123456, true);
  const packed = code.textures(pack);
  assert.equal(packed[0][0], 0x00123456);
  assert.deepEqual(packed[1], generated[1]);
});

test('what the game does with a pack is said as murvo-pack check says it', () => {
  const murvoPack = path.join(path.dirname(murvoLevel), 'murvo-pack');
  const header = [0x4d, 0x55, 0x54, 0x58, 1, 0, 3, 0];   // "MUTX", version 1, three slots
  const cases = {
    'whole.bin': { bytes: [...header, ...new Array(3 * 65536).fill(7)], takes: true },
    'cut.bin': { bytes: [...header, ...new Array(65536 + 100).fill(7)], takes: true },
    'magic.bin': { bytes: [0x4d, 0x52, 0x56, 0x4f, 1, 0, 3, 0], takes: false },
    'version.bin': { bytes: [0x4d, 0x55, 0x54, 0x58, 2, 0, 3, 0], takes: false },
    'short.bin': { bytes: [0x4d, 0x55], takes: false },
  };
  for (const [name, { bytes, takes }] of Object.entries(cases)) {
    const described = code.describePack(name, scratch(name, new Uint8Array(bytes)));
    const run = spawnSync(murvoPack, ['check', name], { cwd: work });
    const said = run.status === 0 ? run.stdout.toString().split('\n')[0]
      : run.stderr.toString().trim().replace(/^murvo-pack: /, '');
    assert.deepEqual(described, { takes, line: said }, name);
  }
});

test("a level's own sounds open by name and are made again as murvo-level builds them", () => {
  const text = kRoomText.toString().replace('floor #403020\n',
    'floor #403020\nsound door-open noise 260 520 600 120 50\nsound music triangle 110 110 1000 500 20\n');
  const opened = code.open('sounds.txt', scratch('sounds.txt', text));
  assert.ok(opened.ok, opened.error);
  assert.deepEqual(opened.level.sounds,
    { 'door-open': 'noise 260 520 600 120 50', music: 'triangle 110 110 1000 500 20' });
  assert.equal(tool('build', 'sounds.txt', '-o', 'sounds.dat').status, 0);
  assert.deepEqual(code.make(opened.level).bytes, new Uint8Array(fs.readFileSync(path.join(work, 'sounds.dat'))));
  assert.equal(code.checkSound('noise 260 520 600 120 50'), null);
  assert.equal(code.checkSound('noise 260 520 600 700 50'), "attack '700' is not a whole number 0-600 (up to the length)");
  assert.equal(code.makeSound('door-open', 'square 440 440 100 0 50').samples.length, 100 * 48);
  assert.ok(code.makeSound('bump', '').samples.some(sample => sample !== 0), "the game's own bump");
  assert.ok(code.soundNames().includes('music'));
});
