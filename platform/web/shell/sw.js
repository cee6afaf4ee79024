// The game offline: every file of one build kept in a cache named after that
// build's content hash (filled in by the web build), and answered from there
// first. A new build fills a cache of its own while the old one still serves;
// only once it is complete does it take over and the old cache go. The
// script and the wasm carry the hash in their names, so a page of one build
// never gets the other build's half: a stale name is not in the new cache,
// and the server no longer has it.
'use strict';
const BUILD = '@BUILD@';
const CACHE = 'nursery-' + BUILD;
const FILES = @FILES@;

self.addEventListener('install', (event) => {
  // All or nothing: a cache left half full by a failed download is dropped.
  event.waitUntil(caches.open(CACHE)
                      .then((cache) => cache.addAll(FILES))
                      .catch((e) => caches.delete(CACHE).then(() => { throw e; }))
                      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
                      .then((keys) => Promise.all(keys.filter((k) => k.startsWith('nursery-') && k !== CACHE)
                                                      .map((k) => caches.delete(k))))
                      .then(() => self.clients.claim()));
});

const HOME = new URL('./', self.location).pathname;

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  // The page under any address of it (with a query, or as index.html).
  const page = request.mode === 'navigate' && (url.pathname === HOME || url.pathname === HOME + 'index.html');
  event.respondWith(caches.open(CACHE)
                        .then((cache) => cache.match(page ? './' : request))
                        .then((hit) => hit || fetch(request)));
});
