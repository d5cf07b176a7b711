// The page's key translation (platform/host_web/page/keys.js) as the window has it: the text of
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

const source = fs.readFileSync(path.join(process.env.FACES_SOURCE_DIR, 'platform/host_web/page/keys.js'), 'utf8');
const FacesKeys = vm.runInNewContext(source + '\nFacesKeys;');

// An event: code, key, then modifiers among ctrl shift alt altgraph numlock.
function press(code, key, ...modifiers) {
  const has = (m) => modifiers.includes(m);
  const event = {
    code, key, ctrlKey: has('ctrl'), shiftKey: has('shift'), altKey: has('alt') || has('altgraph'),
    getModifierState: (name) => (name === 'AltGraph' ? has('altgraph') : name === 'NumLock' ? has('numlock') : false),
  };
  const result = FacesKeys.translate(event, has('alt'));
  return result.action === 'put' ? [result.character, result.scanCode] : result.action;
}

// The cases the window's tests read too (tests/support/key_cases.txt): "code key modifiers ->
// character scanCode" or "-> action"; U+XXXX is that character.
function readCases() {
  const text = fs.readFileSync(path.join(process.env.FACES_SOURCE_DIR, 'tests/support/key_cases.txt'), 'utf8');
  const cases = [];
  for (const line of text.split('\n')) {
    if (!line.trim() || line.startsWith('#')) continue;
    const [event, result] = line.split('->').map((part) => part.trim().split(/\s+/));
    const key = /^U\+[0-9A-F]{4}$/.test(event[1]) ? String.fromCodePoint(parseInt(event[1].slice(2), 16)) : event[1];
    const expected = result.length === 2 ? result.map(Number) : result[0];
    cases.push([[event[0], key, ...event.slice(2)], expected, line]);
  }
  return cases;
}

test('key presses become the PC keys the window gives', () => {
  const cases = readCases();
  assert.ok(cases.length > 0, 'the cases were read');
  for (const [event, expected, line] of cases)
    assert.deepStrictEqual(press(...event), expected, line);
});
