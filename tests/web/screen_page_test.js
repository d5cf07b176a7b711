// The screen as large as the window allows, in whole device pixels: at 1366 x 657 at least
// twice the screen's size with the file panel beside it, at 1920 x 955 at least three times,
// and at a device pixel ratio of 1.5 every screen pixel covers whole device pixels (no column
// or row blends two); a resize follows at once.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const h = require('./harness');

// Whether the page's screenshot shows the canvas's picture exactly in device pixels: each device
// row is one row of the picture, each of its pixels the same whole number of device pixels
// wide. Resolves to the rows that are not (none when it is).
async function blendedRows(page) {
  const box = await page.$eval('#screen', (e) => e.getBoundingClientRect().toJSON());
  const shot = await page.screenshot({ encoding: 'base64' });
  return page.evaluate(async (data, box) => {
    const ratio = window.devicePixelRatio;
    const image = new Image();
    image.src = 'data:image/png;base64,' + data;
    await image.decode();
    const c = document.createElement('canvas');
    c.width = image.naturalWidth;
    c.height = image.naturalHeight;
    const context = c.getContext('2d');
    context.drawImage(image, 0, 0);
    const width = Math.round(box.width * ratio), height = Math.round(box.height * ratio);
    const across = width / 320;
    const device =
      context.getImageData(Math.round(box.x * ratio), Math.round(box.y * ratio), width, height)
        .data;
    const picture = FacesScreen.picture().getContext('2d').getImageData(0, 0, 320, 200).data;
    const rowIs = (y, r) => {
      for (let x = 0; x < width; x++) {
        const d = 4 * (y * width + x), p = 4 * (r * 320 + Math.floor(x / across));
        if (device[d] !== picture[p] || device[d + 1] !== picture[p + 1] ||
            device[d + 2] !== picture[p + 2])
          return false;
      }
      return true;
    };
    const bad = [];
    if (!Number.isInteger(across)) return ['not a whole number across: ' + across];
    for (let y = 0; y < height; y++) {
      const near = Math.floor((y + 0.5) * 200 / height);
      if (![near, near - 1, near + 1].some((r) => r >= 0 && r < 200 && rowIs(y, r))) bad.push(y);
    }
    return bad;
  }, shot, box);
}

const layout = (page) => page.evaluate(() => {
  const screen = document.getElementById('screen').getBoundingClientRect();
  const keys = document.getElementById('keys').getBoundingClientRect();
  return {
    width: screen.width,
    height: screen.height,
    bottom: keys.bottom,
    beside: document.getElementById('workspace').classList.contains('beside')
  };
});

test('the screen takes the room the window has, in whole device pixels', async () => {
  const server = await h.serve(h.site);
  const browser = await h.launch();
  try {
    const page = await browser.newPage();
    page.errors = [];
    page.on('pageerror', (e) => page.errors.push(String(e)));
    await page.setViewport({ width: 1366, height: 657 });
    await page.goto(server.url + 'index.html?program=mobedit', { waitUntil: 'load' });
    await h.waitForProgram(page);
    let at = await layout(page);
    assert.ok(at.width >= 640 && at.height >= 480, JSON.stringify(at));
    assert.ok(at.bottom <= 657, 'the screen, its bar and its keys fit the window: ' + at.bottom);
    assert.ok(at.beside, 'the file panel is beside the screen');
    assert.deepStrictEqual(await blendedRows(page), []);

    await page.setViewport({ width: 1920, height: 955 });
    await page.waitForFunction(
      () => document.getElementById('screen').getBoundingClientRect().width >= 960,
      { polling: 50 });
    at = await layout(page);
    assert.ok(at.bottom <= 955 && at.beside, JSON.stringify(at));

    // The editor's grid lines and cells at 3 device pixels across each screen pixel.
    await page.setViewport({ width: 1366, height: 657, deviceScaleFactor: 1.5 });
    // (3 device pixels a screen pixel is the wider window's scale too: wait for the refit.)
    await page.waitForFunction(
      () => window.devicePixelRatio === 1.5 && window.facesScale === 3 &&
            document.getElementById('keys').getBoundingClientRect().bottom <= window.innerHeight,
      { polling: 50 });
    at = await layout(page);
    assert.ok(at.width >= 640 && at.bottom <= 657, JSON.stringify(at));
    await page.waitForFunction(() => window.facesDrawn > 0);
    assert.deepStrictEqual(await blendedRows(page), []);

    // A narrow window puts the panel under the screen.
    await page.setViewport({ width: 700, height: 900 });
    await page.waitForFunction(
      () => !document.getElementById('workspace').classList.contains('beside'), { polling: 50 });
    at = await layout(page);
    assert.ok(at.width >= 640, JSON.stringify(at));
    assert.deepStrictEqual(page.errors, []);
  } finally {
    await browser.close();
    await server.close();
  }
});
