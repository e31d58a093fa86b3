// The page's service worker: every file of this version kept in a cache named after the version, so
// the game starts without a network after its first visit. A new version fills its own cache first and
// then removes the old one, so a page never mixes the files of two versions. The page registers it once
// it has loaded, so the worker finds every file in the browser's cache (the server lets it keep those
// whose names carry their digest for a year, and revalidates the rest): a first visit downloads once.
// A file whose digest name an older version already kept is taken from that version's cache.
const VERSION = "@VERSION@";
const CACHE = "hazine-" + VERSION;
const FILES = [
  "./",
@FILES@];

const DIGEST_NAME = /\.[0-9a-f]{16}\.[a-z0-9]+$/;

async function keep(cache, file) {
  if (DIGEST_NAME.test(file)) {
    const kept = await caches.match(file);
    if (kept) return cache.put(file, kept);
  }
  const response = await fetch(file);
  if (!response.ok) throw new Error(file + ": " + response.status);
  return cache.put(file, response);
}

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => Promise.all(FILES.map((f) => keep(cache, f)))));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith("hazine-") && n !== CACHE).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()));
});

self.addEventListener("message", (event) => {
  if (event.data === "update") self.skipWaiting();
});

self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  event.respondWith(
    caches.open(CACHE).then((cache) =>
      cache.match(event.request.url.replace(/\/index\.html(\?.*)?$/, "/"), { ignoreSearch: true })
        .then((hit) => hit || fetch(event.request))));
});
