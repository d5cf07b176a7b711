// The programs' folder on the page: one folder that both programs share, kept in the browser's
// IndexedDB (emscripten's IDBFS), whose starting content is the examples. The file panel lists
// it and lets the user download, upload and delete files, put a face first in faces.dat, and
// reset the folder to the examples.
'use strict';

const FacesFiles = (() => {
  const $ = (id) => document.getElementById(id);
  const folder = '/faces';
  let moduleOf = () => null;
  let examples = [];
  let syncing = false;
  let again = false;
  let scheduled = false;

  function attach(getModule) {
    moduleOf = getModule;
    $('upload').addEventListener('change', upload);
    $('reset').addEventListener('click', reset);
  }

  async function fetchExamples() {
    const list = await (await fetch('examples/list.txt', { cache: 'no-cache' })).text();
    const names = list.split('\n').filter((n) => n);
    examples = await Promise.all(names.map(async (name) => {
      const response = await fetch('examples/' + name, { cache: 'no-cache' });
      if (!response.ok) throw new Error('examples/' + name + ': ' + response.status);
      return { name, bytes: new Uint8Array(await response.arrayBuffer()) };
    }));
    return examples;
  }

  function names(FS) {
    // Names that start with a dot are the programs' temporary files of a Save in progress.
    return FS.readdir(folder).filter((n) => !n.startsWith('.') &&
      FS.isFile(FS.stat(folder + '/' + n).mode)).sort();
  }

  // FIDELITY 44: a folder with no files at all (the first visit, or every file deleted) gets
  // the examples.
  function isEmpty(FS) {
    return names(FS).length === 0;
  }

  function fill(FS, list) {
    for (const e of list) FS.writeFile(folder + '/' + e.name, e.bytes);
  }

  // Copies the folder into the browser's storage; one copy at a time, the last change always
  // included.
  function sync(FS) {
    if (!FS) return;
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, (error) => {
      syncing = false;
      window.facesSyncs = (window.facesSyncs || 0) + 1;
      if (error) $('filesnote').textContent = 'The browser did not keep the folder: ' + error;
      if (again) { again = false; sync(FS); }
    });
  }

  // After a file operation of the program: the panel and the storage follow once the program
  // gives the page its turn.
  function filesChanged() {
    if (scheduled) return;
    scheduled = true;
    setTimeout(() => {
      scheduled = false;
      const m = moduleOf();
      if (!m) return;
      refresh();
      sync(m.FS);
    }, 0);
  }

  function download(name, data) {
    const blob = data instanceof Blob ? data : new Blob([data], { type: 'application/octet-stream' });
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 1000);
  }

  function changed(m) {
    refresh();
    sync(m.FS);
  }

  // faces.dat with name first, the other lines kept in their order (CR LF line ends, as the
  // show reads them).
  function putFirst(FS, name) {
    const path = folder + '/faces.dat';
    let lines = [];
    try {
      lines = new TextDecoder('latin1').decode(FS.readFile(path)).split('\r\n');
      if (lines.length && lines[lines.length - 1] === '') lines.pop();
    } catch (e) { /* no list yet */ }
    lines = [name].concat(lines.filter((l) => l !== name));
    FS.writeFile(path, lines.join('\r\n') + '\r\n');
  }

  function refresh() {
    const m = moduleOf();
    const list = $('files');
    if (!m || !m.FS) return;
    const FS = m.FS;
    list.textContent = '';
    for (const name of names(FS)) {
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
      const button = (text, action) => {
        const b = document.createElement('button');
        b.textContent = text;
        b.addEventListener('click', action);
        row.appendChild(b);
      };
      button('Download', () => download(name, FS.readFile(path)));
      if (/\.fac$/i.test(name) && name.length <= 12)
        button('First in faces.dat', () => { putFirst(FS, name); changed(m); });
      button('Delete', () => {
        if (!confirm('Delete ' + name + ' from the folder?')) return;
        FS.unlink(path);
        changed(m);
      });
      list.appendChild(row);
    }
  }

  async function upload(event) {
    const m = moduleOf();
    if (!m) return;
    const FS = m.FS;
    for (const file of event.target.files) {
      const name = file.name.split(/[\\/]/).pop();
      const path = folder + '/' + name;
      let exists = true;
      try { FS.stat(path); } catch (e) { exists = false; }
      if (exists && !confirm(name + ' is in the folder already. Replace it?')) continue;
      FS.writeFile(path, new Uint8Array(await file.arrayBuffer()));
    }
    event.target.value = '';
    changed(m);
  }

  function reset() {
    const m = moduleOf();
    if (!m) return;
    if (!confirm('Put the folder back to the examples? Every other file in it is deleted.')) return;
    const FS = m.FS;
    for (const name of names(FS)) FS.unlink(folder + '/' + name);
    fill(FS, examples);
    changed(m);
  }

  // Whether the folder is in the browser's storage as it stands (no copy pending or running).
  function idle() {
    return !syncing && !again && !scheduled;
  }

  return { idle, attach, fetchExamples, isEmpty, fill, sync, filesChanged, refresh, download, putFirst };
})();
