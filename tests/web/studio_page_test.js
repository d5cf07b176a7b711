// The studio: both programs in one page on the one folder. Watch this face (F9 or the button)
// puts the editor's current slot, byte for byte what its Save would write, into studio.fac
// first in faces.dat, and the show started again draws exactly what the native show draws for
// that folder and seed; a studio.fac the studio did not write is replaced only when the user
// says so; the show's frame writes nothing into the folder. Follow my saves starts the show
// with each saved face; ten restarts of the show leave the editor's unsaved slots as they were,
// leaving asks, and Stop rescues them. On a phone both frames fit the width, the editor above
// the show, and a finger alone paints a face and watches it; the chooser offers the studio
// first on a wide screen; axe-core finds no violation.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const h = require('./harness');

const kExamples = path.join(process.env.FACES_SOURCE_DIR || '', 'examples');

// Both frames' programs running: the editor's and (started again since `after`) the show's.
async function waitForStudio(page, after) {
  await page.waitForFunction((n) => {
    const frame = (id) => document.getElementById(id).contentWindow;
    const running = (w) => w && w.facesModule && w.facesModule() && w.facesFrames > 2;
    return window.facesStudioStarts > n && running(frame('editorpane')) &&
           running(frame('showpane')) && !frame('showpane').facesOld;
  }, { timeout: 30000, polling: 50 }, after || 0);
}

// The show's frame as it runs now; the next wait for the studio waits for a new one.
function markShow(page) {
  return page.evaluate(() => {
    document.getElementById('showpane').contentWindow.facesOld = true;
    return window.facesStudioStarts;
  });
}

// A file of a frame's program's file system, or null.
// The last picture a frame's program showed, as a screen dump has it (the frame buffer's bytes,
// then the DAC's).
async function shownScreen(page, id) {
  const text = await page.evaluate((frameId) => {
    const frame = document.getElementById(frameId).contentWindow;
    const screen = frame.eval('FacesScreen');
    const bytes = new Uint8Array(64000 + 768);
    bytes.set(screen.lastPixels());
    bytes.set(screen.lastDac(), 64000);
    let text = '';
    for (let i = 0; i < bytes.length; i += 8192)
      text += String.fromCharCode(...bytes.subarray(i, i + 8192));
    return btoa(text);
  }, id);
  return Buffer.from(text, 'base64');
}

async function frameFile(page, id, file) {
  const text = await page.evaluate((frameId, name) => {
    const FS = document.getElementById(frameId).contentWindow.facesModule().FS;
    try {
      return btoa(String.fromCharCode(...FS.readFile(name)));
    } catch (e) { return null; }
  }, id, file);
  return text === null ? null : Buffer.from(text, 'base64');
}

const editorFile = (page, name) => frameFile(page, 'editorpane', '/faces/' + name);

function examplesList() { return fs.readFileSync(path.join(kExamples, 'faces.dat'), 'latin1'); }

// Keys that paint three cells in three colours of slot 0.
const kPaint = [
  'CapsLock', 'ArrowDown', 'ArrowDown', 'CapsLock', 'Space', 'ArrowRight', 'CapsLock', 'ArrowRight',
  'CapsLock', 'Space', 'ArrowDown', 'CapsLock', 'ArrowDown', 'CapsLock', 'Space'
];
const kPaintScript =
  'caps on\nkey Down\nkey Down\ncaps off\nkey Space\nkey Right\ncaps on\nkey Right\n' +
  'caps off\nkey Space\nkey Down\ncaps on\nkey Down\ncaps off\nkey Space\n';

test(
  'Watch puts the editor\'s face first and the show draws it as the native show does', async () => {
    // Each start of the show tries to dump its screen at frame 120 into the folder, which the
    // studio's show is never let make (the page writes nowhere else), so the show ends there with
    // its frame 120 the last picture it showed.
    const script = 'wait 120\ndump show.dump\n';
    const server = await h.serve(h.site, { '/keys/watch.keys': script });
    const browser = await h.launch();
    try {
      const page =
        await h.openPage(browser, server.url + 'index.html?program=studio&args=' +
                                    encodeURIComponent('--seed 7 --script keys/watch.keys'));
      await waitForStudio(page);
      assert.deepStrictEqual(
        await page.evaluate(() => [document.title, document.activeElement.id,
                                   document.querySelector('.pane.focused').id]),
        ['mobedit and tumblemob: the studio', 'editorpane', 'editorside']);
      // The face is what the editor's Save writes for the same keys; Watch comes once the editor
      // has shown the last of them.
      const native =
        h.runNative('mobedit', kPaintScript + 'type S\ntype studio.fac\nkey Enter\nkey Esc\n');
      const face = fs.readFileSync(path.join(native, 'studio.fac'));
      for (const key of kPaint) await page.keyboard.press(key);
      await page.waitForFunction((expected) => {
        const shown = document.getElementById('editorpane').contentWindow.facesCurrentFace();
        return shown !== null && shown.face.every((value, i) => value === expected[i + 2]);
      }, { polling: 50 }, [...face]);
      let starts = await markShow(page);
      await page.keyboard.press('F9');
      await waitForStudio(page, starts);
      await page.waitForFunction(
        () => !document.getElementById('showpane').contentWindow.facesPane().page.isRunning(),
        { timeout: 30000, polling: 50 });

      // Watch wrote that face; faces.dat names it first.
      assert.ok((await editorFile(page, 'studio.fac')).equals(face));
      const list = (await editorFile(page, 'faces.dat')).toString('latin1');
      assert.strictEqual(list, 'studio.fac\r\n' + examplesList());
      assert.strictEqual(
        await page.evaluate(() =>
                              document.getElementById('editorpane').contentWindow.facesUnsaved()),
        true, 'Watch saves nothing of the slot');
      assert.match(await page.$eval('#studionote', (e) => e.textContent), /80 x 80 face of slot 0/);

      // The show's screen at frame 120, byte for byte the native show's with that folder and seed.
      const shown = await shownScreen(page, 'showpane');
      const nativeShow = h.runNative('tumblemob', 'wait 120\ndump show.dump\ntype q\n',
                                     ['--seed', '7'], { 'studio.fac': face, 'faces.dat': list });
      assert.ok(shown.equals(fs.readFileSync(path.join(nativeShow, 'show.dump'))),
                'the show\'s screen');
      assert.strictEqual(await editorFile(page, 'show.dump'), null,
                         'the show wrote into the folder');

      // A studio.fac of the user's (as an upload puts it) is replaced only when the user says so.
      const theirs = Buffer.from([2, 1, 9, 9]);
      await page.evaluate(
        (bytes) => document.getElementById('editorpane').contentWindow.facesPane().files.commit([
          { name: 'studio.fac', bytes: new Uint8Array(bytes) }
        ]),
        [...theirs]);
      const dialogs = [];
      page.removeAllListeners('dialog');
      // The studio's own questions (a restarted show asks again for its key script, as any link
      // that names one does).
      const ours = (d) => {
        if (/^studio\.fac /.test(d.message())) dialogs.push(d.type());
      };
      page.on('dialog', (d) => {
        ours(d);
        d.dismiss();
      });
      starts = await markShow(page);
      await page.click('#watch');
      await page.waitForFunction(
        () => /kept as it is/.test(document.getElementById('studionote').textContent));
      assert.deepStrictEqual(dialogs, ['confirm']);
      assert.ok((await editorFile(page, 'studio.fac')).equals(theirs));
      assert.strictEqual(await page.evaluate(() => window.facesStudioStarts), starts,
                         'the show was started again');
      page.removeAllListeners('dialog');
      page.on('dialog', (d) => {
        ours(d);
        d.accept();
      });
      await page.click('#watch');
      await waitForStudio(page, starts);
      assert.deepStrictEqual(dialogs, ['confirm', 'confirm']);
      assert.ok((await editorFile(page, 'studio.fac')).equals(face));
      // The studio's own file is replaced without a question.
      starts = await markShow(page);
      await page.keyboard.press('F9');
      await waitForStudio(page, starts);
      assert.strictEqual(dialogs.length, 2);
      assert.deepStrictEqual(page.errors, []);
    } finally {
      await browser.close();
      await server.close();
    }
  });

test(
  'Follow my saves; unsaved slots survive ten restarts of the show, leaving asks, Stop rescues',
  async () => {
    const server = await h.serve(h.site);
    const browser = await h.launch();
    try {
      const page = await h.openPage(browser, server.url + 'index.html?program=studio');
      await waitForStudio(page);
      // Follow my saves off: a Save leaves the show as it is.
      const editorStatus = (text) =>
        page.waitForFunction((t) => document.getElementById('editorpane')
                                      .contentWindow.document.getElementById('status')
                                      .textContent === t,
                             {}, text);
      await page.keyboard.type('Sbefore.fac');
      await page.keyboard.press('Enter');
      await editorStatus('mobedit - Saved before.fac, 80 \u00d7 80');
      await page.waitForFunction(
        () => document.getElementById('editorpane').contentWindow.facesFolderIdle());
      assert.strictEqual(await page.evaluate(() => window.facesStudioStarts), 1);
      await page.click('#follow');
      await page.evaluate(() => {
        document.getElementById('editorpane').focus();
        document.getElementById('editorpane')
          .contentWindow.document.getElementById('screen')
          .focus();
      });
      for (const key of kPaint) await page.keyboard.press(key);
      let starts = await markShow(page);
      await page.keyboard.type('Smine.fac');
      await page.keyboard.press('Enter');
      await waitForStudio(page, starts);
      const mine = await editorFile(page, 'mine.fac');
      assert.strictEqual(mine.length, 2 + 80 * 80);
      assert.ok((await editorFile(page, 'studio.fac')).equals(mine));
      assert.strictEqual((await editorFile(page, 'faces.dat')).toString('latin1'),
                         'studio.fac\r\n' + examplesList());

      // Slot 0 changed again and slot 1 changed: neither saved.
      for (const key of ['ArrowRight', 'Space', '+', 'CapsLock', 'ArrowDown', 'CapsLock', 'Space'])
        await page.keyboard.press(key);
      await page.waitForFunction(
        () => document.getElementById('editorpane').contentWindow.facesUnsaved());
      const editorFrame = page.frames().find((f) => f.url().includes('program=mobedit'));
      const native = h.runNative(
        'mobedit', kPaintScript + 'type S\ntype mine.fac\nkey Enter\nkey Right\nkey Space\n' +
                     'type +\ncaps on\nkey Down\ncaps off\nkey Space\ndump slots.dump\nkey Esc\n');
      const slots = h.dumpRgb(fs.readFileSync(path.join(native, 'slots.dump')));
      await h.waitForCanvas(editorFrame, slots);
      for (let i = 0; i < 10; i++) {
        starts = await markShow(page);
        await page.keyboard.press('F9');
        await waitForStudio(page, starts);
      }
      assert.strictEqual(await page.evaluate(() => window.facesStudioStarts), starts + 1);
      assert.strictEqual(h.differingPixels(await h.canvasRgb(editorFrame), slots), 0,
                         'the editor\'s screen changed');
      assert.strictEqual(await page.evaluate(() => document.activeElement.id), 'editorpane',
                         'the show took the keys');

      // Leaving asks (the question dismissed: the page stays).
      const dialogs = [];
      page.removeAllListeners('dialog');
      page.on('dialog', (d) => {
        dialogs.push(d.type());
        d.dismiss();
      });
      await page.reload({ waitUntil: 'load', timeout: 3000 }).catch(() => {});
      assert.deepStrictEqual(dialogs, ['beforeunload']);

      // Stop rescues both changed slots into the folder.
      await editorFrame.click('#stop');
      await editorFrame.waitForFunction(() => document.getElementById('status').textContent ===
                                              'mobedit ended (exit code 255)');
      await editorFrame.waitForFunction(() => window.facesFolderIdle());
      const files = await h.folderFiles(editorFrame);
      const slot0 = files['mobedit-slot0.rescued.fac'], slot1 = files['mobedit-slot1.rescued.fac'];
      assert.ok(slot0 && slot1, Object.keys(files).join(' '));
      assert.ok(!slot0.equals(mine), 'slot 0 as changed after its save');
      assert.ok(slot1.subarray(2).some((b) => b !== 0), 'slot 1 painted');
      page.removeAllListeners('dialog');
      page.on('dialog', (d) => {
        dialogs.push(d.type());
        d.accept();
      });
      await page.reload({ waitUntil: 'load' });
      assert.deepStrictEqual(dialogs, ['beforeunload'],
                             'leaving once the slots are rescued asks nothing');
      assert.deepStrictEqual(page.errors, []);
    } finally {
      await browser.close();
      await server.close();
    }
  });

test(
  'on a phone both programs fit the width, the editor above the show, a finger watches a face; axe-core finds no violation',
  async () => {
    const axe = require.resolve('axe-core/axe.min.js');
    const server = await h.serve(h.site);
    const browser = await h.launch();
    try {
      // The chooser offers the studio first on a wide screen, last on a phone.
      for (const [chooser, order] of [
             [await h.openPage(browser, server.url), ['studio', 'tumblemob', 'mobedit']],
             [await h.openPhone(browser, server.url), ['tumblemob', 'mobedit', 'studio']]]) {
        assert.deepStrictEqual(
          await chooser.$$eval(
            '#chooser li', (items) => items.filter((li) => li.offsetParent !== null)
                                        .map((li) => li.querySelector('a').getAttribute('href'))),
          order.map((name) => '?program=' + name));
        await chooser.close();
      }
      const phone = await h.openPhone(browser, server.url + 'index.html?program=studio', 390, 844);
      await waitForStudio(phone);
      const layout = await phone.evaluate(() => {
        const box = (id) => document.getElementById(id).getBoundingClientRect();
        const inner = (id) => {
          const d = document.getElementById(id).contentWindow.document.documentElement;
          return d.scrollWidth - d.clientWidth;
        };
        return {
          page: document.documentElement.scrollWidth - innerWidth,
          editor: box('editorpane').toJSON(),
          show: box('showpane').toJSON(),
          editorOver: inner('editorpane'),
          showOver: inner('showpane'),
          height: innerHeight,
          keys: !!document.getElementById('editorpane')
                    .contentWindow.document.getElementById('keystrip')
        };
      });
      assert.strictEqual(layout.page, 0, 'the page scrolls sideways');
      assert.strictEqual(layout.editorOver, 0, 'the editor\'s frame scrolls sideways');
      assert.strictEqual(layout.showOver, 0, 'the show\'s frame scrolls sideways');
      assert.ok(layout.editor.bottom <= layout.show.top, 'the editor above the show');
      assert.ok(layout.show.top < layout.height && layout.show.height > 100,
                'the show\'s strip in view');
      assert.ok(layout.keys, 'the editor\'s on-screen keys');

      // With the finger alone: a colour, a cell, Watch, and the show plays the face.
      const editorFrame = phone.frames().find((f) => f.url().includes('program=mobedit'));
      const at = await h.screenPoint(editorFrame);
      await h.tapAt(phone, ...at(217, 112));
      await h.tapAt(phone, ...at(12, 12));
      await editorFrame.waitForFunction(() => window.facesUnsaved());
      const starts = await markShow(phone);
      const watch = await (await phone.$('#watch')).boundingBox();
      await h.tapAt(phone, watch.x + watch.width / 2, watch.y + watch.height / 2);
      await waitForStudio(phone, starts);
      const native = h.runNative(
        'mobedit', 'click 217 112\nclick 12 12\ntype S\ntype studio.fac\nkey Enter\nkey Esc\n');
      assert.ok((await editorFile(phone, 'studio.fac'))
                  .equals(fs.readFileSync(path.join(native, 'studio.fac'))));

      for (const page
             of [phone, await h.openPage(browser, server.url + 'index.html?program=studio')]) {
        await waitForStudio(page);
        for (const frame of page.frames()) await frame.addScriptTag({ path: axe });
        const violations = await page.evaluate(
          async () => (await window.axe.run({
                        exclude: [[['#editorpane'], ['#screen']], [['#showpane'], ['#screen']]],
                      }))
                        .violations.map((v) => v.id + ': ' +
                                               v.nodes.map((n) => n.target.join(' ')).join(', ')));
        assert.deepStrictEqual(violations, []);
      }
    } finally {
      await browser.close();
      await server.close();
    }
  });
