// The page's offline copy: every file of the site is kept in one cache named after this build
// (scripts/web.sh writes the build's name and file list below), answered from there first, so a
// second visit starts with no network. A new build's worker fills its own cache and drops the old.
"use strict";
const BUILD = "@BUILD@";
const FILES = [@FILES@];
const CACHE = "citygame-" + BUILD;

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith("citygame-") && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The address's options (seed, scene, ...) do not change the files: the page is the same one.
self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(event.request, { ignoreSearch: true }))
    .then((kept) => kept || fetch(event.request)));
});
