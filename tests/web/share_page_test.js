// Share by link: the editor's button makes a link that carries the current slot's face and the
// palette; opened in a fresh browser profile it adds them to the folder, puts the face first in
// faces.dat and the show plays it (or the editor loads it). A damaged or oversized link gives a
// message and changes nothing.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const h = require('./harness');

async function shareLinks(server) {
  const browser = await h.launch();
  try {
    const page = await h.openPage(browser, server.url + 'index.html?program=mobedit');
    await h.waitForProgram(page);
    for (const key of ['CapsLock', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowRight', 'CapsLock',
                       'Space', 'ArrowRight', 'Space', 'ArrowDown', 'Space', 'ArrowDown', 'Space',
                       'ArrowRight', 'Space', 'ArrowRight', 'Space'])
      await page.keyboard.press(key);
    await page.keyboard.type('X8');
    await page.keyboard.press('Enter');
    await page.keyboard.type('Y6');
    await page.keyboard.press('Enter');
    const native = h.runNative(
      'mobedit',
      'caps on\nkey Down Down Down Right\ncaps off\n' +
        'key Space Right Space Down Space Down Space Right Space Right Space\n' +
        'type X8\nkey Enter\ntype Y6\nkey Enter\ndump shared.dump\ntype S\ntype s.fac\nkey Enter\nkey Esc\n');
    const dump = fs.readFileSync(path.join(native, 'shared.dump'));
    await h.waitForCanvas(page, h.dumpRgb(dump));
    await page.click('#share');
    await page.waitForFunction(() => document.getElementById('showlink').value !== '');
    const show = await page.$eval('#showlink', (e) => e.value);
    const edit = await page.$eval('#editlink', (e) => e.value);
    return {
      show,
      edit,
      face: fs.readFileSync(path.join(native, 's.fac')),
      dac: dump.subarray(64000)
    };
  } finally { await browser.close(); }
}

test(
  'a shared face travels by link into a fresh profile; a damaged link changes nothing',
  async () => {
    const server = await h.serve(h.site);
    try {
      const links = await shareLinks(server);
      assert.match(links.show, /\?program=tumblemob#face=[A-Za-z0-9_-]+$/);
      // The link holds the slot's face as the editor saves it, and the palette on the screen.
      const payload = zlib.inflateSync(Buffer.from(links.show.split('#face=')[1], 'base64url'));
      assert.ok(payload.subarray(0, 2).equals(Buffer.from('F1')));
      assert.ok(payload.subarray(2, 770).equals(links.dac));
      assert.ok(payload.subarray(770).equals(links.face));

      const browser = await h.launch();
      try {
        const page = await h.openPage(browser, links.show);
        await h.waitForProgram(page);
        const palette =
          fs.readFileSync(path.join(process.env.FACES_SOURCE_DIR, 'examples', 'x.col'));
        await h.waitForFace(page, links.face, palette);
        const files = await h.folderFiles(page);
        const first = files['faces.dat'].toString('latin1').split('\r\n')[0];
        assert.match(first, /^sh[0-9a-f]{6}\.fac$/);
        assert.ok(files[first].equals(links.face));
        assert.ok(files['faces.dat'].toString('latin1').endsWith(
          'smiley.fac\r\nbeard.fac\r\nalien.fac\r\nrobot.fac\r\ngrumpy.fac\r\n'));
        await page.waitForFunction(() => window.facesFolderIdle());
        await page.close();

        const fragment = links.show.split('#face=')[1];
        const middle = fragment.length >> 1;
        const damaged = [
          fragment.slice(0, middle) + (fragment[middle] === 'A' ? 'B' : 'A') +
            fragment.slice(middle + 1),
          fragment.slice(0, middle),
          fragment + '!',
          'A'.repeat(30000),
          zlib.deflateSync(Buffer.alloc(20000, 1)).toString('base64url'),
        ];
        // A damaged link says so, and the program runs on the folder as it was.
        for (const bad of damaged) {
          const p = await h.openPage(browser, links.show.split('#')[0] + '#face=' + bad);
          await p.waitForFunction(() => document.getElementById('message').className === 'error');
          assert.match(await p.$eval('#message', (e) => e.textContent), /nothing was changed/);
          await h.waitForProgram(p);
          assert.strictEqual(await p.evaluate(() => location.hash), '',
                             'the damaged fragment is gone');
          const now = await h.folderFiles(p);
          assert.deepStrictEqual(Object.keys(now).sort(), Object.keys(files).sort());
          assert.ok(now['faces.dat'].equals(files['faces.dat']));
          await p.close();
        }
      } finally { await browser.close(); }

      // The editor's link opens the face in the first slot, in the shared palette.
      const editor = await h.launch();
      try {
        const page = await h.openPage(editor, links.edit);
        await h.waitForProgram(page);
        const w = links.face[0], hgt = links.face[1];
        const expected = (c, r) => {
          const p = links.face[2 + r * w + c];
          return [0, 1, 2].map((k) => Math.floor(((links.dac[3 * p + k] & 63) * 255 + 31) / 63));
        };
        await page.waitForFunction(() => /SX|/.test(document.getElementById('status').textContent));
        const until = Date.now() + 30000;
        for (;;) {
          const rgb = await h.canvasRgb(page);
          let same = true;
          for (let r = 0; r < hgt && same; r++)
            for (let c = 0; c < w && same; c++) {
              const i = 3 * (r * 320 + 185 + c);
              same = expected(c, r).every((v, k) => rgb[i + k] === v);
            }
          if (same) break;
          assert.ok(Date.now() < until, 'the editor never showed the shared face in its preview');
          await new Promise((r) => setTimeout(r, 100));
        }
      } finally { await editor.close(); }
    } finally { await server.close(); }
  });
