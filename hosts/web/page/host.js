// The page's side of the web host (hosts/web): starts the program the URL names with
// the URL's options, in three steps (the options, the folder, the program); shows its screen on
// the canvas (screen.js), queues the keys and buttons for the host, shows the program's text
// output (terminal.js), and keeps the programs' folder (files.js) in the browser's storage. The
// host calls it through the object FacesPage. The keyboard is the program's while the canvas
// has the focus and the program runs, but for Tab and the browser's own shortcuts.
'use strict';

const FacesPage = (() => {
  const programs = { mobedit: 'Mobedit', tumblemob: 'Tumblemob' };
  const folder = '/faces'; // the programs' folder, kept in IndexedDB
  const siteFolder = '/site'; // key scripts fetched from the site
  // The site's version, on every file it fetches, so that a new version never mixes with the
  // copy a service worker keeps of the last one.
  const version = (document.querySelector('meta[name="faces-version"]') || {}).content || '';
  const siteUrl = (path) => (version ? path + '?v=' + version : path);
  const $ = (id) => document.getElementById(id);

  let module = null;
  let running = false;
  let program = null;
  const events = [];
  let wake = null; // resolves the host's WebWait when an event arrives
  let unsaved = false;
  let font = null;

  // ---- messages and text output --------------------------------------------------------

  function message(text, isError) {
    const box = $('message');
    box.textContent = text;
    box.className = isError ? 'error' : '';
    box.hidden = !text;
  }

  // ---- events for the host -------------------------------------------------------------

  function queue(kind, data) {
    if (!running) return;
    events.push((kind << 24) | data);
    if (wake) {
      const w = wake;
      wake = null;
      w();
    }
  }

  const Kind = { key: 1, locks: 2, break: 3, toggleScroll: 4, move: 5, down: 6, up: 7, wheel: 8, sideways: 9,
    toggleCaps: 10, character: 11 };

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
    if (event.code === locks.caps.key || event.code === locks.scroll.key || !event.getModifierState) return;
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
    if (!running) return; // after the end every key is the browser's
    followLocks(event, event.repeat ? null : event.code);
    const key = FacesKeys.translate(event, leftAlt);
    // FIDELITY 58: Tab, Shift+Tab and the browser's own shortcuts stay the browser's.
    if (key.action === 'none' || key.action === 'browser') return;
    event.preventDefault();
    switch (key.action) {
      // A held Esc types it once: a second Esc is what confirms the editor's question.
      case 'put': if (!(event.repeat && key.character === 27)) queue(Kind.key, (key.character << 8) | key.scanCode); break;
      case 'break': queue(Kind.break, 0); break;
      case 'toggleScroll': if (!event.repeat) queue(Kind.toggleScroll, 0); break;
      case 'fullscreen': if (!event.repeat) FacesScreen.toggleFullScreen(); break;
      case 'screenshot': if (!event.repeat) FacesScreen.downloadScreenshot(program); break;
      default: break;
    }
  }

  function onKeyUp(event) {
    if (event.code === 'AltLeft') leftAlt = false;
    if (running) followLocks(event, null);
  }

  // ---- what the host calls ---------------------------------------------------------------

  function nextEvent() {
    return events.length ? events.shift() : 0;
  }

  function putBackEvent(event) {
    events.unshift(event);
  }

  const channel = new MessageChannel();
  const ticks = [];
  channel.port1.onmessage = () => { const t = ticks.shift(); if (t) t(); };

  function wait(ms, untilEvent) {
    return new Promise((resolve) => {
      let done = false;
      const finish = () => { if (!done) { done = true; resolve(); } };
      if (untilEvent) {
        if (events.length) { finish(); return; }
        wake = finish;
      }
      if (ms > 0) setTimeout(finish, ms);
      else { ticks.push(finish); channel.port2.postMessage(0); }
    });
  }

  function setStatus(text) {
    $('status').textContent = text;
    $('status').title = text; // the whole of a line the bar cuts short
  }

  function setUnsavedWork(on) {
    unsaved = on;
  }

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
    if (!(unsaved && running) && !FacesFiles.unkeptWork()) return;
    event.preventDefault();
    event.returnValue = '';
  });

  // ---- args= and the files the page fetches -----------------------------------------------

  // args= splits at blanks, as a shell would split the same command line, and is read with the
  // platform's options table (options.js) as the programs' start-up reads it: an option that
  // takes a value has it after its "=" or in the next argument, and a later one counts over an
  // earlier one. Each option found: its name, its value and where the value stands.
  function readArgs(text) {
    const args = text.split(/\s+/).filter((a) => a.length);
    const found = [];
    for (let i = 0; i < args.length; i++) {
      const equals = args[i].startsWith('--') ? args[i].indexOf('=') : -1;
      const inline = equals >= 0 && equals < 32;
      const name = inline ? args[i].slice(0, equals) : args[i];
      const row = FacesOptions.find((option) => option.name === name);
      if (!row) continue;
      let value = inline ? args[i].slice(equals + 1) : null;
      if (row.value !== null && !inline && i + 1 < args.length) value = args[++i];
      found.push({ name, value, at: i, inline });
    }
    return { args, found };
  }

  function lastOption(read, name) {
    const all = read.found.filter((option) => option.name === name);
    return all.length ? all[all.length - 1] : null;
  }

  function optionValue(read, name) {
    const option = lastOption(read, name);
    return option ? option.value : null;
  }

  // Options that make no sense in a page are refused, never ignored.
  function refusedOption(read) {
    if (lastOption(read, '--headless')) return '--headless: the page always shows the screen; run the native build for headless runs';
    if (lastOption(read, '--record')) return '--record: the page cannot record a GIF; run the native build to record';
    return null;
  }

  function loadScript(src) {
    return new Promise((resolve, reject) => {
      const s = document.createElement('script');
      s.src = src;
      s.onload = resolve;
      s.onerror = () => reject(new Error('cannot load ' + src));
      document.head.appendChild(s);
    });
  }

  // The program's wasm, compiled while it streams in (from bytes where the server does not
  // say application/wasm).
  async function compileWasm(name) {
    const response = await fetch(name);
    if (!response.ok) throw new Error(name + ': ' + response.status + ' ' + response.statusText);
    if (WebAssembly.compileStreaming && response.headers.get('Content-Type') === 'application/wasm')
      return WebAssembly.compileStreaming(response);
    return WebAssembly.compile(await response.arrayBuffer());
  }

  async function fetchText(name) {
    const response = await fetch(name, { cache: 'no-cache' });
    if (!response.ok) throw new Error(name + ': ' + response.status + ' ' + response.statusText);
    return response.text();
  }

  function showChooser() {
    $('chooser').hidden = false;
    $('program').hidden = true;
    $('skip').hidden = true; // no screen to skip to
    document.title = 'mobedit and tumblemob';
  }

  const titles = { mobedit: 'mobedit, the face editor', tumblemob: 'tumblemob, the face show' };
  const keyLines = {
    mobedit: 'F1 shows the editor\'s keys; Esc ends the editor. Tab leaves the screen for the buttons.',
    tumblemob: 'Any key ends the show. Tab leaves the screen for the buttons.',
  };
  // Where the main pointer is a finger, the line says what a finger does.
  const touchLines = {
    mobedit: 'Drag to paint, hold to pick a colour, two fingers scroll. F1 below shows the editor\'s keys; Esc ends it.',
    tumblemob: 'Tap or press a key to end the show.',
  };
  const keyLine = (name) =>
    (window.matchMedia && matchMedia('(pointer: coarse)').matches ? touchLines : keyLines)[name];
  const programButtons = ['stop', 'scroll', 'screenshot', 'fullscreen', 'share'];

  // The end of the program: its buttons are done with, and the page offers to start again. A
  // screen left black (text mode: the show's sign-off) gives its place to the text.
  function ended(code, why) {
    running = false;
    wake && wake();
    setStatus(program + (why ? ' stopped' : ' ended' + (code ? ' (exit code ' + code + ')' : '')));
    for (const id of programButtons) $(id).disabled = true;
    FacesKeyStrip.ended();
    FacesHelp.ended();
    FacesFingers.ended();
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    if (!FacesScreen.showsGraphics()) $('stage').hidden = true;
    $('again').hidden = false;
    $('keys').textContent = program + ' has ended: Start again runs it once more.';
    $('again').focus();
    FacesFiles.filesChanged();
  }

  // A program that does not start: no screen, and no buttons for it.
  function notStarted() {
    for (const id of programButtons) $(id).disabled = true;
    $('stage').hidden = true;
    $('keys').textContent = '';
  }

  // ---- starting a program: the options, the folder, the program --------------------------

  // The options: the program the URL names and its args=, read as the start-up reads them;
  // the page refuses those it cannot do. The plan of the start, or null when nothing starts
  // (the page shows the chooser or says why).
  function readOptions(params) {
    const name = params.get('program');
    if (!name || !programs[name]) {
      showChooser();
      if (name) message('There is no program called "' + name + '": choose one of these.', true);
      return null;
    }
    program = name;
    FacesFiles.attach();
    $('chooser').hidden = true;
    $('program').hidden = false;
    document.title = program;
    $('title').textContent = titles[program];
    $('keys').textContent = keyLine(program);
    $('share').hidden = program !== 'mobedit';
    // The way to the other program, a button in the bar.
    const other = program === 'mobedit' ? 'tumblemob' : 'mobedit';
    $('other').href = '?program=' + other;
    $('other').textContent = 'Go to ' + titles[other];
    $('stop').textContent = 'Stop ' + program;
    $('again').textContent = 'Start ' + program + ' again';
    const read = readArgs(params.get('args') || '');
    const refusal = refusedOption(read);
    if (refusal) { message(refusal, true); notStarted(); return null; }
    const scriptOption = lastOption(read, '--script');
    return {
      program,
      args: read.args,
      squarePixels: optionValue(read, '--aspect') === 'square',
      fixedScale: Math.min(16, Math.max(0, parseInt(optionValue(read, '--scale') || '0', 10) || 0)),
      scriptOption,
      scriptName: scriptOption ? scriptOption.value : null,
      scriptText: null,
      shared: null,
    };
  }

  // The program's script, its wasm and the folder's files from the browser's storage, loading
  // while the rest is set up.
  function startLoading(plan) {
    const loads = {
      program: loadScript(siteUrl(plan.program + '.js')),
      wasm: compileWasm(siteUrl(plan.program + '.wasm')),
      folder: FacesFiles.open(),
    };
    for (const load of Object.values(loads)) load.catch(() => {});
    return loads;
  }

  // What the options name beyond the page: a shared face in the fragment (read and checked
  // before anything changes: a damaged one changes nothing, and the program starts on the
  // folder as it is) and the key script that --script names, fetched from the site folder; the
  // script's argument then names its copy in the program's file system. False when nothing
  // starts (the page says why).
  async function fetchOptionFiles(plan) {
    if (location.hash.length > 1) {
      try {
        plan.shared = await FacesShare.decode(location.hash.slice(1));
      } catch (e) {
        message('This link\'s face cannot be used (' + e.message + '); nothing was changed.', true);
        history.replaceState(null, '', location.pathname + location.search);
      }
    }
    const name = plan.scriptName;
    if (name === null) return true;
    if (name.startsWith('/') || name.split('/').includes('..')) {
      message('--script ' + name + ': name a file of the site folder', true);
      notStarted();
      return false;
    }
    try {
      plan.scriptText = await fetchText(name);
    } catch (e) {
      message('--script: ' + e.message, true);
      notStarted();
      return false;
    }
    const sitePath = siteFolder + '/' + name;
    plan.args[plan.scriptOption.at] = plan.scriptOption.inline ? '--script=' + sitePath : sitePath;
    return true;
  }

  // The folder: the programs' folder from the browser's storage (files.js), in the program's
  // file system before it runs, which waits for it; given the examples when it holds no file,
  // the shared face, the key script written where the program's arguments name it, and made the
  // current folder. From the program's preRun.
  function prepareFolder(m, plan, folderOpened) {
    const FS = m.FS;
    m.addRunDependency('faces-folder');
    performance.mark('faces-folder-asked');
    (async () => {
      try {
        await FacesFiles.prepare(FS, await folderOpened);
        let scriptText = plan.scriptText;
        if (plan.shared) {
          try {
            const names = await FacesShare.apply(plan.shared);
            if (plan.program === 'mobedit')
              scriptText = FacesShare.editorScript(names) + (scriptText || '');
            message('The shared face is ' + names.face + ' (palette ' + names.palette + '), first in faces.dat.', false);
            history.replaceState(null, '', location.pathname + location.search);
          } catch (e) {
            message('The shared face could not be added to the folder: ' + e.message + '.', true);
          }
        }
        if (scriptText !== null) {
          FS.mkdir(siteFolder);
          const path = siteFolder + '/' + (plan.scriptName || 'shared.keys');
          const parts = path.split('/');
          for (let i = 3; i < parts.length; i++) {
            try { FS.mkdir(parts.slice(0, i).join('/')); } catch (e) { /* exists */ }
          }
          FS.writeFile(path, scriptText);
          // The program reads its arguments once its file system is ready.
          if (plan.scriptName === null) plan.args.push('--script', path);
        }
        FS.chdir(folder);
        performance.mark('faces-folder-ready');
      } catch (e) {
        message('The folder cannot be set up: ' + (e && e.message || e), true);
      } finally {
        m.removeRunDependency('faces-folder');
      }
    })();
  }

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

  // The program: once its script and wasm are in, started with the plan's arguments, on the
  // folder prepared before it runs; its text output goes to the page's terminal.
  async function startProgram(plan, loads) {
    await loads.program;
    const wasmModule = await loads.wasm;
    performance.mark('faces-program-loaded');
    running = true;
    // Until a key shows the keyboard's own lock states they count as off, so that the Scroll
    // Lock button used before any key keeps its lock whatever key comes first.
    queue(Kind.locks, 0);
    locks.queued = 0;
    setStatus(plan.program);
    module = await window[programs[plan.program]]({
      arguments: plan.args,
      instantiateWasm: (imports, done) => {
        WebAssembly.instantiate(wasmModule, imports).then((instance) => done(instance));
        return {};
      },
      print: FacesTerminal.print,
      printErr: FacesTerminal.print,
      preRun: [(m) => prepareFolder(m, plan, loads.folder)],
      onAbort: (what) => {
        message(plan.program + ' stopped on a fault of the page: ' + what, true);
        ended(0, what);
      },
      onExit: (code) => ended(code),
    });
    FacesFiles.refresh();
  }

  async function start() {
    const plan = readOptions(new URLSearchParams(location.search));
    if (!plan) return;
    const loads = startLoading(plan);
    if (!(await fetchOptionFiles(plan))) return;
    openCanvas(plan);
    await startProgram(plan, loads);
  }

  // The way back to the screen, and the buttons, which give the screen the keys back.
  function init() {
    const screen = () => { if (running) $('screen').focus(); };
    $('skip').addEventListener('click', (event) => {
      event.preventDefault(); // the fragment carries shared faces: it is never changed
      $('screen').focus();
    });
    // Ctrl-Break: the program ends as after Ctrl+Pause, and the editor's changed slots are
    // rescued into the folder.
    $('stop').addEventListener('click', () => { queue(Kind.break, 0); screen(); });
    $('screenshot').addEventListener('click', () => { FacesScreen.downloadScreenshot(program); screen(); });
    $('scroll').addEventListener('click', () => { queue(Kind.toggleScroll, 0); screen(); });
    $('fullscreen').addEventListener('click', FacesScreen.toggleFullScreen);
    $('again').addEventListener('click', () => location.reload());
    $('share').addEventListener('click', () => FacesShare.makeLink(FacesScreen.lastPixels(), FacesScreen.lastDac(), font));
    start().catch((e) => message(String(e && e.message || e), true));
  }

  // Offline and installable: a service worker keeps a copy of the whole site, registered once
  // the page has loaded so that it never delays the program's start. Every visit looks for a
  // new version of it (the browser's own look on a visit may come late or not at all).
  window.addEventListener('load', () => {
    if (!('serviceWorker' in navigator) || !version) return;
    navigator.serviceWorker.getRegistration()
      .then((registration) => (registration ? registration.update() : navigator.serviceWorker.register('sw.js')))
      .catch(() => {});
  });

  function setFont(glyphs) {
    font = glyphs.slice();
  }

  // A program's end unwinds through the browser's turn as emscripten's ExitStatus: the end
  // itself, not a fault.
  const isExit = (e) => e && e.name === 'ExitStatus';
  window.addEventListener('error', (event) => { if (isExit(event.error)) event.preventDefault(); });
  window.addEventListener('unhandledrejection', (event) => { if (isExit(event.reason)) event.preventDefault(); });
  // What the program's turns hand on when it ends (web_page.cpp): the end, or a fault, which
  // goes on to the browser.
  const endOrFault = (e) => { if (!isExit(e)) throw e; };

  window.facesModule = () => module;
  window.facesFolderIdle = () => FacesFiles.idle();
  window.facesUnsaved = () => unsaved;
  window.facesScreenText = (column, row, length) =>
    (font ? FacesShare.screenText(FacesScreen.lastPixels(), font, column, row, length) : '');
  document.addEventListener('DOMContentLoaded', init);

  return {
    nextEvent, putBackEvent, present: FacesScreen.present, presentOver: FacesScreen.presentOver,
    showPointer: FacesScreen.showPointer, wait, setStatus, setHelp: FacesHelp.show, filesChanged: () => FacesFiles.filesChanged(),
    setUnsavedWork, setInput, setFont, setLocks, printText: FacesTerminal.print, siteUrl,
    keepFile: (folderPath, name, bytes, createNew) => FacesFiles.keepFile(folderPath, name, bytes, createNew),
    isRunning: () => running, endOrFault,
  };
})();
