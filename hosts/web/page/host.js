// The page's side of the web host (hosts/web): the object FacesPage, through which the host
// shows its screen on the canvas (screen.js), takes the keys, the pointer and the buttons from
// the event queue (events.js), shows the program's text output (terminal.js) and keeps the
// programs' folder (files.js) in the browser's storage; and the page's buttons. The start-up
// (start.js) starts the program the URL names. The keyboard is the program's while the canvas
// has the focus and the program runs, but for Tab and the browser's own shortcuts.
'use strict';

const FacesPage = (() => {
  const $ = (id) => document.getElementById(id);
  const { Kind, queue } = FacesEvents;

  let unsaved = false;
  let font = null;

  // What the pointer (touch.js), the on-screen keys (keystrip.js) and the line's field
  // (prompt.js) hand the host.
  const input = {
    key: (character, scanCode) => queue(Kind.key, (character << 8) | scanCode),
    character: (c) => queue(Kind.character, c),
    toggleCaps: () => queue(Kind.toggleCaps, 0),
    toggleScroll: () => queue(Kind.toggleScroll, 0),
    move: (x, y) => queue(Kind.move, (x << 12) | y),
    down: (button) => queue(Kind.down, button),
    up: (button) => queue(Kind.up, button),
    wheel: (steps) => queue(Kind.wheel, steps + 32768),
    sideways: (steps) => queue(Kind.sideways, steps + 32768),
    // The keys go back to the line's field while it is shown, else to the canvas.
    refocus: () => (FacesPrompt.isShown() ? FacesPrompt.focus() : $('screen').focus()),
    home: () => $('screen').focus(),
    wanted: () => FacesKeyStrip.isShown(),
  };

  // Wheel steps (wheel.js): a notch is one step in every browser.
  function onWheel(event) {
    event.preventDefault();
    const steps = FacesWheel.steps(event);
    if (steps.down) queue(Kind.wheel, steps.down + 32768);
    if (steps.right) queue(Kind.sideways, steps.right + 32768);
  }

  // The lock states. A lock key's own press toggles its lock (its own event's modifier state
  // is unreliable: some browsers show the old state there, headless ones never any); the
  // modifier state that other keys' events read sets it whenever that reading changes, and
  // the first reading sets it unless the lock key was pressed before it.
  const locks = {
    caps: { on: false, reading: null, pressed: false, key: 'CapsLock' },
    scroll: { on: false, reading: null, pressed: false, key: 'ScrollLock' },
    queued: -1,
  };
  function followLock(lock, event, pressed) {
    if (pressed === lock.key) {
      lock.on = !lock.on;
      lock.pressed = true;
      return;
    }
    if (event.code === locks.caps.key || event.code === locks.scroll.key || !event.getModifierState)
      return;
    const reading = event.getModifierState(lock.key);
    if (lock.reading === null ? !lock.pressed : reading !== lock.reading) lock.on = reading;
    lock.reading = reading;
  }
  function followLocks(event, pressed) {
    followLock(locks.caps, event, pressed);
    followLock(locks.scroll, event, pressed);
    const state = (locks.caps.on ? 1 : 0) | (locks.scroll.on ? 2 : 0);
    if (state !== locks.queued) queue(Kind.locks, state);
    locks.queued = state;
  }

  let leftAlt = false;
  function onKeyDown(event) {
    if (event.code === 'AltLeft') leftAlt = true;
    if (!FacesEvents.running()) return; // after the end every key is the browser's
    followLocks(event, event.repeat ? null : event.code);
    const key = FacesKeys.translate(event, leftAlt);
    // FIDELITY 58: Tab, Shift+Tab and the browser's own shortcuts stay the browser's.
    if (key.action === 'none' || key.action === 'browser') return;
    event.preventDefault();
    switch (key.action) {
    // A held Esc types it once: a second Esc is what confirms the editor's question.
    case 'put':
      if (!(event.repeat && key.character === 27))
        queue(Kind.key, (key.character << 8) | key.scanCode);
      break;
    case 'break': queue(Kind.break, 0); break;
    case 'toggleScroll':
      if (!event.repeat) queue(Kind.toggleScroll, 0);
      break;
    case 'fullscreen':
      if (!event.repeat) FacesScreen.toggleFullScreen();
      break;
    case 'screenshot':
      if (!event.repeat) FacesScreen.downloadScreenshot(FacesStart.program());
      break;
    default: break;
    }
  }

  function onKeyUp(event) {
    if (event.code === 'AltLeft') leftAlt = false;
    if (FacesEvents.running()) followLocks(event, null);
  }

  // ---- what the host calls ---------------------------------------------------------------

  function setUnsavedWork(on) { unsaved = on; }

  // The model's lock states: the Scroll Lock button and the on-screen lock keys show whether
  // each lock is on.
  function setLocks(caps, scroll) {
    $('scroll').setAttribute('aria-pressed', scroll ? 'true' : 'false');
    FacesKeyStrip.setLocks(caps, scroll);
  }

  // What the touch controls follow: the host's WebInputFlag bits (web_page.h), and the label of
  // the line the program reads.
  const Input = { mouseInUse: 1, line: 2, number: 4 };
  function setInput(flags, label) {
    const on = (bit) => (flags & bit) !== 0;
    FacesTouch.setMouseInUse(on(Input.mouseInUse));
    FacesPrompt.follow(on(Input.line), on(Input.number), label);
  }

  // FIDELITY 45: leaving asks while the program holds changed, unsaved work, or while the
  // folder holds files written this visit that the browser does not keep.
  window.addEventListener('beforeunload', (event) => {
    if (!(unsaved && FacesEvents.running()) && !FacesFiles.unkeptWork()) return;
    event.preventDefault();
    event.returnValue = '';
  });

  // The canvas, with the screen's aspect and scale, taking the keys and the pointer.
  function openCanvas(plan) {
    const canvas = $('screen');
    FacesScreen.open(canvas, $('stage'), plan.squarePixels, plan.fixedScale);
    canvas.addEventListener('keydown', onKeyDown);
    canvas.addEventListener('keyup', onKeyUp);
    canvas.addEventListener('blur', () => { leftAlt = false; }); // its key-up goes elsewhere
    FacesTouch.attach(canvas, input);
    if (plan.program === 'mobedit') {
      // Under the bar and the line of keys, which stay in view with the screen: the line's field,
      // then the on-screen keys.
      FacesKeyStrip.attach($('keys'), $('buttons'), input);
      FacesPrompt.attach($('keys'), input);
      FacesKeyStrip.onShow(FacesPrompt.update);
      // The grid and the colours large for a finger (fingers.js).
      FacesFingers.attach($('keys'), input);
      FacesScreen.onDraw(FacesFingers.draw);
    }
    // The help and the question in words, after the line of keys (helptext.js); a key hides it.
    FacesHelp.attach($('keys'), () => input.character(32));
    canvas.addEventListener('wheel', onWheel, { passive: false });
    canvas.addEventListener('contextmenu', (event) => event.preventDefault());
    canvas.focus();
  }

  // The way back to the screen, and the buttons, which give the screen the keys back.
  function init() {
    const screen = () => {
      if (FacesEvents.running()) $('screen').focus();
    };
    $('skip').addEventListener('click', (event) => {
      event.preventDefault(); // the fragment carries shared faces: it is never changed
      $('screen').focus();
    });
    // Ctrl-Break: the program ends as after Ctrl+Pause, and the editor's changed slots are
    // rescued into the folder.
    $('stop').addEventListener('click', () => {
      queue(Kind.break, 0);
      screen();
    });
    $('screenshot').addEventListener('click', () => {
      FacesScreen.downloadScreenshot(FacesStart.program());
      screen();
    });
    $('scroll').addEventListener('click', () => {
      queue(Kind.toggleScroll, 0);
      screen();
    });
    $('fullscreen').addEventListener('click', FacesScreen.toggleFullScreen);
    $('again').addEventListener('click', () => location.reload());
    $('share').addEventListener(
      'click', () => FacesShare.makeLink(FacesScreen.lastPixels(), FacesScreen.lastDac(), font));
    // Until a key shows the keyboard's own lock states they count as off, so that the Scroll
    // Lock button used before any key keeps its lock whatever key comes first.
    const beforeRun = () => {
      queue(Kind.locks, 0);
      locks.queued = 0;
    };
    FacesStart.start({ openCanvas, beforeRun })
      .catch((e) => FacesStart.message(String(e && e.message || e), true));
  }

  // Offline and installable: a service worker keeps a copy of the whole site, registered once
  // the page has loaded so that it never delays the program's start. Every visit looks for a
  // new version of it (the browser's own look on a visit may come late or not at all).
  window.addEventListener('load', () => {
    if (!('serviceWorker' in navigator) || !FacesStart.version) return;
    navigator.serviceWorker
      .getRegistration()
      // The worker's own file is asked past the HTTP cache too.
      .then((registration) => (
              registration ? registration.update()
                           : navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' })))
      .catch(() => {});
  });

  function setFont(glyphs) { font = glyphs.slice(); }

  // A program's end unwinds through the browser's turn as emscripten's ExitStatus: the end
  // itself, not a fault.
  const isExit = (e) => e && e.name === 'ExitStatus';
  window.addEventListener('error', (event) => {
    if (isExit(event.error)) event.preventDefault();
  });
  window.addEventListener('unhandledrejection', (event) => {
    if (isExit(event.reason)) event.preventDefault();
  });
  // What the program's turns hand on when it ends (web_page.cpp): the end, or a fault, which
  // goes on to the browser.
  const endOrFault = (e) => {
    if (!isExit(e)) throw e;
  };

  window.facesModule = () => FacesStart.module();
  window.facesFolderIdle = () => FacesFiles.idle();
  window.facesUnsaved = () => unsaved;
  // The editor's current slot as its screen shows it (share.js), for the studio (studio.js).
  window.facesCurrentFace = () => FacesShare.currentFace(FacesScreen.lastPixels(), font);
  window.facesScreenText = (column, row, length) =>
    (font ? FacesShare.screenText(FacesScreen.lastPixels(), font, column, row, length) : '');
  document.addEventListener('DOMContentLoaded', init);

  return {
    nextEvent: FacesEvents.next,
    putBackEvent: FacesEvents.putBack,
    present: FacesScreen.present,
    presentOver: FacesScreen.presentOver,
    showPointer: FacesScreen.showPointer,
    wait: FacesEvents.wait,
    setStatus: FacesStart.setStatus,
    setHelp: FacesHelp.show,
    filesChanged: () => FacesFiles.filesChanged(),
    setUnsavedWork,
    setInput,
    setFont,
    setLocks,
    printText: FacesTerminal.print,
    siteUrl: FacesStart.siteUrl,
    // A file the program wrote, once kept, is told to the page as the event faces-kept (the
    // studio follows the editor's saves with it).
    keepFile: async (folderPath, name, bytes, createNew) => {
      const kept = await FacesFiles.keepFile(folderPath, name, bytes, createNew);
      if (kept === FacesStore.Kept.kept)
        window.dispatchEvent(
          new CustomEvent('faces-kept', { detail: { folderPath, name, bytes, createNew } }));
      return kept;
    },
    isRunning: FacesEvents.running,
    endOrFault,
  };
})();
