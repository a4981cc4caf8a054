// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// TROV's service worker: it keeps the page and its module, so that after the first visit the
// page works with no network. A request is answered from the cache at once and fetched again
// in the background, so the next visit gets what the server has now.
'use strict';

const kCache = 'trov-1.0';
const kFiles = [
  './', 'index.html', 'trov.css', 'trov-commands.js', 'trov-page.js', 'trov.js', 'trov.wasm',
  'manifest.webmanifest', 'icons/trov.svg', 'icons/trov-32.png', 'icons/trov-192.png',
  'icons/trov-512.png',
];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(kFiles))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n !== kCache).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) {
    return;
  }
  event.respondWith(caches.open(kCache).then(async (cache) => {
    const cached = await cache.match(request, { ignoreSearch: true });
    const fresh = fetch(request).then((response) => {
      if (response.ok) {
        cache.put(request, response.clone());
      }
      return response;
    });
    if (cached) {
      fresh.catch(() => undefined);
      event.waitUntil(fresh.then(() => undefined, () => undefined));
      return cached;
    }
    return fresh;
  }));
});
