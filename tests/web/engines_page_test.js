// The page in the run's engine (FACES_ENGINE: Chromium, Firefox ESR or WebKitGTK; every test
// names it): the screen's scale follows the window alone, whatever a prompt puts in the status
// line; an ended program's text takes the screen's place; neither program logs an error from
// start to end; the help and the question are said in words; a notch of a real wheel and the
// lock keys (through the X server) reach the program.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const h = require('./harness.js');
const e = require('./engines.js');

const engine = e.engineName();
const named = (what) => '[' + engine + '] ' + what;
// WebKitGTK on X has one device pixel ratio for the whole browser, 1 here.
const kRatios = engine === 'webkit' ? [1] : [1, 1.25, 1.5, 2];

let x = null;
let server = null;
test.before(async () => {
  server = await h.serve(h.site, e.pageWithCollector(h.site));
  // Firefox and WebKit run headed, on an X server of the test's own, which gives them a real
  // wheel; Chromium headless.
  if (engine !== 'chromium') x = await e.startX();
});
test.after(async () => {
  if (server) await server.close();
  if (x) x.stop();
});

const session = () => e.open({ display: x ? x.display : null });
// A phone's width, or the narrowest the engine's window has (WebKit's MiniBrowser: its bar's).
const phoneWidth = async (s) => Math.max(360, await s.narrowest());

const running = (s) =>
  s.waitFor(() => window.facesModule && window.facesModule() && window.facesFrames > 2);
const statusHas = (s, text) =>
  s.waitFor((t) => document.getElementById('status').textContent.includes(t), text);
// The scale once the page has had a few frames to lay itself out again, with the status line's
// height in lines.
async function layout(s) {
  await e.sleep(250);
  return s.evaluate(() => {
    const status = document.getElementById('status');
    return {
      scale: window.facesScale,
      lines: Math.round(status.getBoundingClientRect().height /
                          parseFloat(getComputedStyle(status).lineHeight || '0') ||
                        0)
    };
  });
}

test(
  named(
    'the screen\'s scale depends on the window alone: before, during and after a Save and a size prompt'),
  async () => {
    const s = await session();
    try {
      for (const ratio of kRatios)
        for (const height of [657, 648, 652, 656]) {
          const where = '1366 x ' + height + ' at ' + ratio;
          await s.size(1366, height, ratio);
          await s.goto(server.url + 'index.html?program=mobedit');
          await running(s);
          const before = await layout(s);
          const seen = [];
          for (const [key, asks] of [['S', 'Save:'], ['X', 'Width:']]) {
            await s.press(key);
            await statusHas(s, asks);
            seen.push(await layout(s));
            await s.press('Enter'); // Enter alone cancels
            await statusHas(s, 'cursor mode');
            seen.push(await layout(s));
          }
          for (const l of seen)
            assert.strictEqual(l.scale, before.scale,
                               where + ': ' + JSON.stringify([before, ...seen]));
          assert.ok(before.scale >= Math.floor(2 * ratio), where + ': scale ' + before.scale);
          // A layout that shrank grows back as soon as the room is there.
          await s.size(1366, 400, ratio);
          await e.sleep(250);
          await s.size(1366, height, ratio);
          assert.strictEqual((await layout(s)).scale, before.scale,
                             where + ': after a smaller window');
        }
      // The status line keeps one line however long the prompt's words (a window as narrow as a
      // phone).
      await s.size(await phoneWidth(s), 740, 1);
      await s.goto(server.url + 'index.html?program=mobedit');
      await running(s);
      await s.press('S');
      await statusHas(s, 'Save:');
      assert.strictEqual((await layout(s)).lines, 1);
      assert.deepStrictEqual(await s.errors(), []);
    } finally { await s.close(); }
  });

test(named('an ended program\'s text takes the screen\'s place, and neither program logs an error'),
     async () => {
       const s = await session();
       try {
         for (const [width, height] of [[1366, 657], [await phoneWidth(s), 740]]) {
           const where = width + ' x ' + height;
           await s.size(width, height, 1);
           await s.goto(server.url + 'index.html?program=tumblemob');
           await running(s);
           await s.press('a');
           await s.waitFor(() => !FacesPage.isRunning() &&
                                 document.getElementById('text').textContent.length > 0);
           const seen = await s.evaluate(() => {
             const text = document.getElementById('text');
             const line = parseFloat(getComputedStyle(text).lineHeight) || 20;
             return {
               stage: document.getElementById('stage').getBoundingClientRect().height,
               scrolled: window.scrollY,
               firstLineEnds: text.getBoundingClientRect().top +
                                parseFloat(getComputedStyle(text).paddingTop) + line,
               window: innerHeight
             };
           });
           assert.strictEqual(seen.stage, 0, where + ': the stage is still there');
           assert.strictEqual(seen.scrolled, 0, where);
           assert.ok(seen.firstLineEnds <= seen.window,
                     where + ': the sign-off starts below the window: ' + JSON.stringify(seen));
         }
         // An option the page refuses: its message, and no black box.
         await s.goto(server.url + 'index.html?program=tumblemob&args=--headless');
         await s.waitFor(() => !document.getElementById('message').hidden);
         assert.strictEqual(
           await s.evaluate(() => document.getElementById('stage').getBoundingClientRect().height),
           0);
         // The editor from start to end: a face made 5 wide, Esc's question, Esc again.
         await s.size(1366, 657, 1);
         await s.goto(server.url + 'index.html?program=mobedit');
         await running(s);
         await s.press('X', '5', 'Enter', 'Escape');
         await s.waitFor(() => FacesHelp.shown() === 'question');
         await s.press('Escape');
         await s.waitFor(() => !FacesPage.isRunning());
         assert.deepStrictEqual(await s.errors(), []);
       } finally { await s.close(); }
     });

test(
  named('the live region says the question and the help in words, and when they go'), async () => {
    const s = await session();
    try {
      await s.size(1366, 657, 1);
      await s.goto(server.url + 'index.html?program=mobedit');
      await running(s);
      const said = () => s.evaluate(() => document.getElementById('said').textContent);
      const live =
        await s.evaluate(() => [document.getElementById('said').getAttribute('role'),
                                document.getElementById('said').getAttribute('aria-live')]);
      assert.deepStrictEqual(live, ['status', 'assertive']);
      await s.press('X', '5', 'Enter', 'Escape');
      await s.waitFor(() => FacesHelp.shown() === 'question');
      assert.match(await said(), /^The program asks: .*Esc/);
      await s.press('ArrowRight'); // only hides the question
      await s.waitFor(() => FacesHelp.shown() === 'none');
      assert.strictEqual(await said(), 'The question is gone; the program goes on.');
      await s.press('F1');
      await s.waitFor(() => FacesHelp.shown() === 'help');
      assert.match(await said(),
                   /^The help is over the screen: .*F1.* Any key or a click hides it\.$/);
      // With a mouse the help stays canvas text: no page text for it.
      assert.strictEqual(await s.evaluate(() => document.getElementById('helpbox').hidden), true);
      await s.press('ArrowRight');
      await s.waitFor(() => FacesHelp.shown() === 'none');
      assert.strictEqual(await said(), 'The help is hidden.');
      assert.deepStrictEqual(await s.errors(), []);
    } finally { await s.close(); }
  });

test(named('a notch of a real wheel is one step'), async () => {
  const s = await session();
  try {
    await s.size(1000, 700, 1);
    await s.goto(server.url + 'index.html?program=mobedit');
    await running(s);
    // The steps the page makes of each wheel event, as the host takes them.
    await s.evaluate(() => {
      const steps = FacesWheel.steps;
      window.facesSteps = [];
      FacesWheel.steps = (event) => {
        const made = steps(event);
        window.facesSteps.push([made.down, event.deltaMode, event.deltaY]);
        return made;
      };
    });
    // The canvas's centre in the page, and on the X screen: the page's corner there (Firefox
    // says where; WebKit's page is under the browser's bar, at the window's corner).
    const at = await s.evaluate(() => {
      const b = document.getElementById('screen').getBoundingClientRect();
      const x = b.left + b.width / 2, y = b.top + b.height / 2;
      const left = window.mozInnerScreenX === undefined ? screenX : window.mozInnerScreenX;
      const top = window.mozInnerScreenY === undefined ? screenY + outerHeight - innerHeight
                                                       : window.mozInnerScreenY;
      return { x, y, screenX: Math.round(left + x), screenY: Math.round(top + y) };
    });
    if (engine === 'chromium') {
      // Headless Chromium has no X server to take a wheel from: its own input, a notch as
      // Chromium gives it on Linux.
      for (const delta of [100, 100, 100, -100, -100]) await s.wheel(at.x, at.y, delta);
    } else {
      e.xdotool(x.display, 'mousemove', at.screenX, at.screenY);
      for (const [button, count] of [[5, 3], [4, 2]])
        for (let i = 0; i < count; i++) {
          e.xdotool(x.display, 'click', button);
          await e.sleep(150);
        }
    }
    const seen = await s.waitFor(() => window.facesSteps.length >= 5 && window.facesSteps);
    // Some engines send a notch as more than one event (a scroll's start); what counts is the
    // steps of each notch.
    const steps = seen.map((v) => v[0]).filter((v) => v !== 0);
    assert.deepStrictEqual(steps, [1, 1, 1, -1, -1], JSON.stringify(seen));
    assert.deepStrictEqual(await s.errors(), []);
  } finally { await s.close(); }
});

test(named('Caps Lock and Scroll Lock from the keyboard turn the editor\'s modes on and off'),
     async () => {
       const s = await session();
       try {
         await s.size(1366, 657, 1);
         await s.goto(server.url + 'index.html?program=mobedit');
         await running(s);
         await statusHas(s, 'cursor mode');
         for (const [key, mode] of [['CapsLock', 'palette mode (Caps Lock)'],
                                    ['ScrollLock', 'view mode (Scroll Lock)']]) {
           await s.lockKey(key);
           await statusHas(s, mode);
           await s.lockKey(key);
           await statusHas(s, 'cursor mode');
         }
         assert.deepStrictEqual(await s.errors(), []);
       } finally { await s.close(); }
     });
