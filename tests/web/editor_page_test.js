// The editor in the page, driven by real key presses: cursor moves, the pen colour chosen with
// Caps Lock, painting and a Save. The canvas then shows exactly what the native editor's screen
// dump of the same keys holds (in the DAC's colours), and the saved face is the native one.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const h = require('./harness');

test('real keys in the editor page give the native editor\'s screen and face file', async () => {
  const server = await h.serve(h.site);
  const browser = await h.launch();
  try {
    const page = await h.openPage(browser, server.url + 'index.html?program=mobedit');
    await h.waitForProgram(page);
    assert.strictEqual(await page.evaluate(() => document.activeElement.id), 'screen');
    const status = () => page.$eval('#status', (e) => e.textContent);
    assert.strictEqual(await status(), 'mobedit - cursor mode');

    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('CapsLock');
    await page.waitForFunction(() => document.getElementById('status').textContent ===
                                     'mobedit - palette mode (Caps Lock)');
    for (const key of ['ArrowDown', 'ArrowDown', 'ArrowRight']) await page.keyboard.press(key);
    await page.keyboard.press('CapsLock');
    await page.waitForFunction(() => document.getElementById('status').textContent ===
                                     'mobedit - cursor mode');
    for (const key of ['Space', 'ArrowRight', 'Space', 'ArrowDown', 'Space'])
      await page.keyboard.press(key);
    // Ctrl+F11 toggles the program's Scroll Lock (the view mode) for keyboards without one.
    await page.keyboard.down('Control');
    await page.keyboard.press('F11');
    await page.keyboard.up('Control');
    await page.waitForFunction(() => document.getElementById('status').textContent ===
                                     'mobedit - view mode (Scroll Lock)');
    await page.click('#scroll');
    await page.waitForFunction(() => document.getElementById('status').textContent ===
                                     'mobedit - cursor mode');
    await page.keyboard.type('S');
    await page.keyboard.type('mine.fac');
    await page.keyboard.press('Enter');

    const native = h.runNative(
      'mobedit',
      'key Right Down\ncaps on\nkey Down Down Right\ncaps off\nkey Space Right Space Down Space\n' +
        'type S\ntype mine.fac\nkey Enter\ndump end.dump\nkey Esc\n');
    const dump = fs.readFileSync(path.join(native, 'end.dump'));
    await h.waitForCanvas(page, h.dumpRgb(dump));

    const files = await h.folderFiles(page);
    assert.ok(files['mine.fac'], 'the face was saved in the page\'s folder');
    assert.ok(files['mine.fac'].equals(fs.readFileSync(path.join(native, 'mine.fac'))));
    // Saved faces can be read back (emscripten's umask would have made them unreadable).
    const mode =
      await page.evaluate(() => window.facesModule().FS.stat('/faces/mine.fac').mode & 0o777);
    assert.strictEqual(mode, 0o644);
    assert.deepStrictEqual(page.errors, []);
  } finally {
    await browser.close();
    await server.close();
  }
});

// The mouse and the help in the page: a click on the grid paints as the key script's click
// does, a right click picks up a colour, a drag paints along its path, the wheel scrolls the
// view; F1 shows the help over the picture and the next key only hides it.
test(
  'the editor page takes the mouse as the key script\'s mouse lines, and F1 shows the help',
  async () => {
    const server = await h.serve(h.site);
    const browser = await h.launch();
    try {
      const page = await h.openPage(browser, server.url + 'index.html?program=mobedit');
      await h.waitForProgram(page);
      await page.waitForFunction(() =>
                                   document.getElementById('screen').style.cursor === 'default');
      const box = await (await page.$('#screen')).boundingBox();
      const at =
        (x, y) => [box.x + (x + 0.5) * box.width / 320, box.y + (y + 0.5) * box.height / 200];
      for (const key of ['CapsLock', 'ArrowDown', 'ArrowDown', 'ArrowRight', 'CapsLock'])
        await page.keyboard.press(key);
      await page.mouse.click(...at(12, 12));
      await page.mouse.click(...at(27, 7));
      // Along one row of cells, so that every path the pointer reports paints the same cells.
      await page.mouse.move(...at(3, 42));
      await page.mouse.down();
      await page.mouse.move(...at(60, 42), { steps: 5 });
      await page.mouse.up();
      await page.mouse.click(...at(12, 12), { button: 'right' });
      await page.mouse.move(...at(90, 90));
      await page.mouse.wheel({ deltaY: 100 });

      const native = h.runNative(
        'mobedit',
        'caps on\nkey Down Down Right\ncaps off\nclick 12 12\nclick 27 7\n' +
          'drag 3 42 60 42\nclick 12 12 right\nmouse 90 90\nwheel 1\ndump mouse.dump\nkey Esc\n');
      const expected = h.dumpRgb(fs.readFileSync(path.join(native, 'mouse.dump')));
      await h.waitForCanvas(page, expected);

      await page.keyboard.press('F1');
      await page.waitForFunction(() => window.facesFrames > 0);
      const until = Date.now() + 30000;
      while (h.differingPixels(await h.canvasRgb(page), expected) < 1000) {
        assert.ok(Date.now() < until, 'the help never showed');
        await new Promise((r) => setTimeout(r, 50));
      }
      await page.keyboard.press('ArrowRight'); // hides the help, and the cursor stays
      await h.waitForCanvas(page, expected);
      assert.deepStrictEqual(page.errors, []);
    } finally {
      await browser.close();
      await server.close();
    }
  });

// Esc in the page asks first while a slot is not saved: the question shows over the picture and
// the editor goes on; any other key only hides it; Esc again ends the editor. The status line
// says what a prompt asks, and what a Save wrote.
test(
  'the editor page asks before Esc loses work, and its status line tells what a prompt asks',
  async () => {
    const server = await h.serve(h.site);
    const browser = await h.launch();
    try {
      const page = await h.openPage(browser, server.url + 'index.html?program=mobedit');
      await h.waitForProgram(page);
      const statusIs = (text) =>
        page.waitForFunction((t) => document.getElementById('status').textContent === t, {}, text);
      await page.keyboard.type('x');
      await statusIs('mobedit - Width: type 1 to 80 and Enter (Enter alone cancels)');
      await page.keyboard.press('Enter');
      await statusIs('mobedit - cursor mode');
      for (const key of ['CapsLock', 'ArrowDown', 'CapsLock', 'Space'])
        await page.keyboard.press(key);
      const native = h.runNative(
        'mobedit',
        'type X\nkey Enter\ncaps on\nkey Down\ncaps off\nkey Space\ndump painted.dump\nkey Esc\n');
      const painted = h.dumpRgb(fs.readFileSync(path.join(native, 'painted.dump')));
      await h.waitForCanvas(page, painted);

      await page.keyboard.press('Escape');
      const until = Date.now() + 30000;
      while (h.differingPixels(await h.canvasRgb(page), painted) < 1000) {
        assert.ok(Date.now() < until, 'Esc showed no question');
        await new Promise((r) => setTimeout(r, 50));
      }
      await page.keyboard.press('ArrowRight'); // hides the question, and the cursor stays
      await h.waitForCanvas(page, painted);
      assert.strictEqual(await page.$eval('#status', (e) => e.textContent),
                         'mobedit - cursor mode');

      await page.keyboard.type('s');
      await statusIs('mobedit - Save: type a file name and Enter (Enter alone cancels)');
      await page.keyboard.type('dot.fac');
      await page.keyboard.press('Enter');
      await statusIs('mobedit - Saved dot.fac, 80 \u00d7 80');
      // Another cell painted, so unsaved again: Esc asks, and Esc again ends the editor.
      await page.keyboard.press('ArrowRight');
      await statusIs('mobedit - cursor mode');
      await page.keyboard.press('Space');
      await page.keyboard.press('Escape');
      await page.keyboard.press('Escape');
      await statusIs('mobedit ended');
      const files = await h.folderFiles(page);
      assert.ok(!Object.keys(files).some((name) => name.includes('rescued')), 'Esc wrote a file');
      assert.deepStrictEqual(page.errors, []);
    } finally {
      await browser.close();
      await server.close();
    }
  });
