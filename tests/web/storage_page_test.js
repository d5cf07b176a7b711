// The page's folder when names and the browser's storage go wrong: a Save to a name outside the
// folder fails and never counts as saved; a rescue that the storage refuses (full, or its data
// deleted) reaches the folder after a reload, or a download at once; a Save the site's data is
// deleted under returns with error 152 and the editor goes on taking keys; and one click stores the
// folder again in every tab.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const h = require('./harness');

const editor = (server) => server.url + 'index.html?program=mobedit';
const inPanel = (name) => `#files li[data-name="${name}"]`;
const origin = (server) => server.url.replace(/\/$/, '');
const paint = async (page) => {
  for (const key of ['CapsLock', 'ArrowDown', 'CapsLock', 'Space', 'ArrowRight'])
    await page.keyboard.press(key);
  await page.waitForFunction(() => window.facesUnsaved(), { polling: 50 });
};

// What the editor made of its last Save (of a changed slot): "Saved" once the slot counts as
// saved, or the failure on its prompt line, waited for at most ms.
async function saveOutcome(page, ms) {
  const handle = await page.waitForFunction(() => {
    if (!window.facesUnsaved()) return 'Saved';
    const line = window.facesScreenText(1, 24, 40);
    return line.startsWith('Save failed: error ') ? line.trim() : false;
  }, { polling: 20, timeout: ms });
  return handle.jsonValue();
}

test(
  'a Save to a name outside the folder fails with error 003; nothing counts as saved', async () => {
    const server = await h.serve(h.site);
    const browser = await h.launch();
    try {
      const page = await h.openPage(browser, editor(server));
      await h.waitForProgram(page);
      await paint(page);
      for (const name
             of ['/tmp/out1.fac', '../out2.fac', '/home/web_user/out3.fac', '/faces/../out4.fac']) {
        await page.keyboard.type('S' + name);
        await page.keyboard.press('Enter');
        assert.strictEqual(await saveOutcome(page, 10000), 'Save failed: error 003, path not found',
                           name);
        assert.strictEqual(await page.evaluate(() => window.facesUnsaved()), true,
                           'the slot is still unsaved: ' + name);
        const leaf = name.split('/').pop();
        assert.strictEqual(
          await page.evaluate((n) => window.facesModule().FS.analyzePath(n).exists, name), false,
          'nothing written at ' + name);
        assert.strictEqual(await page.$(inPanel(leaf)), null);
        await page.keyboard.press('ArrowLeft'); // clears the message
      }
      // A name inside the folder, written as a path, is the folder's file.
      await page.keyboard.type('S/faces/in.fac');
      await page.keyboard.press('Enter');
      assert.strictEqual(await saveOutcome(page, 10000), 'Saved');
      await h.settled(page);
      await page.reload({ waitUntil: 'load' });
      await h.waitForProgram(page);
      const names = Object.keys(await h.storedFolder(page));
      assert.ok(names.includes('in.fac'));
      assert.deepStrictEqual(names.filter((n) => n.startsWith('out')), []);
      assert.deepStrictEqual(page.errors, []);
    } finally {
      await browser.close();
      await server.close();
    }
  });

// A full storage, as the browser makes it: every change aborted with QuotaExceededError while
// window.facesTestFull is set. (DevTools' quota override does not reach IndexedDB in Debian's
// Chromium, and filling the real quota would take gigabytes.)
function fullStorage() {
  const transaction = IDBDatabase.prototype.transaction;
  IDBDatabase.prototype.transaction = function(stores, mode, options) {
    const t = transaction.call(this, stores, mode, options);
    if (window.facesTestFull && mode === 'readwrite') {
      Object.defineProperty(
        t, 'error',
        { get: () => new DOMException('The quota has been exceeded.', 'QuotaExceededError') });
      setTimeout(() => t.abort(), 0);
    }
    return t;
  };
}

test('a rescue the storage refuses is kept apart and back in the folder after a reload',
     async () => {
       const server = await h.serve(h.site);
       const browser = await h.launch();
       try {
         const cases = [
           // [what happens to the storage (until the reload), the Save's failure]
           [
             'full', 'Save failed: error 101, disk write error',
             (client, page) => page.evaluate(() => { window.facesTestFull = true; })
           ],
           [
             'deleted', 'Save failed: error 152, drive not ready',
             (client) => client.send('Storage.clearDataForOrigin',
                                     { origin: origin(server), storageTypes: 'indexeddb' })
           ],
         ];
         for (const [what, failure, harm] of cases) {
           const page = await browser.newPage();
           page.errors = [];
           page.on('pageerror', (e) => page.errors.push(String(e)));
           page.on('dialog', (d) => d.accept());
           await page.evaluateOnNewDocument(fullStorage);
           await page.goto(editor(server), { waitUntil: 'load' });
           const client = await page.target().createCDPSession();
           await h.waitForProgram(page);
           await h.settled(page);
           await paint(page);
           await harm(client, page);
           await page.keyboard.type('Sfull.fac');
           await page.keyboard.press('Enter');
           assert.strictEqual(await saveOutcome(page, 10000), failure, what);
           await page.click('#stop');
           await page.waitForFunction(() => document.getElementById('status').textContent ===
                                            'mobedit ended (exit code 255)');
           await page.waitForSelector(inPanel('mobedit-slot0.rescued.fac'));
           const rescued = (await h.folderFiles(page))['mobedit-slot0.rescued.fac'];
           assert.strictEqual(rescued.length, 2 + 80 * 80, what);
           assert.strictEqual(rescued[2], 1, 'the pixel painted in colour 1 is in it: ' + what);
           assert.match(await page.$eval('#storage', (e) => e.textContent),
                        /keeps it apart|kept apart/, what);

           await page.reload({ waitUntil: 'load' });
           await h.waitForProgram(page);
           await h.settled(page);
           const stored = await h.storedFolder(page);
           assert.ok(stored['mobedit-slot0.rescued.fac'] &&
                       stored['mobedit-slot0.rescued.fac'].equals(rescued),
                     'the rescued face is in the folder after the reload: ' + what);
           assert.strictEqual(await page.evaluate(() => localStorage.length), 0,
                              'and no longer kept apart: ' + what);
           assert.strictEqual(stored['full.fac'], undefined, what);
           assert.deepStrictEqual(page.errors, [], what);
           // The next case starts from a fresh folder.
           await client.send('Storage.clearDataForOrigin',
                             { origin: origin(server), storageTypes: 'indexeddb' });
           await page.close();
         }
       } finally {
         await browser.close();
         await server.close();
       }
     });

test(
  'a rescue that neither the storage nor the browser\'s second store takes is downloaded at once',
  async () => {
    const server = await h.serve(h.site);
    const browser = await h.launch();
    const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'faces-downloads-'));
    try {
      const session = await browser.target().createCDPSession();
      await session.send('Browser.setDownloadBehavior',
                         { behavior: 'allow', downloadPath: downloads });
      const page = await browser.newPage();
      page.errors = [];
      page.on('pageerror', (e) => page.errors.push(String(e)));
      await page.evaluateOnNewDocument(fullStorage);
      await page.evaluateOnNewDocument(() => {
        Storage.prototype.setItem =
          () => { throw new DOMException('The quota has been exceeded.', 'QuotaExceededError'); };
      });
      await page.goto(editor(server), { waitUntil: 'load' });
      await h.waitForProgram(page);
      await h.settled(page);
      await paint(page);
      await page.evaluate(() => { window.facesTestFull = true; });
      await page.click('#stop');
      // The program kept its work nowhere (254): a download is offered, not kept.
      await page.waitForFunction(() => document.getElementById('status').textContent ===
                                       'mobedit ended (exit code 254)');
      assert.match(await page.$eval('#storage', (e) => e.textContent),
                   /mobedit-slot0\.rescued\.fac .*offered as a download/);
      const file = path.join(downloads, 'mobedit-slot0.rescued.fac');
      for (let i = 0; !fs.existsSync(file); i++) {
        if (i > 200) throw new Error('the rescued face was not downloaded');
        await new Promise((r) => setTimeout(r, 50));
      }
      const bytes = fs.readFileSync(file);
      assert.strictEqual(bytes.length, 2 + 80 * 80);
      assert.strictEqual(bytes[2], 1, 'the painted pixel is in it');
      assert.deepStrictEqual(page.errors, []);
    } finally {
      await browser.close();
      await server.close();
      fs.rmSync(downloads, { recursive: true, force: true });
    }
  });

test(
  'a Save the site\'s data is deleted under returns with error 152, and the editor takes keys',
  async () => {
    const server = await h.serve(h.site);
    const browser = await h.launch();
    try {
      const page = await h.openPage(browser, editor(server));
      const client = await page.target().createCDPSession();
      await h.waitForProgram(page);
      await h.settled(page);
      const outcomes = {};
      for (const delay of [0, 1, 2]) {
        for (let round = 0; round < 20; round++) {
          await page.focus('#screen');
          await paint(page);
          await page.keyboard.type('Sduring.fac');
          await page.keyboard.press('Enter');
          await new Promise((resolve) => setTimeout(resolve, delay));
          await client.send('Storage.clearDataForOrigin',
                            { origin: origin(server), storageTypes: 'indexeddb' });
          // Saved when the commit came before the deletion; never another error, never no answer.
          const outcome = await saveOutcome(page, 10000);
          assert.ok(['Saved', 'Save failed: error 152, drive not ready'].includes(outcome),
                    outcome);
          outcomes[outcome] = (outcomes[outcome] || 0) + 1;
          // The editor answers keys: the next key clears the message.
          await page.keyboard.press('ArrowLeft');
          await page.waitForFunction(() =>
                                       !window.facesScreenText(1, 24, 12).startsWith('Save failed'),
                                     { polling: 20, timeout: 10000 });
          // The folder is stored again for the next round.
          await page.waitForSelector('#storeagain:not([hidden])', { timeout: 10000 });
          await page.click('#storeagain');
          await page.waitForSelector('#storeagain', { hidden: true, timeout: 10000 });
        }
      }
      assert.ok(outcomes['Save failed: error 152, drive not ready'] > 0, JSON.stringify(outcomes));
      console.log('the Saves the deletions met: ' + JSON.stringify(outcomes));
      assert.strictEqual(
        await page.evaluate(() => window.facesModule() !== null && window.facesFolderIdle()), true);
      // Stop still ends the editor.
      await page.click('#stop');
      await page.waitForFunction(() => document.getElementById('status').textContent ===
                                       'mobedit ended (exit code 255)',
                                 { timeout: 10000 });
      assert.deepStrictEqual(page.errors, []);
    } finally {
      await browser.close();
      await server.close();
    }
  });

test('after the site\'s data is deleted one click stores the folder again in every tab',
     async () => {
       const server = await h.serve(h.site);
       const browser = await h.launch();
       try {
         const a = await h.openPage(browser, editor(server));
         await h.waitForProgram(a);
         await h.settled(a);
         const b = await h.openPage(browser, editor(server));
         await h.waitForProgram(b);
         await h.settled(b);
         const client = await a.target().createCDPSession();
         await client.send('Storage.clearDataForOrigin',
                           { origin: origin(server), storageTypes: 'indexeddb' });
         for (const page of [a, b])
           await page.waitForSelector('#storeagain:not([hidden])', { timeout: 10000 });

         await a.bringToFront();
         await a.click('#storeagain');
         for (const page of [a, b])
           await page.waitForSelector('#storeagain', { hidden: true, timeout: 10000 });
         // Both tabs' saves are kept again, and each hears of the other's.
         for (const [page, other, name] of [[b, a, 'b.fac'], [a, b, 'a.fac']]) {
           await page.bringToFront();
           await page.focus('#screen');
           await paint(page);
           await page.keyboard.type('S' + name);
           await page.keyboard.press('Enter');
           assert.strictEqual(await saveOutcome(page, 10000), 'Saved', name);
           await page.keyboard.press('ArrowLeft');
           await other.waitForSelector(inPanel(name), { timeout: 10000 });
           await h.settled(page);
         }
         const fresh = await h.openPage(browser, editor(server));
         await h.waitForProgram(fresh);
         const names = Object.keys(await h.storedFolder(fresh)).sort();
         assert.deepStrictEqual(names, [
           'a.fac', 'alien.fac', 'b.fac', 'beard.fac', 'faces.dat', 'grumpy.fac', 'robot.fac',
           'smiley.fac', 'x.col'
         ]);
       } finally {
         await browser.close();
         await server.close();
       }
     });
