// The editor and the show for a finger (Chromium's phone profile: 390 x 844 and 360 x 740,
// three device pixels to one, touch): the grid and the colours shown large under the screen,
// where a tap at a cell's centre or 3 CSS pixels off it paints that cell or chooses that colour
// as a click on the screen does (the canvas then equals the native editor's screen dump after
// the same clicks); the hints a phone user needs, and only with a finger; F1's help as page
// text.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const h = require('./harness');

let server, browser;
test.before(async () => {
  server = await h.serve(h.site);
  browser = await h.launch();
});
test.after(async () => {
  await browser.close();
  await server.close();
});

// A cell of a large view (fingers.js) in sight, as a user scrolls it there: the CSS position of
// its centre moved by (dx, dy), and the cell's size.
function cellPoint(page, view, column, row, dx, dy) {
  return page.evaluate((id, c, r, x, y) => {
    const canvas = document.getElementById(id);
    const size = canvas.getBoundingClientRect().width / (id === 'fingercolours' ? 16 : 36);
    const lens = canvas.parentElement;
    lens.scrollLeft = (c - 1) * size;
    lens.scrollTop = (r - 1) * size;
    lens.scrollIntoView({ block: 'center' });
    const b = canvas.getBoundingClientRect();
    return { x: b.left + (c + 0.5) * size + x, y: b.top + (r + 0.5) * size + y, size };
  }, view, column, row, dx, dy);
}

test('a finger chooses any colour and paints any cell at its first tap, on two phones',
     async () => {
       // [view, column, row, offset]: swatch column c, row r is colour 16 c + r at screen pixel
       // (210 + 5 c, 100 + 5 r); grid cell (c, r) at (5 c, 5 r).
       const taps = [
         ['fingercolours', 3, 5, [0, 0]],
         ['fingergrid', 7, 9, [0, 0]],
         ['fingercolours', 15, 15, [3, -3]],
         ['fingergrid', 0, 35, [-3, 3]],
         ['fingercolours', 12, 2, [-3, -3]],
         ['fingergrid', 35, 0, [3, 3]],
       ];
       let script = '';
       for (const [view, c, r] of taps)
         script += view === 'fingercolours' ? `click ${210 + 5 * c + 2} ${100 + 5 * r + 2}\n`
                                            : `click ${5 * c + 2} ${5 * r + 2}\n`;
       const native = h.runNative('mobedit', script + 'dump fingers.dump\nkey Esc\n');
       const expected = h.dumpRgb(fs.readFileSync(path.join(native, 'fingers.dump')));
       for (const [width, height] of [[390, 844], [360, 740]]) {
         const page =
           await h.openPhone(browser, server.url + 'index.html?program=mobedit', width, height);
         try {
           await h.waitForProgram(page);
           await page.waitForFunction(() => !document.getElementById('fingers').hidden);
           for (const [view, c, r, [dx, dy]] of taps) {
             const p = await cellPoint(page, view, c, r, dx, dy);
             assert.ok(p.size >= 44, width + ': a cell of ' + p.size + ' CSS pixels');
             await h.tapAt(page, p.x, p.y);
             // Each tap is taken before the next view scrolls.
             await page.waitForFunction(() => window.facesFrames > 0);
             await new Promise((r) => setTimeout(r, 100));
           }
           await h.waitForCanvas(page, expected);
           // Nothing is wider than the phone: the large views scroll inside their boxes.
           assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= innerWidth),
                     width + ': wider than the phone');
           assert.deepStrictEqual(page.errors, []);
         } finally { await page.close(); }
       }
     });

test(
  'a phone user is told what a finger does, and F1 shows the help as page text; a mouse user is not',
  async () => {
    const phone = await h.openPhone(browser, server.url + 'index.html?program=mobedit');
    try {
      await h.waitForProgram(phone);
      assert.strictEqual(
        await phone.$eval('#keys', (e) => e.textContent),
        'Drag to paint, hold to pick a colour, two fingers scroll. F1 below shows the editor\'s keys; Esc ends it.');
      await h.tapAt(phone, ...(await phone.$eval('#keystrip button[data-key="F1"]', (e) => {
                      e.scrollIntoView({ block: 'nearest' });
                      const b = e.getBoundingClientRect();
                      return [b.left + b.width / 2, b.top + b.height / 2];
                    })));
      await phone.waitForFunction(() => !document.getElementById('helpbox').hidden);
      const help = await phone.$eval(
        '#helpbox', (e) => ({
                      text: e.textContent,
                      font: parseFloat(getComputedStyle(e.querySelector('pre')).fontSize)
                    }));
      assert.match(help.text, /F1/);
      assert.match(help.text,
                   /drag to paint, hold still to pick up a colour, drag two fingers to scroll/);
      assert.ok(help.font >= 16, 'help text of ' + help.font + ' px');
      await phone.click('#helpbox button');
      await phone.waitForFunction(() => document.getElementById('helpbox').hidden &&
                                        FacesHelp.shown() === 'none');
      assert.deepStrictEqual(phone.errors, []);
    } finally { await phone.close(); }
    const show = await h.openPhone(browser, server.url + 'index.html?program=tumblemob');
    try {
      await h.waitForProgram(show);
      assert.strictEqual(await show.$eval('#keys', (e) => e.textContent),
                         'Tap or press a key to end the show.');
      // The way to the editor: a button a finger can hit.
      const other = await show.$eval('#other', (e) => ({
                                                 text: e.textContent,
                                                 h: e.getBoundingClientRect().height,
                                                 w: e.getBoundingClientRect().width
                                               }));
      assert.strictEqual(other.text, 'Go to mobedit, the face editor');
      assert.ok(other.h >= 44 && other.w >= 44, JSON.stringify(other));
    } finally { await show.close(); }
    const desk = await h.openPage(browser, server.url + 'index.html?program=mobedit');
    try {
      await h.waitForProgram(desk);
      assert.strictEqual(
        await desk.$eval('#keys', (e) => e.textContent),
        'F1 shows the editor\'s keys; Esc ends the editor. Tab leaves the screen for the buttons.');
      assert.strictEqual(await desk.$eval('#fingers', (e) => e.hidden), true);
      await desk.keyboard.press('F1');
      await desk.waitForFunction(() => FacesHelp.shown() === 'help');
      assert.strictEqual(await desk.$eval('#helpbox', (e) => e.hidden), true);
    } finally { await desk.close(); }
  });
