// Keeps this build of the game for offline play. build-id.js, written by the build, names
// the build by its files' contents: a new build is a new worker (the browser compares the
// imported script too), a new cache, and the old caches go when it takes over.
importScripts('build-id.js');

var CACHE = 'nightknife-' + self.NK_BUILD_ID;
var PREFIX = 'nightknife-';
// The page's own files, kept at install; besides them the content fetched from beside the
// page when the game first needs it (the whole CJK font) is kept as it comes. Every other
// request (the report and content servers, other origins) goes to the network untouched.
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
var CONTENT = new URL('content/', self.registration.scope).href;
var SETTINGS = new URL('run-settings.json', self.registration.scope).href;

function isContent(href) {
  return href.indexOf(CONTENT) === 0;
}

// The content an older build's worker kept, asked for again: a file the server still has
// unchanged costs a 304 (and the bytes come from the browser's cache), a changed one comes
// new, one that is gone is left behind.
function carryContentOver(cache) {
  return caches.keys().then(function (names) {
    var old = names.filter(function (name) { return name.indexOf(PREFIX) === 0 && name !== CACHE; });
    return Promise.all(
      old.map(function (name) {
        return caches
          .open(name)
          .then(function (oldCache) { return oldCache.keys(); })
          .then(function (requests) {
            return Promise.all(
              requests
                .filter(function (request) { return isContent(request.url); })
                .map(function (request) {
                  return cache.add(new Request(request.url, { cache: 'no-cache' })).catch(function () {});
                })
            );
          });
      })
    );
  });
}

// The host's run settings (where reports and content releases go) change without a new
// build: asked of the network at every start, the last answer kept for a start offline, and
// forgotten once the host serves none.
function runSettings(event) {
  return caches.open(CACHE).then(function (cache) {
    return fetch(event.request).then(
      function (response) {
        if (response.ok) event.waitUntil(cache.put(SETTINGS, response.clone()));
        else if (response.status === 404) event.waitUntil(cache.delete(SETTINGS));
        return response;
      },
      function (error) {
        return cache.match(SETTINGS).then(function (hit) {
          if (hit) return hit;
          throw error;
        });
      }
    );
  });
}

self.addEventListener('install', function (event) {
  event.waitUntil(
    caches
      .open(CACHE)
      .then(function (cache) {
        // The files must be this build's, but the page has just loaded most of them: each is
        // revalidated with the server, which answers 304 for the copy the browser holds and
        // sends only what changed.
        return cache
          .addAll(urls.map(function (url) { return new Request(url, { cache: 'no-cache' }); }))
          .then(function () { return carryContentOver(cache); });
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
  if (url.href === SETTINGS) {
    event.respondWith(runSettings(event));
    return;
  }
  var content = isContent(url.href);
  if (!content && urls.indexOf(url.href) < 0) return;
  event.respondWith(
    caches.open(CACHE).then(function (cache) {
      return cache.match(url.href).then(function (hit) {
        if (hit) return hit;
        return fetch(request).then(function (response) {
          // Whole answers only: a part of a file is no copy of it.
          if (content && response.status === 200) {
            var copy = response.clone();
            event.waitUntil(cache.put(url.href, copy));
          }
          return response;
        });
      });
    })
  );
});
