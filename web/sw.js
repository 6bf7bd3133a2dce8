// Keeps this build of the game for offline play. build-id.js, written by the build, names
// the build by its files' contents: a new build is a new worker (the browser compares the
// imported script too), a new cache, and the old caches go when it takes over.
importScripts('build-id.js');

var CACHE = 'nightknife-' + self.NK_BUILD_ID;
var PREFIX = 'nightknife-';
// The page's own files; every other request (the report and content servers, other
// origins) goes to the network untouched.
var FILES = [
  './',
  'index.html',
  'page.js',
  'build-id.js',
  'manifest.webmanifest',
  'icon-192.png',
  'icon-512.png',
  'icon-maskable-512.png',
  'nightknife.js',
  'nightknife.wasm',
  'nightknife.data',
];
var urls = FILES.map(function (name) { return new URL(name, self.registration.scope).href; });

self.addEventListener('install', function (event) {
  event.waitUntil(
    caches
      .open(CACHE)
      .then(function (cache) {
        // Past the browser's HTTP cache: the files must be this build's.
        return cache.addAll(urls.map(function (url) { return new Request(url, { cache: 'reload' }); }));
      })
      // The player is never reloaded under a running level: a page already open keeps the
      // game it loaded (it fetches nothing more), and the next start is the new build.
      .then(function () { return self.skipWaiting(); })
  );
});

self.addEventListener('activate', function (event) {
  event.waitUntil(
    caches
      .keys()
      .then(function (names) {
        return Promise.all(
          names
            .filter(function (name) { return name.indexOf(PREFIX) === 0 && name !== CACHE; })
            .map(function (name) { return caches.delete(name); })
        );
      })
      .then(function () { return self.clients.claim(); })
  );
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET') return;
  var url = new URL(request.url);
  // The page is opened with the game's options in its query (?arg=...).
  url.search = '';
  url.hash = '';
  if (urls.indexOf(url.href) < 0) return;
  event.respondWith(
    caches.open(CACHE).then(function (cache) {
      return cache.match(url.href).then(function (hit) { return hit || fetch(request); });
    })
  );
});
