// Tossball's service worker: keeps every file of this build so the game starts offline after its
// first load. scripts/web-finish writes the build's version and file list in; a new build gets a
// new cache, and the old ones are removed once it is active.
'use strict';
const VERSION = '@VERSION@';
const FILES = /*@FILES@*/ [];
const CACHE = 'tossball-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches
      .open(CACHE)
      .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'reload' }))))
      .then(() => self.skipWaiting())
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith('tossball-') && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim())
  );
});

// Cache first (the files of a build never change under the same version), the network otherwise.
// Query strings (?seed=, ?autoplay=) do not make a different file. The lookup names its cache
// without opening it: an old worker still serving a page while the next build's worker removes
// its cache must not make that cache again (empty, and never removed).
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    caches
      .match(request, { ignoreSearch: true, cacheName: CACHE })
      .then((hit) => hit || fetch(request))
  );
});
