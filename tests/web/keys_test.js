// The page's key translation (hosts/web/page/keys.js) as the window has it: the text of
// the user's layout with the physical key's PC scan code, Ctrl and Alt combinations, the
// extended keys with their modifiers, and the page's own keys, in the cases the window's tests
// hold its translation to. Run under node on the page's own script, with key events as browsers
// make them.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const vm = require('vm');

// keys.js types the scan codes of the site's scan_codes.js, made from the model's own.
const scanCodes = fs.readFileSync(path.join(process.env.FACES_SITE_DIR, 'scan_codes.js'), 'utf8');
const source =
  fs.readFileSync(path.join(process.env.FACES_SOURCE_DIR, 'hosts/web/page/keys.js'), 'utf8');
const FacesKeys = vm.runInNewContext(scanCodes + '\n' + source + '\nFacesKeys;');

// An event: code, key, then modifiers among ctrl shift alt altgraph numlock.
function press(code, key, ...modifiers) {
  const has = (m) => modifiers.includes(m);
  const event = {
    code,
    key,
    ctrlKey: has('ctrl'),
    shiftKey: has('shift'),
    altKey: has('alt') || has('altgraph'),
    getModifierState: (name) => (name === 'AltGraph'  ? has('altgraph')
                                 : name === 'NumLock' ? has('numlock')
                                                      : false),
  };
  const result = FacesKeys.translate(event, has('alt'));
  return result.action === 'put' ? [result.character, result.scanCode] : result.action;
}

// The cases the window's tests read too (tests/support/key_cases.txt): "code key modifiers ->
// character scanCode" or "-> action"; U+XXXX is that character; "| page browser" what the page
// does instead.
function readCases() {
  const text =
    fs.readFileSync(path.join(process.env.FACES_SOURCE_DIR, 'tests/support/key_cases.txt'), 'utf8');
  const cases = [];
  for (const line of text.split('\n')) {
    if (!line.trim() || line.startsWith('#')) continue;
    const [event, outcome] = line.split('->').map((part) => part.trim());
    const [shared, page] = outcome.split('|').map((part) => part.trim().split(/\s+/));
    const press = event.split(/\s+/);
    const key = /^U\+[0-9A-F]{4}$/.test(press[1])
                  ? String.fromCodePoint(parseInt(press[1].slice(2), 16))
                  : press[1];
    const expected = page ? page[1] : shared.length === 2 ? shared.map(Number) : shared[0];
    cases.push([[press[0], key, ...press.slice(2)], expected, line]);
  }
  return cases;
}

// The page's own: the browser's shortcuts, which the page leaves alone, and the Ctrl+letters the
// programs use, which stay theirs.
const pageCases = [
  [['F5', 'F5'], 'browser'],
  [['KeyR', 'r', 'ctrl'], 'browser'],
  [['KeyR', 'R', 'ctrl', 'shift'], 'browser'],
  [['KeyL', 'l', 'ctrl'], 'browser'],
  [['KeyD', 'd', 'alt'], 'browser'],
  [['F6', 'F6'], 'browser'],
  [['KeyF', 'f', 'ctrl'], 'browser'],
  [['F3', 'F3'], 'browser'],
  [['Equal', '=', 'ctrl'], 'browser'],
  [['Minus', '-', 'ctrl'], 'browser'],
  [['Digit0', '0', 'ctrl'], 'browser'],
  [['NumpadAdd', '+', 'ctrl'], 'browser'],
  [['ArrowLeft', 'ArrowLeft', 'alt'], 'browser'],
  [['ArrowRight', 'ArrowRight', 'alt'], 'browser'],
  [['KeyI', 'I', 'ctrl', 'shift'], 'browser'],
  [['KeyW', 'w', 'ctrl'], 'browser'],
  [['F11', 'F11', 'shift'], [0, 135]],
  [['KeyL', 'l', 'alt'], [0, 0x26]], // other Alt+letters stay the program's
  [['KeyS', 's', 'ctrl'], [19, 0x1f]],
  [['KeyD', 'd', 'ctrl'], [4, 0x20]],
  [['KeyC', 'c', 'ctrl'], [3, 0x2e]],
  [['KeyY', 'y', 'ctrl'], [25, 0x15]],
  [['KeyW', 'z', 'ctrl'], [26, 0x11]], // an AZERTY keyboard's Z
];

test('key presses become the PC keys the window gives, but for the browser\'s own keys', () => {
  const cases = readCases();
  assert.ok(cases.length > 0, 'the cases were read');
  for (const [event, expected, line] of cases)
    assert.deepStrictEqual(press(...event), expected, line);
  for (const [event, expected] of pageCases)
    assert.deepStrictEqual(press(...event), expected, JSON.stringify(event));
});
