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
// Query strings (?seed=, ?autoplay=) do not make a different file.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    caches
      .open(CACHE)
      .then((cache) => cache.match(request, { ignoreSearch: true }))
      .then((hit) => hit || fetch(request))
  );
});
