// The show in the page: it starts, runs at the PC's pace, and signs off on a key with the
// sign-off shown on the page; options that make no sense in a page are refused.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const h = require('./harness');

test('the show page runs paced and signs off on a key', async () => {
  const server = await h.serve(h.site);
  const browser = await h.launch();
  try {
    const page = await h.openPage(browser, server.url + 'index.html?program=tumblemob&args=--seed%201');
    await h.waitForProgram(page);
    const start = await page.evaluate(() => [window.facesFrames, performance.now()]);
    await page.waitForFunction((n) => window.facesFrames >= n, { timeout: 60000 }, start[0] + 140);
    const end = await page.evaluate(() => [window.facesFrames, performance.now()]);
    // Paced, the show cannot show more than about 70 frames a second, however fast the machine
    // (a slow machine only makes it slower).
    const perSecond = (end[0] - start[0]) / ((end[1] - start[1]) / 1000);
    assert.ok(perSecond < 76, perSecond + ' frames a second');
    assert.strictEqual(await page.$eval('#text', (e) => e.hidden), true, 'no text while the show runs');

    await page.keyboard.press('KeyQ');
    await page.waitForFunction(() => document.getElementById('status').textContent === 'tumblemob ended');
    const text = await page.$eval('#text', (e) => (e.hidden ? '' : e.innerText));
    assert.match(text, /TUMBLEMOB/);
    assert.match(text, /Thanks for watching!/);
    assert.ok(!/\x1b/.test(text), 'no terminal sequences on the page');
    // The title line in light cyan, as on the PC's text screen.
    const colour = await page.$$eval('#text span', (spans) =>
      spans.find((s) => s.textContent.includes('TUMBLEMOB')).style.color);
    assert.strictEqual(colour, 'rgb(85, 255, 255)');
    assert.deepStrictEqual(page.errors, []);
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
      const page = await h.openPage(browser, server.url + 'index.html?program=tumblemob&args=' + option);
      await page.waitForFunction(() => !document.getElementById('message').hidden);
      const message = await page.$eval('#message', (e) => e.textContent);
      assert.match(message, option.includes('record') ? /--record/ : /--headless/);
      assert.strictEqual(await page.evaluate(() => window.facesModule()), null, 'no program started');
      await page.close();
    }
  } finally {
    await browser.close();
    await server.close();
  }
});
