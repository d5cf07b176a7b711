// Keys: the page's key presses as PC keys (character code and scan code, as the BIOS keyboard
// buffer holds them) and as the page's own commands, exactly as the window has them: text from
// KeyboardEvent.key (the user's layout), scan codes from KeyboardEvent.code (the key's place).
'use strict';

const FacesKeys = (() => {
  // PC set-1 scan codes by KeyboardEvent.code.
  const scanCodes = {
    Escape: 0x01, Minus: 0x0c, Equal: 0x0d, Backspace: 0x0e, Tab: 0x0f, BracketLeft: 0x1a,
    BracketRight: 0x1b, Enter: 0x1c, Semicolon: 0x27, Quote: 0x28, Backquote: 0x29,
    Backslash: 0x2b, Comma: 0x33, Period: 0x34, Slash: 0x35, NumpadMultiply: 0x37, Space: 0x39,
    CapsLock: 0x3a, NumLock: 0x45, ScrollLock: 0x46, Numpad7: 0x47, Numpad8: 0x48, Numpad9: 0x49,
    NumpadSubtract: 0x4a, Numpad4: 0x4b, Numpad5: 0x4c, Numpad6: 0x4d, NumpadAdd: 0x4e,
    Numpad1: 0x4f, Numpad2: 0x50, Numpad3: 0x51, Numpad0: 0x52, NumpadDecimal: 0x53,
    IntlBackslash: 0x56, F11: 0x57, F12: 0x58, NumpadEnter: 0x1c, NumpadDivide: 0x35,
    Home: 0x47, ArrowUp: 0x48, PageUp: 0x49, ArrowLeft: 0x4b, ArrowRight: 0x4d, End: 0x4f,
    ArrowDown: 0x50, PageDown: 0x51, Insert: 0x52, Delete: 0x53,
  };
  'QWERTYUIOP'.split('').forEach((c, i) => { scanCodes['Key' + c] = 0x10 + i; });
  'ASDFGHJKL'.split('').forEach((c, i) => { scanCodes['Key' + c] = 0x1e + i; });
  'ZXCVBNM'.split('').forEach((c, i) => { scanCodes['Key' + c] = 0x2c + i; });
  '1234567890'.split('').forEach((c, i) => { scanCodes['Digit' + c] = 0x02 + i; });
  for (let i = 1; i <= 10; i++) scanCodes['F' + i] = 0x3a + i;

  // The grey navigation block and the keypad's digits with Num Lock off: the plain key's code
  // and, with Ctrl, what the PC's keyboard service delivers (0: nothing).
  const navigation = {
    ArrowUp: ['Numpad8', 72, 0], ArrowDown: ['Numpad2', 80, 0], ArrowLeft: ['Numpad4', 75, 115],
    ArrowRight: ['Numpad6', 77, 116], Home: ['Numpad7', 71, 119], End: ['Numpad1', 79, 117],
    PageUp: ['Numpad9', 73, 132], PageDown: ['Numpad3', 81, 118], Insert: ['Numpad0', 82, 0],
    Delete: ['NumpadDecimal', 83, 0],
  };
  const keypadNavigation = {};
  for (const grey in navigation) keypadNavigation[navigation[grey][0]] = grey;

  const put = (character, scanCode) => ({ action: 'put', character, scanCode });
  const only = (action) => ({ action });

  // F1..F12 with Shift, Ctrl or Alt, as the PC's keyboard service numbers them.
  function functionKey(index, shift, ctrl, alt) {
    if (index < 10) return put(0, (alt ? 104 : ctrl ? 94 : shift ? 84 : 59) + index);
    return put(0, (alt ? 139 : ctrl ? 137 : shift ? 135 : 133) + (index - 10));
  }

  // The Ctrl+letters the programs use (the line input's Ctrl-A, Ctrl-D and Ctrl-S, Ctrl+C,
  // the editor's Ctrl+Z and Ctrl+Y); every other Ctrl+letter is the browser's.
  const programCtrlLetters = 'acdsyz';
  const zoomAndTabs = /^(Digit[0-9]|Numpad0|Equal|Minus|NumpadAdd|NumpadSubtract|PageUp|PageDown)$/;

  // FIDELITY 58: the keys the browser keeps: Tab and Shift+Tab move the focus, and its own
  // shortcuts stay its own: reload (F5, Ctrl+R), the address bar (Ctrl+L, Alt+D, F6), find
  // (Ctrl+F, Ctrl+G, F3), zoom (Ctrl with plus, minus or 0), its tabs (Ctrl with a digit or
  // Page Up/Down), back and forward (Alt with Left, Right or Home), its menu (Alt+F, Alt+E),
  // full screen (F11; Ctrl+F11 is the Scroll Lock toggle), every Ctrl+letter the programs do
  // not use and every Ctrl+Shift+letter (the developer tools among them).
  function browserShortcut(code, lower, ctrl, alt, shift) {
    if (code === 'Tab' || code === 'F5' || code === 'F6' || code === 'F3') return true;
    if (code === 'F11') return !ctrl && !alt && !shift;
    const letter = lower >= 'a' && lower <= 'z';
    if (ctrl && !alt) {
      if (letter) return shift || !programCtrlLetters.includes(lower);
      return zoomAndTabs.test(code);
    }
    if (alt && !ctrl) return code === 'ArrowLeft' || code === 'ArrowRight' || code === 'Home' ||
      lower === 'd' || lower === 'f' || lower === 'e';
    return false;
  }

  // What a key press means: {action: 'put', character, scanCode}, or one of the page's own
  // actions ('break', 'drop', 'fullscreen', 'screenshot', 'toggleScroll', 'browser' for one of
  // the browser's keys, 'none' for a key that is not the program's, such as a lone Shift).
  // leftAlt: the left Alt key is held (the right one is AltGr on many layouts and types
  // characters of its own).
  function translate(event, leftAlt) {
    const code = event.code;
    const altGraph = event.getModifierState && event.getModifierState('AltGraph');
    const alt = leftAlt && !altGraph;
    const ctrl = event.ctrlKey && !altGraph;
    const shift = event.shiftKey;
    const numLock = event.getModifierState ? event.getModifierState('NumLock') : false;
    const scan = scanCodes[code] || 0;
    const typed = event.key || '';
    if (browserShortcut(code, typed.length === 1 ? typed.toLowerCase() : '', ctrl, alt, shift))
      return only('browser');

    if (code === 'Pause' || event.key === 'Pause' || event.key === 'Cancel')
      return only(ctrl || event.key === 'Cancel' ? 'break' : 'drop');
    if (code === 'Enter' || code === 'NumpadEnter') {
      if (alt) return only('fullscreen');
      return put(ctrl ? 10 : 13, 0x1c);
    }
    if (code === 'F12' && !alt && !ctrl && !shift) return only('screenshot');
    if (code === 'F11' && ctrl && !alt) return only('toggleScroll');
    const f = /^F([0-9]+)$/.exec(code);
    if (f && +f[1] >= 1 && +f[1] <= 12) return functionKey(+f[1] - 1, shift, ctrl, alt);

    let grey = navigation[code] ? code : null;
    if (!grey && keypadNavigation[code]) {
      // With Num Lock on the keypad types digits and a point.
      if (!(numLock && !shift)) grey = keypadNavigation[code];
    }
    if (grey) {
      const [, plain, withCtrl] = navigation[grey];
      if (alt) return only('drop');
      if (ctrl) return withCtrl ? put(0, withCtrl) : only('drop');
      return put(0, plain);
    }

    switch (code) {
      case 'Escape': return alt ? only('drop') : put(27, 0x01);
      case 'Backspace': return alt ? only('drop') : put(ctrl ? 127 : 8, 0x0e);
      case 'Space':
        // With Ctrl or Alt the space bar still gives a space, as the PC's did.
        if (ctrl || alt) return put(32, 0x39);
        break;
      default:
        break;
    }

    // Letters by the layout's letter, so Ctrl+A is 1 wherever the A key is.
    const key = event.key || '';
    const lower = key.length === 1 ? key.toLowerCase() : '';
    const letter = lower >= 'a' && lower <= 'z';
    if (alt && !ctrl) {
      if (letter) return put(0, scan);
      const digit = /^Digit([0-9])$/.exec(code);
      if (digit) return put(0, 120 + ((+digit[1] + 9) % 10));
      if (code === 'Minus') return put(0, 130);
      if (code === 'Equal') return put(0, 131);
      return only('drop');
    }
    if (ctrl && !alt) {
      if (letter) return put(lower.charCodeAt(0) - 96, scan);
      return only('drop');
    }
    // Text: printable ASCII only; other characters have no place in the programs' files.
    if (key.length === 1) {
      const c = key.charCodeAt(0);
      if (c >= 32 && c <= 126) return put(c, scan);
      return only('drop');
    }
    return only('none');
  }

  return { translate };
})();
