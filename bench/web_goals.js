// The web page's goals, measured: sizes of what the page loads, the first frame after the
// page's load, the show's pace (paced and unpaced) and how soon a key shows on the canvas, in
// Debian's headless Chromium. Prints one line per figure with its goal, and exits with 1 when
// a figure misses its goal.
//
//   node bench/web_goals.js [build-web]     (after cmake --workflow --preset web)
'use strict';

const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const h = require('../tests/web/harness');

const args = process.argv.slice(2);
const only = args.filter((a) => !a.includes('/')); // sizes, first, pace, key: only these
const site = path.resolve(args.find((a) => a.includes('/')) || path.join(__dirname, '..', 'build-web'), 'site');
const wanted = (name) => only.length === 0 || only.includes(name);
const results = [];

function report(name, value, unit, goal, ok) {
  results.push(ok);
  console.log(`${ok ? 'ok  ' : 'MISS'} ${name.padEnd(44)} ${String(value).padStart(10)} ${unit.padEnd(8)} goal ${goal}`);
}

const kb = (n) => (n / 1024).toFixed(1);
const gz = (file) => zlib.gzipSync(fs.readFileSync(path.join(site, file)), { level: 9 }).length;

// What a first visit loads: the page, its scripts, the program and the examples, then the
// service worker, which keeps a copy of every file of the site (the other program too). Each
// file counts once: the worker's copy comes from the browser's HTTP cache where the server
// lets it.
function sizes() {
  const worker = fs.readFileSync(path.join(site, 'sw.js'), 'utf8');
  const kept = JSON.parse(/const FILES = (\[.*\]);/.exec(worker)[1]).map((f) => f.replace(/\?v=.*$/, ''));
  for (const program of ['tumblemob', 'mobedit']) {
    const wasm = fs.statSync(path.join(site, program + '.wasm')).size;
    report(program + '.wasm', kb(wasm), 'KB', '<= 100 KB', wasm <= 100 * 1024);
    report(program + '.wasm gzipped', kb(gz(program + '.wasm')), 'KB', '<= 40 KB', gz(program + '.wasm') <= 40 * 1024);
    const page = kept.filter((f) => !/\.(wasm|js)$/.test(f) || !/^(mobedit|tumblemob)\./.test(f) || f.startsWith(program + '.'))
      .filter((f) => !/^icon-(192|512)|manifest/.test(f));
    const own = page.reduce((sum, f) => sum + gz(f), 0);
    report('what the ' + program + ' page itself loads, gzipped', kb(own), 'KB', '<= 150 KB', own <= 150 * 1024);
  }
  const all = ['sw.js', ...kept].reduce((sum, f) => sum + gz(f), 0);
  report('everything a first visit loads, with the worker\'s copy', kb(all), 'KB', '<= 150 KB', all <= 150 * 1024);
}

const median = (values) => values.slice().sort((a, b) => a - b)[values.length >> 1];

// The first frame drawn on the canvas after the page's load event: on a first visit (a fresh
// profile: the examples are fetched into the empty folder) and on a later one (the service
// worker's copy, the folder from the browser's storage).
async function firstFrame(server) {
  const times = [[], []];
  const frame = (page) => page.evaluate(() =>
    window.facesFirstFrame - performance.getEntriesByType('navigation')[0].loadEventEnd);
  for (let i = 0; i < 5; i++) {
    const browser = await h.launch();
    const page = await h.openPage(browser, server.url + 'index.html?program=tumblemob');
    await page.waitForFunction(() => window.facesFirstFrame);
    times[0].push(await frame(page));
    await page.waitForFunction(() => navigator.serviceWorker.controller, { polling: 50 });
    await page.goto(server.url + 'index.html?program=tumblemob', { waitUntil: 'load' });
    await page.waitForFunction(() => window.facesFirstFrame);
    times[1].push(await frame(page));
    await browser.close();
  }
  const first = median(times[0]), later = median(times[1]);
  report('first frame after the load, first visit (median of 5)', first.toFixed(1), 'ms', '<= 150 ms', first <= 150);
  report('first frame after the load, later visit (median of 5)', later.toFixed(1), 'ms', '<= 150 ms', later <= 150);
}

async function pace(server, browser) {
  const page = await h.openPage(browser, server.url + 'index.html?program=tumblemob&args=--seed%201');
  await page.bringToFront();
  await h.waitForProgram(page);
  await page.waitForFunction(() => window.facesFrames > 100); // past the first dot scatter
  const a = await page.evaluate(() => [window.facesFrames, performance.now()]);
  await new Promise((r) => setTimeout(r, 5000));
  const b = await page.evaluate(() => [window.facesFrames, performance.now()]);
  const fps = (b[0] - a[0]) / ((b[1] - a[1]) / 1000);
  report('show paced, frames a second (5 s)', fps.toFixed(1), 'fps', '70 +- 2', Math.abs(fps - 70) <= 2);
  await page.close();

  const fast = await h.openPage(browser, server.url + 'index.html?program=tumblemob&args=--speed%20max%20--stats%20--seed%201');
  await fast.bringToFront();
  await h.waitForProgram(fast);
  await new Promise((r) => setTimeout(r, 5000));
  await fast.keyboard.press('KeyQ');
  await fast.waitForFunction(() => /frames per second/.test(document.getElementById('text').innerText));
  const stats = await fast.$eval('#text', (e) => e.innerText);
  const unpaced = +/([0-9.]+) frames per second/.exec(stats)[1];
  report('show unpaced (--speed max --stats)', unpaced.toFixed(0), 'fps', '> 50,000', unpaced > 50000);
  await fast.close();
}

async function keyLatency(server, browser) {
  const page = await h.openPage(browser, server.url + 'index.html?program=mobedit');
  await page.bringToFront();
  await h.waitForProgram(page);
  // Each frame drawn on the canvas (at the browser's animation frames), with a sum of its pixels.
  await page.evaluate(() => {
    window.facesShown = [];
    window.facesOnDraw = (pixels) => {
      let sum = 0;
      for (let i = 0; i < pixels.length; i++) sum = (sum * 31 + pixels[i]) | 0;
      window.facesShown.push([performance.now(), sum]);
    };
    window.facesKeyTimes = [];
    document.getElementById('screen').addEventListener('keydown', () => window.facesKeyTimes.push(performance.now()), true);
  });
  await page.waitForFunction(() => window.facesShown.length > 0);
  const latencies = [];
  for (let i = 0; i < 20; i++) {
    await page.keyboard.press(i % 10 < 5 ? 'ArrowRight' : 'ArrowLeft');
    const latency = await page.waitForFunction(() => {
      const t = window.facesKeyTimes[window.facesKeyTimes.length - 1];
      const shown = window.facesShown;
      let before = null;
      for (const [at, sum] of shown) {
        if (at < t) { before = sum; continue; }
        if (before !== null && sum !== before) return at - t;
      }
      return false;
    }, { timeout: 5000 }).catch(async (e) => {
      console.log(JSON.stringify(await page.evaluate(() => [window.facesKeyTimes.slice(-3), window.facesShown.slice(-6)])));
      throw e;
    });
    latencies.push(await latency.jsonValue());
    if (process.env.DEBUG) console.log(i, latencies[i]);
  }
  const worst = Math.max(...latencies);
  report('a key on the canvas (worst of 20 arrows)', worst.toFixed(1), 'ms', '< 14.3 ms (a frame)', worst < 1000 / 70);
  await page.close();
}

(async () => {
  if (wanted('sizes')) sizes();
  const server = await h.serve(site);
  try {
    if (wanted('first')) await firstFrame(server);
    for (const [name, measure] of [['pace', pace], ['key', keyLatency]]) {
      if (!wanted(name)) continue;
      const browser = await h.launch();
      try {
        await measure(server, browser);
      } finally {
        await browser.close();
      }
    }
  } finally {
    await server.close();
  }
  process.exit(results.every((ok) => ok) ? 0 : 1);
})().catch((e) => { console.error(e); process.exit(1); });
