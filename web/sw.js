// The page's service worker: it keeps the files a visit needs, so that the
// page loads from them and works without a network after its first visit.
// web/make-site.mjs fills in the list (the hashed names of this build, "./"
// for index.html) and the cache's version.
//   - install: the files into the cache of this build;
//   - activate: the caches of earlier builds dropped;
//   - a hashed file: from the cache (its name changes with its bytes), else
//     from the network;
//   - the page itself (a navigation): from the network, so that a new build
//     shows at once, and from the cache when the network fails.
// A new build has a new sw.js, which the browser fetches on the next visit
// and installs beside the old one: it takes over once its files are in.
"use strict";
const files = /*offline-files*/ [] /*offline-files*/;
const cacheName = "fightfront-" + /*version*/ "" /*version*/;

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(files)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith("fightfront-") && n !== cacheName).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === "navigate") {
    // Any query (?seed=, ?pause=) is the same page.
    event.respondWith(fetch(request).catch(() =>
      caches.open(cacheName).then((cache) => cache.match("./")).then((page) => page || Response.error())));
    return;
  }
  event.respondWith(caches.open(cacheName).then((cache) => cache.match(request, { ignoreVary: true }))
    .then((kept) => kept || fetch(request)));
});
