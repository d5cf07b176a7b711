// The page's folder: a reload asks first while a slot is changed and not saved, and not once it
// is saved; a face saved in the editor appears in the file panel and is still there, byte for
// byte, after the reload; the Stop button rescues a changed slot into the folder; a face
// uploaded from the computer and put first in faces.dat plays in the show.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const h = require('./harness');

const inPanel = (name) => `#files li[data-name="${name}"]`;
const settled = (page) => page.waitForFunction(() => window.facesFolderIdle());

test('a saved face survives a reload; an uploaded face plays in the show', async () => {
  const server = await h.serve(h.site);
  const browser = await h.launch();
  try {
    const page = await h.openPage(browser, server.url + 'index.html?program=mobedit');
    const dialogs = [];
    page.on('dialog', (d) => dialogs.push(d.type()));
    await h.waitForProgram(page);
    for (const key
           of ['CapsLock', 'ArrowDown', 'ArrowDown', 'CapsLock', 'Space', 'ArrowRight', 'Space'])
      await page.keyboard.press(key);
    // A changed slot: leaving asks (the dialog is dismissed, so the page stays).
    await page.waitForFunction(() => window.facesUnsaved());
    page.removeAllListeners('dialog');
    page.on('dialog', (d) => {
      dialogs.push(d.type());
      d.dismiss();
    });
    await page.reload({ waitUntil: 'load', timeout: 3000 }).catch(() => {});
    assert.deepStrictEqual(dialogs, ['beforeunload']);
    page.removeAllListeners('dialog');
    page.on('dialog', (d) => {
      dialogs.push(d.type());
      d.accept();
    });
    await page.keyboard.type('Skept.fac');
    await page.keyboard.press('Enter');
    await page.waitForSelector(inPanel('kept.fac'));
    await settled(page);
    const saved = (await h.folderFiles(page))['kept.fac'];
    assert.strictEqual(saved.length, 2 + 80 * 80);

    await page.waitForFunction(() => !window.facesUnsaved());
    await page.reload({ waitUntil: 'load' });
    assert.deepStrictEqual(dialogs, ['beforeunload'], 'leaving with every slot saved asks nothing');
    await h.waitForProgram(page);
    await page.waitForSelector(inPanel('kept.fac'));
    assert.ok((await h.folderFiles(page))['kept.fac'].equals(saved));
    // The examples are fetched only into an empty folder.
    assert.deepStrictEqual(await page.evaluate(() => performance.getEntriesByType('resource')
                                                       .map((e) => e.name)
                                                       .filter((n) => n.includes('/examples/'))),
                           []);

    // Stop (Ctrl-Break) with a changed slot: the editor ends and the slot is in the folder.
    for (const key of ['CapsLock', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'CapsLock', 'Space'])
      await page.keyboard.press(key);
    await page.waitForFunction(() => window.facesUnsaved());
    await page.click('#stop');
    await page.waitForFunction(() => document.getElementById('status').textContent ===
                                     'mobedit ended (exit code 255)');
    await page.waitForSelector(inPanel('mobedit-slot0.rescued.fac'));
    const rescued = (await h.folderFiles(page))['mobedit-slot0.rescued.fac'];
    assert.strictEqual(rescued.length, 2 + 80 * 80);
    assert.strictEqual(rescued[2], 3, 'the pixel painted in colour 3 is in it');

    // A 12 x 10 face of colours 40..45, no pixel transparent.
    const face = Buffer.alloc(2 + 120);
    face[0] = 12;
    face[1] = 10;
    for (let i = 0; i < 120; i++) face[2 + i] = 40 + ((i % 12) + Math.floor(i / 12)) % 6;
    const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'faces-upload-')), 'up.fac');
    fs.writeFileSync(file, face);
    // A face whose name the face list cannot hold says so in the place of its button.
    const long = path.join(path.dirname(file), 'a-long-name.fac');
    fs.writeFileSync(long, face);
    const input = await page.$('#upload');
    await input.uploadFile(file, long);
    await page.waitForSelector(inPanel('up.fac'));
    assert.match(await page.$eval(inPanel('a-long-name.fac'), (e) => e.textContent),
                 /cannot go first: faces\.dat holds names of 12 characters at most/);
    assert.strictEqual(await page.$(inPanel('a-long-name.fac') + ' button[data-action="first"]'),
                       null);
    await page.click(inPanel('up.fac') + ' button[data-action="first"]');
    await page.waitForFunction(() => {
      const dat = window.facesModule().FS.readFile('/faces/faces.dat', { encoding: 'utf8' });
      return dat.startsWith('up.fac\r\nsmiley.fac\r\n');
    });
    // The panel says what the button did, and offers the show.
    await page.waitForFunction(() => document.getElementById('filesdone'));
    assert.strictEqual(await page.$eval('#filesdone', (e) => e.textContent),
                       'up.fac now plays first in the show. Open the show');
    assert.strictEqual(await page.$eval('#filesdone a', (e) => e.getAttribute('href')),
                       '?program=tumblemob');
    // A rename to a name the show cannot read, or that the folder has, is refused and changes
    // nothing.
    const refusals = [
      ['a-longer-one.fac', /12 characters at most/],
      ['a b.fac', /no spaces/],
      ['sub/dir.fac', /no spaces or slashes/],
      ['.hidden.fac', /dot/],
      ['long', /\.fac ending/],
      ['up.fac', /has a file of that name/],
      ['', /empty/],
    ];
    for (const [to, why] of refusals) {
      assert.strictEqual(await page.evaluate((n) => FacesFiles.rename('a-long-name.fac', n), to),
                         false, to);
      assert.match(await page.$eval('#filesdone', (e) => e.textContent), why, to);
    }
    // The button's rename: the same bytes under the new name, which can go first.
    page.removeAllListeners('dialog');
    page.once('dialog', (d) => d.accept('long.fac'));
    await page.click(inPanel('a-long-name.fac') + ' button[data-action="rename"]');
    await page.waitForSelector(inPanel('long.fac') + ' button[data-action="first"]');
    const after = await h.folderFiles(page);
    assert.deepStrictEqual(after['long.fac'], face);
    assert.strictEqual(after['a-long-name.fac'], undefined);
    assert.strictEqual(await page.$eval('#filesdone', (e) => e.textContent),
                       'a-long-name.fac is now long.fac.');
    page.on('dialog', (d) => d.accept());
    await settled(page);

    await page.goto(server.url + 'index.html?program=tumblemob', { waitUntil: 'load' });
    await h.waitForProgram(page);
    const palette = fs.readFileSync(path.join(process.env.FACES_SOURCE_DIR, 'examples', 'x.col'));
    await h.waitForFace(page, face, palette);
    assert.deepStrictEqual(page.errors, []);
  } finally {
    await browser.close();
    await server.close();
  }
});
