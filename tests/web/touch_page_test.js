// The page on a phone (Chromium emulating a touch screen, three device pixels to one): a finger
// paints as a left drag does, a long press picks up the colour, two fingers scroll the view, the
// on-screen keys and the line's field reach every editor command, a tap ends the show, and
// nothing is wider than a 360-pixel screen. Each editor run ends with the canvas equal to the
// native editor's screen dump after the equivalent key script.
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

const nativeDump = (script, name) => h.dumpRgb(fs.readFileSync(
  path.join(h.runNative('mobedit', script + 'dump ' + name + '\nkey Esc\n'), name)));
// Waits until the line's field is hidden (the program no longer reads a line).
const fieldGone = (page) => page.waitForFunction(() => document.getElementById('lineform').hidden);
const visible = (page, selector) =>
  page.$eval(selector, (e) => !e.hidden && e.getClientRects().length > 0);

// A tap on an element of the page, at its centre, scrolled into view first as a user would.
async function tap(page, selector) {
  const element = await page.$(selector);
  await element.evaluate((e) => e.scrollIntoView({ block: 'nearest' }));
  const box = await element.boundingBox();
  await h.tapAt(page, box.x + box.width / 2, box.y + box.height / 2);
}
const key = (page, label) => tap(page, `#keystrip button[data-key="${label}"]`);

// A finger put down at from, moved in steps to to, and let go (or taken away by the browser).
// The start and the first move go together, so that no pause makes the touch a long press.
async function drag(page, from, to, end) {
  const step = (i) =>
    h.touch(page, 'touchMove',
            [[from[0] + (to[0] - from[0]) * i / 6, from[1] + (to[1] - from[1]) * i / 6]]);
  await Promise.all([h.touch(page, 'touchStart', [from]), step(1)]);
  for (let i = 2; i <= 6; i++) await step(i);
  await h.touch(page, end || 'touchEnd');
}

test(
  'a finger paints, a long press picks up the colour, two fingers scroll the view, a pen paints',
  async () => {
    const page = await h.openPhone(browser, server.url + 'index.html?program=mobedit');
    await h.waitForProgram(page);
    const at = await h.screenPoint(page);
    // The pen colour from the on-screen keys; the lock key shows its state.
    await key(page, 'Caps');
    await page.waitForFunction(
      () => document.querySelector('#keystrip [data-key="Caps"]').getAttribute('aria-pressed') ===
            'true');
    for (const k of ['\u2193', '\u2193', '\u2192', 'Caps']) await key(page, k);
    await page.waitForFunction(
      () => document.querySelector('#keystrip [data-key="Caps"]').getAttribute('aria-pressed') ===
            'false');
    let script = 'caps on\nkey Down Down Right\ncaps off\n';

    // A drag across 20 cells of a row, then a tap elsewhere: those 20 cells and one more.
    await drag(page, at(17, 52), at(112, 52));
    await h.tapAt(page, ...at(52, 102));
    script += 'drag 17 52 112 52\nclick 52 102\n';
    await h.waitForCanvas(page, nativeDump(script, 'drag.dump'));

    // A drag the browser cancels, and one that leaves the canvas and comes back, end where they
    // were: the next tap paints its own cell only.
    await drag(page, at(17, 72), at(62, 72), 'touchCancel');
    await Promise.all(
      [h.touch(page, 'touchStart', [at(30, 152)]), h.touch(page, 'touchMove', [at(20, 152)])]);
    for (const x of [10, -20, 60]) await h.touch(page, 'touchMove', [at(x, 152)]);
    await h.touch(page, 'touchEnd');
    await h.tapAt(page, ...at(100, 102));
    script += 'drag 17 72 62 72\ndrag 30 152 0 152\nclick 100 102\n';
    await h.waitForCanvas(page, nativeDump(script, 'ended.dump'));

    // Another colour, then a long press on a painted cell picks its colour up again (the page
    // shows it while the finger is still down), and a tap paints with it.
    for (const k of ['Caps', '\u2193', 'Caps']) await key(page, k);
    await h.touch(page, 'touchStart', [at(52, 102)]);
    script += 'caps on\nkey Down\ncaps off\nclick 52 102 right\n';
    await h.waitForCanvas(page, nativeDump(script, 'held.dump'));
    await h.touch(page, 'touchEnd');
    await h.tapAt(page, ...at(140, 102));
    script += 'click 140 102\n';

    // Two fingers moved 30 screen pixels up and 15 left: the view 6 rows down and 3 columns right.
    const [x1, y1] = at(60, 60).map(Math.round), [x2, y2] = at(120, 60).map(Math.round);
    const scale = (await (await page.$('#screen')).boundingBox()).height / 200;
    const step = (i) => h.touch(
      page, 'touchMove', [[x1 - 5 * i, y1 - 10 * scale * i], [x2 - 5 * i, y2 - 10 * scale * i]]);
    await Promise.all([h.touch(page, 'touchStart', [[x1, y1], [x2, y2]]), step(1)]);
    for (let i = 2; i <= 3; i++) await step(i);
    await h.touch(page, 'touchEnd');
    script += 'wheel 6\nhwheel 3\n';
    await h.waitForCanvas(page, nativeDump(script, 'view.dump'));

    // A pen works as a finger: a drag paints the cells along it, a hold picks up a colour.
    const pen = (type, [x, y], buttons) =>
      page.touch.send('Input.dispatchMouseEvent',
                      { type, x, y, button: 'left', buttons, clickCount: 1, pointerType: 'pen' });
    await Promise.all([pen('mousePressed', at(17, 162), 1), pen('mouseMoved', at(32, 162), 1)]);
    for (const x of [47, 62]) await pen('mouseMoved', at(x, 162), 1);
    await pen('mouseReleased', at(62, 162), 0);
    await pen('mousePressed', at(100, 170), 1);
    script += 'drag 17 162 62 162\nclick 100 170 right\n';
    await h.waitForCanvas(page, nativeDump(script, 'pen.dump'));
    await pen('mouseReleased', at(100, 170), 0);
    assert.deepStrictEqual(page.errors, []);
    await page.close();
  });

test('every on-screen key and the line\'s field, on a 360-pixel screen', async () => {
  const page = await h.openPhone(browser, server.url + 'index.html?program=mobedit', 360, 740);
  await h.waitForProgram(page);
  const fits = () => page.evaluate(() => document.documentElement.scrollWidth ===
                                         document.documentElement.clientWidth);
  assert.ok(await visible(page, '#keystrip'), 'the keys are shown where the pointer is a finger');
  assert.ok(await fits(), 'no horizontal scrolling');
  // Every action of the file panel is at least 44 CSS pixels each way.
  const small =
    await page.$$eval('#panel button, #panel input',
                      (all) => all.filter((e) => e.getClientRects().length)
                                 .map((e) => [e.id || e.textContent, e.getBoundingClientRect()])
                                 .filter(([, r]) => r.width < 44 || r.height < 44)
                                 .map(([name]) => name));
  assert.deepStrictEqual(small, []);

  // A finger that lands on a key to scroll the page types nothing.
  const arrow = await (await page.$('#keystrip button[data-key="\u2192"]')).boundingBox();
  const swipe = (i) => h.touch(page, 'touchMove', [[arrow.x + 10, arrow.y + 10 - 15 * i]]);
  await Promise.all([h.touch(page, 'touchStart', [[arrow.x + 10, arrow.y + 10]]), swipe(1)]);
  for (let i = 2; i <= 8; i++) await swipe(i);
  await h.touch(page, 'touchEnd');
  // The page scrolled instead; once it has come to rest, back to the top.
  for (let at = -1; at !== await page.evaluate(() => window.scrollY);) {
    at = await page.evaluate(() => window.scrollY);
    await new Promise((r) => setTimeout(r, 150));
  }
  assert.ok(await page.evaluate(() => window.scrollY) > 0);
  await page.evaluate(() => window.scrollTo(0, 0));

  // Painting and the transformations, the slots, undo and redo, from the keys.
  for (const k of ['Caps', '\u2193', '\u2193', 'Caps', 'Space', '\u2192', 'Space', '\u2193',
                   'Space', '\u2192', '\u2192'])
    await key(page, k);
  const commands = [
    ']', '.', 'H',    'v', '[',    ',',    'h',    'V', 'c',      '\u2193', 'p',
    'U', 'E', 'Undo', 'e', 'Undo', 'Redo', 'Undo', '+', '\u2212', '+'
  ];
  for (const k of commands) await key(page, k);
  let script =
    'caps on\nkey Down Down\ncaps off\nkey Space Right Space Down Space Right Right\n' +
    'type ].Hv[,hVc\nkey Down\ntype pUE\nkey Ctrl+Z\ntype e\nkey Ctrl+Z Ctrl+Y Ctrl+Z\ntype +-+\n';
  await h.waitForCanvas(page, nativeDump(script, 'keys.dump'));

  // Save: the field comes with the prompt, its Enter types the name and the panel lists the face.
  await key(page, 'S');
  await page.waitForSelector('#lineform:not([hidden])');
  assert.deepStrictEqual(
    await page.$eval('#line',
                     (e) => [e.labels[0].textContent, e.inputMode, document.activeElement === e]),
    ['Save:', 'text', true]);
  assert.ok(await fits(), 'no horizontal scrolling with the field');
  // axe-core finds no violation in the keys and the field (the canvas aside, as everywhere).
  await page.addScriptTag({ path: require.resolve('axe-core/axe.min.js') });
  assert.deepStrictEqual(
    await page.evaluate(
      async () =>
        (await window.axe.run({ exclude: [['#screen']] }))
          .violations.map((v) => v.id + ': ' + v.nodes.map((n) => n.target.join(' ')).join(', '))),
    []);
  await page.keyboard.type('touch.fac');
  await tap(page, '#lineform button');
  await page.waitForSelector('#files li[data-name="touch.fac"]');
  await fieldGone(page);
  script += 'type S\ntype touch.fac\nkey Enter\n';
  // Enter alone cancels a Save, and the field goes.
  await key(page, 'S');
  await page.waitForSelector('#lineform:not([hidden])');
  await tap(page, '#lineform button');
  await fieldGone(page);
  script += 'type S\nkey Enter\n';
  // So does it a size: the field goes with the prompt.
  await key(page, 'Y');
  await page.waitForSelector('#lineform:not([hidden])');
  await tap(page, '#lineform button');
  await fieldGone(page);
  script += 'type Y\nkey Enter\n';
  // The sizes ask for a number; the phone keyboard's own Enter types the line too.
  await key(page, 'X');
  await page.waitForFunction(() => !document.getElementById('lineform').hidden &&
                                   document.getElementById('line').inputMode === 'numeric');
  assert.strictEqual(await page.$eval('#line', (e) => e.labels[0].textContent), 'Width:');
  await page.keyboard.type('20');
  await page.keyboard.press('Enter');
  await fieldGone(page);
  await key(page, 'Y');
  await page.waitForSelector('#lineform:not([hidden])');
  await page.keyboard.type('30');
  await page.keyboard.press('Enter');
  await fieldGone(page);
  script += 'type X\ntype 20\nkey Enter\ntype Y\ntype 30\nkey Enter\n';
  // Palette Load and Load, then the view mode from the keys.
  for (const [k, name] of [['`', 'x.col'], ['L', 'smiley.fac']]) {
    await key(page, k);
    await page.waitForSelector('#lineform:not([hidden])');
    await page.keyboard.type(name);
    await page.keyboard.press('Enter');
    await fieldGone(page);
    script += 'type ' + k + '\ntype ' + name + '\nkey Enter\n';
  }
  for (const k of ['Scroll', '\u2192', 'Scroll', '\u2192']) await key(page, k);
  script += 'scroll on\nkey Right\nscroll off\nkey Right\n';
  const expected = nativeDump(script, 'all.dump');
  await h.waitForCanvas(page, expected);
  const native = h.runNative('mobedit', script.split('type `')[0] + 'key Esc\n');
  assert.ok((await h.folderFiles(page))['touch.fac'].equals(
    fs.readFileSync(path.join(native, 'touch.fac'))));

  // F1 shows the help over the picture; the next key only hides it. Esc, with slot 0 changed
  // and not saved, asks first; Esc again ends the editor.
  const textOver = async (what) => {
    const until = Date.now() + 30000;
    while (h.differingPixels(await h.canvasRgb(page), expected) < 1000) {
      assert.ok(Date.now() < until, what + ' never showed');
      await new Promise((r) => setTimeout(r, 50));
    }
  };
  await key(page, 'F1');
  await textOver('the help');
  await key(page, 'Space');
  await h.waitForCanvas(page, expected);
  await key(page, 'Esc');
  await textOver('the question before Esc');
  await key(page, 'Esc');
  await page.waitForFunction(() =>
                               document.getElementById('status').textContent === 'mobedit ended');
  assert.ok(await page.$$eval('#keystrip button', (all) => all.every((b) => b.disabled)),
            'the keys end with the program');
  assert.deepStrictEqual(page.errors, []);
  await page.close();
});

// Whether the screen is as large as the window allows in whole device pixels: one device pixel
// more per screen pixel would not fit the page's width, or the window's height below the
// screen's top (less the page's bottom margin).
// The page follows a turn of the phone at its next frames: waits until it does, and fails the
// test when it never does.
const largest = (page) =>
  page
    .waitForFunction(
      () => {
        const more = (window.facesScale + 1) / window.devicePixelRatio;
        const top = document.getElementById('stage').getBoundingClientRect().top + window.scrollY;
        const room =
          window.innerHeight - top - parseFloat(getComputedStyle(document.body).marginBottom);
        return 320 * more > document.getElementById('workspace').clientWidth || 240 * more > room;
      },
      { timeout: 10000 })
    .then(() => true, () => false);

test('the show fills a phone held either way, and a tap ends it with its sign-off', async () => {
  const page = await h.openPhone(
    browser, server.url + 'index.html?program=tumblemob&args=--seed%201', 360, 740);
  await h.waitForProgram(page);
  assert.strictEqual(await page.$('#keystrip'), null, 'the show has no keys of its own');
  assert.ok(await largest(page), 'the screen as large as a phone held upright allows');
  await page.setViewport(
    { width: 740, height: 360, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  await page.waitForFunction(() => window.innerWidth === 740);
  assert.ok(await largest(page), 'the screen as large as a phone held sideways allows');
  assert.ok(await page.evaluate(() => document.documentElement.scrollWidth ===
                                      document.documentElement.clientWidth));
  await page.setViewport(
    { width: 360, height: 740, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  await page.waitForFunction(() => window.innerWidth === 360);
  const at = await h.screenPoint(page);
  await h.tapAt(page, ...at(160, 100));
  // Ended as a key ends it (exit code 0), not as Stop's Ctrl-Break (255, "^C").
  await page.waitForFunction(() =>
                               document.getElementById('status').textContent === 'tumblemob ended');
  const text = await page.$eval('#text', (e) => e.innerText);
  assert.match(text, /TUMBLEMOB/);
  assert.match(text, /Thanks for watching!/);
  assert.ok(!text.includes('^C'));
  assert.ok(await page.evaluate(() => {
    const t = document.getElementById('text'), d = document.documentElement;
    return t.scrollWidth <= t.clientWidth && d.scrollWidth === d.clientWidth;
  }),
            'the sign-off is wrapped to the screen');
  assert.deepStrictEqual(page.errors, []);
  await page.close();
});

test('with a mouse the keys are shown on request, and the choice is kept', async () => {
  const page = await h.openPage(browser, server.url + 'index.html?program=mobedit');
  await h.waitForProgram(page);
  assert.strictEqual(await visible(page, '#keystrip'), false);
  await page.click('#keystriptoggle');
  assert.ok(await visible(page, '#keystrip'));
  await page.reload({ waitUntil: 'load' });
  await h.waitForProgram(page);
  assert.ok(await visible(page, '#keystrip'));
  assert.strictEqual(await page.$eval('#keystriptoggle', (e) => e.getAttribute('aria-pressed')),
                     'true');
  // The keys reach the program with the mouse too, and the keyboard goes back to the canvas.
  await page.click('#keystrip button[data-key="\u2192"]');
  await page.waitForFunction(() => document.getElementById('status').textContent ===
                                   'mobedit - cursor mode');
  assert.strictEqual(await page.evaluate(() => document.activeElement.id), 'screen');
  await h.waitForCanvas(page, nativeDump('key Right\n', 'right.dump'));
  assert.deepStrictEqual(page.errors, []);
  await page.close();
});
