// Offline start: the first visit keeps every file of this build; later visits are served from
// that copy, and a new build (a new version below) replaces it. What the game fetches on first
// use (assets/) is not needed to start: the worker fetches it after the rest, each file on its
// own so one that fails does not cost the offline start, and keeps what the game fetches itself.
'use strict';
const VERSION = '@VERSION@';
const FILES = @FILES@;
const LATER = @LATER@;
const CACHE = 'frontline-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES)
      .then(() => Promise.all(LATER.map((file) => cache.add(file).catch(() => undefined)))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('frontline-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  const later = new URL(request.url).pathname.startsWith(new URL('assets/', self.registration.scope).pathname);
  event.respondWith(caches.open(CACHE).then((cache) => cache.match(request, { ignoreSearch: true })
    .then((hit) => hit || fetch(request).then((response) => {
      if (later && response.ok) cache.put(request, response.clone());
      return response;
    }))));
});
