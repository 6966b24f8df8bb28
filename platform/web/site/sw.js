// Keeps a copy of the site so the game starts with no network after one visit, and at once
// whatever the network does. The build writes its own version below: a new build is a new
// cache, found by the browser's own check of this file and used from the next visit on.
'use strict';
const VERSION = '@BUILD_VERSION@';
const CACHE = 'candy-harvest-' + VERSION;
const FILES = @SITE_FILES@;

// Pages started from this build's copy, by client: a page started from an older build goes on
// asking for that build's files (its script and its game must match) until it is gone.
const startedHere = new Set();

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) { return cache.addAll(FILES); })
    .then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(self.clients.claim());
});

function olderCaches() {
  return caches.keys().then(function (names) {
    return names.filter(function (name) { return name.startsWith('candy-harvest-') && name !== CACHE; });
  });
}

// Older builds' copies go once no page that may still ask for them is open.
function dropOlderCaches() {
  return self.clients.matchAll({ type: 'window', includeUncontrolled: true }).then(function (pages) {
    if (pages.some(function (page) { return !startedHere.has(page.id); })) return;
    return olderCaches().then(function (names) {
      return Promise.all(names.map(function (name) { return caches.delete(name); }));
    });
  });
}

function fromCaches(names, request) {
  if (names.length === 0) return Promise.resolve(undefined);
  return caches.open(names[0]).then(function (cache) { return cache.match(request, { ignoreSearch: true }); })
    .then(function (found) { return found || fromCaches(names.slice(1), request); });
}

// The copy first, the network only for what it lacks: a network that accepts and never
// answers cannot hold up the start.
self.addEventListener('fetch', function (event) {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  let order;
  if (request.mode === 'navigate') {
    if (event.resultingClientId) startedHere.add(event.resultingClientId);
    event.waitUntil(dropOlderCaches());
    order = Promise.resolve([CACHE]);
  } else if (startedHere.has(event.clientId)) {
    order = Promise.resolve([CACHE]);
  } else {
    order = olderCaches().then(function (names) { return names.concat([CACHE]); });
  }
  event.respondWith(order.then(function (names) { return fromCaches(names, request); })
    .then(function (found) { return found || fetch(request); }));
});
