// The web game as a phone plays it, each case in a browser context of its
// own (its own store and tabs): one tab plays at a time and no banknote is
// made or lost whichever tab closes last; a lost WebGL context comes back
// with the same game; the canvas fills a landscape window and steers from
// anywhere; the sound holds still while the page is hidden; vibration follows
// the setting; an unreadable saved value is set aside alone; Ctrl+R reloads
// (a real key press, in a browser with a window on a virtual display).
import fs from 'node:fs';
import path from 'node:path';
import { spawn, execFileSync } from 'node:child_process';
import puppeteer from 'puppeteer-core';
import { fail, frames, changedFraction, drag } from './kit.mjs';

const PORTRAIT = { width: 390, height: 844, deviceScaleFactor: 1, isMobile: true, hasTouch: true };
const LANDSCAPE = { width: 844, height: 390, deviceScaleFactor: 1, isMobile: true, hasTouch: true };
// What the ordinary building sites cost: a built one holds its price.
const SITE_PRICES = { 'site-seats-b': 10, 'site-playground-a': 30, 'site-seats-c': 50,
                      'site-playground-b': 80 };

export async function runPhoneCases({ browser, url, pictures, wait }) {
  const problems = [];
  const picture = (name) => path.join(pictures, name);

  async function open(context, viewport, setUp) {
    const page = await context.newPage();
    page.setDefaultTimeout(wait);
    await page.setViewport(viewport);
    page.on('console', (m) => {
      if (m.type() === 'error' && !m.text().startsWith('Failed to load resource'))
        problems.push('console: ' + m.text());
      if (m.type() === 'warning' && /preload/i.test(m.text())) problems.push('console: ' + m.text());
    });
    // The game's own files this page asked for, in order.
    page.gameFiles = [];
    page.on('request', (r) => {
      if (/nursery-[0-9a-f]+\.(js|wasm)$/.test(new URL(r.url()).pathname)) page.gameFiles.push(r.url());
    });
    page.on('pageerror', (e) => problems.push('page error: ' + e.message));
    if (setUp) await page.evaluateOnNewDocument(setUp);
    return page;
  }

  async function play(context, viewport, setUp) {
    const page = await open(context, viewport, setUp);
    await page.goto(url, { waitUntil: 'load', timeout: wait });
    await page.waitForFunction(() => window.nurseryFirstFrame !== undefined, { timeout: wait });
    await frames(page, 10);
    return page;
  }

  // A page of the site without the game, to read or spoil the store.
  async function storeOf(context, change, arg) {
    const page = await context.newPage();
    await page.goto(url + 'tabs.js', { waitUntil: 'load', timeout: wait });
    if (change) await page.evaluate(change, arg);
    const all = await page.evaluate(() => Object.fromEntries(Object.entries(localStorage)));
    await page.close();
    return all;
  }

  function checkQuiet(what) {
    if (problems.length) fail(what + ': ' + problems.join('; '));
  }

  // ---- One tab plays; whichever closes last, no banknote is made or lost.
  const closings = [
    { order: 'older tab closed first', olderClosesFirst: true },
    { order: 'newer tab closed first', olderClosesFirst: false },
    { order: 'older tab took the game back, newer closed first', olderClosesFirst: false, takeBack: true },
  ];
  for (const { order, olderClosesFirst, takeBack } of closings) {
    const context = await browser.createBrowserContext();
    const older = await play(context, PORTRAIT);
    const start = total(await storeOf(context));
    let honoured = 0;
    await pressA(older);
    honoured++;

    const newer = await open(context, PORTRAIT);
    await newer.goto(url, { waitUntil: 'load', timeout: wait });
    await newer.waitForSelector('#elsewhere', { visible: true, timeout: wait });
    const text = await newer.$eval('#elsewhere', (e) => e.textContent);
    if (!text.includes('The nursery is open in another tab') || !text.includes('Play here'))
      fail(`the second tab says "${text}"`);
    if (await newer.evaluate(() => window.nurseryFirstFrame !== undefined))
      fail('the second tab runs a game of its own');
    if (newer.gameFiles.length)
      fail(`the waiting tab fetched the game's files: ${newer.gameFiles.join(', ')}`);
    if (!takeBack && olderClosesFirst) await newer.screenshot({ path: picture('web-second-tab.png') });
    await pressA(newer);  // no game here yet: nothing happens

    await newer.bringToFront();  // the older one goes on in the background
    await newer.click('#play-here');
    await older.waitForSelector('#elsewhere', { visible: true, timeout: wait });
    await newer.waitForFunction(() => window.nurseryFirstFrame !== undefined, { timeout: wait });
    await frames(newer, 10);
    // Each once, when it came to play (a preload not matching the fetch would ask twice).
    if (newer.gameFiles.length !== 2 || new Set(newer.gameFiles).size !== 2)
      fail(`the tab that took over fetched ${newer.gameFiles.join(', ')}`);
    const handed = await storeOf(context);
    if (Number(handed['nursery/money']) !== 1000)
      fail(`${order}: the newer tab took over a wallet of ${handed['nursery/money']}, not 1000`);
    await pressA(older);  // it gave the game away: nothing happens
    await pressA(newer);
    honoured++;
    await payFirstSite(newer);
    if (takeBack) {
      // The tab that gave its game away reloads to play, with what the newer one left.
      await older.bringToFront();
      await Promise.all([older.waitForNavigation({ waitUntil: 'load', timeout: wait }),
                         older.click('#play-here')]);
      await older.waitForFunction(() => window.nurseryFirstFrame !== undefined, { timeout: wait });
      await newer.waitForSelector('#elsewhere', { visible: true, timeout: wait });
      await frames(older, 10);
      await pressA(newer);  // nothing happens there now
      await pressA(older);
      honoured++;
    }

    const [first, second] = olderClosesFirst ? [older, newer] : [newer, older];
    await first.close({ runBeforeUnload: false });
    await second.close({ runBeforeUnload: false });
    const kept = await storeOf(context);
    const sum = total(kept);
    console.log(`${order}: ${sum - start} banknotes more after ${honoured} presses ` +
                `(wallet ${kept['nursery/money']}, first site ${kept['nursery/site-seats-b']})`);
    if (kept['nursery/site-seats-b'] !== '1') fail(`${order}: the site paid in the newer tab is not built`);
    if (sum !== start + 1000 * honoured)
      fail(`${order}: wallet, placed and built banknotes add up to ${sum}, not ${start + 1000 * honoured}`);
    await context.close();
  }
  checkQuiet('two tabs');

  // ---- Vibration: a hand-over at the milk machine pulses, only with the setting on.
  // Records every pulse, and the page's audio contexts.
  const record = () => {
    window.vibrations = [];
    Object.defineProperty(Navigator.prototype, 'vibrate', {
      configurable: true,
      value: (ms) => { window.vibrations.push(ms); return true; },
    });
    const contexts = [];
    const Native = window.AudioContext;
    window.AudioContext = function (options) {
      const c = new Native(options);
      contexts.push(c);
      return c;
    };
    window.AudioContext.prototype = Native.prototype;
    window.audioStates = () => contexts.map((c) => c.state);
  };
  const quiet = await browser.createBrowserContext();
  await storeOf(quiet, () => localStorage.setItem('nursery/vibration', '0'));
  const still = await play(quiet, PORTRAIT, record);
  await walkToMilk(still, 1);
  await frames(still, 60);  // the pulse after the hand-over too
  const offPulses = await still.evaluate(() => window.vibrations);
  if (offPulses.length) fail(`with vibration off the milk machine pulsed ${JSON.stringify(offPulses)}`);
  await quiet.close();

  const context = await browser.createBrowserContext();
  await storeOf(context, () => localStorage.setItem('nursery/stackAmountLevel', '2'));
  const page = await play(context, PORTRAIT, record);
  await walkToMilk(page, 2);
  await page.waitForFunction(() => window.vibrations.length >= 4, { timeout: wait })
    .catch(async () => fail(`two hand-overs with vibration on pulsed ${await page.evaluate(() => JSON.stringify(window.vibrations))}`));
  const pulses = await page.evaluate(() => window.vibrations);
  console.log(`vibration: ${JSON.stringify(pulses.slice(0, 4))} ms for the first two items; none when off`);
  if (pulses.some((ms) => ms !== 50)) fail(`the hand-overs pulsed ${JSON.stringify(pulses)}, not 50 ms each`);

  // ---- The WebGL context lost and given back, twice: the same game comes back.
  await pressA(page);
  await walkTo(page, 0, 0, 0.5);  // off the machine's pad: the stack stays as it is
  await frames(page, 30);
  const state = async () => ({ carried: (await probe(page)).carried,
                               money: await page.evaluate(() => localStorage.getItem('nursery/money')) });
  const before = await state();
  if (before.carried < 2) fail(`she carries ${before.carried} items, not the two or more to keep`);
  const hudBefore = await page.screenshot({ encoding: 'base64', clip: HUD });
  for (let round = 1; round <= 2; round++) {
    await page.evaluate(() => {
      window.loseContext = document.getElementById('canvas').getContext('webgl2')
                             .getExtension('WEBGL_lose_context');
      window.loseContext.loseContext();
    });
    await frames(page, 10);
    await page.evaluate(() => window.loseContext.restoreContext());
    await frames(page, 30);
    const shot = await page.screenshot({ encoding: 'base64' });
    if (round === 2) fs.writeFileSync(picture('web-after-restore.png'), Buffer.from(shot, 'base64'));
    const colours = await colourCount(page, shot);
    const hud = await changedFraction(page, hudBefore,
                                      await page.screenshot({ encoding: 'base64', clip: HUD }));
    const after = await state();
    console.log(`context restored (${round}): ${colours} colours, wallet ${after.money}, ` +
                `${after.carried} carried, the wallet's figure ${(100 * hud).toFixed(1)}% changed`);
    if (colours < 200) fail(`after restore ${round} the picture has ${colours} colours`);
    if (hud > 0.1) fail(`after restore ${round} the wallet's figure changed ${(100 * hud).toFixed(1)}%`);
    if (after.money !== before.money || after.carried !== before.carried)
      fail(`restore ${round}: wallet ${after.money} and stack ${after.carried}, ` +
           `not ${before.money} and ${before.carried}`);
  }
  checkQuiet('losing the WebGL context');

  // ---- Hidden: the sound's clock stops and starts again.
  const states = () => page.evaluate(() => window.audioStates());
  if (!(await states()).includes('running')) fail(`the sound is not running: ${await states()}`);
  const other = await context.newPage();
  await other.goto(url + 'tabs.js', { waitUntil: 'load', timeout: wait });
  // A value this tab read but never changed, changed elsewhere while it is
  // shown: its flush on hiding leaves it alone.
  await page.bringToFront();
  await page.waitForFunction(() => !document.hidden, { timeout: wait });
  await other.evaluate(() => localStorage.setItem('nursery/stackAmountLevel', '4'));
  await other.bringToFront();
  await page.waitForFunction(() => document.hidden && window.audioStates().every((s) => s === 'suspended'),
                             { timeout: wait }).catch(async () =>
    fail(`hidden, the sound is ${await states()}`));
  await page.bringToFront();
  await page.waitForFunction(() => !document.hidden && window.audioStates().every((s) => s === 'running'),
                             { timeout: wait }).catch(async () =>
    fail(`shown again, the sound is ${await states()}`));
  const level = await page.evaluate(() => localStorage.getItem('nursery/stackAmountLevel'));
  if (level !== '4') fail(`hiding the page wrote its old stackAmountLevel over the new one: ${level}`);
  console.log('sound suspended while hidden, running after; the flush wrote nothing it had not changed');
  await context.close();

  // ---- Landscape: the canvas is the whole window; a drag near its left edge steers.
  const wide = await browser.createBrowserContext();
  const land = await play(wide, LANDSCAPE);
  const box = await land.$eval('#canvas', (c) => c.getBoundingClientRect().toJSON());
  if (box.width !== LANDSCAPE.width || box.height !== LANDSCAPE.height)
    fail(`at ${LANDSCAPE.width}x${LANDSCAPE.height} the canvas is ${box.width}x${box.height}`);
  const waiting = await land.screenshot({ encoding: 'base64' });
  await drag(land, { x: 50, y: 250 }, { x: 50, y: 190 }, 5, 30);
  await frames(land, 30);
  const moved = await land.screenshot({ encoding: 'base64' });
  fs.writeFileSync(picture('web-landscape.png'), Buffer.from(moved, 'base64'));
  const changed = await changedFraction(land, waiting, moved);
  console.log(`landscape: a drag 50 px from the left edge changed ${(100 * changed).toFixed(1)}% of the pixels`);
  if (changed < 0.05) fail('in landscape a drag near the left edge did not start the game');
  await wide.close();

  // ---- Held sideways at a phone's pixel density, the gear takes a finger:
  // its dark disc is 40 CSS px across or more (rows above the start screen's
  // dark band, which begins under the top band).
  const dense = await browser.createBrowserContext();
  const sideways = await play(dense, { ...LANDSCAPE, deviceScaleFactor: 3 });
  const shot = await sideways.screenshot({ encoding: 'base64' });
  fs.writeFileSync(picture('web-landscape-scale-3.png'), Buffer.from(shot, 'base64'));
  const gear = await darkRun(sideways, shot, 3, { x0: 0, x1: 120, y0: 14, y1: 44 });
  console.log(`landscape at scale 3: the gear is ${gear.toFixed(1)} CSS px across`);
  if (gear < 40) fail(`held sideways at scale 3 the gear is ${gear.toFixed(1)} CSS px across`);
  await dense.close();

  // ---- An unreadable value is set aside alone; every readable one is kept.
  const spoilt = { 'money': 'a few', 'stackCollectSpeedLevel': '99999999999',
                   'tutorial-sample': '12.5', 'isTutorialShown': '', 'site-seats-c': '1e3' };
  const readable = { 'stackAmountLevel': '3', 'site-seats-b': '1', 'site-seats-b_PlacedMoney': '0' };
  const store = await browser.createBrowserContext();
  await storeOf(store, (items) => {
    for (const [k, v] of Object.entries(items)) localStorage.setItem('nursery/' + k, v);
  }, { ...spoilt, ...readable });
  const lines = [];
  const reader = await open(store, PORTRAIT);
  reader.on('console', (m) => { if (m.text().includes('could not be read')) lines.push(m.text()); });
  await reader.goto(url, { waitUntil: 'load', timeout: wait });
  await reader.waitForFunction(() => window.nurseryFirstFrame !== undefined, { timeout: wait });
  await frames(reader, 10);
  await pressA(reader);  // a wallet read as absent starts from nothing
  const now = await reader.evaluate(() => Object.fromEntries(Object.entries(localStorage)));
  for (const [key, text] of Object.entries(spoilt)) {
    const aside = Object.keys(now).filter((k) => /^nursery-aside\/\d+\//.test(k) && k.endsWith('/' + key));
    if (aside.length !== 1 || now[aside[0]] !== text)
      fail(`"${text}" under ${key} was not set aside as it was (${JSON.stringify(aside)})`);
  }
  const asideKeys = Object.keys(now).filter((k) => k.startsWith('nursery-aside/'));
  if (asideKeys.length !== Object.keys(spoilt).length) fail(`set aside: ${asideKeys.join(', ')}`);
  for (const [key, text] of Object.entries(readable))
    if (now['nursery/' + key] !== text) fail(`the readable ${key}=${text} became ${now['nursery/' + key]}`);
  if (now['nursery/money'] !== '1000') fail(`an unreadable wallet read as ${Number(now['nursery/money']) - 1000}`);
  if (lines.length !== Object.keys(spoilt).length) fail(`console lines about the store: ${lines.join(' | ')}`);
  console.log(`unreadable values: ${asideKeys.length} set aside one by one, the readable ones kept`);
  await store.close();

  // A readable wallet no play can reach is played within its range, as on the
  // desktop, and kept as stored until the game writes the wallet.
  const below = await browser.createBrowserContext();
  await storeOf(below, () => localStorage.setItem('nursery/money', '-50'));
  const said = [];
  const owing = await open(below, PORTRAIT);
  owing.on('console', (m) => { if (m.text().includes('"money"')) said.push(m.text()); });
  await owing.goto(url, { waitUntil: 'load', timeout: wait });
  await owing.waitForFunction(() => window.nurseryFirstFrame !== undefined, { timeout: wait });
  await frames(owing, 10);
  const kept = await owing.evaluate(() => localStorage.getItem('nursery/money'));
  if (kept !== '-50') fail(`a stored wallet of -50 became ${kept} before any change`);
  await pressA(owing);
  const paid = await owing.evaluate(() => localStorage.getItem('nursery/money'));
  if (paid !== '1000') fail(`a stored wallet of -50 played as ${Number(paid) - 1000}, not 0`);
  if (said.length !== 1) fail(`console lines about the wallet: ${said.join(' | ')}`);
  console.log(`a stored wallet of -50 plays as 0: ${said[0]}`);
  await below.close();
  checkQuiet('phone cases');

  await ctrlReloads(url, wait);
}

// ---- Ctrl+R is the browser's: a real key press on a virtual display reloads.
// (Keys sent through the DevTools protocol never reach the browser's own shortcuts.)
async function ctrlReloads(url, wait) {
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '800x1000x24', '-nolisten', 'tcp'],
                     { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  let windowed;
  try {
    const display = ':' + (await new Promise((done, wrong) => {
      xvfb.stdio[3].once('data', (d) => done(String(d).trim()));
      xvfb.once('error', wrong);
    }));
    windowed = await puppeteer.launch({
      executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
      headless: false,
      protocolTimeout: wait,
      env: { ...process.env, DISPLAY: display },
      args: ['--no-sandbox', '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
             '--mute-audio', '--window-size=400,900', '--window-position=0,0', '--no-first-run'],
    });
    const [page] = await windowed.pages();
    page.setDefaultTimeout(wait);
    await page.goto(url, { waitUntil: 'load', timeout: wait });
    await page.waitForFunction(() => window.nurseryFirstFrame !== undefined, { timeout: wait });
    const xdotool = (...args) => execFileSync('xdotool', ['search', '--sync', '--onlyvisible', '--class',
                                                          'chromium', 'windowfocus', '--sync', ...args],
                                              { env: { ...process.env, DISPLAY: display } });
    const key = (k) => xdotool('key', '--clearmodifiers', k);
    // The keys go to the page, not the address bar, once it has been clicked.
    xdotool('mousemove', '--window', '%1', '200', '600', 'click', '1');
    key('a');  // a plain key is the game's
    await page.waitForFunction(() => localStorage.getItem('nursery/money') === '1000', { timeout: wait })
      .catch(() => fail('the plain A key did not reach the game'));
    await page.evaluate(() => { window.beforeReload = true; });
    key('ctrl+r');
    await page.waitForFunction(() => !window.beforeReload && window.nurseryFirstFrame !== undefined,
                               { timeout: 10000 }).catch(() => fail('Ctrl+R did not reload the page'));
    console.log('Ctrl+R reloads; plain keys reach the game');
  } finally {
    if (windowed) await windowed.close().catch(() => {});
    xvfb.kill();
  }
}

// The wallet's figure at 390 wide (white on the box the hall shows through).
const HUD = { x: 172, y: 20, width: 92, height: 34 };

function total(items) {
  let sum = Number(items['nursery/money'] || 0);
  for (const [k, v] of Object.entries(items)) {
    if (!k.startsWith('nursery/')) continue;
    const key = k.slice('nursery/'.length);
    if (key.endsWith('_PlacedMoney')) sum += Number(v);
    else if (SITE_PRICES[key] && v === '1') sum += SITE_PRICES[key];
  }
  return sum;
}

// Hidden pages draw no frames: every step on a page brings it to the front.
async function pressA(page) {
  await page.bringToFront();
  await page.keyboard.press('a');
  await frames(page, 5);
}

async function probe(page) {
  return page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._nursery_web_probe())));
}

// Steers her with one finger, as a player does, until she stands within
// `near` of (x, z) on the floor. The camera looks up the hall (+z) from
// behind, so up on the screen is +z and right is +x. The first drag of a
// run also starts the game.
async function walkTo(page, x, z, near) {
  const from = { x: 195, y: 560 };
  await page.bringToFront();
  await page.touchscreen.touchStart(from.x, from.y);
  for (let step = 0; ; step++) {
    const at = await probe(page);
    const dx = x - at.x, dz = z - at.z, d = Math.hypot(dx, dz);
    if (d < near) break;
    if (step > 2000) fail(`she did not reach (${x}, ${z}): she stands at (${at.x}, ${at.z})`);
    // Close by, a short push: she runs at full speed for any deflection.
    await page.touchscreen.touchMove(from.x + 40 * dx / d, from.y - 40 * dz / d);
    await frames(page, 1);
  }
  await page.touchscreen.touchEnd();
  await frames(page, 2);
}

// She walks onto the first site's pad and stays until it is built.
async function payFirstSite(page) {
  await walkTo(page, -6, 15, 0.4);
  await page.waitForFunction(() => localStorage.getItem('nursery/site-seats-b') === '1', { timeout: 30000 });
  await frames(page, 30);
}

// She walks onto the milk machine's pad and waits there for `n` items.
async function walkToMilk(page, n) {
  await walkTo(page, -4, 2, 0.4);
  await page.waitForFunction((n) => JSON.parse(Module.UTF8ToString(Module._nursery_web_probe())).carried >= n,
                             { timeout: 30000 }, n);
}

// The widest span of dark pixels along any row of a region (CSS px, of a
// screenshot taken at `scale`), in CSS px: the gear's disc over the light floor
// (the lighter gear picture inside it lies within the span).
async function darkRun(page, b64, scale, region) {
  return page.evaluate(async (b64, scale, r) => {
    const img = await createImageBitmap(await (await fetch('data:image/png;base64,' + b64)).blob());
    const c = new OffscreenCanvas(img.width, img.height);
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const x0 = r.x0 * scale, x1 = r.x1 * scale;
    const d = g.getImageData(x0, r.y0 * scale, x1 - x0, (r.y1 - r.y0) * scale).data;
    const w = x1 - x0;
    let best = 0;
    for (let y = 0; y < d.length / 4 / w; y++) {
      let first = -1, last = -1;
      for (let x = 0; x < w; x++) {
        const i = 4 * (y * w + x);
        if (d[i] + d[i + 1] + d[i + 2] >= 300) continue;
        if (first < 0) first = x;
        last = x;
      }
      if (first >= 0) best = Math.max(best, last - first + 1);
    }
    return best / scale;
  }, b64, scale, region);
}

async function colourCount(page, b64) {
  return page.evaluate(async (b64) => {
    const img = await createImageBitmap(await (await fetch('data:image/png;base64,' + b64)).blob());
    const c = new OffscreenCanvas(img.width, img.height);
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, img.width, img.height).data;
    const seen = new Set();
    for (let i = 0; i < d.length; i += 4) seen.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
    return seen.size;
  }, b64);
}

