// The page's side of the web host (platform/host_web): starts the program the URL names with
// the URL's options, shows its screen on the canvas, queues the keys and buttons for the host,
// shows the program's text output, and keeps the programs' folder (files.js) in the browser's
// storage. The host calls it through the object FacesPage.
'use strict';

const FacesPage = (() => {
  const programs = { mobedit: 'Mobedit', tumblemob: 'Tumblemob' };
  const folder = '/faces'; // the programs' folder, kept in IndexedDB
  const siteFolder = '/site'; // key scripts fetched from the site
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

  // Console text in text mode reaches the page as a terminal would get it: the colours as ANSI
  // sequences, which become coloured text here; cursor moves and clears are dropped.
  const ansiColours = ['#000', '#a00', '#0a0', '#a50', '#00a', '#a0a', '#0aa', '#aaa',
    '#555', '#f55', '#5f5', '#ff5', '#55f', '#f5f', '#5ff', '#fff'];
  let textColour = null;
  function printText(line) {
    const out = $('text');
    const parts = (line + '\n').split(/(\x1b\[[0-9;]*[A-Za-z])/);
    for (const part of parts) {
      if (!part) continue;
      const sgr = /^\x1b\[([0-9;]*)m$/.exec(part);
      if (sgr) {
        for (const n of sgr[1].split(';').map(Number)) {
          if (n === 0) textColour = null;
          else if (n >= 30 && n <= 37) textColour = ansiColours[n - 30];
          else if (n >= 90 && n <= 97) textColour = ansiColours[n - 90 + 8];
        }
        continue;
      }
      if (part[0] === '\x1b') continue;
      const span = document.createElement('span');
      span.textContent = part.replace(/\r/g, '');
      if (textColour) span.style.color = textColour;
      out.appendChild(span);
    }
    out.hidden = false;
    out.scrollTop = out.scrollHeight;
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

  const Kind = { key: 1, locks: 2, break: 3, toggleScroll: 4, move: 5, down: 6, up: 7, wheel: 8, sideways: 9 };

  // The pointer over the canvas in the screen's pixels, taken to the nearest edge outside it.
  function queueMove(event) {
    const box = $('screen').getBoundingClientRect();
    const x = Math.min(319, Math.max(0, Math.floor((event.clientX - box.left) * 320 / box.width)));
    const y = Math.min(199, Math.max(0, Math.floor((event.clientY - box.top) * 200 / box.height)));
    queue(Kind.move, (x << 12) | y);
  }

  const pcButton = (event) => (event.button === 0 ? 0 : event.button === 2 ? 1 : -1);

  function onPointerDown(event) {
    const button = pcButton(event);
    if (button < 0) return;
    event.preventDefault();
    $('screen').focus();
    $('screen').setPointerCapture(event.pointerId); // a drag that leaves the canvas ends
    queueMove(event);
    queue(Kind.down, button);
  }

  function onPointerUp(event) {
    const button = pcButton(event);
    if (button < 0) return;
    queueMove(event);
    queue(Kind.up, button);
  }

  // Wheel steps: a notch of a mouse wheel is one step, whatever the browser's scroll distance;
  // Shift with the wheel scrolls sideways.
  let wheelRest = [0, 0];
  function onWheel(event) {
    event.preventDefault();
    const unit = event.deltaMode === 1 ? 3 : event.deltaMode === 2 ? 1 : 100;
    let down = event.deltaY / unit, right = event.deltaX / unit;
    if (event.shiftKey) { right += down; down = 0; }
    wheelRest = [wheelRest[0] + down, wheelRest[1] + right];
    const steps = wheelRest.map((v) => Math.trunc(v));
    wheelRest = wheelRest.map((v, i) => v - steps[i]);
    if (steps[0]) queue(Kind.wheel, steps[0] + 32768);
    if (steps[1]) queue(Kind.sideways, steps[1] + 32768);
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
    followLocks(event, event.repeat ? null : event.code);
    const key = FacesKeys.translate(event, leftAlt);
    if (key.action === 'none') {
      if (event.code !== 'F5') event.preventDefault();
      return;
    }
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
    followLocks(event, null);
    event.preventDefault();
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
  }

  function setUnsavedWork(on) {
    unsaved = on;
  }

  // FIDELITY 45: leaving asks while the program holds changed, unsaved work.
  window.addEventListener('beforeunload', (event) => {
    if (!unsaved || !running) return;
    event.preventDefault();
    event.returnValue = '';
  });

  // ---- starting a program ----------------------------------------------------------------

  // args= splits at blanks, as a shell would split the same command line.
  function parseArgs(text) {
    return text.split(/\s+/).filter((a) => a.length);
  }

  function optionValue(args, name) {
    for (let i = 0; i < args.length; i++) {
      if (args[i] === name && i + 1 < args.length) return args[i + 1];
      if (args[i].startsWith(name + '=')) return args[i].slice(name.length + 1);
    }
    return null;
  }

  // Options that make no sense in a page are refused, never ignored.
  function refusedOption(args) {
    for (const a of args) {
      const name = a.split('=')[0];
      if (name === '--headless') return '--headless: the page always shows the screen; run the native build for headless runs';
      if (name === '--record') return '--record: the page cannot record a GIF; run the native build to record';
    }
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
    document.title = 'mobedit and tumblemob';
  }

  async function start() {
    const params = new URLSearchParams(location.search);
    program = params.get('program');
    FacesFiles.attach(() => module);
    if (!program) { showChooser(); return; }
    if (!programs[program]) {
      showChooser();
      message('There is no program called "' + program + '": choose one of these.', true);
      return;
    }
    $('chooser').hidden = true;
    $('program').hidden = false;
    document.title = program;
    $('share').hidden = program !== 'mobedit';
    let args = parseArgs(params.get('args') || '');
    const refusal = refusedOption(args);
    if (refusal) { message(refusal, true); return; }
    // The program, its wasm and the examples load while the rest is set up.
    const programLoaded = loadScript(program + '.js');
    const wasmLoaded = compileWasm(program + '.wasm');
    const examplesLoaded = FacesFiles.fetchExamples();
    examplesLoaded.catch(() => {});
    wasmLoaded.catch(() => {});
    programLoaded.catch(() => {});
    const squarePixels = optionValue(args, '--aspect') === 'square';
    const fixedScale = Math.min(16, Math.max(0, parseInt(optionValue(args, '--scale') || '0', 10) || 0));

    // A shared face in the fragment: read and checked before anything changes.
    let shared = null;
    if (location.hash.length > 1) {
      try {
        shared = await FacesShare.decode(location.hash.slice(1));
      } catch (e) {
        message('This link\'s face cannot be used (' + e.message + '); nothing was changed.', true);
        return;
      }
    }

    // A key script named by --script comes from the site folder.
    let scriptText = null;
    const scriptName = optionValue(args, '--script');
    if (scriptName !== null) {
      if (scriptName.startsWith('/') || scriptName.split('/').includes('..')) {
        message('--script ' + scriptName + ': name a file of the site folder', true);
        return;
      }
      try {
        scriptText = await fetchText(scriptName);
      } catch (e) {
        message('--script: ' + e.message, true);
        return;
      }
      args = args.map((a) => (a === scriptName ? siteFolder + '/' + scriptName : a.startsWith('--script=') ? '--script=' + siteFolder + '/' + scriptName : a));
    }

    const canvas = $('screen');
    FacesScreen.open(canvas, $('stage'), squarePixels, fixedScale);
    canvas.addEventListener('keydown', onKeyDown);
    canvas.addEventListener('keyup', onKeyUp);
    canvas.addEventListener('blur', () => { leftAlt = false; }); // its key-up goes elsewhere
    canvas.addEventListener('pointermove', queueMove);
    canvas.addEventListener('pointerdown', onPointerDown);
    canvas.addEventListener('pointerup', onPointerUp);
    canvas.addEventListener('wheel', onWheel, { passive: false });
    canvas.addEventListener('contextmenu', (event) => event.preventDefault());
    canvas.focus();

    await programLoaded;
    const wasmModule = await wasmLoaded;
    performance.mark('faces-program-loaded');
    running = true;
    setStatus(program);
    module = await window[programs[program]]({
      arguments: args,
      instantiateWasm: (imports, done) => {
        WebAssembly.instantiate(wasmModule, imports).then((instance) => done(instance));
        return {};
      },
      print: printText,
      printErr: printText,
      preRun: [(m) => {
        const FS = m.FS;
        FS.mkdir(folder);
        FS.mount(FS.filesystems.IDBFS, {}, folder);
        m.addRunDependency('faces-folder');
        performance.mark('faces-folder-asked');
        FS.syncfs(true, async (error) => {
          try {
            if (error) message('The browser\'s storage cannot be read: the folder starts afresh and will not be kept.', true);
            if (FacesFiles.isEmpty(FS)) FacesFiles.fill(FS, await examplesLoaded);
            if (shared) {
              const names = FacesShare.apply(FS, folder, shared);
              if (program === 'mobedit')
                scriptText = FacesShare.editorScript(names) + (scriptText || '');
              message('The shared face is ' + names.face + ' (palette ' + names.palette + '), first in faces.dat.', false);
              history.replaceState(null, '', location.pathname + location.search);
            }
            if (scriptText !== null) {
              FS.mkdir(siteFolder);
              const path = siteFolder + '/' + (scriptName || 'shared.keys');
              const parts = path.split('/');
              for (let i = 3; i < parts.length; i++) {
                try { FS.mkdir(parts.slice(0, i).join('/')); } catch (e) { /* exists */ }
              }
              FS.writeFile(path, scriptText);
              if (scriptName === null) args.push('--script', path);
            }
            FS.chdir(folder);
            FacesFiles.sync(FS);
            performance.mark('faces-folder-ready');
          } finally {
            m.removeRunDependency('faces-folder');
          }
        });
      }],
      onAbort: (what) => {
        running = false;
        message(program + ' stopped on a fault of the page: ' + what, true);
      },
      onExit: (code) => {
        running = false;
        wake && wake();
        setStatus(program + ' ended' + (code ? ' (exit code ' + code + ')' : ''));
        $('again').hidden = false;
        $('stop').disabled = true;
        FacesFiles.sync(module.FS);
      },
    });
    FacesFiles.refresh();
  }

  function init() {
    // Ctrl-Break: the program ends as after Ctrl+Pause, and the editor's changed slots are
    // rescued into the folder.
    $('stop').addEventListener('click', () => { queue(Kind.break, 0); $('screen').focus(); });
    $('screenshot').addEventListener('click', () => { FacesScreen.downloadScreenshot(program); $('screen').focus(); });
    $('scroll').addEventListener('click', () => { queue(Kind.toggleScroll, 0); $('screen').focus(); });
    $('fullscreen').addEventListener('click', FacesScreen.toggleFullScreen);
    $('again').addEventListener('click', () => location.reload());
    $('share').addEventListener('click', () => FacesShare.makeLink(FacesScreen.lastPixels(), FacesScreen.lastDac(), font));
    start().catch((e) => message(String(e && e.message || e), true));
  }

  function setFont(glyphs) {
    font = glyphs.slice();
  }

  // A program's end unwinds through the browser's turn as emscripten's ExitStatus: the end
  // itself, not a fault.
  const isExit = (e) => e && e.name === 'ExitStatus';
  window.addEventListener('error', (event) => { if (isExit(event.error)) event.preventDefault(); });
  window.addEventListener('unhandledrejection', (event) => { if (isExit(event.reason)) event.preventDefault(); });

  window.facesModule = () => module;
  window.facesFolderIdle = () => FacesFiles.idle();
  window.facesUnsaved = () => unsaved;
  document.addEventListener('DOMContentLoaded', init);

  return {
    nextEvent, putBackEvent, present: FacesScreen.present, presentOver: FacesScreen.presentOver,
    showPointer: FacesScreen.showPointer, wait, setStatus, filesChanged: () => FacesFiles.filesChanged(),
    setUnsavedWork, setFont, printText,
    isRunning: () => running,
  };
})();
