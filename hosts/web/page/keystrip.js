// The editor's keys on the screen, for a phone or tablet with no keyboard: shown where the main
// pointer is a finger, and anywhere on request (the "On-screen keys" button; the choice is kept
// in this browser). Each button puts into the PC's keyboard buffer the key the keyboard would:
// a character with the scan code of the key that types it (the model's table), a named key as
// the page's key translation (keys.js) has it. Caps Lock and Scroll Lock toggle the program's
// locks (the navigation modes) and show their state.
//
// The editor's commands come from its command table (editor_commands.js, made at build time).
//
// State: whether the strip is shown, and the lock states as the host last said.
'use strict';

const FacesKeyStrip = (() => {
  const kRemember = 'faces-on-screen-keys';
  const kRepeatDelay = 400, kRepeatEvery = 100; // a held arrow repeats, as a key does

  // What the host takes: key(character, scanCode), character(c), toggleCaps(), toggleScroll(),
  // and refocus() after each button (the keys go back to the canvas, or to the line's field).
  let to = null;
  let strip = null;
  let toggle = null;
  let shown = false;
  const lockButtons = {};
  const listeners = [];

  // A named key as the keyboard gives it: keys.js's translation of its key event.
  function named(code, key, ctrl) {
    return () => {
      const k = FacesKeys.translate({ code, key, ctrlKey: !!ctrl, shiftKey: false }, false);
      if (k.action === 'put') to.key(k.character, k.scanCode);
    };
  }

  // An editor command (editor_commands.js, made at build time from the editor's table): its
  // key as the key shows it (a Ctrl key by its name), the name under it, what it does, and the
  // character it types.
  function command({ key, code, name, help }) {
    if (key.startsWith('Ctrl+'))
      return [
        name[0].toUpperCase() + name.slice(1), '', key + ': ' + help, () => to.character(code)
      ];
    return [key === '-' ? '\u2212' : key, name, help, () => to.character(code)];
  }
  const commands = (row) => FacesEditorCommands.filter((c) => c.row === row).map(command);

  // [label, caption, what it does, action, repeats]; each group is a row where there is room:
  // the page's own keys (the arrows, the locks, F1) and the editor's commands.
  const groups = [
    [
      ['\u2190', '', 'Left', named('ArrowLeft', 'ArrowLeft'), true],
      ['\u2191', '', 'Up', named('ArrowUp', 'ArrowUp'), true],
      ['\u2193', '', 'Down', named('ArrowDown', 'ArrowDown'), true],
      ['\u2192', '', 'Right', named('ArrowRight', 'ArrowRight'), true],
      ['Caps', 'colour', 'Caps Lock: the arrows choose the colour', 'caps'],
      ['Scroll', 'view', 'Scroll Lock: the arrows scroll the view', 'scroll'],
      ...commands(0),
    ],
    [...commands(1), ['F1', 'help', 'help', named('F1', 'F1')]],
  ];

  function makeButton([label, caption, what, action, repeats]) {
    const b = document.createElement('button');
    b.type = 'button';
    b.textContent = label;
    if (caption) {
      const small = document.createElement('small');
      small.textContent = caption;
      b.append(' ', small);
    }
    // The name starts with what the button shows, then says what it does where that says more.
    const shown = caption ? label + ' ' + caption : label;
    b.title = what;
    b.setAttribute('aria-label', what === caption ? shown : shown + ': ' + what);
    b.dataset.key = label;
    if (action === 'caps' || action === 'scroll') {
      b.setAttribute('aria-pressed', 'false');
      lockButtons[action] = b;
      b.addEventListener('click', () => {
        if (action === 'caps')
          to.toggleCaps();
        else
          to.toggleScroll();
        done();
      });
      return b;
    }
    if (!repeats) {
      b.addEventListener('click', () => {
        action();
        done();
      });
      return b;
    }
    // A held arrow repeats. Its first key comes with the click (a tap, or Enter or Space on the
    // button), or once it is held: a finger that lands on it to scroll the page types nothing.
    let timer = 0, repeated = false;
    const stop = () => {
      clearTimeout(timer);
      timer = 0;
    };
    const again = () => {
      repeated = true;
      action();
      timer = setTimeout(again, kRepeatEvery);
    };
    b.addEventListener('pointerdown', (event) => {
      if (event.button !== 0) return;
      stop();
      repeated = false;
      timer = setTimeout(again, kRepeatDelay);
    });
    for (const end of ['pointerup', 'pointerleave', 'pointercancel']) b.addEventListener(end, stop);
    b.addEventListener('click', () => {
      if (!repeated) action();
      repeated = false;
      done();
    });
    return b;
  }

  function done() { to.refocus(); }

  function show(on) {
    shown = on;
    strip.hidden = !on;
    toggle.setAttribute('aria-pressed', on ? 'true' : 'false');
    for (const f of listeners) f();
  }

  function remembered() {
    try {
      return localStorage.getItem(kRemember);
    } catch (e) { return null; }
  }

  // Builds the strip after place (an element of the page) and its on-off button in buttons.
  function attach(place, buttons, host) {
    to = host;
    strip = document.createElement('div');
    strip.id = 'keystrip';
    strip.setAttribute('role', 'group');
    strip.setAttribute('aria-label', 'The editor\'s keys');
    for (const group of groups) {
      const row = document.createElement('div');
      row.className = 'keys';
      for (const key of group) row.appendChild(makeButton(key));
      strip.appendChild(row);
    }
    place.after(strip);
    toggle = document.createElement('button');
    toggle.id = 'keystriptoggle';
    toggle.type = 'button';
    toggle.textContent = 'On-screen keys';
    toggle.title = 'the editor\'s keys as buttons, for a screen without a keyboard';
    toggle.addEventListener('click', () => {
      show(!shown);
      try {
        localStorage.setItem(kRemember, shown ? 'on' : 'off');
      } catch (e) { /* not kept */
      }
    });
    buttons.appendChild(toggle);
    const choice = remembered();
    show(choice ? choice === 'on' : matchMedia('(pointer: coarse)').matches);
  }

  // The lock states, as the program has them.
  function setLocks(caps, scroll) {
    if (lockButtons.caps) lockButtons.caps.setAttribute('aria-pressed', caps ? 'true' : 'false');
    if (lockButtons.scroll)
      lockButtons.scroll.setAttribute('aria-pressed', scroll ? 'true' : 'false');
  }

  // The program has ended: its keys do nothing now.
  function ended() {
    if (strip)
      for (const b of strip.querySelectorAll('button')) b.disabled = true;
  }

  // f is called when the strip is shown or hidden.
  function onShow(f) { listeners.push(f); }

  return { attach, setLocks, onShow, ended, isShown: () => shown };
})();
