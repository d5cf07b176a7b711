// The page's wheel steps (hosts/web/page/wheel.js) under node, with the wheel events the
// browsers send for a notch of a mouse wheel and for a trackpad's strokes.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const vm = require('vm');

const source =
  fs.readFileSync(path.join(process.env.FACES_SOURCE_DIR, 'hosts/web/page/wheel.js'), 'utf8');
// A fresh copy of the page's module for each case: it learns the size of a notch.
const fresh = () => vm.runInNewContext(source + '\nFacesWheel;');
const wheel = (deltaY, deltaMode, more) =>
  ({ deltaX: 0, deltaY, deltaMode, shiftKey: false, ...more });

// The steps down and right that a series of events gives in all.
function total(events) {
  const w = fresh();
  let down = 0, right = 0;
  const each = events.map((e) => {
    const s = w.steps(e);
    down += s.down;
    right += s.right;
    return s.down;
  });
  return { down, right, each };
}

test('a notch is one step in every engine, whatever its unit and size', () => {
  const notches = [
    ['Chromium, 100 pixels', 100, 0],
    ['WebKitGTK, 81 pixels', 81, 0],
    ['Firefox, 6 lines', 6, 1],
    ['Firefox, 3 lines', 3, 1],
    ['a page a notch', 1, 2],
  ];
  for (const [engine, delta, mode] of notches) {
    // Each of three notches down is one step; then one up.
    const r =
      total([wheel(delta, mode), wheel(delta, mode), wheel(delta, mode), wheel(-delta, mode)]);
    assert.deepStrictEqual(r.each, [1, 1, 1, -1], engine);
  }
  // Two notches the browser put in one event are two steps, once a notch's size is known.
  assert.deepStrictEqual(total([wheel(81, 0), wheel(162, 0)]).each, [1, 2]);
  assert.deepStrictEqual(total([wheel(6, 1), wheel(12, 1)]).each, [1, 2]);
});

test('a trackpad\'s small deltas add up to steps, and a turn the other way starts again', () => {
  // 25 strokes of 4 pixels: 100 pixels, two and a half steps of 40.
  const r = total(Array(25).fill(wheel(4, 0)));
  assert.strictEqual(r.down, 2);
  assert.deepStrictEqual(r.each.slice(0, 10), [0, 0, 0, 0, 0, 0, 0, 0, 0, 1]);
  // Half a step down, then strokes up: the half down does not eat the first step up.
  assert.deepStrictEqual(total([wheel(20, 0), ...Array(10).fill(wheel(-4, 0))]).down, -1);
  // Fractions of a line add up too.
  assert.strictEqual(total(Array(7).fill(wheel(0.5, 1))).down, 3);
});

test('Shift turns the wheel sideways; a sideways delta is sideways', () => {
  assert.deepStrictEqual(total([wheel(100, 0, { shiftKey: true })]),
                         { down: 0, right: 1, each: [0] });
  assert.deepStrictEqual(total([wheel(0, 1, { deltaX: -3 })]), { down: 0, right: -1, each: [0] });
});
