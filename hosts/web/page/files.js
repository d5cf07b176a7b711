// The programs' folder on the page: one folder that both programs and every tab of the site
// share, kept in the browser's storage (store.js) file by file, and held for the running
// program in its file system (emscripten's, under /faces). A file counts as saved only once the
// storage has committed it: the programs' writes wait for that (keepFile), and so do the file
// panel's uploads and deletes. What another tab changes reaches this tab's folder and panel at
// once. The file panel lists the folder and lets the user download, upload, rename and delete
// files, put a face first in faces.dat, and reset the folder to the examples.
'use strict';

const FacesFiles = (() => {
  const $ = (id) => document.getElementById(id);
  const folder = '/faces';
  const kListLength = 12; // the characters of a name the face list holds
  const Kept = FacesStore.Kept;
  let FS = null; // the program's file system, once it has one
  let examples = null;
  const known = new Map(); // name -> stamp of the bytes this tab's folder holds
  let pending = 0;         // changes on their way to the storage or from it
  let refreshDue = false;
  let remoteBeforeStart = false; // another tab changed files before the folder was read
  let persistAsked = false;
  let persisted = false;
  let unkept = false;       // files were written this visit that the browser does not keep
  let rescuesApart = false; // rescued files are kept apart from the folder (rescues.js)

  // ---- the folder in the program's file system ----------------------------------------------

  function names() {
    if (!FS) return [];
    // Names that start with a dot are the programs' temporary files of a Save in progress.
    return FS.readdir(folder)
      .filter((n) => !n.startsWith('.') && FS.isFile(FS.stat(folder + '/' + n).mode))
      .sort();
  }

  function exists(name) {
    try {
      return FS.isFile(FS.stat(folder + '/' + name).mode);
    } catch (e) { return false; }
  }

  // A file takes its new bytes in one step, as the programs' own saves do, so that a program
  // reading the old file meanwhile reads it whole.
  function putLocal(name, bytes) {
    const temporary = folder + '/.' + name + '.page';
    FS.writeFile(temporary, bytes);
    FS.chmod(temporary, 0o644);
    FS.rename(temporary, folder + '/' + name);
  }

  function removeLocal(name) {
    if (exists(name)) FS.unlink(folder + '/' + name);
  }

  // ---- what the page says of the storage --------------------------------------------------

  function describe() {
    const mode = FacesStore.mode();
    const note = $('filesnote');
    const storage = $('storage');
    if (!note) return;
    note.textContent =
      'Faces (.fac), palettes (.col) and the face list faces.dat that both programs ' +
      'read: one folder for every tab of this site.';
    if (mode === 'kept') {
      note.textContent +=
        persisted
          ? ' The browser keeps it until you delete the files or the site\'s data.'
          : ' The browser keeps it, but may clear it when it runs short of space, and a private ' +
              'window forgets it when the window closes: download what you must not lose.';
    }
    let text = warning;
    if (mode === 'memory') {
      text = 'Files are not kept: ' + FacesStore.why() +
             '. The folder lives in this tab\'s memory ' +
             'until the tab closes; download what you want to keep.';
    } else if (mode === 'lost') {
      text = 'Files are not kept any more: ' + FacesStore.why() +
             ', so saves fail. Download what ' +
             'you want to keep, or store this tab\'s folder in the browser again.';
    }
    if (rescuesApart && FacesRescues.all().length) {
      text += (text ? ' ' : '') +
              'Rescued faces are kept apart in this browser until the folder\'s storage ' +
              'takes them (on a later visit, or when the folder is stored again).';
    }
    storage.textContent = text;
    storage.hidden = !text;
    $('storeagain').hidden = mode !== 'lost';
  }

  // What the last change that failed came to, until a change is kept again.
  let warning = '';
  function warn(text) {
    warning = text;
    describe();
  }

  function failureText(name, result) {
    switch (result.kept) {
    case Kept.noRoom: return name + ' was not saved: the browser\'s storage for this site is full.';
    case Kept.exists: return name + ' was not saved: another tab has a file of that name.';
    case Kept.gone: return name + ' was not saved: ' + FacesStore.why() + '.';
    default:
      return name + ' was not saved: the browser\'s storage refused it' +
             (result.error ? ' (' + (result.error.message || result.error.name) + ')' : '') + '.';
    }
  }

  // After the user's first write of the visit, the browser is asked to keep the folder for good.
  function afterWrite() {
    if (warning) warn('');
    if (FacesStore.mode() !== 'kept') unkept = true;
    if (persistAsked || FacesStore.mode() !== 'kept' || !navigator.storage ||
        !navigator.storage.persist)
      return;
    persistAsked = true;
    navigator.storage.persist().then((granted) => {
      persisted = granted;
      describe();
    }, () => {});
  }

  // ---- changes ----------------------------------------------------------------------------

  // A change of the panel or of the page (uploads, deletes, the examples, a shared face): kept
  // by the storage first, then made in the folder; resolves to the storage's result.
  async function commit(ops, options) {
    pending++;
    try {
      const result = await FacesStore.change(ops, options);
      if (result.kept !== Kept.kept) {
        warn(failureText(ops.map((o) => o.name).join(', '), result));
        return result;
      }
      for (const op of ops) {
        if (result.taken.includes(op.name)) continue;
        if (op.remove)
          removeLocal(op.name);
        else
          putLocal(op.name, op.bytes);
        known.set(op.name, result.stamp);
      }
      if (result.taken.length) await reconcile(result.taken, 0);
      afterWrite();
      return result;
    } finally {
      pending--;
      refresh();
    }
  }

  // A file the program has written and flushed, about to take its name (the web host waits for
  // this, FIDELITY 57): kept by the storage. FIDELITY 63: only the page's folder is kept, so a
  // file the program writes anywhere else (a name such as /tmp/x.fac or ../x.fac) is refused,
  // and the program's write fails as in a folder that does not exist. A rescued file (the
  // editor's, at an abnormal end: the only files made new) that the storage refuses goes to
  // the rescues' own store (rescues.js), or failing that to a download at once.
  async function keepFile(folderPath, name, bytes, createNew) {
    if (folderPath !== folder) return Kept.outside;
    pending++;
    try {
      const result = await FacesStore.change([{ name, bytes, createNew }]);
      if (result.kept === Kept.kept) {
        known.set(name, result.stamp);
        afterWrite();
        // A rescue into a folder that lives in this tab's memory only is kept apart as well, for
        // a later visit.
        if (createNew && FacesStore.mode() === 'memory' && FacesRescues.keep(name, bytes))
          rescuesApart = true;
      } else if (createNew && result.kept !== Kept.exists) {
        return keepRescue(name, bytes, result);
      } else if (result.kept !== Kept.exists) { // a rescue tries the next name itself
        warn(failureText(name, result));
      }
      return result.kept;
    } catch (e) {
      warn(failureText(name, { kept: Kept.failed, error: e }));
      return Kept.failed;
    } finally {
      pending--;
      filesChanged();
    }
  }

  // FIDELITY 64: a rescue the storage refuses is kept apart, or downloaded.
  function keepRescue(name, bytes, result) {
    const reason = failureText(name, result).replace(/\.$/, '');
    if (FacesRescues.keep(name, bytes)) {
      rescuesApart = true;
      known.set(name, Number.MAX_SAFE_INTEGER); // no other tab's change of the folder drops it
      warn(reason +
           '; the page keeps it apart in this browser instead: it is in the panel now and ' +
           'goes back into the folder on a later visit. Download it to be sure.');
      return Kept.kept;
    }
    download(name, bytes);
    warn(reason + ', nor kept apart: it was offered as a download.');
    return result.kept;
  }

  // The rescued files kept apart (rescues.js) go back into the folder, each under its name or,
  // when that holds other bytes, the first free name with -2, -3, ... before its extension; each
  // leaves the rescues' store once the folder keeps it. While the folder is not kept they are
  // in it for this visit only, and stay in the rescues' store.
  async function bringBackRescues() {
    for (const rescue of FacesRescues.all()) {
      const dot = rescue.name.lastIndexOf('.');
      const stem = dot > 0 ? rescue.name.slice(0, dot) : rescue.name;
      const extension = dot > 0 ? rescue.name.slice(dot) : '';
      for (let number = 1; number < 100; number++) {
        const name = number < 2 ? rescue.name : stem + '-' + number + extension;
        if (exists(name)) {
          const have = FS.readFile(folder + '/' + name);
          if (have.length === rescue.bytes.length && have.every((b, i) => b === rescue.bytes[i])) {
            if (FacesStore.mode() === 'kept') FacesRescues.drop(rescue.name);
            break;
          }
          continue;
        }
        const result = await FacesStore.change([{ name, bytes: rescue.bytes, createNew: true }]);
        if (result.kept === Kept.exists) continue;
        if (result.kept !== Kept.kept) {
          rescuesApart = true;
          break;
        }
        putLocal(name, rescue.bytes);
        known.set(name, result.stamp);
        if (FacesStore.mode() === 'kept')
          FacesRescues.drop(rescue.name);
        else
          rescuesApart = true;
        break;
      }
    }
  }

  // Another tab changed names (every file for null) in the change stamped stamp: the folder
  // takes what the storage holds now, except where it holds something newer already.
  async function reconcile(changed, stamp) {
    if (FacesStore.mode() !== 'kept') return;
    if (!FS) {
      remoteBeforeStart = true;
      return;
    }
    pending++;
    try {
      const records = await FacesStore.read(changed);
      const byName = new Map(records.map((r) => [r.name, r]));
      const consider = changed || [...new Set([...byName.keys(), ...names()])];
      for (const name of consider) {
        if (name.startsWith('.') || name.includes('/')) continue;
        const record = byName.get(name);
        const have = known.get(name) || 0;
        if (record) {
          if (record.stamp > have) {
            putLocal(name, record.bytes);
            known.set(name, record.stamp);
          }
        } else if (have < stamp) {
          removeLocal(name);
          known.set(name, stamp);
        }
      }
    } catch (e) {
      warn('Changes made in another tab could not be read: ' + (e && e.message || e));
    } finally {
      pending--;
      refresh();
    }
  }

  // The storage was deleted under the page: the user may store this tab's folder again, and
  // every other tab that lost it then does the same (store.js), so that one click mends them
  // all. The rescued files kept apart go back into the folder then too.
  let storing = false;
  async function storeAgain() {
    if (storing || FacesStore.mode() !== 'lost') return;
    storing = true;
    const files = names().map((name) => ({ name, bytes: FS.readFile(folder + '/' + name) }));
    pending++;
    try {
      if (!(await FacesStore.reopen(files))) {
        warn('The folder could not be stored again: ' + FacesStore.why() + '.');
        return;
      }
      // Every stamp starts afresh with the new storage: the folder takes it whole.
      known.clear();
      const records = await FacesStore.read(null);
      const stored = new Set(records.map((r) => r.name));
      for (const r of records) {
        putLocal(r.name, r.bytes);
        known.set(r.name, r.stamp);
      }
      for (const name of names())
        if (!stored.has(name)) removeLocal(name);
      warning = '';
      await bringBackRescues();
      describe();
    } finally {
      storing = false;
      pending--;
      refresh();
    }
  }

  // ---- the start ----------------------------------------------------------------------------

  // Opens the storage (before the program exists); resolves to its files.
  async function open() {
    const records = await FacesStore.open({
      lost: () => describe(),
      remote: (changed, stamp) => { reconcile(changed, stamp); },
      // Another tab stored its folder in the browser again: this one does too, if it lost it.
      reopened: () => {
        if (FacesStore.mode() === 'lost' && FS) storeAgain();
      },
    });
    if (navigator.storage && navigator.storage.persisted)
      persisted = await navigator.storage.persisted().catch(() => false);
    describe();
    return records;
  }

  async function fetchExamples() {
    if (examples) return examples;
    const list = await (await fetch(FacesPage.siteUrl('examples/list.txt'))).text();
    const names = list.split('\n').filter((n) => n);
    examples = await Promise.all(names.map(async (name) => {
      const response = await fetch(FacesPage.siteUrl('examples/' + name));
      if (!response.ok) throw new Error('examples/' + name + ': ' + response.status);
      return { name, bytes: new Uint8Array(await response.arrayBuffer()) };
    }));
    return examples;
  }

  // The program's folder from the storage's files, before the program starts. FIDELITY 44: a
  // folder with no files at all (the first visit, or every file deleted) gets the examples,
  // which are fetched only then, and never over a file another tab has put there meanwhile.
  async function prepare(theFS, records) {
    FS = theFS;
    FS.mkdir(folder);
    for (const r of records) {
      if (r.name.startsWith('.') || r.name.includes('/')) continue;
      putLocal(r.name, r.bytes);
      known.set(r.name, r.stamp);
    }
    if (names().length === 0) storeExamples(await fetchExamples());
    if (remoteBeforeStart) await reconcile(null, 0);
    await bringBackRescues();
  }

  // The examples go into the folder at once and into the storage meanwhile: the program need
  // not wait for that, as they are no one's work yet (should the storage not keep them, they
  // are fetched again next time). A file the program saves meanwhile under an example's name
  // is the later change, and stays.
  function storeExamples(list) {
    for (const e of list) putLocal(e.name, e.bytes);
    pending++;
    FacesStore
      .change(list.map((e) => ({ name: e.name, bytes: e.bytes, createNew: true })),
              { skipTaken: true, durability: 'relaxed' })
      .then(async (result) => {
        if (result.kept !== Kept.kept) return;
        for (const e of list)
          if (!result.taken.includes(e.name) && !known.has(e.name)) known.set(e.name, result.stamp);
        if (result.taken.length) await reconcile(result.taken, 0);
      })
      .finally(() => {
        pending--;
        refresh();
      });
  }

  // ---- the panel ----------------------------------------------------------------------------

  function attach() {
    $('upload').addEventListener('change', upload);
    $('reset').addEventListener('click', reset);
    $('storeagain').addEventListener('click', storeAgain);
  }

  // After a file operation of the program: the panel follows once the program gives the page
  // its turn.
  function filesChanged() {
    if (refreshDue) return;
    refreshDue = true;
    setTimeout(() => {
      refreshDue = false;
      refresh();
    }, 0);
  }

  function download(name, data) {
    const blob =
      data instanceof Blob ? data : new Blob([data], { type: 'application/octet-stream' });
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 1000);
  }

  // faces.dat with name first, the other lines kept in their order (CR LF line ends, as the
  // show reads them).
  function listWithFirst(name) {
    let lines = [];
    try {
      lines = new TextDecoder('latin1').decode(FS.readFile(folder + '/faces.dat')).split('\r\n');
      if (lines.length && lines[lines.length - 1] === '') lines.pop();
    } catch (e) { /* no list yet */
    }
    lines = [name].concat(lines.filter((l) => l !== name));
    return new TextEncoder().encode(lines.join('\r\n') + '\r\n');
  }

  // What the last panel action did, said under the panel's note (a live region), with the way
  // to the show where that is what comes next.
  function tell(text, showLink) {
    let said = $('filesdone');
    if (!said) {
      said = document.createElement('p');
      said.id = 'filesdone';
      said.setAttribute('role', 'status');
      $('filesnote').after(said);
    }
    said.textContent = text;
    if (showLink) {
      const a = document.createElement('a');
      a.href = '?program=tumblemob';
      a.textContent = 'Open the show';
      said.append(' ', a);
    }
  }

  async function putFirst(name) {
    const result = await commit([{ name: 'faces.dat', bytes: listWithFirst(name) }]);
    if (result.kept === Kept.kept) tell(name + ' now plays first in the show.', true);
    return result;
  }

  // Why a file may not be renamed to newName (empty when it may): the show reads a face's name
  // from faces.dat as at most 12 characters, and a DOS name has no space or control character.
  function renameRefusal(name, newName) {
    if (!newName) return 'a name cannot be empty';
    if (newName === name) return 'that is its name already';
    if (newName.startsWith('.'))
      return 'a name that starts with a dot is kept for files being saved';
    if (newName.length > kListLength)
      return 'the show reads names of ' + kListLength + ' characters at most';
    if (!/^[\x21-\x7e]+$/.test(newName) || /[/\\]/.test(newName))
      return 'a name may hold letters, digits and signs, no spaces or slashes';
    if (/\.fac$/i.test(name) && !/\.fac$/i.test(newName)) return 'a face keeps the .fac ending';
    if (exists(newName)) return 'the folder has a file of that name';
    return '';
  }

  // Renames a file, as one change of the storage (the new name and the old one's removal).
  async function rename(name, newName) {
    const why = renameRefusal(name, newName);
    if (why) {
      tell(name + ' was not renamed: ' + why + '.');
      return false;
    }
    const result = await commit(
      [{ name: newName, bytes: FS.readFile(folder + '/' + name) }, { name, remove: true }]);
    if (result.kept !== Kept.kept) return false;
    tell(name + ' is now ' + newName + '.');
    return true;
  }

  // A button whose name says what it acts on: the visible word, then the file's name for
  // assistive technology.
  function button(text, name, action) {
    const b = document.createElement('button');
    b.type = 'button';
    b.append(text);
    const hidden = document.createElement('span');
    hidden.className = 'unseen';
    hidden.textContent = ' ' + name;
    b.appendChild(hidden);
    b.addEventListener('click', action);
    return b;
  }

  function refresh() {
    const list = $('files');
    if (!FS || !list) return;
    const focused =
      document.activeElement && list.contains(document.activeElement)
        ? [document.activeElement.closest('li').dataset.name, document.activeElement.dataset.action]
        : null;
    list.textContent = '';
    for (const name of names()) {
      const path = folder + '/' + name;
      const row = document.createElement('li');
      row.dataset.name = name;
      const label = document.createElement('span');
      label.className = 'name';
      label.textContent = name;
      const size = document.createElement('span');
      size.className = 'size';
      size.textContent = FS.stat(path).size + ' bytes';
      row.append(label, size);
      const download = button('Download', name, () => FacesFiles.download(name, FS.readFile(path)));
      download.dataset.action = 'download';
      row.appendChild(download);
      if (/\.fac$/i.test(name)) {
        if (name.length <= kListLength) {
          const first = button('First in faces.dat', name, () => putFirst(name));
          first.dataset.action = 'first';
          first.lastChild.textContent = ': ' + name;
          row.appendChild(first);
        } else {
          const why = document.createElement('span');
          why.className = 'why';
          why.textContent = 'cannot go first: faces.dat holds names of ' + kListLength +
                            ' characters at most (Rename it)';
          row.appendChild(why);
        }
      }
      const renameButton = button('Rename', name, () => {
        const newName =
          prompt('A new name for ' + name + ' (' + kListLength + ' characters at most):', name);
        if (newName !== null) rename(name, newName.trim());
      });
      renameButton.dataset.action = 'rename';
      row.appendChild(renameButton);
      const remove = button('Delete', name, () => {
        if (!confirm('Delete ' + name + ' from the folder?')) return;
        commit([{ name, remove: true }]);
      });
      remove.dataset.action = 'delete';
      row.appendChild(remove);
      list.appendChild(row);
    }
    // The focus stays on the button it was on when the list is drawn again.
    if (focused) {
      const again = list.querySelector(
        `li[data-name="${CSS.escape(focused[0])}"] [data-action="${focused[1]}"]`);
      if (again) again.focus();
    }
  }

  async function upload(event) {
    if (!FS) return;
    const ops = [];
    for (const file of event.target.files) {
      const name = file.name.split(/[\\/]/).pop();
      if (!name || name.startsWith('.')) {
        warn(name +
             ' was not uploaded: a name that starts with a dot is kept for files being saved.');
        continue;
      }
      if (exists(name) && !confirm(name + ' is in the folder already. Replace it?')) continue;
      ops.push({ name, bytes: new Uint8Array(await file.arrayBuffer()) });
    }
    event.target.value = '';
    await commit(ops);
  }

  async function reset() {
    if (!FS) return;
    if (!confirm('Put the folder back to the examples? Every other file in it is deleted.')) return;
    const list = await fetchExamples().catch((e) => {
      warn('The examples cannot be fetched: ' + e.message);
      return null;
    });
    if (!list) return;
    const keep = new Set(list.map((e) => e.name));
    const ops = names()
                  .filter((n) => !keep.has(n))
                  .map((name) => ({ name, remove: true }))
                  .concat(list.map((e) => ({ name: e.name, bytes: e.bytes })));
    await commit(ops, { all: true });
  }

  // Whether nothing is on its way to the storage or from it.
  function idle() { return pending === 0 && !refreshDue; }

  return {
    idle,
    attach,
    open,
    prepare,
    keepFile,
    commit,
    filesChanged,
    refresh,
    download,
    listWithFirst,
    unkeptWork: () => unkept,
    putFirst,
    rename,
    renameRefusal,
    exists,
    read: (name) => FS.readFile(folder + '/' + name),
  };
})();
