// The folder's storage in the browser: one IndexedDB database that every tab of the site shares,
// one record per file ({name, bytes, stamp}). A change is one transaction that writes or removes
// exactly the files it names, and counts as made only once the browser has committed it
// (durability "strict": on disk, as an fsync); each transaction takes the next stamp from a
// counter in the same database, so stamps follow the order of the commits across tabs, and the
// later save of a name wins, as on a disk. After every commit the other tabs hear the names on
// a BroadcastChannel and read those records again.
//
// Without IndexedDB, or with one that cannot open, the folder lives in this tab's memory only
// (mode "memory"); when the storage goes away while the page is open (the site's data deleted),
// every later change fails (mode "lost") until the user asks to store the folder again, which
// every tab then does at once.
//
// Every request and transaction ends: on its success, error or abort, when the connection
// closes under it, or after a bound of time, as a failed change; a change that failed because
// the site's data was deleted (even while the change was under way) counts as "gone", whatever
// error the browser gave it.
'use strict';

const FacesStore = (() => {
  const kDatabase = 'faces-folder';
  const kOpenPatience = 5000;   // ms an open may take before the folder stays in memory
  const kChangePatience = 6000; // ms a change or a read may take before it counts as failed
  const kAbortPatience = 1000;  // ms between a transaction's error and its abort, at most
  const kLostPatience = 500;    // ms the connection may take to close after a deletion's abort
  // What a change came to, as the web host's WebKept has it.
  const Kept = { kept: 0, exists: 1, noRoom: 2, gone: 3, failed: 4, outside: 5 };

  let db = null;
  let mode = 'opening'; // 'kept', 'memory' or 'lost'
  let why = '';         // why the folder is not kept, in words for the page
  let onLost = () => {};
  let onRemote = () => {};
  let onReopened = () => {};
  const ending = new Set(); // what ends each change under way when the storage is lost
  const channel =
    typeof BroadcastChannel === 'function' ? new BroadcastChannel('faces-folder') : null;
  if (channel) {
    channel.onmessage = (event) => {
      const data = event.data;
      if (!data) return;
      if (data.reopened)
        onReopened();
      else
        onRemote(data.names, data.stamp || 0);
    };
  }

  const patience = (ms, what) => new Promise(
    (resolve, reject) => { setTimeout(() => reject(new DOMException(what, 'TimeoutError')), ms); });

  // A request's result; it fails when the request does, when its transaction ends without it, or
  // when the browser does not answer in time.
  const request = (r) => Promise.race([
    new Promise((resolve, reject) => {
      r.onsuccess = () => resolve(r.result);
      r.onerror = () => reject(r.error);
      if (r.transaction) {
        r.transaction.addEventListener(
          'abort', () => reject(r.transaction.error || new DOMException('aborted', 'AbortError')));
      }
    }),
    patience(kChangePatience, 'the browser\'s storage did not answer')
  ]);

  const deleted = 'the browser deleted this site\'s storage while the page was open';

  function lose(reason) {
    if (mode === 'lost') return;
    mode = 'lost';
    why = reason;
    if (db) {
      try {
        db.close();
      } catch (e) { /* closing already */
      }
    }
    db = null;
    for (const end of [...ending]) end();
    onLost(reason);
  }

  // Whether the database is still there: false once the site's data was deleted, null when the
  // browser does not say (in time).
  async function stillThere() {
    if (!indexedDB.databases) return null;
    try {
      const list =
        await Promise.race([indexedDB.databases(), patience(kAbortPatience, 'no answer')]);
      return list.some((d) => d.name === kDatabase);
    } catch (e) { return null; }
  }

  function openDatabase() {
    return new Promise((resolve, reject) => {
      let opening;
      try {
        opening = indexedDB.open(kDatabase, 1);
      } catch (e) {
        reject(e);
        return;
      }
      const patience =
        setTimeout(() => reject(new Error('the browser\'s storage did not answer')), kOpenPatience);
      opening.onupgradeneeded = () => {
        const d = opening.result;
        d.createObjectStore('files', { keyPath: 'name' });
        d.createObjectStore('meta');
      };
      opening.onsuccess = () => {
        clearTimeout(patience);
        const d = opening.result;
        // Another page deleting or changing the database, or the browser closing it (the site's
        // data deleted): nothing written from now on would be kept.
        d.onversionchange = () => {
          if (db === d) lose('another page is deleting this site\'s storage');
        };
        d.onclose = () => {
          if (db === d) lose('the browser closed this site\'s storage (its data was deleted)');
        };
        resolve(d);
      };
      opening.onerror = () => {
        clearTimeout(patience);
        reject(opening.error);
      };
      opening.onblocked = () => {
        clearTimeout(patience);
        reject(new Error('another page holds the storage'));
      };
    });
  }

  // The folder of the page's first version, in emscripten's IDBFS layout (database "/faces",
  // one record per path): its files are copied in once, without replacing any.
  async function migrate() {
    const done = await request(db.transaction('meta').objectStore('meta').get('migrated'));
    if (done) return;
    let files = [];
    const known =
      indexedDB.databases
        ? await Promise.race([indexedDB.databases(), patience(kOpenPatience, 'no answer')])
            .then((list) => list.some((d) => d.name === '/faces'), () => false)
        : false;
    if (known) {
      const old = await new Promise((resolve) => {
        const r = indexedDB.open('/faces');
        const timer = setTimeout(() => resolve(null), kOpenPatience);
        r.onsuccess = () => {
          clearTimeout(timer);
          resolve(r.result);
        };
        r.onerror = () => {
          clearTimeout(timer);
          resolve(null);
        };
      });
      if (old && old.objectStoreNames.contains('FILE_DATA')) {
        const store = old.transaction('FILE_DATA').objectStore('FILE_DATA');
        const [keys, values] =
          await Promise.all([request(store.getAllKeys()), request(store.getAll())]);
        keys.forEach((key, i) => {
          const m = /^\/faces\/([^/]+)$/.exec(key);
          if (m && values[i] && values[i].contents)
            files.push({ name: m[1], bytes: new Uint8Array(values[i].contents) });
        });
      }
      if (old) old.close();
    }
    files = files.filter((f) => !f.name.startsWith('.'));
    await change(files.map((f) => ({ name: f.name, bytes: f.bytes, createNew: true })),
                 { quiet: true, skipTaken: true });
    const t = db.transaction('meta', 'readwrite');
    t.objectStore('meta').put(true, 'migrated');
    await Promise.race([
      new Promise((resolve) => { t.oncomplete = t.onabort = t.onerror = resolve; }),
      patience(kChangePatience, 'the browser\'s storage did not answer')
    ]);
  }

  // Opens the storage; resolves to every file in it, [{name, bytes, stamp}], or to [] when the
  // folder lives in memory (mode() tells which).
  async function open(handlers) {
    onLost = handlers.lost || onLost;
    onRemote = handlers.remote || onRemote;
    onReopened = handlers.reopened || onReopened;
    if (typeof indexedDB === 'undefined' || !indexedDB) {
      mode = 'memory';
      why = 'this browser gives the page no storage (IndexedDB)';
      return [];
    }
    try {
      db = await openDatabase();
      mode = 'kept';
      await migrate();
      return await read(null);
    } catch (e) {
      if (db) {
        try {
          db.close();
        } catch (x) { /* closed */
        }
      }
      db = null;
      mode = 'memory';
      why = 'the browser\'s storage cannot be opened (' + (e && e.message || e) + ')';
      return [];
    }
  }

  // Opens the storage afresh after it was lost and adds files ([{name, bytes}], this tab's
  // folder) to it, but none over a file another tab has stored again meanwhile; true when the
  // folder is kept again (the caller then reads it whole). The other tabs hear of it, and those
  // that lost the storage too do the same with their folders.
  async function reopen(files) {
    try {
      db = await openDatabase();
      mode = 'kept';
      why = '';
    } catch (e) {
      why = 'the browser\'s storage cannot be opened (' + (e && e.message || e) + ')';
      return false;
    }
    const result =
      await change(files.map((f) => ({ name: f.name, bytes: f.bytes, createNew: true })),
                   { all: true, skipTaken: true });
    // Every other tab that lost the storage stores its folder again too.
    if (result.kept === Kept.kept && channel) channel.postMessage({ reopened: true });
    return result.kept === Kept.kept;
  }

  // The records of names (every record for null): [{name, bytes, stamp}], a missing one left out.
  async function read(names) {
    if (!db) return [];
    const store = db.transaction('files').objectStore('files');
    if (names === null) return request(store.getAll());
    const found = await Promise.all(names.map((n) => request(store.get(n))));
    return found.filter((r) => r);
  }

  // What a failed change came to: the storage full, a name taken, or gone when the site's data
  // was deleted (the browser aborts the change as it deletes the data, with errors that do not
  // say so, and closes the connection only afterwards).
  async function failure(error) {
    const name = error && error.name;
    if (name === 'QuotaExceededError') return Kept.noRoom;
    if (name === 'ConstraintError') return Kept.exists;
    if (mode === 'kept') {
      await new Promise((resolve) => {
        const closed = () => {
          clearTimeout(timer);
          ending.delete(closed);
          resolve();
        };
        const timer = setTimeout(closed, kLostPatience);
        ending.add(closed);
      });
    }
    if (mode === 'kept' && (await stillThere()) !== true) lose(deleted);
    return mode === 'lost' ? Kept.gone : Kept.failed;
  }

  // One change of the folder, all or nothing: ops [{name, bytes} | {name, bytes, createNew} |
  // {name, remove: true}]. Resolves to {kept, stamp, taken} once the browser has committed it
  // (or in memory at once): kept is one of Kept; taken, with options.skipTaken, the createNew
  // names that were taken (left out, not failed). The other tabs hear of it, with its stamp,
  // unless quiet: of its names, or of every file with options.all. options.durability
  // "relaxed" lets the browser report the commit before its data is on disk (for files that
  // are not the user's work). It always resolves, within kChangePatience and a little more.
  function change(ops, options) {
    options = options || {};
    if (mode === 'memory') return Promise.resolve({ kept: Kept.kept, stamp: 0, taken: [] });
    if (mode !== 'kept' || !db) return Promise.resolve({ kept: Kept.gone, stamp: 0, taken: [] });
    if (ops.length === 0) return Promise.resolve({ kept: Kept.kept, stamp: 0, taken: [] });
    return new Promise((resolve) => {
      let t;
      try {
        t = db.transaction(['files', 'meta'], 'readwrite',
                           { durability: options.durability || 'strict' });
      } catch (e) {
        // The connection is closing: the site's data was deleted under the page.
        lose(deleted);
        resolve({ kept: Kept.gone, stamp: 0, taken: [] });
        return;
      }
      let over = false;
      const timers = [];
      const end = (outcome) => {
        if (over) return;
        over = true;
        for (const timer of timers) clearTimeout(timer);
        ending.delete(gone);
        resolve(outcome);
      };
      const fail = (e) => {
        if (over) return;
        try {
          t.abort();
        } catch (x) { /* over already */
        }
        end(failure(e).then((kept) => ({ kept, stamp: 0, taken: [], error: e })));
      };
      // The storage lost while the change is under way (the connection closed): nothing of it is
      // kept.
      const gone = () => end({ kept: Kept.gone, stamp: 0, taken: [] });
      ending.add(gone);
      timers.push(setTimeout(
        () => fail(new DOMException('the browser\'s storage did not answer', 'TimeoutError')),
        kChangePatience));
      const files = t.objectStore('files');
      const meta = t.objectStore('meta');
      let stamp = 0;
      const taken = [];
      let error = null;
      const counter = meta.get('stamp');
      counter.onsuccess = () => {
        stamp = (counter.result || 0) + 1;
        meta.put(stamp, 'stamp');
        for (const op of ops) {
          if (op.remove) {
            files.delete(op.name);
            continue;
          }
          const record = { name: op.name, bytes: op.bytes, stamp };
          if (!op.createNew) {
            files.put(record);
            continue;
          }
          const add = files.add(record);
          add.onerror = (event) => {
            if (options.skipTaken && add.error && add.error.name === 'ConstraintError') {
              event.preventDefault(); // the name is someone's file: left as it is
              event.stopPropagation();
              taken.push(op.name);
            } else {
              error = add.error;
            }
          };
        }
      };
      t.oncomplete = () => {
        if (over) return;
        const names = options.all ? null : ops.map((o) => o.name).filter((n) => !taken.includes(n));
        if (!options.quiet && channel) channel.postMessage({ names, stamp });
        end({ kept: Kept.kept, stamp, taken });
      };
      // The abort's own error says why; the requests' AbortErrors only follow from it.
      t.onabort = () => fail(error && error.name !== 'AbortError' ? error : t.error || error);
      // An error is followed by the abort, but not when the connection is going away meanwhile.
      t.onerror = (event) => {
        const e = (event.target && event.target.error) || t.error;
        error = error || e;
        timers.push(setTimeout(() => fail(error), kAbortPatience));
      };
    });
  }

  return { Kept, open, reopen, read, change, mode: () => mode, why: () => why };
})();
