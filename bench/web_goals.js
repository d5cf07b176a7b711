// The web page's goals, measured: sizes of what the page loads, then in each of the three
// engines (Debian's headless Chromium; Firefox ESR and WebKitGTK's MiniBrowser headed on an X
// server of its own, as the page tests run them) the first frame after the page's load, the
// show's pace (paced and unpaced) and how soon a key shows on the canvas, side by side. Prints
// one line per figure with its goal, and exits with 1 when a figure misses its goal.
//
//   node bench/web_goals.js [build-web] [sizes first pace key] [chromium firefox webkit]
//   (after cmake --workflow --preset web)
'use strict';

const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const h = require('../tests/web/harness');
const e = require('../tests/web/engines');

const kEngines = ['chromium', 'firefox', 'webkit'];
const args = process.argv.slice(2);
const only = args.filter((a) => !a.includes('/') &&
                                !kEngines.includes(a)); // sizes, first, pace, key: only these
const engines = args.filter((a) => kEngines.includes(a)).length
                  ? args.filter((a) => kEngines.includes(a))
                  : kEngines;
const site = path.resolve(
  args.find((a) => a.includes('/')) || path.join(__dirname, '..', 'build-web'), 'site');
const wanted = (name) => only.length === 0 || only.includes(name);
const results = [];

function report(name, value, unit, goal, ok) {
  results.push(ok);
  console.log(`${ok ? 'ok  ' : 'MISS'} ${name.padEnd(44)} ${String(value).padStart(10)} ${
    unit.padEnd(8)} goal ${goal}`);
}

// The engines' figures, printed side by side at the end: name -> {unit, goal, engine: [value, ok]}.
const table = new Map();
function measured(engine, name, value, unit, goal, ok) {
  results.push(ok);
  if (!table.has(name)) table.set(name, { unit, goal, by: {} });
  table.get(name).by[engine] = [value, ok];
  console.log(`  ${engine}: ${name}: ${value} ${unit}${ok ? '' : ' (MISS)'}`);
}
function printTable() {
  console.log('\n' +
              'figure'.padEnd(56) + engines.map((n) => n.padStart(12)).join('') + '  unit    goal');
  for (const [name, row] of table) {
    const cells = engines.map((n) => {
      const v = row.by[n];
      return (v ? (v[1] ? '' : '!') + v[0] : '-').padStart(12);
    });
    console.log(name.padEnd(56) + cells.join('') + '  ' + row.unit.padEnd(8) + row.goal);
  }
  console.log('(! marks a figure that misses its goal)');
}

const kb = (n) => (n / 1024).toFixed(1);
const gz = (file) => zlib.gzipSync(fs.readFileSync(path.join(site, file)), { level: 9 }).length;

// What a first visit loads: the page, its scripts, the program and the examples, then the
// service worker, which keeps a copy of every file of the site (the other program too). Each
// file counts once: the worker's copy comes from the browser's HTTP cache where the server
// lets it.
function sizes() {
  const worker = fs.readFileSync(path.join(site, 'sw.js'), 'utf8');
  const kept =
    JSON.parse(/const FILES = (\[.*\]);/.exec(worker)[1]).map((f) => f.replace(/\?v=.*$/, ''));
  for (const program of ['tumblemob', 'mobedit']) {
    const wasm = fs.statSync(path.join(site, program + '.wasm')).size;
    report(program + '.wasm', kb(wasm), 'KB', '<= 100 KB', wasm <= 100 * 1024);
    report(program + '.wasm gzipped', kb(gz(program + '.wasm')), 'KB', '<= 40 KB',
           gz(program + '.wasm') <= 40 * 1024);
    const page = kept
                   .filter((f) => !/\.(wasm|js)$/.test(f) || !/^(mobedit|tumblemob)\./.test(f) ||
                                  f.startsWith(program + '.'))
                   .filter((f) => !/^icon-(192|512)|manifest/.test(f));
    const own = page.reduce((sum, f) => sum + gz(f), 0);
    report('what the ' + program + ' page itself loads, gzipped', kb(own), 'KB', '<= 150 KB',
           own <= 150 * 1024);
  }
  const all = ['sw.js', ...kept].reduce((sum, f) => sum + gz(f), 0);
  report('everything a first visit loads, with the worker\'s copy', kb(all), 'KB', '<= 150 KB',
         all <= 150 * 1024);
}

const median = (values) => values.slice().sort((a, b) => a - b)[values.length >> 1];

// X for the headed engines, started when one is first needed.
let x = null;
async function session(engine) {
  if (engine !== 'chromium' && !x) x = await e.startX();
  const s = await e.open({ engine, display: engine === 'chromium' ? null : x.display });
  await s.size(1366, 768, 1);
  return s;
}

// The first frame drawn on the canvas after the page's load event: on a first visit (a fresh
// profile: the examples are fetched into the empty folder) and on a later one (the service
// worker's copy, the folder from the browser's storage).
async function firstFrame(server, engine) {
  const times = [[], []];
  const frame = (s) => s.evaluate(() => window.facesFirstFrame -
                                        performance.getEntriesByType('navigation')[0].loadEventEnd);
  for (let i = 0; i < 5; i++) {
    const s = await session(engine);
    try {
      await s.goto(server.url + 'index.html?program=tumblemob');
      await s.waitFor(() => window.facesFirstFrame);
      times[0].push(await frame(s));
      s.timeout = 10000;
      const controlled =
        await s.waitFor(() => !!navigator.serviceWorker && !!navigator.serviceWorker.controller)
          .catch(() => false);
      if (!controlled) continue;
      await s.goto(server.url + 'index.html?program=tumblemob');
      await s.waitFor(() => window.facesFirstFrame);
      times[1].push(await frame(s));
    } finally { await s.close(); }
  }
  const first = median(times[0]);
  measured(engine, 'first frame after the load, first visit (median of 5)', first.toFixed(1), 'ms',
           '<= 150 ms', first <= 150);
  if (times[1].length) {
    const later = median(times[1]);
    measured(engine, 'first frame after the load, later visit (median)', later.toFixed(1), 'ms',
             '<= 150 ms', later <= 150);
  } else {
    console.log('  ' + engine + ': no service worker took the page: no later visit to measure');
  }
}

async function pace(server, engine) {
  let s = await session(engine);
  try {
    await s.goto(server.url + 'index.html?program=tumblemob&args=--seed%201');
    await s.waitFor(() => window.facesFrames > 100); // past the first dot scatter
    const a = await s.evaluate(() => [window.facesFrames, performance.now()]);
    await e.sleep(5000);
    const b = await s.evaluate(() => [window.facesFrames, performance.now()]);
    const fps = (b[0] - a[0]) / ((b[1] - a[1]) / 1000);
    measured(engine, 'show paced, frames a second (5 s)', fps.toFixed(1), 'fps', '70 +- 2',
             Math.abs(fps - 70) <= 2);
  } finally { await s.close(); }
  s = await session(engine);
  try {
    await s.goto(server.url +
                 'index.html?program=tumblemob&args=--speed%20max%20--stats%20--seed%201');
    await s.waitFor(() => window.facesFrames > 2);
    await e.sleep(5000);
    await s.press('q');
    const stats =
      await s.waitFor(() => /frames per second/.test(document.getElementById('text').innerText) &&
                            document.getElementById('text').innerText);
    const unpaced = +/([0-9.]+) frames per second/.exec(stats)[1];
    measured(engine, 'show unpaced (--speed max --stats)', unpaced.toFixed(0), 'fps', '> 50,000',
             unpaced > 50000);
  } finally { await s.close(); }
}

async function keyLatency(server, engine) {
  const s = await session(engine);
  try {
    await s.goto(server.url + 'index.html?program=mobedit');
    await s.waitFor(() => window.facesFrames > 2);
    // Each frame drawn on the canvas (at the browser's animation frames), with a sum of its pixels.
    await s.evaluate(() => {
      window.facesShown = [];
      window.facesOnDraw = (pixels) => {
        let sum = 0;
        for (let i = 0; i < pixels.length; i++) sum = (sum * 31 + pixels[i]) | 0;
        window.facesShown.push([performance.now(), sum]);
      };
      window.facesKeyTimes = [];
      document.getElementById('screen').addEventListener(
        'keydown', () => window.facesKeyTimes.push(performance.now()), true);
    });
    await s.waitFor(() => window.facesShown.length > 0);
    const latencies = [];
    for (let i = 0; i < 20; i++) {
      await s.press(i % 10 < 5 ? 'ArrowRight' : 'ArrowLeft');
      const [latency] = await s.waitFor((n) => {
        if (window.facesKeyTimes.length < n) return false;
        const t = window.facesKeyTimes[n - 1];
        let before = null;
        for (const [at, sum] of window.facesShown) {
          if (at < t) {
            before = sum;
            continue;
          }
          if (before !== null && sum !== before) return [at - t];
        }
        return false;
      }, i + 1);
      latencies.push(latency);
    }
    const worst = Math.max(...latencies);
    measured(engine, 'a key on the canvas (worst of 20 arrows)', worst.toFixed(1), 'ms',
             '< 14.3 ms (a frame)', worst < 1000 / 70);
  } finally { await s.close(); }
}

(async () => {
  if (wanted('sizes')) sizes();
  const server = await h.serve(site);
  try {
    for (const engine of engines)
      for (const [name, measure] of [['first', firstFrame], ['pace', pace], ['key', keyLatency]])
        if (wanted(name)) await measure(server, engine);
  } finally {
    await server.close();
    if (x) x.stop();
  }
  printTable();
  process.exit(results.every((ok) => ok) ? 0 : 1);
})()
  .catch((err) => {
    console.error(err);
    process.exit(1);
  });
