// Keeps a copy of the site so the game starts with no network after one visit. The build
// writes its own version below: a new build is a new cache, taken on the next visit.
'use strict';
const VERSION = '@BUILD_VERSION@';
const CACHE = 'candy-harvest-' + VERSION;
const FILES = @SITE_FILES@;

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) { return cache.addAll(FILES); })
    .then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) { return name.startsWith('candy-harvest-') && name !== CACHE; })
      .map(function (name) { return caches.delete(name); }));
  }).then(function () { return self.clients.claim(); }));
});

// The network first, so a new build shows as soon as it is there; the copy when it is not.
self.addEventListener('fetch', function (event) {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  event.respondWith(fetch(request).catch(function () {
    return caches.open(CACHE).then(function (cache) {
      return cache.match(request, { ignoreSearch: true });
    }).then(function (found) { return found || Response.error(); });
  }));
});
