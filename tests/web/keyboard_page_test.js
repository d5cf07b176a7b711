// The keyboard lets go: Tab and Shift+Tab move the focus from the screen to the buttons and the
// file panel and back, the browser's own shortcuts are not taken (the show goes on through
// them), the screen shows a focus ring and a skip link leads back to it, and once the program
// has ended it takes no key and its buttons are done with. The Scroll Lock button sets the lock
// until the user changes it, whatever key comes first, and shows its state.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const h = require('./harness');

// Where the focus is: the element's id, or the file panel button's action and file.
const focused = (page) => page.evaluate(() => {
  const e = document.activeElement;
  if (!e || e === document.body) return 'body';
  const row = e.closest('#files li');
  return row ? e.dataset.action + ' ' + row.dataset.name : e.id || e.tagName.toLowerCase();
});

// Presses a key with modifiers; resolves to whether the page took it (prevented its default),
// as the test's own listener on the window, which runs after the page's, saw it.
async function taken(page, key, ...modifiers) {
  await page.evaluate(() => { window.lastKey = null; });
  for (const m of modifiers) await page.keyboard.down(m);
  await page.keyboard.press(key);
  for (const m of modifiers.slice().reverse()) await page.keyboard.up(m);
  return page.evaluate(() => window.lastKey);
}

test(
  'Tab leaves the screen for the buttons and the panel; the browser keeps its shortcuts',
  async () => {
    const server = await h.serve(h.site);
    const browser = await h.launch();
    try {
      const page = await h.openPage(browser, server.url + 'index.html?program=tumblemob');
      await h.waitForProgram(page);
      assert.strictEqual(await focused(page), 'screen');
      const ring = await page.$eval(
        '#screen',
        (e) => [getComputedStyle(e).outlineStyle, parseFloat(getComputedStyle(e).outlineWidth)]);
      assert.ok(ring[0] !== 'none' && ring[1] >= 2, 'the screen shows a focus ring: ' + ring);

      await page.evaluate(() => {
        window.holdKeys = true;
        window.addEventListener('keydown', (event) => {
          window.lastKey = event.defaultPrevented;
          if (window.holdKeys) event.preventDefault();
        });
      });
      const shortcuts = [
        ['KeyL', 'Control'], ['F5'], ['KeyR', 'Control'], ['KeyF', 'Control'], ['Equal', 'Control'],
        ['Digit0', 'Control'], ['ArrowLeft', 'Alt'], ['F6'], ['F11']
      ];
      for (const [key, ...modifiers] of shortcuts)
        assert.strictEqual(await taken(page, key, ...modifiers), false,
                           [...modifiers, key].join('+') + ' is the browser\'s');
      // Not one reached the show, which any key of its own ends.
      const frames = await page.evaluate(() => window.facesFrames);
      await page.waitForFunction((n) => window.facesFrames > n + 20, { polling: 50 }, frames);
      assert.strictEqual(await page.$eval('#status', (e) => e.textContent), 'tumblemob');

      await page.evaluate(() => { window.holdKeys = false; });
      const seen = [];
      for (let i = 0; i < 40; i++) {
        await page.keyboard.press('Tab');
        seen.push(await focused(page));
      }
      for (const place
             of ['stop', 'scroll', 'screenshot', 'fullscreen', 'other', 'download smiley.fac',
                 'first smiley.fac', 'rename smiley.fac', 'delete smiley.fac', 'upload', 'reset'])
        assert.ok(seen.includes(place), place + ' is reached by Tab: ' + seen.join(', '));
      assert.strictEqual(await page.$eval('#status', (e) => e.textContent), 'tumblemob',
                         'Tab did not end the show');
      // Shift+Tab from the screen goes back to what comes before it; the skip link leads back.
      await page.focus('#screen');
      await page.keyboard.down('Shift');
      await page.keyboard.press('Tab');
      await page.keyboard.up('Shift');
      assert.notStrictEqual(await focused(page), 'screen');
      await page.focus('#skip');
      await page.keyboard.press('Enter');
      assert.strictEqual(await focused(page), 'screen');

      // After the end: no key is taken, the buttons are done with, Start again has the focus.
      await page.keyboard.press('KeyQ');
      await page.waitForFunction(
        () => document.getElementById('status').textContent === 'tumblemob ended', { polling: 50 });
      assert.strictEqual(await focused(page), 'again');
      assert.strictEqual(await page.$eval('#again', (e) => e.textContent), 'Start tumblemob again');
      assert.deepStrictEqual(await page.$$eval('#stop, #scroll, #screenshot, #fullscreen',
                                               (es) => es.map((e) => e.disabled)),
                             [true, true, true, true]);
      assert.strictEqual(await page.$eval('#stage', (e) => e.hidden), true,
                         'no black screen is left');
      assert.deepStrictEqual(page.errors, []);
    } finally {
      await browser.close();
      await server.close();
    }
  });

test('the Scroll Lock button sets the lock until the user changes it, whatever key comes first',
     async () => {
       const server = await h.serve(h.site);
       const browser = await h.launch();
       try {
         const page = await h.openPage(browser, server.url + 'index.html?program=mobedit');
         await h.waitForProgram(page);
         const status = () => page.$eval('#status', (e) => e.textContent);
         const pressed = () => page.$eval('#scroll', (e) => e.getAttribute('aria-pressed'));
         const view = 'mobedit - view mode (Scroll Lock)';
         assert.strictEqual(await pressed(), 'false');
         await page.click('#scroll');
         await page.waitForFunction((t) => document.getElementById('status').textContent === t,
                                    { polling: 50 }, view);
         assert.strictEqual(await pressed(), 'true');
         assert.strictEqual(await focused(page), 'screen',
                            'the button gives the screen the keys back');
         // The first keys the page sees, a lone Shift among them, leave the lock as the button set
         // it.
         for (const key of ['Shift', 'ArrowRight', 'KeyA']) await page.keyboard.press(key);
         const frames = await page.evaluate(() => window.facesFrames);
         await page.waitForFunction((n) => window.facesFrames > n + 3, { polling: 50 }, frames);
         assert.strictEqual(await status(), view);
         assert.strictEqual(await pressed(), 'true');
         // The keyboard's own Scroll Lock key sets it as the keyboard has it (on, then off), and so
         // does the button again.
         await page.keyboard.press('ScrollLock');
         await page.keyboard.press('ArrowDown');
         const later = await page.evaluate(() => window.facesFrames);
         await page.waitForFunction((n) => window.facesFrames > n + 3, { polling: 50 }, later);
         assert.strictEqual(await status(), view);
         await page.keyboard.press('ScrollLock');
         await page.waitForFunction(() => document.getElementById('status').textContent ===
                                          'mobedit - cursor mode',
                                    { polling: 50 });
         assert.strictEqual(await pressed(), 'false');
         await page.click('#scroll');
         await page.waitForFunction((t) => document.getElementById('status').textContent === t,
                                    { polling: 50 }, view);
         assert.strictEqual(await pressed(), 'true');

         // Stopped, the editor's last screen stays, and it takes no key any more.
         await page.click('#stop');
         await page.waitForFunction(
           () => /ended/.test(document.getElementById('status').textContent), { polling: 50 });
         assert.strictEqual(await page.$eval('#stage', (e) => e.hidden), false);
         await page.evaluate(() => window.addEventListener('keydown', (event) => {
           window.lastKey = event.defaultPrevented;
           event.preventDefault();
         }));
         await page.focus('#screen');
         assert.strictEqual(await focused(page), 'screen');
         for (const key of ['ArrowDown', 'Space', 'KeyA', 'Tab'])
           assert.strictEqual(await taken(page, key), false, key + ' after the end');
         assert.deepStrictEqual(page.errors, []);
       } finally {
         await browser.close();
         await server.close();
       }
     });
