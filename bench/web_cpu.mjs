// web_cpu.mjs -- the CPU the game's page costs in headless Chromium, beside a plain JavaScript canvas loop
//
//   node bench/web_cpu.mjs [SECONDS]
//
// Serves build-web/web (MURVO_WEB_DIR) with Python's http.server and, one page at a time, each in
// a browser of its own, measures the CPU time of all of that browser's processes over SECONDS
// (default 10) after a settling time: a plain loop that fills a 320 x 240 ImageData every animation
// frame and puts it into a focused canvas, the game's page standing still, and the game's page
// turning all the time (the picture changes every frame), the game's canvas focused as a player
// has it. Both pages show the picture four times enlarged (the benchmark checks it). Prints each
// figure as a share of one core with the frames shown a second, and the ratios of the game's page
// to the loop; then the time from the page's start to its first frame (the example level), in a
// fresh browser (cold) and on a reload (warm), the median of kFirstFrameRuns. It runs on request
// only, never as part of the tests.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { chromium } from 'playwright-core';
import { startWebServer } from '../tests/e2e/web_server.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const webDir = path.resolve(process.env.MURVO_WEB_DIR || path.join(here, '..', 'build-web', 'web'));
const chromiumPath = process.env.MURVO_CHROMIUM || '/usr/bin/chromium';
const seconds = Number(process.argv[2] || 10);
const kSettleMs = 3000;
const kClockTicksPerSecond = 100;
const kShownWidth = 1280;
const kFirstFrameRuns = 5;

const loopPage = `<!doctype html><html><body style="margin:0;background:#000">
<canvas id="c" width="320" height="240" tabindex="0"
        style="width:1280px;height:960px;image-rendering:pixelated;outline:none"></canvas>
<script>
window.shownFrames = () => frame;
document.getElementById('c').focus();
const context = document.getElementById('c').getContext('2d');
const image = context.createImageData(320, 240);
const pixels = new Uint32Array(image.data.buffer);
let frame = 0;
function draw() {
  for (let i = 0; i < pixels.length; ++i) {
    pixels[i] = 0xFF000000 | ((i + frame) * 2654435761 >>> 8);
  }
  context.putImageData(image, 0, 0);
  ++frame;
  requestAnimationFrame(draw);
}
requestAnimationFrame(draw);
</script></body></html>`;

// User plus system time, in clock ticks, of `root` and every process below it.
function treeTicks(root) {
  const parents = new Map();
  const ticks = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) {
      continue;
    }
    let stat;
    try {
      stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
    } catch {
      continue;
    }
    // The command name may hold blanks; the fields after it are fixed.
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    parents.set(Number(entry), Number(fields[1]));
    ticks.set(Number(entry), Number(fields[11]) + Number(fields[12]));
  }
  let total = 0;
  for (const [pid, own] of ticks) {
    for (let at = pid; at > 1; at = parents.get(at) ?? 0) {
      if (at === root) {
        total += own;
        break;
      }
    }
  }
  return total;
}

// The share of one core that a fresh browser showing `open`'s page uses, and the frames it shows
// a second (`shownFrames()` in the page counts them).
async function measure(open) {
  const server = await chromium.launchServer({ executablePath: chromiumPath });
  const browser = await chromium.connect(server.wsEndpoint());
  try {
    // Room for the game's picture at four times beside its controls, as for the loop's.
    const page = await browser.newPage({ viewport: { width: 1700, height: 1000 } });
    await open(page);
    const shownWidth = await page.evaluate(() => document.querySelector('canvas').getBoundingClientRect().width);
    if (shownWidth !== kShownWidth) {
      throw new Error(`the picture is shown ${shownWidth} wide, not ${kShownWidth}`);
    }
    await page.waitForTimeout(kSettleMs);
    const pid = server.process().pid;
    const before = treeTicks(pid);
    const framesBefore = await page.evaluate(() => window.shownFrames());
    const started = process.hrtime.bigint();
    await page.waitForTimeout(seconds * 1000);
    const framesAfter = await page.evaluate(() => window.shownFrames());
    const elapsed = Number(process.hrtime.bigint() - started) / 1e9;
    return { cpu: (treeTicks(pid) - before) / kClockTicksPerSecond / elapsed,
      fps: (framesAfter - framesBefore) / elapsed };
  } finally {
    await browser.close();
    await server.close();
  }
}

async function openGame(page, origin) {
  await page.goto(`${origin}/index.html`);
  await page.waitForFunction(() => window.murvo.engine && window.murvo.engine.presentedFrames > 0);
  await page.evaluate(() => {
    window.shownFrames = () => window.murvo.engine.presentedFrames;
  });
  // Clicking takes the mouse, which the picture's turning does not need; the focus is what a
  // player's picture has.
  await page.focus('#canvas');
}

// The page keeps the time of its first picture.
function keepFirstFrameTime() {
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    window.firstFrameMs ??= performance.now();
    return put.apply(this, args);
  };
}

function median(values) {
  return [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
}

// Milliseconds from the start of the page to its first frame: cold in a fresh browser, then warm
// on a reload.
async function firstFrameTimes(origin) {
  const cold = [];
  const warm = [];
  for (let run = 0; run < kFirstFrameRuns; ++run) {
    const browser = await chromium.launch({ executablePath: chromiumPath });
    try {
      const page = await browser.newPage({ viewport: { width: 1700, height: 1000 } });
      await page.addInitScript(keepFirstFrameTime);
      for (const times of [cold, warm]) {
        await (times === cold ? page.goto(`${origin}/index.html`) : page.reload());
        await page.waitForFunction(() => window.firstFrameMs !== undefined);
        times.push(await page.evaluate(() => window.firstFrameMs));
      }
    } finally {
      await browser.close();
    }
  }
  return { cold: median(cold), warm: median(warm) };
}

const { server, origin } = await startWebServer(webDir, { logErrors: false });
try {
  const loop = await measure(async page => {
    await page.route(`${origin}/loop.html`, route => route.fulfill({ contentType: 'text/html', body: loopPage }));
    await page.goto(`${origin}/loop.html`);
  });
  const still = await measure(page => openGame(page, origin));
  const turning = await measure(async page => {
    await openGame(page, origin);
    await page.keyboard.down('ArrowRight');
  });
  const figure = ({ cpu, fps }) => `${(cpu * 100).toFixed(1)} % of a core, ${fps.toFixed(1)} frames a second`;
  console.log(`plain canvas loop:       ${figure(loop)}`);
  console.log(`game's page, still:      ${figure(still)}`);
  console.log(`game's page, turning:    ${figure(turning)}`);
  console.log(`ratio still / loop:      ${(still.cpu / loop.cpu).toFixed(2)}`);
  console.log(`ratio turning / loop:    ${(turning.cpu / loop.cpu).toFixed(2)}`);
  const first = await firstFrameTimes(origin);
  console.log(`first frame:             ${first.cold.toFixed(0)} ms cold, ${first.warm.toFixed(0)} ms warm`);
} finally {
  server.kill();
}
