// The studio (?program=studio): the editor and the show side by side in one page (one above
// the other on an upright screen), each the program's own page in a frame of its own, both on
// the one folder that every tab of the site shares (files.js). "Watch this face" (the button,
// or F9 in either frame) puts the editor's current slot as its screen shows it into studio.fac,
// first in faces.dat, and starts the show again, which loads its faces once, at its start, as
// on DOS; with "Follow my saves" every Save of a face in the editor does the same with the
// saved face. The show's frame never writes into the folder and never takes the keys from the
// editor; starting it again leaves the editor and its slots as they are. FIDELITY 66.
//
// State: in the top page, the two frames, the number of the show's start, the changes on their
// way (one after another); in a frame, only what it is (the editor's or the show's).
'use strict';

const FacesStudio = (() => {
  const $ = (id) => document.getElementById(id);
  const kFile = 'studio.fac';
  const kWatchKey = 'F9'; // a key the editor does not use (it ignores F9, as on DOS)
  const kWrittenKey = 'faces-studio-written'; // the bytes the studio last put in studio.fac
  const kFollowKey = 'faces-studio-follow';
  const kEditorPatience = 10000; // ms the show waits for the editor's folder before it starts
  const params = new URLSearchParams(location.search);
  // The frame this page is, or null for a page of its own.
  const pane =
    params.get('pane') === 'studio' && window.parent !== window ? params.get('program') : null;

  // ---- in a frame ---------------------------------------------------------------------------

  const watchKey = (event) => event.code === kWatchKey && !event.ctrlKey && !event.altKey &&
                              !event.shiftKey && !event.metaKey;

  // F9 is the studio's, before the program's keys see it.
  function takeWatchKey(target, watch) {
    target.addEventListener('keydown', (event) => {
      if (!watchKey(event)) return;
      event.preventDefault();
      event.stopImmediatePropagation();
      if (!event.repeat) watch();
    }, true);
  }

  function asPane() {
    document.documentElement.classList.add('studio-pane');
    takeWatchKey(window, () => {
      try {
        window.parent.facesStudio.watch();
      } catch (e) { /* no studio */
      }
    });
    // What the studio reaches in this frame (its scripts' names are not the window's).
    window.facesPane = () => ({ files: FacesFiles, page: FacesPage, store: FacesStore });
    // Each frame's main landmark is named for its program, as the page's own is not.
    document.addEventListener(
      'DOMContentLoaded', () => document.querySelector('main').setAttribute('aria-label', pane));
    if (pane !== 'tumblemob') return;
    // The show's frame changes nothing in the folder: every change it would make to the
    // browser's storage (the examples into an empty folder, a key script's dump) is refused.
    FacesStore.change = async () => ({
      kept: FacesStore.Kept.failed,
      taken: [],
      error: new Error('the studio\'s show writes nothing into the folder')
    });
    // Started again, the show takes the keys only where its frame has them already.
    document.addEventListener('DOMContentLoaded', () => {
      const screen = $('screen');
      const focus = screen.focus.bind(screen);
      screen.focus = (options) => {
        if (document.hasFocus()) focus(options);
      };
    });
  }

  // ---- the top page -------------------------------------------------------------------------

  let showArgs = '';
  let starts = 0;                // the show's starts in this visit
  let queue = Promise.resolve(); // Watch and the followed saves, one after another
  const frames = () => ({ editor: $('editorpane'), show: $('showpane') });
  const editorWindow = () => frames().editor.contentWindow;
  // The editor's page (files.js and host.js in its frame), once it has one.
  const editor = () => {
    const w = editorWindow();
    return w && w.facesPane ? w.facesPane() : null;
  };

  function paneUrl(program, args) {
    return location.pathname + '?program=' + program + '&pane=studio' +
           (args ? '&args=' + encodeURIComponent(args) : '');
  }

  function note(text, isError) {
    const box = $('studionote');
    box.textContent = text;
    box.className = isError ? 'error' : '';
  }

  const same = (a, b) => !!a && !!b && a.length === b.length && a.every((v, i) => v === b[i]);

  function written() {
    const text = localStorage.getItem(kWrittenKey);
    if (text === null) return null;
    return Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
  }

  function remember(bytes) {
    let text = '';
    for (const b of bytes) text += String.fromCharCode(b);
    try {
      localStorage.setItem(kWrittenKey, btoa(text));
    } catch (e) { /* then the next Watch asks */
    }
  }

  // The show started again on the folder as it is now, with the same options; the history keeps
  // no entry for it.
  function startShow() {
    starts++;
    window.facesStudioStarts = starts;
    const show = frames().show;
    if (show.contentWindow && show.src)
      show.contentWindow.location.replace(paneUrl('tumblemob', showArgs));
    else
      show.src = paneUrl('tumblemob', showArgs);
  }

  // Whether the bytes are a face file the editor makes: width, height (1 to 80), pixels.
  function isFace(bytes) {
    const width = bytes[0], height = bytes[1];
    const fits = width >= 1 && height >= 1 && width <= 80 && height <= 80;
    return fits && bytes.length === 2 + width * height;
  }

  // studio.fac takes the bytes (never over a file the studio did not write, unless the user
  // says so), faces.dat names it first with the other names after it, both kept together by
  // the browser's storage; then the show starts again. What the user reads comes with it.
  async function showFirst(bytes, what) {
    const { files, store } = editor();
    // A folder in the tab's memory is the editor's frame's alone: the show's would not see it.
    if (store.mode() !== 'kept') {
      note('The show cannot read the editor\'s faces: ' + store.why() + '.', true);
      return false;
    }
    if (files.exists(kFile)) {
      const have = files.read(kFile);
      if (!same(have, bytes) && !same(have, written()) &&
          !confirm(kFile +
                   ' in the folder is not the face the studio put there last. Replace it with ' +
                   what + '?')) {
        note(kFile + ' was kept as it is: the show was not changed.', false);
        return false;
      }
    }
    const ops = [{ name: kFile, bytes }, { name: 'faces.dat', bytes: files.listWithFirst(kFile) }];
    const result = await files.commit(ops);
    if (result.kept !== FacesStore.Kept.kept) {
      note('The browser\'s storage did not keep ' + kFile + ': the show was not changed.', true);
      return false;
    }
    remember(bytes);
    startShow();
    note('The show plays ' + what + ', first in faces.dat as ' + kFile + '.', false);
    return true;
  }

  async function watchNow() {
    const w = editorWindow();
    if (!editor() || !editor().page.isRunning()) {
      note('The editor is not running: start it again to watch its faces.', true);
      return false;
    }
    const current = w.facesCurrentFace();
    if (!current) {
      note('The editor\'s screen shows no slot now (finish its prompt first): nothing was changed.',
           true);
      return false;
    }
    const bytes = new Uint8Array(2 + current.face.length);
    bytes[0] = current.width;
    bytes[1] = current.height;
    bytes.set(current.face, 2);
    const slot = w.facesScreenText(25, 19, 1);
    return showFirst(bytes,
                     'the ' + current.width + ' x ' + current.height + ' face of slot ' + slot);
  }

  // One change after another, so that two quick ones never mix; resolves to whether the show
  // was started again.
  function later(change) {
    const next = queue.then(change).catch((e) => {
      note('The show was not changed: ' + (e && e.message || e), true);
      return false;
    });
    queue = next;
    return next;
  }

  function watch() { return later(watchNow); }

  // A Save of a face in the editor, while Follow my saves is on. A rescue (a file made new) and
  // anything but a face in the folder are not followed.
  function saved(detail) {
    if (!$('follow').checked || detail.createNew || detail.folderPath !== '/faces') return;
    if (!/\.fac$/i.test(detail.name) || !isFace(detail.bytes)) return;
    later(async () => {
      if (detail.name !== kFile) return showFirst(detail.bytes, detail.name);
      // The user saved studio.fac itself: it is theirs, and goes first as it is.
      const result = await editor().files.putFirst(kFile);
      if (result.kept !== FacesStore.Kept.kept) return false;
      startShow();
      note('The show plays ' + kFile + ', first in faces.dat.', false);
      return true;
    });
  }

  // The editor's screen takes the keys, while the editor runs.
  function editorKeys() {
    const e = editor();
    if (!e || !e.page.isRunning()) return;
    frames().editor.focus();
    editorWindow().document.getElementById('screen').focus();
  }

  // The frame that has the keys is marked.
  function showFocus() {
    for (const frame of Object.values(frames()))
      frame.parentElement.classList.toggle('focused',
                                           document.activeElement === frame && !document.hidden);
  }

  function watchFrame(frame, onLoad) {
    frame.addEventListener('load', () => {
      const w = frame.contentWindow;
      w.addEventListener('focus', showFocus);
      w.addEventListener('blur', () => setTimeout(showFocus, 0));
      if (onLoad) onLoad(w);
      showFocus();
    });
  }

  // The frames take the window's height below their top, so that both screens are in view.
  function fit() {
    const panes = $('panes');
    const top = panes.getBoundingClientRect().top + window.scrollY;
    panes.style.height = Math.max(320, window.innerHeight - top - 8) + 'px';
  }

  // The editor may have slots changed and not saved, or the folder files that the browser does
  // not keep: leaving asks first, as the editor's own page does.
  function atRisk() {
    const e = editor();
    if (!e) return false;
    return (editorWindow().facesUnsaved() && e.page.isRunning()) || e.files.unkeptWork();
  }

  function open(theParams) {
    $('chooser').hidden = true;
    $('program').hidden = true;
    $('skip').hidden = true;
    $('studio').hidden = false;
    document.title = 'mobedit and tumblemob: the studio';
    showArgs = theParams.get('args') || '';
    note('Paint in the editor; F9 or Watch this face plays its current slot in the show.', false);
    const { editor: editorFrame, show } = frames();
    $('follow').checked = localStorage.getItem(kFollowKey) === 'on';
    $('follow').addEventListener('change', () => {
      try {
        localStorage.setItem(kFollowKey, $('follow').checked ? 'on' : 'off');
      } catch (e) { /* not kept */
      }
    });
    // As the bar's buttons of each program do, the button gives the editor's screen the keys
    // back.
    $('watch').addEventListener('click', () => {
      watch();
      editorKeys();
    });
    takeWatchKey(document, watch);
    watchFrame(editorFrame, (w) => {
      w.addEventListener('faces-kept', (event) => saved(event.detail));
      // A click in the editor's frame beside its screen gives the screen the keys.
      w.addEventListener('focus', () => {
        if (w.document.activeElement === w.document.body) editorKeys();
      });
    });
    watchFrame(show, null);
    window.addEventListener('focus', showFocus);
    window.addEventListener('blur', () => setTimeout(showFocus, 0));
    window.addEventListener('resize', fit);
    window.addEventListener('beforeunload', (event) => {
      if (!atRisk()) return;
      event.preventDefault();
      event.returnValue = '';
    });
    fit();
    // The editor first; the show once the editor's folder is ready (an empty folder gets the
    // examples from the editor's page, as the show's frame writes nothing).
    editorFrame.src = paneUrl('mobedit', '');
    const until = performance.now() + kEditorPatience;
    const ready = setInterval(() => {
      const w = editorFrame.contentWindow;
      const started = w && w.facesModule && w.facesModule() && w.facesFolderIdle();
      if (!started && performance.now() < until) return;
      clearInterval(ready);
      // The keys are the editor's from the start, unless the user has put them elsewhere.
      if (document.activeElement === document.body || document.activeElement === editorFrame)
        editorKeys();
      startShow();
    }, 20);
  }

  if (pane) asPane();
  window.facesStudio = { watch };

  return { open };
})();
