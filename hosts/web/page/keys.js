// Keys: the page's key presses as PC keys (character code and scan code, as the BIOS keyboard
// buffer holds them) and as the page's own commands, exactly as the window has them: text from
// KeyboardEvent.key (the user's layout), scan codes from KeyboardEvent.code (the key's place).
'use strict';

const FacesKeys = (() => {
  // PC set-1 scan codes by KeyboardEvent.code, and the model's named codes (scan_codes.js, made
  // at build time from platform/scan_codes.h).
  const scanCodes = FacesScan.byCode;
  const S = FacesScan;

  // The grey navigation block and the keypad's digits with Num Lock off: the plain key's code
  // and, with Ctrl, what the PC's keyboard service delivers (0: nothing).
  const navigation = {
    ArrowUp: ['Numpad8', S.kScanUp, 0],
    ArrowDown: ['Numpad2', S.kScanDown, 0],
    ArrowLeft: ['Numpad4', S.kScanLeft, S.kScanCtrlLeft],
    ArrowRight: ['Numpad6', S.kScanRight, S.kScanCtrlRight],
    Home: ['Numpad7', S.kScanHome, S.kScanCtrlHome],
    End: ['Numpad1', S.kScanEnd, S.kScanCtrlEnd],
    PageUp: ['Numpad9', S.kScanPageUp, S.kScanCtrlPageUp],
    PageDown: ['Numpad3', S.kScanPageDown, S.kScanCtrlPageDown],
    Insert: ['Numpad0', S.kScanInsert, 0],
    Delete: ['NumpadDecimal', S.kScanDelete, 0],
  };
  const keypadNavigation = {};
  for (const grey in navigation) keypadNavigation[navigation[grey][0]] = grey;

  const put = (character, scanCode) => ({ action: 'put', character, scanCode });
  const only = (action) => ({ action });

  // F1..F12 with Shift, Ctrl or Alt, as the PC's keyboard service numbers them.
  function functionKey(index, shift, ctrl, alt) {
    const f1 = alt ? S.kScanAltF1 : ctrl ? S.kScanCtrlF1 : shift ? S.kScanShiftF1 : S.kScanF1;
    if (index < 10) return put(0, f1 + index);
    const f11 = alt ? S.kScanAltF11 : ctrl ? S.kScanCtrlF11 : shift ? S.kScanShiftF11 : S.kScanF11;
    return put(0, f11 + (index - 10));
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
    if (alt && !ctrl)
      return code === 'ArrowLeft' || code === 'ArrowRight' || code === 'Home' || lower === 'd' ||
             lower === 'f' || lower === 'e';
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
      return put(ctrl ? 10 : 13, S.kScanEnter);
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
    case 'Escape': return alt ? only('drop') : put(27, S.kScanEsc);
    case 'Backspace': return alt ? only('drop') : put(ctrl ? 127 : 8, S.kScanBackspace);
    case 'Space':
      // With Ctrl or Alt the space bar still gives a space, as the PC's did.
      if (ctrl || alt) return put(32, S.kScanSpace);
      break;
    default: break;
    }

    // Letters by the layout's letter, so Ctrl+A is 1 wherever the A key is.
    const key = event.key || '';
    const lower = key.length === 1 ? key.toLowerCase() : '';
    const letter = lower >= 'a' && lower <= 'z';
    if (alt && !ctrl) {
      if (letter) return put(0, scan);
      const digit = /^Digit([0-9])$/.exec(code);
      if (digit) return put(0, S.kScanAlt1 + ((+digit[1] + 9) % 10));
      if (code === 'Minus') return put(0, S.kScanAltMinus);
      if (code === 'Equal') return put(0, S.kScanAltEquals);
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
