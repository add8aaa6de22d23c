// The offline copy of the game. The build writes the version (a hash of every file below) and
// the file list; a changed game is a changed worker, which the browser installs on the next
// visit: it caches the new files, then drops the old cache. Every answer it gives carries the
// cross-origin isolation headers that the game's threads need, so a static host that cannot
// send them still serves a playable game (the page reloads once when first isolated).
'use strict';

const VERSION = '@BIMBOP_WEB_VERSION@';
const FILES = [@BIMBOP_WEB_FILES@];
const CACHE = 'bimbop-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('bimbop-') &&
                                                        name !== CACHE)
                                   .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

function isolated(response) {
  if (response.type === 'opaque' || response.status === 0) return response;
  const headers = new Headers(response.headers);
  headers.set('Cross-Origin-Opener-Policy', 'same-origin');
  headers.set('Cross-Origin-Embedder-Policy', 'require-corp');
  headers.set('Cross-Origin-Resource-Policy', 'same-origin');
  return new Response(response.body,
                      { status: response.status, statusText: response.statusText, headers });
}

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin) return;
  // The endpoints may change without a new game: the network first, the cached copy offline.
  if (url.pathname.endsWith('/config.json')) {
    event.respondWith(fetch(event.request).then((response) => {
      if (response.ok) {
        const copy = response.clone();
        caches.open(CACHE).then((cache) => cache.put(event.request, copy));
      }
      return response;
    }).catch(() => caches.match(event.request).then((cached) => cached ||
                                                    new Response('', { status: 404 }))));
    return;
  }
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(event.request, { ignoreSearch: true }))
    .then((cached) => (cached ? Promise.resolve(cached) : fetch(event.request)))
    .then(isolated));
});
