// What the browser tests share: a static server for the site folder on the loopback address,
// Debian's Chromium started headless through puppeteer-core (never a downloaded browser), and
// helpers that read the page's canvas and wait for conditions, never for a time.
'use strict';

const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const kChromium = process.env.CHROMIUM || '/usr/bin/chromium';
const kFirefox = process.env.FIREFOX || '/usr/bin/firefox-esr';

const kTypes = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.css': 'text/css',
  '.txt': 'text/plain',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// Serves folder on 127.0.0.1 at a free port, and extra files {path: text} beside it or in the
// place of its own (looked up at each request, so a test may change them; a function in the
// place of the text answers the request itself: (request, response)); resolves to {url,
// close, requests}. The server alone does not keep node running, so that a test that fails
// before it closes the server (a browser that does not start) ends at once, not at ctest's
// timeout; a browser it serves does.
function serve(folder, extra) {
  const requests = [];
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://localhost');
    requests.push(url.pathname);
    if (extra && typeof extra[url.pathname] === 'function') {
      extra[url.pathname](request, response);
      return;
    }
    if (extra && extra[url.pathname] !== undefined) {
      response.writeHead(200,
                         { 'Content-Type': kTypes[path.extname(url.pathname)] || 'text/plain' });
      response.end(extra[url.pathname]);
      return;
    }
    let file = path.join(folder, decodeURIComponent(url.pathname));
    if (!file.startsWith(folder)) {
      response.writeHead(403);
      response.end();
      return;
    }
    if (file.endsWith('/')) file += 'index.html';
    fs.readFile(file, (error, data) => {
      if (error) {
        response.writeHead(404);
        response.end('not found');
        return;
      }
      response.writeHead(
        200, { 'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream' });
      response.end(data);
    });
  });
  server.unref();
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve({
                                    url: 'http://127.0.0.1:' + server.address().port + '/',
                                    requests,
                                    close: () => new Promise((done) => {
                                      server.close(done);
                                      server.closeAllConnections();
                                    }),
                                  }));
  });
}

// A browser with a fresh profile of its own; pass the same userDataDir again to reopen a
// profile (for persistence across a restart).
async function launch(userDataDir) {
  const args = [
    '--headless=new', '--disable-gpu', '--no-first-run', '--no-default-browser-check',
    '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
    '--disable-backgrounding-occluded-windows'
  ];
  // Chromium's sandbox cannot start as root; as anyone else it stays on.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const dir = userDataDir || fs.mkdtempSync(path.join(os.tmpdir(), 'faces-web-profile-'));
  // FACES_ENGINE=firefox: the same tests in Firefox ESR through WebDriver BiDi, headed on an X
  // server of this run's own, which sends the keys WebDriver cannot (the locks: xKey).
  const firefox = process.env.FACES_ENGINE === 'firefox';
  if (!enginePrinted) console.log('# engine: ' + (firefox ? 'firefox' : 'chromium'));
  enginePrinted = true;
  if (firefox && !xServer) xServer = await require('./engines').startX();
  const browser = await puppeteer.launch(firefox ? {
    browser: 'firefox',
    executablePath: kFirefox,
    headless: false,
    userDataDir: dir,
    env: {...process.env, DISPLAY: xServer.display },
    defaultViewport: { width: 1400, height: 1100 }
  }
                                                 : {
                                                     executablePath: kChromium,
                                                     args,
                                                     userDataDir: dir,
                                                     defaultViewport: { width: 1400, height: 1100 }
                                                   });
  browser.profileDir = dir;
  return browser;
}

let xServer = null; // Firefox's X server, started with its first browser
let enginePrinted = false;

// The X server's keysyms of the keys WebDriver cannot send.
const kXKeys = {
  CapsLock: 'Caps_Lock',
  ScrollLock: 'Scroll_Lock'
};

// A lock key pressed on the X server's keyboard, into the window that shows page: the window
// found by a title of its own for the moment, given the X focus; resolves once the page has
// seen the key let go.
async function xKey(page, key) {
  const e = require('./engines');
  const token = 'faces-x-' + Math.random().toString(36).slice(2);
  const title = await page.evaluate((t, k) => {
    const old = document.title;
    document.title = t;
    window.facesXKey = new Promise((resolve) => window.addEventListener('keyup', (event) => {
      if (event.key === k) resolve();
    }, true));
    return old;
  }, token, key);
  const window =
    e.xdotool(xServer.display, 'search', '--sync', '--name', token).trim().split('\n')[0];
  e.xdotool(xServer.display, 'windowfocus', '--sync', window);
  e.xdotool(xServer.display, 'key', kXKeys[key]);
  await page.evaluate(() => window.facesXKey);
  await page.evaluate((t) => { document.title = t; }, title);
}

// A page with the dialogs accepted and the page's errors collected. In Firefox the lock keys
// go through the X server (xKey).
async function openPage(browser, url) {
  const page = await browser.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(String(e)));
  page.on('dialog', (d) => d.accept());
  if (xServer) {
    const press = page.keyboard.press.bind(page.keyboard);
    // (BiDi knows the space bar by its character.)
    page.keyboard.press = (key, options) =>
      (kXKeys[key] ? xKey(page, key) : press(key === 'Space' ? ' ' : key, options));
  }
  await page.goto(url, { waitUntil: 'load' });
  return page;
}

// The 320 x 200 pixels the canvas last showed (before they were scaled up) as RGB bytes.
async function canvasRgb(page) {
  const data = await page.evaluate(() => {
    const px = FacesScreen.picture().getContext('2d').getImageData(0, 0, 320, 200).data;
    let s = '';
    for (let i = 0; i < px.length; i += 4) s += String.fromCharCode(px[i], px[i + 1], px[i + 2]);
    return btoa(s);
  });
  return Buffer.from(data, 'base64');
}

// A screen dump (64,000 pixels, 768 DAC bytes) as the RGB bytes the page shows for it.
function dumpRgb(dump) {
  const rgb = Buffer.alloc(64000 * 3);
  for (let i = 0; i < 64000; i++) {
    const p = dump[i];
    for (let c = 0; c < 3; c++)
      rgb[3 * i + c] = Math.floor(((dump[64000 + 3 * p + c] & 63) * 255 + 31) / 63);
  }
  return rgb;
}

function differingPixels(a, b) {
  let n = 0;
  for (let i = 0; i < 64000; i++)
    if (a[3 * i] !== b[3 * i] || a[3 * i + 1] !== b[3 * i + 1] || a[3 * i + 2] !== b[3 * i + 2])
      n++;
  return n;
}

// The files of the programs' folder as the page's program sees them: {name: bytes}.
async function folderFiles(page) {
  const files = await page.evaluate(() => {
    const m = window.facesModule();
    const out = {};
    for (const n of m.FS.readdir('/faces')) {
      if (n === '.' || n === '..') continue;
      const bytes = m.FS.readFile('/faces/' + n);
      let s = '';
      for (const b of bytes) s += String.fromCharCode(b);
      out[n] = btoa(s);
    }
    return out;
  });
  const result = {};
  for (const n in files) result[n] = Buffer.from(files[n], 'base64');
  return result;
}

module.exports = {
  serve,
  launch,
  openPage,
  canvasRgb,
  dumpRgb,
  differingPixels,
  folderFiles
};

// Runs a native program headless with a key script in a fresh copy of the examples (with the
// files {name: bytes} written over them); returns the folder, so the test can read its dumps
// and files.
function runNative(program, script, args, files) {
  const { spawnSync } = require('child_process');
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'faces-native-'));
  const examples = path.join(process.env.FACES_SOURCE_DIR, 'examples');
  for (const name of fs.readdirSync(examples))
    if (!name.endsWith('.py')) fs.copyFileSync(path.join(examples, name), path.join(dir, name));
  for (const name in files || {}) fs.writeFileSync(path.join(dir, name), files[name]);
  fs.writeFileSync(path.join(dir, 'keys.txt'), script);
  const exe = process.env['FACES_NATIVE_' + program.toUpperCase()];
  const result =
    spawnSync(exe, ['--headless', '--script', 'keys.txt', ...(args || [])], { cwd: dir });
  if (result.status !== 0)
    throw new Error(program + ' ended with ' + result.status + ': ' + result.stderr);
  return dir;
}

// Waits until the canvas shows exactly the RGB bytes expected; the last count of differing
// pixels goes into the error when it never does.
async function waitForCanvas(page, expected, timeout) {
  const until = Date.now() + (timeout || 30000);
  let differing = -1;
  for (;;) {
    differing = differingPixels(await canvasRgb(page), expected);
    if (differing === 0) return;
    if (Date.now() > until)
      throw new Error('the canvas never showed the expected screen: ' + differing +
                      ' pixels differ');
    await new Promise((r) => setTimeout(r, 50));
  }
}

// Where a face's opaque pixels (colour 0 is transparent) appear on the canvas in the palette's
// colours; null when nowhere.
function findFace(rgb, face, palette) {
  const w = face[0], h = face[1];
  const colour =
    (p) => [0, 1, 2].map((c) => Math.floor(((palette[3 * p + c] & 63) * 255 + 31) / 63));
  const opaque = [];
  for (let y = 0; y < h; y++)
    for (let x = 0; x < w; x++) {
      const p = face[2 + y * w + x];
      if (p) opaque.push([y * 320 + x, colour(p)]);
    }
  for (let base = 0; base < 64000; base++) {
    let match = true;
    for (const [offset, c] of opaque) {
      const i = base + offset;
      if (i >= 64000 || rgb[3 * i] !== c[0] || rgb[3 * i + 1] !== c[1] || rgb[3 * i + 2] !== c[2]) {
        match = false;
        break;
      }
    }
    if (match) return { x: base % 320, y: Math.floor(base / 320) };
  }
  return null;
}

// Waits until some frame of the canvas shows the face.
async function waitForFace(page, face, palette, timeout) {
  const until = Date.now() + (timeout || 30000);
  for (;;) {
    const at = findFace(await canvasRgb(page), face, palette);
    if (at) return at;
    if (Date.now() > until) throw new Error('the face never appeared on the canvas');
    await new Promise((r) => setTimeout(r, 100));
  }
}

// Waits until the program is running and its first frame is shown.
async function waitForProgram(page) {
  await page.waitForFunction(() =>
                               window.facesModule && window.facesModule() && window.facesFrames > 2,
                             { timeout: 30000, polling: 50 });
}

// The text on the screen at a cell row (white text), as the page reads it through the font.
function screenText(page, column, row, length) {
  return page.evaluate((c, r, n) => window.facesScreenText(c, r, n), column, row, length);
}

// Waits until the text on the screen at a cell row is text.
async function waitForText(page, column, row, text) {
  await page.waitForFunction((c, r, t) => window.facesScreenText(c, r, t.length) === t,
                             { timeout: 30000, polling: 50 }, column, row, text);
}

// Waits until nothing is on its way to the browser's storage or from it. (The waits poll: a tab
// in the background has no animation frames.)
function settled(page) {
  return page.waitForFunction(() => window.facesFolderIdle(), { polling: 50 });
}

const site = process.env.FACES_SITE_DIR;

module.exports.screenText = screenText;
module.exports.waitForText = waitForText;
module.exports.settled = settled;

module.exports.runNative = runNative;
module.exports.waitForCanvas = waitForCanvas;
module.exports.findFace = findFace;
module.exports.waitForFace = waitForFace;
module.exports.waitForProgram = waitForProgram;
module.exports.site = site;

// A page as a phone shows it: width x height CSS pixels, three device pixels to one, touch
// instead of a mouse (the main pointer is coarse), dialogs accepted and errors collected.
async function openPhone(browser, url, width, height) {
  const page = await browser.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(String(e)));
  page.on('dialog', (d) => d.accept());
  await page.setViewport({
    width: width || 390,
    height: height || 844,
    deviceScaleFactor: 3,
    isMobile: true,
    hasTouch: true
  });
  page.touch = await page.createCDPSession();
  await page.goto(url, { waitUntil: 'load' });
  return page;
}

// Fingers on a phone page: type is touchStart, touchMove, touchEnd or touchCancel; points are
// every finger on the screen after the event ([x, y] in CSS pixels), none for an end or cancel.
async function touch(page, type, points) {
  await page.touch.send('Input.dispatchTouchEvent', {
    type,
    touchPoints:
      (points || []).map(([x, y], id) => ({ x, y, id, radiusX: 1, radiusY: 1, force: 1 })),
  });
}

// A tap at (x, y): the finger's start and end sent together, so that no pause of a loaded
// machine between them makes it a long press.
function tapAt(page, x, y) {
  return Promise.all([touch(page, 'touchStart', [[x, y]]), touch(page, 'touchEnd')]);
}

// The CSS position on the page of screen pixel (x, y)'s centre.
async function screenPoint(page) {
  const box = await (await page.$('#screen')).boundingBox();
  return (x, y) => [box.x + (x + 0.5) * box.width / 320, box.y + (y + 0.5) * box.height / 200];
}

module.exports.openPhone = openPhone;
module.exports.touch = touch;
module.exports.tapAt = tapAt;
module.exports.screenPoint = screenPoint;

// The folder as the browser's storage keeps it, read from IndexedDB itself: {name: Buffer}.
async function storedFolder(page) {
  const files =
    await page.evaluate(() => new Promise((resolve, reject) => {
                          const r = indexedDB.open('faces-folder');
                          r.onsuccess = () => {
                            const all = r.result.transaction('files').objectStore('files').getAll();
                            all.onsuccess = () => {
                              const out = {};
                              for (const f of all.result) {
                                let s = '';
                                for (const b of f.bytes) s += String.fromCharCode(b);
                                out[f.name] = btoa(s);
                              }
                              r.result.close();
                              resolve(out);
                            };
                            all.onerror = () => reject(all.error);
                          };
                          r.onerror = () => reject(r.error);
                        }));
  const result = {};
  for (const n in files) result[n] = Buffer.from(files[n], 'base64');
  return result;
}
module.exports.storedFolder = storedFolder;
