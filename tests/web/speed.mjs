// The web game's figures, one run each (not a test: nothing here passes or
// fails): the first frame after navigation, cold and warm, on emulated Fast
// 4G and Slow 4G; the bytes on the wire of a first and a second visit; and
// the main thread's milliseconds and the frames a second at the start screen
// and in the busy all-unlocked hall at 390 x 844, device scale 2 and 3 (the
// page draws at most two pixels a CSS pixel, so both canvases are 780 x 1688).
//   node tests/web/speed.mjs [--uncapped] [--rasterizer=llvmpipe] [--busy-only]
// after ./test web has built build/web. By default the browser is the tests'
// one: SwiftShader, 60 frames a second at most. The other modes are for
// figures only: --uncapped draws frames as fast as the browser can (no vsync,
// no frame-rate limit), so that a frame shorter than 16.7 ms shows as such;
// --rasterizer=llvmpipe draws WebGL through ANGLE on the machine's Mesa llvmpipe
// (EGL, headless ozone), the desktop build's rasterizer, so that the web/desktop
// ratio shows the web build's own overhead; --busy-only measures the frames alone;
// --rounds=N times the busy hall and the desktop frame N times each, in turn,
// and prints the medians (a loaded machine's figures wander).
// Bytes are counted by a proxy between the browser and scripts/web-serve.py,
// headers and all, the service worker's own downloads included. The busy
// frame is set beside the desktop build's at the same pixel size on llvmpipe
// (build/default/render_bench, BM_FrameBusyNursery/w:780/h:1688), in the same
// run, of the same moment: the benchmark's recorded play, replayed by the page
// and held still there as the benchmark holds it.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import puppeteer, { PredefinedNetworkConditions } from 'puppeteer-core';
import { serve } from './app.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../../build/web');
const WAIT = 60000;
const { values: opts } = parseArgs({ options: { uncapped: { type: 'boolean' }, rasterizer: { type: 'string' },
                                               'busy-only': { type: 'boolean' }, rounds: { type: 'string' } } });
const rounds_ = Math.max(1, Number(opts.rounds || 1));
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor((xs.length - 1) / 2)];
const rasterizers = {
  swiftshader: ['--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
  llvmpipe: ['--use-gl=angle', '--use-angle=gl-egl', '--ignore-gpu-blocklist', '--ozone-platform=headless'],
};
const rasterizer = rasterizers[opts.rasterizer || 'swiftshader'];
if (!rasterizer) throw new Error(`--rasterizer is one of ${Object.keys(rasterizers).join(', ')}`);

// Counts what passes between the browser and the server.
function proxy(port) {
  const counter = { bytes: 0 };
  const server = net.createServer((client) => {
    const upstream = net.connect(port, '127.0.0.1');
    client.on('data', (d) => { counter.bytes += d.length; upstream.write(d); });
    upstream.on('data', (d) => { counter.bytes += d.length; client.write(d); });
    client.on('close', () => upstream.destroy());
    upstream.on('close', () => client.destroy());
    client.on('error', () => upstream.destroy());
    upstream.on('error', () => client.destroy());
  });
  return new Promise((ok) => server.listen(0, '127.0.0.1', () => {
    counter.url = `http://127.0.0.1:${server.address().port}/`;
    counter.close = () => server.close();
    ok(counter);
  }));
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function frames(page, n) {
  await page.evaluate((n) => new Promise((done) => {
    let left = n;
    const step = () => (--left <= 0 ? done() : requestAnimationFrame(step));
    requestAnimationFrame(step);
  }), n);
}

async function open(context, { scale = 1, network, replay } = {}) {
  const page = await context.newPage();
  page.setDefaultTimeout(WAIT);
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: scale, isMobile: true, hasTouch: true });
  // nurseryHold(true) holds the page's animation frames (the game's loop
  // among them) until nurseryHold(false): the rounds time the desktop meanwhile.
  await page.evaluateOnNewDocument(() => {
    const raf = window.requestAnimationFrame.bind(window);
    let held = null;
    window.nurseryHold = (on) => {
      const waiting = held;
      held = on ? held || [] : null;
      if (!on && waiting) for (const cb of waiting) raf(cb);
    };
    window.requestAnimationFrame = (cb) => (held ? (held.push(cb), 0) : raf(cb));
  });
  // The page plays this recording through before its first frame, then holds still.
  if (replay) await page.evaluateOnNewDocument((text) => { window.nurseryReplay = text; }, replay);
  if (network) await page.emulateNetworkConditions(network);
  return page;
}

async function firstFrame(page, url) {
  await page.goto(url, { waitUntil: 'domcontentloaded', timeout: WAIT });
  await page.waitForFunction(() => window.nurseryFirstFrame !== undefined, { timeout: WAIT });
  return page.evaluate(() => window.nurseryFirstFrame);
}

// Main-thread milliseconds a frame and frames a second over `n` frames the
// game drew (the page's animation frames tick on when it draws nothing, a
// lost context say), with the animation frames that ticked meanwhile. The
// clock runs from the GPU process having done all drawing before to its
// having done these frames' (a read-back waits for it): uncapped, the page
// runs ahead of the GPU process by the frames its command buffer holds,
// which else shows as frames of a few milliseconds.
async function mainThread(page, n = 180) {
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable');
  const task = async () => (await cdp.send('Performance.getMetrics')).metrics
    .find((m) => m.name === 'TaskDuration').value;
  const t0 = await task();
  const run = await page.evaluate((n) => new Promise((done) => {
    const drawn = () => Module._nursery_web_frames_drawn();
    const gl = document.getElementById('canvas').getContext('webgl2');
    const pixel = new Uint8Array(4);
    const drained = () => gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
    let ticks = 0, d0 = 0, w0 = 0;
    const step = () => {
      if (ticks++ === 0) {
        drained();
        d0 = drawn();
        w0 = performance.now();
      } else if (drawn() - d0 >= n || ticks >= 20 * n) {
        drained();
        return done({ drawn: drawn() - d0, ticks: ticks - 1, ms: performance.now() - w0 });
      }
      requestAnimationFrame(step);
    };
    requestAnimationFrame(step);
  }), n);
  const t1 = await task();
  await cdp.detach();
  if (!run.drawn) throw new Error(`no frame drawn in ${run.ticks} animation frames`);
  return { ms: (1000 * (t1 - t0)) / run.drawn, fps: (1000 * run.drawn) / run.ms, drawn: run.drawn,
           ticks: run.ticks };
}

// The desktop's busy frame at `width` x `height`: its milliseconds and the
// state hash of what it drew, or null without build/default. With `env`
// (RENDER_BENCH_RECORDING, RENDER_BENCH_PICTURES) it also writes its play or
// its picture.
const bench = path.resolve(here, '../../build/default/render_bench');
function desktopFrame(width, height, env = {}) {
  if (!fs.existsSync(bench)) return null;
  const out = execFileSync(bench, [`--benchmark_filter=BM_FrameBusyNursery/w:${width}/h:${height}/aa:0`,
                                   '--benchmark_format=json'],
                           { env: { ...process.env, SDL_VIDEODRIVER: 'offscreen', ...env }, maxBuffer: 1 << 24 });
  const run = JSON.parse(out.toString()).benchmarks[0];
  return run ? { ms: run.real_time, state: (run.label.match(/state (0x[0-9a-f]+)/) || [])[1],
                 nodes: run.nodes, carried: run.stack } : null;
}

const server = await serve(root);
const wire = await proxy(server.port);
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  // llvmpipe on as many threads as the desktop build gives it
  // (platform/sdl/RasterizerThreads), unless the caller says otherwise.
  env: { ...process.env, LP_NUM_THREADS: process.env.LP_NUM_THREADS || '4' },
  protocolTimeout: WAIT,
  args: ['--no-sandbox', ...rasterizer, ...(opts.uncapped ? ['--disable-gpu-vsync', '--disable-frame-rate-limit'] : []),
         '--autoplay-policy=no-user-gesture-required', '--mute-audio', '--disable-dev-shm-usage'],
});
try {
  {
    const page = await browser.newPage();
    const name = await page.evaluate(() => {
      const gl = document.createElement('canvas').getContext('webgl2');
      const info = gl && gl.getExtension('WEBGL_debug_renderer_info');
      return gl ? String(info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : gl.getParameter(gl.RENDERER)) : 'no WebGL2';
    });
    console.log(`WebGL2 on ${name}; frames ${opts.uncapped ? 'uncapped' : 'at the display rate'}`);
    await page.close();
  }
  // First frame, cold then warm, on each link.
  for (const name of opts['busy-only'] ? [] : ['Fast 4G', 'Slow 4G']) {
    const network = PredefinedNetworkConditions[name];
    const context = await browser.createBrowserContext();
    let page = await open(context, { network });
    const cold = await firstFrame(page, wire.url);
    await page.waitForFunction(async () => (await caches.keys()).length === 1 && navigator.serviceWorker.controller,
                               { timeout: WAIT });
    await page.close();
    page = await open(context, { network });
    const warm = await firstFrame(page, wire.url);
    console.log(`first frame on ${name}: cold ${cold.toFixed(0)} ms, warm ${warm.toFixed(0)} ms`);
    await context.close();
  }

  // Bytes: a first visit (to its first frame, then with the service worker's
  // cache filled) and a second one.
  if (!opts['busy-only']) {
    const context = await browser.createBrowserContext();
    wire.bytes = 0;
    let page = await open(context);
    await firstFrame(page, wire.url);
    const toFirstFrame = wire.bytes;
    await page.waitForFunction(async () => (await caches.keys()).length === 1 && navigator.serviceWorker.controller,
                               { timeout: WAIT });
    await sleep(1000);
    const firstVisit = wire.bytes;
    await page.close();
    wire.bytes = 0;
    page = await open(context);
    await firstFrame(page, wire.url);
    await sleep(1000);
    const secondVisit = wire.bytes;
    console.log(`bytes on the wire: first visit ${toFirstFrame} to its first frame, ${firstVisit} with the ` +
                `offline cache filled; second visit ${secondVisit}`);
    await context.close();
  }

  // The busy hall is the render benchmark's: its autopilot's play, recorded
  // by the benchmark and replayed by the page to the same state, drawn still
  // on both sides.
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'nursery-speed-'));
  const pictures = path.resolve(root, 'pictures');
  fs.mkdirSync(pictures, { recursive: true });
  const recorded = desktopFrame(780, 1688, { RENDER_BENCH_RECORDING: path.join(scratch, 'busy.rec'),
                                             RENDER_BENCH_PICTURES: pictures });
  if (!recorded) throw new Error(`the busy hall is the desktop benchmark's: build ${bench} first (./test)`);
  const busyPlay = fs.readFileSync(path.join(scratch, 'busy.rec'), 'utf8');
  fs.rmSync(scratch, { recursive: true, force: true });

  // The main thread at the start screen and in the busy hall.
  for (const scale of [2, 3]) {
    const context = await browser.createBrowserContext();
    let page = await open(context, { scale });
    await firstFrame(page, wire.url);
    await frames(page, 30);
    const start = await mainThread(page);
    await page.close();
    page = await open(context, { scale, replay: busyPlay });
    await firstFrame(page, wire.url);
    // The same nodes and stack; the hash may differ, as wasm's maths library
    // rounds a last bit otherwise than the desktop's and a walker drifts by
    // a fraction of a millimetre over the minutes.
    const replayed = await page.evaluate(() => window.nurseryReplayed);
    if (!replayed || replayed.nodes !== recorded.nodes || replayed.carried !== recorded.carried)
      throw new Error(`the page's busy hall is not the desktop's: ${JSON.stringify(replayed)}, ` +
                      `desktop ${JSON.stringify(recorded)}`);
    await frames(page, 10);
    await page.screenshot({ path: path.join(pictures, `speed-busy-scale${scale}.png`) });
    const canvas = await page.$eval('#canvas', (c) => `${c.width}x${c.height}`);
    const [w, h] = canvas.split('x').map(Number);
    // Rounds of the web frame and the desktop's, one after the other; the
    // page's frames are held meanwhile, so the two never share the machine.
    const rounds = [];
    for (let r = 0; r < rounds_; r++) {
      await page.evaluate(() => window.nurseryHold(false));
      const busy = await mainThread(page);
      await page.evaluate(() => window.nurseryHold(true));
      const desktop = desktopFrame(w, h);
      if (desktop && desktop.state !== recorded.state) throw new Error(`the desktop drew ${desktop.state}`);
      rounds.push({ ...busy, frame: 1000 / busy.fps, desktop: desktop && desktop.ms });
      if (process.env.SPEED_ROUNDS) console.log(JSON.stringify(rounds[rounds.length - 1]));
    }
    await context.close();
    const busy = { ms: median(rounds.map((r) => r.ms)), fps: median(rounds.map((r) => r.fps)),
                   frame: median(rounds.map((r) => r.frame)) };
    const desktop = rounds[0].desktop ? median(rounds.map((r) => r.desktop)) : null;
    const of = rounds_ > 1 ? ` (medians of ${rounds_} rounds; ratios ` +
                             rounds.map((r) => (r.frame / r.desktop).toFixed(2)).join(' ') + ')' : '';
    const ticks = rounds.filter((r) => r.ticks !== r.drawn).map((r) => `${r.drawn} of ${r.ticks}`);
    const ratio = desktop ? `; desktop ${desktop.toFixed(1)} ms a frame at ${canvas}, web/desktop ` +
                            `${median(rounds.map((r) => r.frame / r.desktop)).toFixed(2)}${of}` : '';
    console.log(`device scale ${scale} (canvas ${canvas}): start screen ${start.ms.toFixed(1)} ms main thread a frame, ` +
                `${start.fps.toFixed(1)} frames/s; busy hall ${busy.ms.toFixed(1)} ms, ${busy.fps.toFixed(1)} frames/s ` +
                `(${busy.frame.toFixed(1)} ms a frame; ${replayed.nodes} nodes, ${replayed.carried} carried, as ` +
                `on the desktop)${ratio}` +
                (ticks.length ? `; animation frames that drew: ${ticks.join(', ')}` : ''));
  }
} finally {
  await browser.close();
  wire.close();
  server.stop();
}
