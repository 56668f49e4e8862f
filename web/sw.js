// The service worker: keeps the whole site, every program included, so
// that after one visit the page opens and every program runs with the
// network off. Every request goes to the network first, so that a new
// version of the site is the one a visit gets; the kept copy answers only
// when the network does not.
// keptFiles: the site's files, which the build lists in site.js.
importScripts('site.js');

const cacheName = 'batchfour';
const site = keptFiles;
const kept = new Set(site.map((path) => new URL(path, self.registration.scope).href));

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cacheName)
    .then((cache) => cache.addAll(site.map((path) => new Request(path, { cache: 'reload' }))))
    .then(() => self.skipWaiting()));
});

// The site of this version and nothing else: files an older one had go.
self.addEventListener('activate', (event) => {
  event.waitUntil(caches.open(cacheName).then(async (cache) => {
    for (const request of await cache.keys()) if (!kept.has(request.url)) await cache.delete(request);
  }).then(() => self.clients.claim()));
});

// The page as served here refuses to be framed, as a <meta> policy cannot
// say: the browser itself keeps it out of other pages' frames.
function unframed(response) {
  const headers = new Headers(response.headers);
  headers.append('Content-Security-Policy', "frame-ancestors 'none'");
  return new Response(response.body, { status: response.status, statusText: response.statusText, headers });
}

async function answer(event) {
  const { request } = event;
  const cache = await caches.open(cacheName);
  let response;
  try {
    response = await fetch(request);
    if (response.ok && kept.has(request.url)) event.waitUntil(cache.put(request, response.clone()));
  } catch (error) {
    response = await cache.match(request, { ignoreSearch: true })
      ?? (request.mode === 'navigate' ? await cache.match('./') : undefined);
    if (!response) throw error;
  }
  return request.mode === 'navigate' && response.ok ? unframed(response) : response;
}

self.addEventListener('fetch', (event) => {
  const { method, url } = event.request;
  if (method === 'GET' && new URL(url).origin === self.location.origin) event.respondWith(answer(event));
});
