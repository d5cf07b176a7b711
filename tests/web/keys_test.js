// The page's key translation (platform/host_web/page/keys.js) as the window has it: the text of
// the user's layout with the physical key's PC scan code, Ctrl and Alt combinations, the
// extended keys with their modifiers, and the page's own keys. Run under node on the page's
// own script, with key events as browsers make them.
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

const cases = [
  // Text: the layout's character, the physical key's scan code.
  [['KeyA', 'a'], [97, 0x1e]],
  [['KeyA', 'A', 'shift'], [65, 0x1e]],
  [['KeyQ', 'a'], [97, 0x10]], // an AZERTY keyboard
  [['Digit1', '!', 'shift'], [33, 0x02]],
  [['KeyQ', '@', 'altgraph'], [64, 0x10]], // AltGr types characters of its own
  [['Digit2', 'é'], 'drop'], // nothing outside printable ASCII
  [['Numpad8', '8', 'numlock'], [56, 0x48]],
  // Ctrl and Alt by the layout's letter.
  [['KeyA', 'a', 'ctrl'], [1, 0x1e]],
  [['KeyQ', 'a', 'ctrl'], [1, 0x10]],
  [['KeyZ', 'z', 'ctrl'], [26, 0x2c]],
  [['Digit5', '5', 'ctrl'], 'browser'],
  [['KeyX', 'x', 'alt'], [0, 0x2d]],
  [['Digit1', '1', 'alt'], [0, 120]],
  [['Digit0', '0', 'alt'], [0, 129]],
  [['Minus', '-', 'alt'], [0, 130]],
  [['Equal', '=', 'alt'], [0, 131]],
  // The extended keys.
  [['ArrowUp', 'ArrowUp'], [0, 72]],
  [['ArrowLeft', 'ArrowLeft', 'ctrl'], [0, 115]],
  [['PageDown', 'PageDown'], [0, 81]],
  [['ArrowUp', 'ArrowUp', 'ctrl'], 'drop'],
  [['ArrowUp', 'ArrowUp', 'alt'], 'drop'],
  [['Numpad8', 'ArrowUp'], [0, 72]], // Num Lock off
  [['NumpadDecimal', 'Delete'], [0, 83]],
  [['F1', 'F1'], [0, 59]],
  [['F1', 'F1', 'shift'], [0, 84]],
  [['F1', 'F1', 'ctrl'], [0, 94]],
  [['F1', 'F1', 'alt'], [0, 104]],
  [['F10', 'F10'], [0, 68]],
  [['F11', 'F11', 'shift'], [0, 135]],
  [['F12', 'F12', 'shift'], [0, 136]],
  // Control keys.
  [['Enter', 'Enter'], [13, 0x1c]],
  [['NumpadEnter', 'Enter'], [13, 0x1c]],
  [['Enter', 'Enter', 'ctrl'], [10, 0x1c]],
  [['Escape', 'Escape'], [27, 0x01]],
  [['Backspace', 'Backspace'], [8, 0x0e]],
  [['Backspace', 'Backspace', 'ctrl'], [127, 0x0e]],
  [['Space', ' '], [32, 0x39]],
  [['Space', ' ', 'ctrl'], [32, 0x39]],
  // The page's own keys.
  [['F12', 'F12'], 'screenshot'],
  [['F11', 'F11', 'ctrl'], 'toggleScroll'],
  [['Enter', 'Enter', 'alt'], 'fullscreen'],
  [['Pause', 'Cancel', 'ctrl'], 'break'],
  [['Pause', 'Pause'], 'drop'],
  [['ShiftLeft', 'Shift', 'shift'], 'none'],
  [['CapsLock', 'CapsLock'], 'none'],
  // The browser's keys: the focus, and its own shortcuts.
  [['Tab', 'Tab'], 'browser'],
  [['Tab', 'Tab', 'shift'], 'browser'],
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
  [['F11', 'F11'], 'browser'],
  [['PageUp', 'PageUp', 'ctrl'], 'browser'],
  [['KeyI', 'I', 'ctrl', 'shift'], 'browser'],
  [['KeyW', 'w', 'ctrl'], 'browser'],
  [['KeyL', 'l', 'alt'], [0, 0x26]], // other Alt+letters stay the program's
  // The Ctrl+letters the programs use stay theirs, by the layout's letter.
  [['KeyS', 's', 'ctrl'], [19, 0x1f]],
  [['KeyD', 'd', 'ctrl'], [4, 0x20]],
  [['KeyC', 'c', 'ctrl'], [3, 0x2e]],
  [['KeyY', 'y', 'ctrl'], [25, 0x15]],
  [['KeyW', 'z', 'ctrl'], [26, 0x11]], // an AZERTY keyboard's Z
];

test('key presses become the PC keys the window gives, but for the browser\'s own keys', () => {
  for (const [event, expected] of cases)
    assert.deepStrictEqual(press(...event), expected, JSON.stringify(event));
});
