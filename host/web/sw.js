// The site's service worker: the game plays with no network after the first visit. Each build's files live
// in a cache of their own named after the build ("velmora-" and the build id, a hash of the site's files made
// when the site is built). A new build is taken in only whole: every file is fetched past the browser's HTTP
// cache and checked against this build's hashes before any is stored, so a server caught half-way through an
// upload gives no cache at all and the old build stays. The new cache waits until a page starting up takes
// it (before that page has loaded any of the game); only then is the old cache removed. A page asks for its
// files under its own build id, so no page is ever served files of two builds. settings.json is the site
// owner's, not the build's: it comes from the network when there is one, else from the cache.
// Nothing else is stored: no saved games, no requests of other sites.
'use strict';
const BUILD = '@BUILD@';
const PREFIX = 'velmora-';
const CACHE = PREFIX + BUILD;
// Every file of the build and the SHA-256 of its bytes.
const FILES = @FILES@;
const SETTINGS = 'settings.json';

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
}

async function fetchChecked(name) {
  const response = await fetch(name, {cache: 'no-store'});
  if (!response.ok) throw new Error(name + ': HTTP ' + response.status);
  const body = await response.arrayBuffer();
  if (hex(await crypto.subtle.digest('SHA-256', body)) !== FILES[name])
    throw new Error(name + ' on the server is not the file of build ' + BUILD);
  return new Response(body, {headers: response.headers});
}

async function fill() {
  const names = Object.keys(FILES);
  const responses = await Promise.all(names.map(fetchChecked));
  const settings = await fetch(SETTINGS, {cache: 'no-store'}).catch(() => null);
  // What an interrupted earlier try of this build left.
  await caches.delete(CACHE);
  const cache = await caches.open(CACHE);
  await Promise.all(names.map((name, i) => cache.put(name, responses[i])));
  if (settings && settings.ok) await cache.put(SETTINGS, settings);
}

self.addEventListener('install', (event) => {
  event.waitUntil(fill().catch(async (error) => {
    await caches.delete(CACHE);
    console.warn('velmora: build ' + BUILD + ' not taken in: ' + error.message);
    throw error;
  }));
});

self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
});

// The page waiting on the loading screen for this build is taken first; the old caches go after, as no page
// starting from now on asks for them.
self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    await self.clients.claim();
    for (const name of await caches.keys())
      if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
  })());
});

async function settings(request) {
  try {
    const response = await fetch(request);
    if (response.ok) {
      const cache = await caches.open(CACHE);
      await cache.put(SETTINGS, response.clone());
    }
    return response;
  } catch (error) {
    const cached = await caches.match(SETTINGS, {cacheName: CACHE});
    if (cached) return cached;
    throw error;
  }
}

async function fromBuild(build, name, request) {
  const cached = await caches.match(name, {cacheName: PREFIX + build});
  if (cached) return cached;
  // A page of a build that has been replaced meanwhile: no file of another build may reach it.
  if (build !== BUILD) return new Response('build ' + build + ' has been replaced; reload the page', {status: 409});
  // The browser dropped the cache (storage pressure): the network, as without this worker.
  return fetch(request);
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  const name = url.pathname.slice(scope.pathname.length) || 'index.html';
  if (name === SETTINGS) {
    event.respondWith(settings(request));
    return;
  }
  if (!Object.prototype.hasOwnProperty.call(FILES, name)) return;
  event.respondWith(fromBuild(url.searchParams.get('build') || BUILD, name, request));
});
