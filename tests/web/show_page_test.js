// The show in the page: it starts, runs at the PC's pace, and signs off on a key with the
// sign-off shown on the page; options that make no sense in a page are refused.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const h = require('./harness');

test('the show page runs paced and signs off on a key', async () => {
  const server = await h.serve(h.site);
  const browser = await h.launch();
  try {
    const page =
      await h.openPage(browser, server.url + 'index.html?program=tumblemob&args=--seed%201');
    await h.waitForProgram(page);
    const start = await page.evaluate(() => [window.facesFrames, performance.now()]);
    await page.waitForFunction((n) => window.facesFrames >= n, { timeout: 60000 }, start[0] + 140);
    const end = await page.evaluate(() => [window.facesFrames, performance.now()]);
    // Paced, the show cannot show more than about 70 frames a second, however fast the machine
    // (a slow machine only makes it slower).
    const perSecond = (end[0] - start[0]) / ((end[1] - start[1]) / 1000);
    assert.ok(perSecond < 76, perSecond + ' frames a second');
    assert.strictEqual(await page.$eval('#text', (e) => e.hidden), true,
                       'no text while the show runs');

    await page.keyboard.press('KeyQ');
    await page.waitForFunction(() => document.getElementById('status').textContent ===
                                     'tumblemob ended');
    const text = await page.$eval('#text', (e) => (e.hidden ? '' : e.innerText));
    assert.match(text, /TUMBLEMOB/);
    assert.match(text, /Thanks for watching!/);
    assert.ok(!/\x1b/.test(text), 'no terminal sequences on the page');
    // The title line in light cyan, as on the PC's text screen.
    const colour = await page.$$eval(
      '#text span', (spans) => spans.find((s) => s.textContent.includes('TUMBLEMOB')).style.color);
    assert.strictEqual(colour, 'rgb(85, 255, 255)');
    assert.deepStrictEqual(page.errors, []);
  } finally {
    await browser.close();
    await server.close();
  }
});

test('a key script from the site folder runs in the page as in the native build', async () => {
  const script = 'wait 120\ndump show.dump\nscreenshot show.png\ntype q\n';
  const server = await h.serve(h.site, { '/keys/show.keys': script });
  const browser = await h.launch();
  try {
    const page =
      await h.openPage(browser, server.url + 'index.html?program=tumblemob&args=' +
                                  encodeURIComponent('--seed 7 --script keys/show.keys'));
    await page.waitForFunction(() => document.getElementById('status').textContent ===
                                     'tumblemob ended');
    await page.waitForFunction(() => window.facesFolderIdle());
    const files = await h.folderFiles(page);
    const native = h.runNative('tumblemob', script, ['--seed', '7']);
    assert.ok(files['show.dump'].equals(fs.readFileSync(path.join(native, 'show.dump'))));
    assert.ok(files['show.png'].subarray(0, 8).equals(
      Buffer.from([0x89, 0x50, 0x4e, 0x47, 13, 10, 26, 10])));
    assert.ok(!files['show.keys'], 'the script is not put in the user\'s folder');

    const missing = await h.openPage(
      browser, server.url + 'index.html?program=tumblemob&args=--script%20nothere.keys');
    await missing.waitForFunction(() => !document.getElementById('message').hidden);
    assert.match(await missing.$eval('#message', (e) => e.textContent), /nothere\.keys: 404/);
  } finally {
    await browser.close();
    await server.close();
  }
});

test('--record and --headless are refused with a message on the page', async () => {
  const server = await h.serve(h.site);
  const browser = await h.launch();
  try {
    for (const option of ['--record%20show.gif', '--seed%201%20--headless']) {
      const page =
        await h.openPage(browser, server.url + 'index.html?program=tumblemob&args=' + option);
      await page.waitForFunction(() => !document.getElementById('message').hidden);
      const message = await page.$eval('#message', (e) => e.textContent);
      assert.match(message, option.includes('record') ? /--record/ : /--headless/);
      assert.strictEqual(await page.evaluate(() => window.facesModule()), null,
                         'no program started');
      await page.close();
    }
  } finally {
    await browser.close();
    await server.close();
  }
});
