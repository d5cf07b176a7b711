// The rescued faces' second store: where the folder's storage (store.js) refuses a file the
// editor rescues at its abnormal end (the site's storage full, or its data deleted), the page
// keeps the file here, in the browser's localStorage, which has its own room, and a later visit
// puts it back into the folder. These are a few small files (a face is at most 6,402 bytes).
//
// State: none here; the files are localStorage's items "faces-rescued/NAME", their bytes as
// one Latin-1 character each.
'use strict';

const FacesRescues = (() => {
  const kPrefix = 'faces-rescued/';

  function storage() {
    try {
      return window.localStorage || null;
    } catch (e) {
      return null; // a browser that forbids the site's storage
    }
  }

  // Keeps the file; false when the browser will not.
  function keep(name, bytes) {
    const store = storage();
    if (!store) return false;
    let text = '';
    for (const b of bytes) text += String.fromCharCode(b);
    try {
      store.setItem(kPrefix + name, text);
      return store.getItem(kPrefix + name) === text;
    } catch (e) { return false; }
  }

  // Every file kept: [{name, bytes}].
  function all() {
    const store = storage();
    const found = [];
    if (!store) return found;
    for (let i = 0; i < store.length; i++) {
      const key = store.key(i);
      if (!key || !key.startsWith(kPrefix)) continue;
      const name = key.slice(kPrefix.length);
      const text = store.getItem(key) || '';
      found.push({ name, bytes: Uint8Array.from(text, (c) => c.charCodeAt(0) & 0xff) });
    }
    return found;
  }

  // Drops the file, once the folder keeps it.
  function drop(name) {
    const store = storage();
    if (store) store.removeItem(kPrefix + name);
  }

  return { keep, all, drop };
})();
