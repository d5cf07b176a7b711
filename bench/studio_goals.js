// The studio's goals, measured in Debian's headless Chromium: how soon the show's frame,
// started again by Watch this face, draws the editor's face (its new faces loaded and compiled,
// its dot scatter drawn at the PC's pace), and the show's pace while the editor paints beside
// it. Prints one line per figure with its goal, and exits with 1 when a figure misses its goal.
//
//   node bench/studio_goals.js [build-web]     (after cmake --workflow --preset web)
'use strict';

const path = require('path');
const h = require('../tests/web/harness');

const args = process.argv.slice(2);
const site = path.resolve(args[0] || path.join(__dirname, '..', 'build-web'), 'site');
const results = [];

function report(name, value, unit, goal, ok) {
  results.push(ok);
  console.log(`${ok ? 'ok  ' : 'MISS'} ${name.padEnd(52)} ${String(value).padStart(10)} ${
    unit.padEnd(6)} goal ${goal}`);
}

const median = (values) => values.slice().sort((a, b) => a - b)[values.length >> 1];
const kRestarts = 7;

// Keys that paint six cells of slot 0 in six colours, so that no field of dots can pass for
// the face.
const kPaint = [];
for (let i = 0; i < 6; i++)
  kPaint.push('CapsLock', 'ArrowDown', 'CapsLock', 'Space', 'ArrowRight', 'ArrowDown');

async function running(page) {
  await page.waitForFunction(() => {
    const frame = (id) => document.getElementById(id).contentWindow;
    const started = (w) => w && w.facesModule && w.facesModule() && w.facesFrames > 2;
    return started(frame('editorpane')) && started(frame('showpane'));
  }, { timeout: 30000, polling: 50 });
}

// From Watch to the first frame of the show's frame that holds the face (its opaque pixels,
// anywhere on the screen), on the page's clock; the new frame's screen is watched from the
// moment its window exists.
async function restart(page) {
  return page.evaluate(() => new Promise((resolve) => {
                         const show = document.getElementById('showpane');
                         show.contentWindow.facesOld =
                           true; // the window stays the frame's; its properties go with its page
                         const current =
                           document.getElementById('editorpane').contentWindow.facesCurrentFace();
                         const opaque = [];
                         for (let r = 0; r < current.height; r++)
                           for (let c = 0; c < current.width; c++)
                             if (current.face[r * current.width + c])
                               opaque.push([r * 320 + c, current.face[r * current.width + c]]);
                         const span = (current.height - 1) * 320 + current.width;
                         const holds = (pixels) => {
                           for (let base = 0; base + span <= 64000; base++) {
                             let match = true;
                             for (const [at, colour] of opaque)
                               if (pixels[base + at] !== colour) {
                                 match = false;
                                 break;
                               }
                             if (match) return true;
                           }
                           return false;
                         };
                         const start = performance.now();
                         const look = setInterval(() => {
                           const w = show.contentWindow;
                           if (w.facesOld || !w.facesPane) return;
                           clearInterval(look);
                           w.facesOnDraw = (pixels) => {
                             if (!holds(pixels)) return;
                             w.facesOnDraw = null;
                             resolve(performance.now() - start);
                           };
                         }, 1);
                         window.facesStudio.watch();
                       }));
}

async function restarts(server, browser) {
  const page = await h.openPage(browser, server.url + 'index.html?program=studio');
  await page.bringToFront();
  await running(page);
  for (const key of kPaint) await page.keyboard.press(key);
  const times = [];
  for (let i = 0; i < kRestarts; i++) times.push(await restart(page));
  const typical = median(times), worst = Math.max(...times);
  report(`show started again to the face drawn (median of ${kRestarts})`, typical.toFixed(0), 'ms',
         '<= 1200 ms', typical <= 1200);
  report(`show started again to the face drawn (worst of ${kRestarts})`, worst.toFixed(0), 'ms',
         '<= 1200 ms', worst <= 1200);
  await page.close();
}

// The show's frames a second over five seconds while the editor paints a cell and moves on at
// every key, as fast as the keys come.
async function pace(server, browser) {
  const page = await h.openPage(browser, server.url + 'index.html?program=studio&args=--seed%201');
  await page.bringToFront();
  await running(page);
  const frames = () => page.evaluate(
    () => [document.getElementById('showpane').contentWindow.facesFrames, performance.now()]);
  await page.waitForFunction(() =>
                               document.getElementById('showpane').contentWindow.facesFrames > 100);
  await page.keyboard.press('CapsLock');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('CapsLock');
  const a = await frames();
  let keys = 0;
  while ((await frames())[1] - a[1] < 5000) {
    await page.keyboard.press(keys % 2 ? 'ArrowRight' : 'Space');
    keys++;
  }
  const b = await frames();
  const fps = (b[0] - a[0]) / ((b[1] - a[1]) / 1000);
  report(`show paced while the editor paints (${keys} keys, 5 s)`, fps.toFixed(1), 'fps', '70 +- 2',
         Math.abs(fps - 70) <= 2);
  await page.close();
}

(async () => {
  const server = await h.serve(site);
  try {
    for (const measure of [restarts, pace]) {
      const browser = await h.launch();
      try {
        await measure(server, browser);
      } finally { await browser.close(); }
    }
  } finally { await server.close(); }
  process.exit(results.every((ok) => ok) ? 0 : 1);
})()
  .catch((e) => {
    console.error(e);
    process.exit(1);
  });
