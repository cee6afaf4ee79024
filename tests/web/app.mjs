// The web game delivered like an app, checked in headless Chromium against the
// project's own server (scripts/web-serve.py): compressed files with their
// types and cache headers; the manifest and every icon at its size; the
// loading screen filled by the download and gone at the first frame; the
// failure sentence and its "Try again" when the wasm is missing; an offline
// reload that plays; a rebuild whose hash replaces the cache; and no GL query
// in any frame after the first. Each check runs in a browser context of its
// own (a first visit: no cache, no service worker). Every wait is bounded.
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { fail, firstFrame, frames, money } from './kit.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const source = path.resolve(here, '../..');
const WAIT = 30000;  // ms, for any one step

// Starts scripts/web-serve.py on `dir` (on `port`, or a free one); resolves
// once it prints its address.
export function serve(dir, port = 0) {
  const child = spawn('python3', [path.join(source, 'scripts/web-serve.py'), '--port', String(port),
                                  '--dir', dir], { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((ok, no) => {
    let out = '';
    const timer = setTimeout(() => no(new Error('the server printed no address')), WAIT);
    child.on('exit', (code) => no(new Error(`the server ended (${code})`)));
    child.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/http:\/\/127\.0\.0\.1:(\d+)\//);
      if (!m) return;
      clearTimeout(timer);
      ok({ url: m[0], port: Number(m[1]), stop: () => child.kill() });
    });
  });
}

// GET with the browser's Accept-Encoding; the body as sent (still compressed).
function get(url, headers = { 'accept-encoding': 'gzip, deflate, br' }) {
  return new Promise((ok, no) => {
    http.get(url, { headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => ok({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    }).on('error', no);
  });
}

function pngSize(buffer) {
  if (buffer.length < 24 || buffer.toString('latin1', 1, 4) !== 'PNG') return null;
  return [buffer.readUInt32BE(16), buffer.readUInt32BE(20)];
}

// Counts every WebGL call that waits on the GPU process, frame by frame:
// window.glQueries.total, and per animation frame in window.glQueries.frames.
function countGlQueries() {
  const asking = ['getParameter', 'getError', 'checkFramebufferStatus', 'readPixels', 'getUniformLocation',
                  'getAttribLocation', 'getShaderParameter', 'getProgramParameter', 'getShaderInfoLog',
                  'getProgramInfoLog', 'getActiveUniform', 'getBufferSubData', 'clientWaitSync',
                  'getSyncParameter', 'getQueryParameter', 'getFramebufferAttachmentParameter',
                  'getRenderbufferParameter', 'getTexParameter', 'isEnabled', 'finish'];
  const q = { total: 0, byName: {} };
  window.glQueries = q;
  for (const name of asking) {
    const real = WebGL2RenderingContext.prototype[name];
    if (!real) continue;
    WebGL2RenderingContext.prototype[name] = function (...args) {
      q.total++;
      q.byName[name] = (q.byName[name] || 0) + 1;
      return real.apply(this, args);
    };
  }
}

// The developer key adds 1000 to the saved money: the game runs and plays.
async function plays(page, when) {
  await frames(page, 5);
  const before = await money(page);
  await page.keyboard.press('a');
  await frames(page, 5);
  if ((await money(page)) !== before + 1000) fail(`${when}: the game did not take the A key`);
}

async function phone(context) {
  const page = await context.newPage();
  page.setDefaultTimeout(WAIT);
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
  return page;
}

// Waits until this origin's caches are exactly `names` and each is complete.
async function cachesAre(page, names, files) {
  await page.waitForFunction(async (names, files) => {
    const keys = (await caches.keys()).sort();
    if (JSON.stringify(keys) !== JSON.stringify(names)) return false;
    for (const k of keys) {
      const cache = await caches.open(k);
      for (const f of files) if (!(await cache.match(f))) return false;
    }
    return true;
  }, { timeout: WAIT, polling: 200 }, names, files);
}

function buildOf(dir) {
  const m = fs.readFileSync(path.join(dir, 'index.html'), 'utf8').match(/hash: '([0-9a-f]+)'/);
  if (!m) fail('the page carries no build hash');
  return m[1];
}

async function delivery(url, root) {
  const hash = buildOf(root);
  const table = [
    // file, type, encoding, cache
    [`nursery-${hash}.wasm`, 'application/wasm', 'br', /immutable/],
    [`nursery-${hash}.js`, 'text/javascript', 'br', /immutable/],
    ['', 'text/html', 'br', /no-cache/],
    ['sw.js', 'text/javascript', 'br', /no-cache/],
    ['manifest.webmanifest', 'application/manifest+json', 'br', /no-cache/],
    ['icons/icon-192.png', 'image/png', undefined, /no-cache/],
  ];
  for (const [file, type, encoding, cache] of table) {
    const r = await get(url + file);
    const what = `/${file}`;
    if (r.status !== 200) fail(`${what}: status ${r.status}`);
    if (!String(r.headers['content-type']).startsWith(type)) fail(`${what}: type ${r.headers['content-type']}`);
    if (r.headers['content-encoding'] !== encoding) fail(`${what}: encoding ${r.headers['content-encoding']}`);
    if (!cache.test(r.headers['cache-control'] || '')) fail(`${what}: cache ${r.headers['cache-control']}`);
    if (!/Accept-Encoding/i.test(r.headers.vary || '')) fail(`${what}: no Vary: Accept-Encoding`);
  }
  // Each encoding as asked; the body is the file, once decoded.
  const wasm = fs.readFileSync(path.join(root, `nursery-${hash}.wasm`));
  const zlib = await import('node:zlib');
  for (const [asked, sent, decode] of [['gzip', 'gzip', zlib.gunzipSync], ['br', 'br', zlib.brotliDecompressSync],
                                       ['identity', undefined, (b) => b]]) {
    const r = await get(`${url}nursery-${hash}.wasm`, { 'accept-encoding': asked });
    if (r.headers['content-encoding'] !== sent) fail(`asked ${asked}, the wasm came as ${r.headers['content-encoding']}`);
    if (!decode(r.body).equals(wasm)) fail(`the wasm sent as ${asked} is not the build's`);
  }
  const wasmBr = (await get(`${url}nursery-${hash}.wasm`)).body.length;
  console.log(`delivery: wasm ${wasm.length} B sent as ${wasmBr} B of brotli`);
}

async function manifest(browser, url) {
  const context = await browser.createBrowserContext();
  const page = await phone(context);
  await page.goto(url, { waitUntil: 'domcontentloaded' });
  const head = await page.evaluate(() => {
    const attr = (sel, a) => document.querySelector(sel)?.getAttribute(a);
    return { manifest: attr('link[rel=manifest]', 'href'), theme: attr('meta[name=theme-color]', 'content'),
             apple: attr('link[rel=apple-touch-icon]', 'href'), appleSizes: attr('link[rel=apple-touch-icon]', 'sizes'),
             capable: attr('meta[name=mobile-web-app-capable]', 'content'),
             title: attr('meta[name=apple-mobile-web-app-title]', 'content') };
  });
  await context.close();
  if (!head.manifest) fail('the page links no manifest');
  const m = JSON.parse((await get(new URL(head.manifest, url).href, {})).body.toString());
  const colour = /^#[0-9a-f]{6}$/i;
  const checks = [
    ['name', m.name === 'Nursery'], ['short_name', m.short_name === 'Nursery'],
    ['display', ['standalone', 'fullscreen'].includes(m.display)], ['orientation', m.orientation === 'portrait'],
    ['theme_color', colour.test(m.theme_color) && m.theme_color === head.theme],
    ['background_color', colour.test(m.background_color)], ['start_url', typeof m.start_url === 'string'],
    ['meta tags', head.capable === 'yes' && head.title === m.short_name],
  ];
  for (const [what, ok] of checks) if (!ok) fail(`manifest: ${what} is wrong (${JSON.stringify(m[what] ?? head)})`);
  const icons = m.icons.map((i) => ({ src: i.src, sizes: i.sizes, purpose: i.purpose || 'any' }));
  icons.push({ src: head.apple, sizes: head.appleSizes, purpose: 'apple-touch-icon' });
  for (const need of [['192x192', 'any'], ['512x512', 'any'], ['512x512', 'maskable'], ['180x180', 'apple-touch-icon']])
    if (!icons.some((i) => i.sizes === need[0] && i.purpose.split(' ').includes(need[1])))
      fail(`no ${need[1]} icon of ${need[0]}`);
  for (const icon of icons) {
    const r = await get(new URL(icon.src, url).href, {});
    const size = pngSize(r.body);
    if (r.status !== 200 || !size || `${size[0]}x${size[1]}` !== icon.sizes)
      fail(`icon ${icon.src}: status ${r.status}, ${size ? size.join('x') : 'no PNG'}, not ${icon.sizes}`);
  }
  console.log(`manifest: ${m.display}, ${m.orientation}, ${icons.length} icons at their sizes`);
}

// A slow first visit: the loading screen shows, its bar fills as the bytes
// come, and the first frame takes it away; meanwhile no frame asks GL anything.
async function loadingAndQueries(browser, url) {
  const context = await browser.createBrowserContext();
  const page = await phone(context);
  await page.evaluateOnNewDocument(countGlQueries);
  await page.evaluateOnNewDocument(() => {
    window.loadingSeen = [];
    const look = () => {
      const l = document.getElementById('loading');
      if (l && window.nurseryFirstFrame === undefined)
        window.loadingSeen.push({ shown: getComputedStyle(l).display !== 'none',
                                  percent: Number(l.getAttribute('aria-valuenow')) });
      if (window.nurseryFirstFrame === undefined) setTimeout(look, 20);
    };
    look();
  });
  const cdp = await page.createCDPSession();
  // About 2 Mbit/s: the download takes a second or two.
  await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 40,
                                                       downloadThroughput: 250000, uploadThroughput: 100000 });
  await page.goto(url, { waitUntil: 'domcontentloaded' });
  await firstFrame(page);
  await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1,
                                                       uploadThroughput: -1 });
  const seen = await page.evaluate(() => window.loadingSeen);
  const hidden = await page.$eval('#loading', (l) => getComputedStyle(l).display === 'none');
  const title = await page.$eval('#loading', (l) => l.textContent);
  const percents = seen.filter((s) => s.shown).map((s) => s.percent);
  if (percents.length < 3) fail(`the loading screen was seen ${percents.length} times before the first frame`);
  if (!title.includes('Nursery')) fail('the loading screen does not name the game');
  if (!percents.some((p) => p > 10 && p < 90)) fail(`the bar never stood between: ${percents.join(' ')}`);
  if (percents.some((p, i) => i > 0 && p < percents[i - 1])) fail('the bar went back');
  if (!hidden) fail('the loading screen stays after the first frame');
  console.log(`loading screen: seen ${percents.length} times, ${percents[0]}% to ${percents.at(-1)}%, gone at the first frame`);

  // From the second frame on, with some play in between.
  await frames(page, 2);
  const atStart = await page.evaluate(() => ({ ...window.glQueries }));
  await frames(page, 30);
  await page.touchscreen.touchStart(195, 560);
  for (let i = 1; i <= 10; i++) {
    await page.touchscreen.touchMove(195 - 6 * i, 560 - 8 * i);
    await frames(page, 2);
  }
  await page.touchscreen.touchEnd();
  await frames(page, 30);
  const after = await page.evaluate(() => window.glQueries);
  const asked = after.total - atStart.total;
  if (asked !== 0) {
    const names = Object.keys(after.byName).filter((n) => after.byName[n] !== (atStart.byName[n] || 0));
    fail(`frames after the first asked WebGL ${asked} times (${names.join(', ')})`);
  }
  console.log(`GL queries: ${atStart.total} up to the first frames, 0 in the ~100 after`);
  await context.close();
}

// A copy of the build to spoil, rebuild and switch off, on a server of its own.
function copyOfBuild(root) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'nursery-web-'));
  for (const name of fs.readdirSync(root)) {
    const from = path.join(root, name);
    if (/\.(html|js|wasm|webmanifest|br|gz)$/.test(name) && fs.statSync(from).isFile())
      fs.copyFileSync(from, path.join(dir, name));
  }
  for (const icons of ['icons', 'drawn-icons'])
    fs.cpSync(path.join(root, icons), path.join(dir, icons), { recursive: true });
  return dir;
}

// Without its wasm the page says so in a sentence with a "Try again"; once
// the file is back, the button starts the game.
async function missingWasm(browser, root) {
  const dir = copyOfBuild(root);
  const hash = buildOf(dir);
  const wasm = fs.readdirSync(dir).filter((n) => n.startsWith(`nursery-${hash}.wasm`));
  fs.mkdirSync(path.join(dir, 'aside'));
  for (const n of wasm) fs.renameSync(path.join(dir, n), path.join(dir, 'aside', n));
  const server = await serve(dir);
  const context = await browser.createBrowserContext();
  try {
    const page = await phone(context);
    await page.goto(server.url, { waitUntil: 'domcontentloaded' });
    await page.waitForFunction(() => getComputedStyle(document.getElementById('message')).display !== 'none',
                               { timeout: WAIT });
    const shown = await page.evaluate(() => ({
      text: document.querySelector('#message p').textContent,
      button: document.querySelector('#message button')?.textContent,
      loading: getComputedStyle(document.getElementById('loading')).display,
    }));
    if (!/could not be loaded/.test(shown.text)) fail(`without the wasm the page says "${shown.text}"`);
    if (shown.button !== 'Try again') fail(`the failure has no "Try again" button (${shown.button})`);
    if (shown.loading !== 'none') fail('the loading screen stays over the failure');
    for (const n of wasm) fs.renameSync(path.join(dir, 'aside', n), path.join(dir, n));
    await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.click('#message button')]);
    await firstFrame(page);
    await plays(page, 'after "Try again"');
    console.log(`missing wasm: "${shown.text}" with "Try again", which then starts the game`);
  } finally {
    await context.close();
    server.stop();
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// A visit leaves the game in the service worker's cache: with the server
// gone and the network cut, a reload plays. Then a rebuild (a new hash) is
// served: the visit after it fills the new build's cache and drops the old
// one, and the next visit runs the new build, all of it from that build.
async function offlineAndUpdate(browser, root) {
  const dir = copyOfBuild(root);
  let server = await serve(dir);
  const port = server.port, url = server.url;
  const context = await browser.createBrowserContext();
  try {
    const first = buildOf(dir);
    const files = ['./', `nursery-${first}.js`, `nursery-${first}.wasm`, 'icons/icon-512.png'];
    let page = await phone(context);
    await page.goto(url, { waitUntil: 'load' });
    await firstFrame(page);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: WAIT });
    await cachesAre(page, [`nursery-${first}`], files);

    server.stop();
    await page.setOfflineMode(true);
    const served = [];
    page.on('response', (r) => served.push({ url: r.url(), sw: r.fromServiceWorker() }));
    await page.reload({ waitUntil: 'load' });
    await firstFrame(page);
    await plays(page, 'offline');
    const game = served.filter((s) => /nursery-.*\.(js|wasm)$|\/$/.test(s.url));
    if (game.length < 3 || game.some((s) => !s.sw)) fail('offline, the game did not come from the service worker');
    console.log(`offline: reloaded from the service worker's cache (${served.length} files) and played`);
    await page.close();

    // The rebuild: another script makes another hash.
    fs.appendFileSync(path.join(dir, 'nursery.js'), '\n// rebuilt\n');
    execFileSync('python3', [path.join(source, 'scripts/web-package.py'), path.join(source, 'platform/web/shell'), dir]);
    const second = buildOf(dir);
    if (second === first) fail('a changed script kept the build hash');
    server = await serve(dir, port);
    page = await phone(context);
    await page.setOfflineMode(false);
    await page.goto(url, { waitUntil: 'load' });
    await firstFrame(page);
    await cachesAre(page, [`nursery-${second}`],
                    ['./', `nursery-${second}.js`, `nursery-${second}.wasm`, 'icons/icon-512.png']);
    await page.close();
    page = await phone(context);
    await page.goto(url, { waitUntil: 'load' });
    await firstFrame(page);
    const running = await page.evaluate(() => ({
      build: window.nurseryBuild,
      files: performance.getEntriesByType('resource').map((e) => e.name).filter((n) => /nursery-/.test(n)),
    }));
    if (running.build !== second) fail(`the visit after the update runs build ${running.build}, not ${second}`);
    const mixed = running.files.filter((n) => !n.includes(second));
    if (mixed.length) fail(`the new build's page loaded ${mixed.join(', ')}`);
    await plays(page, 'after the update');
    console.log(`update: cache nursery-${first} replaced by nursery-${second}, the next visit runs the new build`);
  } finally {
    await context.close();
    server.stop();
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

export async function checkApp(browser, { url, root }) {
  await delivery(url, root);
  await manifest(browser, url);
  await loadingAndQueries(browser, url);
  await missingWasm(browser, root);
  await offlineAndUpdate(browser, root);
}
