// The site's service worker: after one visit the site loads and both programs run with no
// network. It keeps a copy of every file of one version of the site (make_site.js writes the
// version and the list into the copy of this file in the site folder). A page is asked of the
// network first, past the browser's HTTP cache (which a server's Last-Modified alone lets keep
// an old page for days), so that a new version of the site is the one a visit gets as soon as
// there is one; every file a page names carries its version, so it comes from this copy only
// when it is of this version. A new version of this file (the browser looks at every visit) takes
// the new version's copy and drops the old one.
'use strict';

const VERSION = '';
const FILES = [];
const CACHE = 'faces-' + VERSION;
const kPatience = 4000; // ms a page may take from the network before the copy is given

self.addEventListener('install', (event) => {
  // The page itself is asked past the browser's HTTP cache: it has no version in its name.
  const requests =
    FILES.map((f) => new Request(f, { cache: f === 'index.html' ? 'no-cache' : 'default' }));
  event.waitUntil(
    caches.open(CACHE).then((cache) => cache.addAll(requests)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then(
        (keys) => Promise.all(
          keys.filter((k) => k.startsWith('faces-') && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

async function fromNetwork(request) {
  let timer;
  const late = new Promise(
    (resolve, reject) => { timer = setTimeout(() => reject(new Error('late')), kPatience); });
  try {
    return await Promise.race([fetch(request), late]);
  } finally { clearTimeout(timer); }
}

async function page(request) {
  try {
    // The server is asked whether the page changed whatever the HTTP cache holds.
    return await fromNetwork(
      new Request(request.url, { cache: 'no-cache', credentials: 'same-origin' }));
  } catch (e) {
    const copy = await caches.open(CACHE).then((cache) => cache.match('index.html'));
    return copy || Response.error();
  }
}

async function file(request) {
  const url = new URL(request.url);
  // A file without a version (the manifest's icons) may come from any version's copy.
  const copy = await caches.open(CACHE).then(
    (cache) => cache.match(request, { ignoreSearch: !url.searchParams.has('v') }));
  return copy || fetch(request);
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(request.mode === 'navigate' ? page(request) : file(request));
});
