// The page's start-up of a program (hosts/web): the program the URL names with the URL's
// options, in three steps (the options, the folder, the program), and its end; what the page
// says of them (the message above the screen, the status line). A link that would write a file
// of the user's folder does so only at the user's word: a shared face in its fragment and a key
// script it names are each confirmed first.
//
// State: the program's name and its emscripten module, once there is one.
'use strict';

const FacesStart = (() => {
  const programs = { mobedit: 'Mobedit', tumblemob: 'Tumblemob' };
  const folder = '/faces';    // the programs' folder, kept in IndexedDB
  const siteFolder = '/site'; // key scripts fetched from the site
  // The site's version, on every file it fetches, so that a new version never mixes with the
  // copy a service worker keeps of the last one.
  const version = (document.querySelector('meta[name="faces-version"]') || {}).content || '';
  const siteUrl = (path) => (version ? path + '?v=' + version : path);
  const $ = (id) => document.getElementById(id);

  let module = null;
  let program = null;
  // What the host's side of the page does at the start: {openCanvas(plan), beforeRun()}.
  let hooks = null;

  function message(text, isError) {
    const box = $('message');
    box.textContent = text;
    box.className = isError ? 'error' : '';
    box.hidden = !text;
  }

  function setStatus(text) {
    $('status').textContent = text;
    $('status').title = text; // the whole of a line the bar cuts short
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

  // A file of the site folder (args.js's notInSite), from this origin only: no other origin's
  // answer is read (not even one it allows), no credentials go elsewhere, and an answer that a
  // redirect brought from outside the site folder is refused.
  async function fetchSiteFile(name) {
    const folderUrl = new URL('.', location.href);
    const response = await fetch(
      new URL(name, folderUrl).href,
      { mode: 'same-origin', credentials: 'same-origin', cache: 'no-cache', redirect: 'follow' });
    const final = new URL(response.url || 'about:blank');
    if (response.type !== 'basic' || final.origin !== location.origin ||
        !final.pathname.startsWith(folderUrl.pathname))
      throw new Error('the site answered with ' + (response.url || 'a file from elsewhere') +
                      ', which is not in its folder');
    if (!response.ok) throw new Error(response.status + ' ' + response.statusText);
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
    mobedit:
      'F1 shows the editor\'s keys; Esc ends the editor. Tab leaves the screen for the buttons.',
    tumblemob: 'Any key ends the show. Tab leaves the screen for the buttons.',
  };
  // Where the main pointer is a finger, the line says what a finger does.
  const touchLines = {
    mobedit:
      'Drag to paint, hold to pick a colour, two fingers scroll. F1 below shows the editor\'s keys; Esc ends it.',
    tumblemob: 'Tap or press a key to end the show.',
  };
  const keyLine = (name) =>
    (window.matchMedia && matchMedia('(pointer: coarse)').matches ? touchLines : keyLines)[name];
  const programButtons = ['stop', 'scroll', 'screenshot', 'fullscreen', 'share'];

  // The end of the program: its buttons are done with, and the page offers to start again. A
  // screen left black (text mode: the show's sign-off) gives its place to the text.
  function ended(code, why) {
    FacesEvents.setRunning(false);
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

  // Every option that names a file the page fetches names one of the site folder; each one
  // given counts, not just the last. Why not, naming the option, or null.
  function notFetchable(read) {
    for (const option of read.found) {
      if (!FacesArgs.fetched.includes(option.name)) continue;
      const problem = FacesArgs.notInSite(option.value);
      if (problem) return option.name + ' ' + problem + '; nothing was started or changed.';
    }
    return null;
  }

  // The options: the program the URL names and its args=, read as the start-up reads them;
  // the page refuses those it cannot do. The plan of the start, or null when nothing starts
  // (the page shows the chooser or says why).
  function readOptions(params) {
    const name = params.get('program');
    if (name === 'studio') {
      FacesStudio.open(params);
      return null;
    } // both programs (studio.js)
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
    const read = FacesArgs.read(params.get('args') || '');
    const refusal = FacesArgs.refused(read) || notFetchable(read);
    if (refusal) {
      message(refusal, true);
      notStarted();
      return null;
    }
    const scriptOption = FacesArgs.last(read, '--script');
    return {
      program,
      args: read.args,
      squarePixels: FacesArgs.value(read, '--aspect') === 'square',
      fixedScale:
        Math.min(16, Math.max(0, parseInt(FacesArgs.value(read, '--scale') || '0', 10) || 0)),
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
      // FIDELITY 65: the link's face goes into the folder only at the user's word.
      if (plan.shared &&
          !confirm(
            'This link carries a face and its palette: add them to your folder ' +
            '(under names of their own, never over a file) and put the face first in faces.dat?')) {
        plan.shared = null;
        message('The link\'s face was not added, at your word; nothing was changed.', false);
        history.replaceState(null, '', location.pathname + location.search);
      }
    }
    const name = plan.scriptName;
    if (name === null) return true;
    try {
      plan.scriptText = await fetchSiteFile(name);
    } catch (e) {
      message('--script ' + name + ': ' + e.message + '; nothing was started or changed.', true);
      notStarted();
      return false;
    }
    // FIDELITY 65: a link's keys may save and replace files: they are typed only at the user's
    // word.
    if (!confirm('This link types the keys of the key script ' + name + ' from this site into ' +
                 plan.program + '. They may save and replace files in your folder. Type them?')) {
      message('--script ' + name + ': not run, at your word; nothing was started or changed.',
              true);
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
            message('The shared face is ' + names.face + ' (palette ' + names.palette +
                      '), first in faces.dat.',
                    false);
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
            try {
              FS.mkdir(parts.slice(0, i).join('/'));
            } catch (e) { /* exists */
            }
          }
          FS.writeFile(path, scriptText);
          // The program reads its arguments once its file system is ready.
          if (plan.scriptName === null) plan.args.push('--script', path);
        }
        FS.chdir(folder);
        performance.mark('faces-folder-ready');
      } catch (e) {
        message('The folder cannot be set up: ' + (e && e.message || e), true);
      } finally { m.removeRunDependency('faces-folder'); }
    })();
  }

  // The program: once its script and wasm are in, started with the plan's arguments, on the
  // folder prepared before it runs; its text output goes to the page's terminal.
  async function startProgram(plan, loads) {
    await loads.program;
    const wasmModule = await loads.wasm;
    performance.mark('faces-program-loaded');
    FacesEvents.setRunning(true);
    hooks.beforeRun();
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

  async function start(theHooks) {
    hooks = theHooks;
    const plan = readOptions(new URLSearchParams(location.search));
    if (!plan) return;
    const loads = startLoading(plan);
    if (!(await fetchOptionFiles(plan))) return;
    hooks.openCanvas(plan);
    await startProgram(plan, loads);
  }

  return {
    start,
    message,
    setStatus,
    siteUrl,
    version,
    program: () => program,
    module: () => module
  };
})();
