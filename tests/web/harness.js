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

const kTypes = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.css': 'text/css', '.txt': 'text/plain',
};

// Serves folder on 127.0.0.1 at a free port; resolves to {url, close, requests}.
function serve(folder) {
  const requests = [];
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://localhost');
    requests.push(url.pathname);
    let file = path.join(folder, decodeURIComponent(url.pathname));
    if (!file.startsWith(folder)) { response.writeHead(403); response.end(); return; }
    if (file.endsWith('/')) file += 'index.html';
    fs.readFile(file, (error, data) => {
      if (error) { response.writeHead(404); response.end('not found'); return; }
      response.writeHead(200, { 'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream' });
      response.end(data);
    });
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve({
      url: 'http://127.0.0.1:' + server.address().port + '/',
      requests,
      close: () => new Promise((done) => server.close(done)),
    }));
  });
}

// A browser with a fresh profile of its own; pass the same userDataDir again to reopen a
// profile (for persistence across a restart).
async function launch(userDataDir) {
  const args = ['--headless=new', '--disable-gpu', '--no-first-run', '--no-default-browser-check',
    '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
    '--disable-backgrounding-occluded-windows'];
  // Chromium's sandbox cannot start as root; as anyone else it stays on.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const dir = userDataDir || fs.mkdtempSync(path.join(os.tmpdir(), 'faces-web-profile-'));
  const browser = await puppeteer.launch({ executablePath: kChromium, args, userDataDir: dir,
    defaultViewport: { width: 1400, height: 1100 } });
  browser.profileDir = dir;
  return browser;
}

// A page with the dialogs accepted and the page's errors collected.
async function openPage(browser, url) {
  const page = await browser.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(String(e)));
  page.on('dialog', (d) => d.accept());
  await page.goto(url, { waitUntil: 'load' });
  return page;
}

// The canvas's 320 x 200 pixels as RGB bytes.
async function canvasRgb(page) {
  const data = await page.evaluate(() => {
    const c = document.getElementById('screen');
    const px = c.getContext('2d').getImageData(0, 0, 320, 200).data;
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
    for (let c = 0; c < 3; c++) rgb[3 * i + c] = Math.floor(((dump[64000 + 3 * p + c] & 63) * 255 + 31) / 63);
  }
  return rgb;
}

function differingPixels(a, b) {
  let n = 0;
  for (let i = 0; i < 64000; i++)
    if (a[3 * i] !== b[3 * i] || a[3 * i + 1] !== b[3 * i + 1] || a[3 * i + 2] !== b[3 * i + 2]) n++;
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

module.exports = { serve, launch, openPage, canvasRgb, dumpRgb, differingPixels, folderFiles };
