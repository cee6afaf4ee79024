// What every browser case of the web game needs: failing with a sentence,
// waiting for frames and for the first one, reading the saved wallet,
// comparing screenshots and dragging a finger across the page.

const WAIT = 30000;  // ms, for any one step

export function fail(what) {
  throw new Error(what);
}

// The page's first frame (ms after navigation), once it has been drawn.
export async function firstFrame(page) {
  await page.waitForFunction(() => window.nurseryFirstFrame !== undefined, { timeout: WAIT });
  return page.evaluate(() => window.nurseryFirstFrame);
}

// A few frames for input to be seen and drawn.
export async function frames(page, n) {
  await page.evaluate((n) => new Promise((done) => {
    let left = n;
    const step = () => (--left <= 0 ? done() : requestAnimationFrame(step));
    requestAnimationFrame(step);
  }), n);
}

// The wallet as the page last saved it.
export async function money(page) {
  return page.evaluate(() => Number(localStorage.getItem('nursery/money') || 0));
}

// Fraction of pixels that differ clearly between two screenshots of one size.
export async function changedFraction(page, a, b) {
  return page.evaluate(async (a, b) => {
    const load = async (b64) => {
      const img = await createImageBitmap(await (await fetch('data:image/png;base64,' + b64)).blob());
      const c = new OffscreenCanvas(img.width, img.height);
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      return g.getImageData(0, 0, img.width, img.height).data;
    };
    const pa = await load(a), pb = await load(b);
    let changed = 0;
    for (let i = 0; i < pa.length; i += 4) {
      const d = Math.abs(pa[i] - pb[i]) + Math.abs(pa[i + 1] - pb[i + 1]) + Math.abs(pa[i + 2] - pb[i + 2]);
      if (d > 30) changed++;
    }
    return changed / (pa.length / 4);
  }, a, b);
}

// One finger from `from` to `to` in `steps` moves, then held for `hold`
// frames (she keeps running) before it lifts.
export async function drag(page, from, to, steps, hold = 30) {
  await page.bringToFront();
  await page.touchscreen.touchStart(from.x, from.y);
  for (let i = 1; i <= steps; i++) {
    const t = i / steps;
    await page.touchscreen.touchMove(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
    await frames(page, 2);
  }
  await frames(page, hold);
  await page.touchscreen.touchEnd();
}
