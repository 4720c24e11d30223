// Keeps the page working offline once loaded: every file it needs is kept, and answered from
// there before the network is asked.
const version = 'velkarn-@VERSION@';
const files = ['./', 'index.html', 'style.css', 'app.js', 'inplace.js', 'core.js', 'core.wasm', 'pako.min.js', 'velkarn.svg'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(version).then((cache) => cache.addAll(files)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((name) => name !== version).map((name) => caches.delete(name))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.match(event.request).then((kept) => kept || fetch(event.request)));
});
