// One folder for every tab, file by file: what one tab saves is in the others' folders and
// panels at once and in a fresh tab; the later save of a name wins; a show that ends removes
// nothing; a save counts only once the browser's storage has it (the storage deleted under the
// page: the Save fails and the slot stays unsaved); with no storage at all the folder lives in
// memory and the page says so; the first version's folder is taken over.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const h = require('./harness');

const inPanel = (name) => `#files li[data-name="${name}"]`;
const editor = (server) => server.url + 'index.html?program=mobedit';

// Paints with the keys given, then saves the slot as name; resolves once the panel lists it.
async function paintAndSave(page, keys, name) {
  await page.bringToFront();
  for (const key of keys) await page.keyboard.press(key);
  await page.keyboard.type('S' + name);
  await page.keyboard.press('Enter');
  await page.waitForSelector(inPanel(name));
  await h.settled(page);
}

async function fileIn(page, name) {
  await page.waitForSelector(inPanel(name));
  await h.settled(page);
  return (await h.folderFiles(page))[name];
}

test(
  'two editor tabs share the folder file by file, and the later save of a name wins', async () => {
    const server = await h.serve(h.site);
    const browser = await h.launch();
    try {
      const a = await browser.newPage();
      // The page asks the browser to keep the folder for good after the first save.
      await a.evaluateOnNewDocument(() => {
        window.persistAsked = 0;
        if (navigator.storage)
          navigator.storage.persist = async () => {
            window.persistAsked++;
            return true;
          };
      });
      await a.goto(editor(server), { waitUntil: 'load' });
      const b = await h.openPage(browser, editor(server));
      await h.waitForProgram(a);
      await h.waitForProgram(b);

      await paintAndSave(b, ['CapsLock', 'ArrowDown', 'CapsLock', 'Space'], 'b.fac');
      const fromB = (await h.folderFiles(b))['b.fac'];
      assert.ok((await fileIn(a, 'b.fac')).equals(fromB), 'tab A has B\'s face at once');
      await paintAndSave(a, ['CapsLock', 'ArrowDown', 'ArrowDown', 'CapsLock', 'Space'], 'a.fac');
      const fromA = (await h.folderFiles(a))['a.fac'];
      assert.ok((await fileIn(b, 'a.fac')).equals(fromA), 'tab B has A\'s face at once');
      assert.ok(!fromA.equals(fromB));
      assert.strictEqual(await a.evaluate(() => window.persistAsked), 1);
      assert.match(await a.$eval('#filesnote', (e) => e.textContent), /until you delete/);

      // The same name saved in A, then in B: B's is the file in both tabs.
      await paintAndSave(a, [], 'same.fac');
      await paintAndSave(b, [], 'same.fac');
      const later = (await h.folderFiles(b))['same.fac'];
      assert.ok(later.equals(fromB));
      await a.waitForFunction((bytes) => {
        const f = window.facesModule().FS.readFile('/faces/same.fac');
        return f.length === bytes.length && f.every((v, i) => v === bytes[i]);
      }, { polling: 50 }, [...later]);

      const fresh = await h.openPage(browser, editor(server));
      await h.waitForProgram(fresh);
      const files = await h.folderFiles(fresh);
      assert.ok(files['a.fac'].equals(fromA) && files['b.fac'].equals(fromB) &&
                files['same.fac'].equals(later));
      assert.ok(files['smiley.fac'] && files['x.col'] && files['faces.dat'],
                'the examples are still there');
      for (const p of [a, b, fresh]) assert.deepStrictEqual(p.errors || [], []);
    } finally {
      await browser.close();
      await server.close();
    }
  });

test(
  'a show that ends in one tab keeps the face saved in another; a delete removes only its file',
  async () => {
    const server = await h.serve(h.site);
    const browser = await h.launch();
    try {
      const show = await h.openPage(browser, server.url + 'index.html?program=tumblemob');
      const edit = await h.openPage(browser, editor(server));
      await h.waitForProgram(show);
      await h.waitForProgram(edit);
      await paintAndSave(edit, ['CapsLock', 'ArrowDown', 'CapsLock', 'Space'], 'new.fac');
      await fileIn(show, 'new.fac');
      await show.bringToFront();
      await show.keyboard.press('KeyQ');
      await show.waitForFunction(() => document.getElementById('status').textContent ===
                                       'tumblemob ended');
      await h.settled(show);

      // Deleted from the show's panel after its end: gone everywhere, and nothing else is.
      await show.click(inPanel('new.fac') + ' button[data-action="delete"]');
      await edit.waitForFunction((s) => !document.querySelector(s), { polling: 50 },
                                 inPanel('new.fac'));
      await h.settled(edit);
      const fresh = await h.openPage(browser, editor(server));
      await h.waitForProgram(fresh);
      const names =
        Object.keys(await h.folderFiles(fresh)).filter((n) => !n.startsWith('.')).sort();
      assert.deepStrictEqual(
        names,
        ['alien.fac', 'beard.fac', 'faces.dat', 'grumpy.fac', 'robot.fac', 'smiley.fac', 'x.col']);

      await paintAndSave(edit, ['ArrowRight', 'Space'], 'kept.fac');
      await fresh.reload({ waitUntil: 'load' });
      await h.waitForProgram(fresh);
      assert.ok((await h.folderFiles(fresh))['kept.fac'], 'a save after the show\'s end is kept');
    } finally {
      await browser.close();
      await server.close();
    }
  });

test('with the site\'s storage deleted under the page a Save fails and the slot stays unsaved',
     async () => {
       const server = await h.serve(h.site);
       const browser = await h.launch();
       try {
         const page = await h.openPage(browser, editor(server));
         await h.waitForProgram(page);
         for (const key of ['CapsLock', 'ArrowDown', 'CapsLock', 'Space'])
           await page.keyboard.press(key);
         await page.waitForFunction(() => window.facesUnsaved());
         const client = await page.target().createCDPSession();
         await client.send('Storage.clearDataForOrigin',
                           { origin: server.url.replace(/\/$/, ''), storageTypes: 'indexeddb' });

         await page.keyboard.type('Sgone.fac');
         await page.keyboard.press('Enter');
         await h.waitForText(page, 1, 24, 'Save failed: error 152, drive not ready');
         assert.strictEqual(await page.evaluate(() => window.facesUnsaved()), true,
                            'the slot is still unsaved');
         assert.strictEqual(await page.$(inPanel('gone.fac')), null);
         assert.match(await page.$eval('#storage', (e) => (e.hidden ? '' : e.textContent)),
                      /not kept any more/);

         // Stored again at the user's word: the folder and the next Save are kept.
         await page.click('#storeagain');
         await page.waitForFunction(() => document.getElementById('storeagain').hidden);
         await page.focus('#screen');
         await page.keyboard.press('ArrowRight'); // clears the message
         await page.keyboard.type('Sgone.fac');
         await page.keyboard.press('Enter');
         await page.waitForSelector(inPanel('gone.fac'));
         await page.waitForFunction(() => !window.facesUnsaved());
         await h.settled(page);
         const fresh = await h.openPage(browser, editor(server));
         await h.waitForProgram(fresh);
         const files = await h.folderFiles(fresh);
         assert.ok(files['gone.fac'] && files['smiley.fac'],
                   'the saved face and the tab\'s folder are kept');
       } finally {
         await browser.close();
         await server.close();
       }
     });

test('with no IndexedDB the page runs on a folder in memory and says its files are not kept',
     async () => {
       const server = await h.serve(h.site);
       const browser = await h.launch();
       try {
         const page = await browser.newPage();
         page.errors = [];
         page.on('pageerror', (e) => page.errors.push(String(e)));
         await page.evaluateOnNewDocument(() => {
           Object.defineProperty(window, 'indexedDB', { value: undefined, configurable: true });
         });
         await page.goto(editor(server), { waitUntil: 'load' });
         await h.waitForProgram(page);
         assert.match(await page.$eval('#storage', (e) => (e.hidden ? '' : e.textContent)),
                      /Files are not kept/);
         await paintAndSave(page, ['CapsLock', 'ArrowDown', 'CapsLock', 'Space'], 'memory.fac');
         assert.strictEqual((await h.folderFiles(page))['memory.fac'].length, 2 + 80 * 80);
         assert.ok((await h.folderFiles(page))['smiley.fac'], 'the examples are there');
         assert.deepStrictEqual(page.errors, []);
       } finally {
         await browser.close();
         await server.close();
       }
     });

test('the folder of the page\'s first version is taken over, without the examples', async () => {
  const server = await h.serve(h.site);
  const browser = await h.launch();
  try {
    const page = await h.openPage(browser, server.url + 'index.html');
    // The first version kept the folder as emscripten's IDBFS does: one record per path.
    await page.evaluate(
      () => new Promise((resolve, reject) => {
        const r = indexedDB.open('/faces', 21);
        r.onupgradeneeded = () =>
          r.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp', {
            unique: false
          });
        r.onsuccess = () => {
          const t = r.result.transaction('FILE_DATA', 'readwrite');
          const store = t.objectStore('FILE_DATA');
          store.put({ timestamp: new Date(), mode: 16877 }, '/faces');
          store.put({ timestamp: new Date(), mode: 33188, contents: new Uint8Array([2, 1, 7, 9]) },
                    '/faces/old.fac');
          store.put({
            timestamp: new Date(),
            mode: 33188,
            contents: new Uint8Array([111, 108, 100, 46, 102, 97, 99, 13, 10])
          },
                    '/faces/faces.dat');
          t.oncomplete = () => {
            r.result.close();
            resolve();
          };
          t.onerror = () => reject(t.error);
        };
        r.onerror = () => reject(r.error);
      }));
    await page.goto(server.url + 'index.html?program=mobedit', { waitUntil: 'load' });
    await h.waitForProgram(page);
    const files = await h.folderFiles(page);
    assert.deepStrictEqual(Object.keys(files).sort(), ['faces.dat', 'old.fac']);
    assert.deepStrictEqual([...files['old.fac']], [2, 1, 7, 9]);
  } finally {
    await browser.close();
    await server.close();
  }
});
