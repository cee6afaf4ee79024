// Plays the web build in headless Chromium: the page loads without console
// errors, a touch drag moves the nanny, the developer key's money survives a
// reload, the screenshot key fails in words (the page has no files), an
// unreadable store is kept aside, a browser without WebGL2 gets a message,
// and the start screen is written to build/web/pictures/ to look at.
// phone.mjs adds the cases of a phone's life (tabs, lost context, landscape,
// hidden page, vibration, unreadable values, the browser's own keys); app.mjs
// checks the page as an app.
// Every wait is bounded; the first failure ends the run with status 1.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { runPhoneCases } from './phone.mjs';
import { serve, checkApp } from './app.mjs';
import { runRecordingCase } from './recording.mjs';
import { fail, firstFrame, frames, money, changedFraction, drag } from './kit.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../../build/web');
const pictures = path.join(root, 'pictures');
const WAIT = 30000;  // ms, for any one step

// The project's own server, as ./play web runs it: compressed files, their types and cache headers.
const server = await serve(root);
const url = server.url;

const problems = [];
let browser;
async function framesPerSecond(page) {
  return page.evaluate(() => new Promise((done) => {
    let n = 0;
    const t0 = performance.now();
    const step = () => (++n === 120 ? done(1000 * n / (performance.now() - t0)) : requestAnimationFrame(step));
    requestAnimationFrame(step);
  }));
}

try {
  browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    protocolTimeout: WAIT,
    args: ['--no-sandbox', '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           '--autoplay-policy=no-user-gesture-required', '--mute-audio', '--disable-dev-shm-usage'],
  });
  const page = await browser.newPage();
  page.setDefaultTimeout(WAIT);
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
  page.on('console', (m) => {
    // A failed load is reported with its address by the response handler.
    if (m.type() === 'error' && !m.text().startsWith('Failed to load resource'))
      problems.push('console: ' + m.text());
  });
  page.on('pageerror', (e) => problems.push('page error: ' + e.message));
  page.on('requestfailed', (r) => problems.push('request failed: ' + r.url()));
  page.on('response', (r) => {
    if (r.status() >= 400) problems.push(`status ${r.status()}: ${r.url()}`);
  });

  await page.goto(url, { waitUntil: 'load', timeout: WAIT });
  const first = await firstFrame(page);
  await frames(page, 30);
  fs.mkdirSync(pictures, { recursive: true });
  await page.screenshot({ path: path.join(pictures, 'web-start.png') });
  const fps = await framesPerSecond(page);
  console.log(`\nfirst frame ${first.toFixed(0)} ms after navigation; ${fps.toFixed(1)} frames/s`);
  if (problems.length) fail('loading the page: ' + problems.join('; '));
  const message = await page.$eval('#message', (m) => getComputedStyle(m).display);
  if (message !== 'none') fail('the page shows its message: ' + (await page.$eval('#message', (m) => m.textContent)));

  // The developer key's money is written through and read back after a reload
  // (while the nanny stands at the door, on no building site that would take it).
  const start = await money(page);
  await page.keyboard.press('a');
  await frames(page, 5);
  const paid = await money(page);
  if (paid !== start + 1000) fail(`the A key made the saved money ${paid}, not ${start + 1000}`);
  await page.reload({ waitUntil: 'load', timeout: WAIT });
  await firstFrame(page);
  await frames(page, 10);
  if ((await money(page)) !== paid) fail(`after a reload the saved money is ${await money(page)}, not ${paid}`);
  await page.keyboard.press('a');
  await frames(page, 5);
  const again = await money(page);
  if (again !== paid + 1000) fail(`after a reload the game started from ${again - 1000}, not ${paid}`);

  // The page has no files: the developer's screenshot key says it cannot
  // write, and the game frames on (a file call that reported success would
  // have it look for a free name for ever).
  const said = [];
  const listen = (m) => { if (m.text().startsWith('screenshot:')) said.push(m.text()); };
  page.on('console', listen);
  await page.keyboard.press('Space');
  await frames(page, 5);
  page.off('console', listen);
  if (!said.some((t) => t.includes('cannot write'))) fail('the screenshot key said ' + JSON.stringify(said));

  // The first drag starts the game; the second is the run that is measured.
  const centre = { x: 195, y: 560 };
  await drag(page, centre, { x: 195, y: 500 }, 5);
  await frames(page, 60);
  const before = await page.screenshot({ encoding: 'base64' });
  await drag(page, centre, { x: 120, y: 480 }, 10);
  const after = await page.screenshot({ encoding: 'base64' });
  fs.writeFileSync(path.join(pictures, 'web-after-drag.png'), Buffer.from(after, 'base64'));
  const moved = await changedFraction(page, before, after);
  console.log(`a drag changed ${(100 * moved).toFixed(1)}% of the pixels`);
  if (moved < 0.01) fail('a touch drag did not move the nanny (the picture stayed the same)');

  await page.close({ runBeforeUnload: false });  // flushes its store on the way

  // Without WebGL2 the page says so instead of showing a blank canvas.
  const bare = await browser.newPage();
  await bare.evaluateOnNewDocument(() => {
    const get = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return kind === 'webgl2' ? null : get.call(this, kind, ...rest);
    };
  });
  await bare.goto(url, { waitUntil: 'load', timeout: WAIT });
  const shown = await bare.$eval('#message', (m) => ({ display: getComputedStyle(m).display, text: m.textContent }));
  if (shown.display === 'none' || !shown.text.includes('WebGL2')) fail('no message when WebGL2 is missing');

  // A store that cannot be read is kept aside and the game starts fresh. It
  // is spoilt while no game runs on it (a running one would write it back).
  await bare.evaluate(() => localStorage.setItem('nursery/money', 'not a number'));
  await bare.close();
  const fresh = await browser.newPage();
  await fresh.setViewport({ width: 390, height: 844, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
  await fresh.goto(url, { waitUntil: 'load', timeout: WAIT });
  await firstFrame(fresh);
  await frames(fresh, 5);
  const kept = await fresh.evaluate(() => {
    const aside = [];
    for (let i = 0; i < localStorage.length; i++) {
      const k = localStorage.key(i);
      if (k.startsWith('nursery-aside/') && k.endsWith('/money')) aside.push(localStorage.getItem(k));
    }
    return { aside, money: localStorage.getItem('nursery/money') };
  });
  if (!kept.aside.includes('not a number')) fail('the unreadable store was not kept aside');
  if (kept.money !== null) fail(`the unreadable store was read as money ${kept.money}`);

  // The all-unlocked hall: how fast it draws here (a figure, not a check).
  await fresh.close();
  const setter = await browser.newPage();
  await setter.evaluateOnNewDocument(() => {
    HTMLCanvasElement.prototype.getContext = () => null;  // no game runs on the store meanwhile
  });
  await setter.goto(url, { waitUntil: 'load', timeout: WAIT });
  await setter.evaluate(() => {
    for (const k of ['site-seats-b', 'site-playground-a', 'site-seats-c', 'site-playground-b'])
      localStorage.setItem('nursery/' + k, '1');
  });
  await setter.close();
  const full = await browser.newPage();
  await full.setViewport({ width: 390, height: 844, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
  await full.goto(url, { waitUntil: 'load', timeout: WAIT });
  await firstFrame(full);
  await frames(full, 30);
  const fullFps = await framesPerSecond(full);
  await full.screenshot({ path: path.join(pictures, 'web-all-unlocked.png') });
  console.log(`all unlocked: ${fullFps.toFixed(1)} frames/s (${(1000 / fullFps).toFixed(1)} ms a frame)`);
  if (problems.length) fail('while playing: ' + problems.join('; '));
  // The canvas's anti-aliasing follows the rasterizer: none on this one
  // (software: the renderer smooths the edges), the browser's own where a GPU
  // is named.
  const antialias = (page) => page.$eval('#canvas', (c) => c.getContext('webgl2').getContextAttributes().antialias);
  if (await antialias(full)) fail('the canvas multisamples on SwiftShader');
  await full.close();
  // A phone of device scale 3, to look at the big text (the wallet, the
  // prices) closely: the canvas is drawn at scale 2 and stretched.
  const sharp = await browser.newPage();
  await sharp.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  await sharp.goto(url, { waitUntil: 'load', timeout: WAIT });
  await firstFrame(sharp);
  await sharp.keyboard.press('a');
  await drag(sharp, { x: 195, y: 560 }, { x: 195, y: 520 }, 5);
  await frames(sharp, 60);
  await sharp.screenshot({ path: path.join(pictures, 'web-phone-scale-3.png') });
  await sharp.close();
  const gpu = await browser.newPage();
  await gpu.evaluateOnNewDocument(() => {
    const get = WebGL2RenderingContext.prototype.getParameter;
    WebGL2RenderingContext.prototype.getParameter = function (p) {
      return p === 0x9246 ? 'ANGLE (NVIDIA, NVIDIA GeForce RTX 3060 Direct3D11 vs_5_0 ps_5_0, D3D11)' : get.call(this, p);
    };
  });
  await gpu.goto(url, { waitUntil: 'load', timeout: WAIT });
  await firstFrame(gpu);
  if (!(await antialias(gpu))) fail('the canvas does not multisample on a GPU');
  await gpu.close();
  console.log('canvas anti-aliasing: none on SwiftShader (the edge pass), the browser\'s on a GPU');
  await runPhoneCases({ browser, url, pictures, wait: WAIT });

  // Delivered like an app: loading screen, install, offline, updates, compression, no GL stalls.
  await checkApp(browser, { url, root });
  await runRecordingCase({ browser, url, root, wait: WAIT });
  console.log('web: all passed');
} catch (e) {
  console.error('web: FAILED: ' + e.message);
  if (problems.length) console.error(problems.join('\n'));
  process.exitCode = 1;
} finally {
  if (browser) await browser.close().catch(() => {});
  server.stop();
}
