// The web game's recording: with "record" in the address the page offers a
// "Save recording" button and nurseryRecording(); what it hands out is a
// recording file (header, frames with the drag's touches, an end line with
// the state hash), the button saves it as a download, and the page without
// "record" offers neither. When the desktop simulator of the same sources is
// built, it replays the file (over a minute of play) to the hash the page
// ended in; a page handed the file replays it to that hash and holds still;
// and the page replays minutes of the desktop autopilot's play to the hash
// the desktop ended in.
import fs from 'node:fs';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { fail, frames } from './kit.mjs';

export async function runRecordingCase({ browser, url, root, wait }) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    page.setDefaultTimeout(wait);
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
    const downloads = fs.mkdtempSync(path.join(root, 'downloads-'));
    const cdp = await page.createCDPSession();
    await cdp.send('Page.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });

    await page.goto(url + '?record', { waitUntil: 'load', timeout: wait });
    await page.waitForFunction(() => window.nurseryFirstFrame !== undefined, { timeout: wait });
    await page.touchscreen.touchStart(195, 560);
    for (let i = 1; i <= 10; i++) {
      await page.touchscreen.touchMove(195 - 7 * i, 560 - 6 * i);
      await frames(page, 2);
    }
    await frames(page, 240);  // she runs on to the milk machine's side
    await page.touchscreen.touchEnd();
    await frames(page, 60);
    // A minute and more of play with the mothers walking in: a maths library
    // that rounds a last bit otherwise than the desktop's drifts the nodes by
    // then, and the desktop would replay the page's play elsewhere.
    const ways = [[60, 0], [0, 60], [-60, 0], [0, -60]];
    for (let round = 0; round < 4; round++) {
      for (const [dx, dy] of ways) {
        await page.touchscreen.touchStart(195, 560);
        for (let i = 1; i <= 6; i++) {
          await page.touchscreen.touchMove(195 + (dx * i) / 6, 560 + (dy * i) / 6);
          await frames(page, 2);
        }
        await frames(page, 150);
        await page.touchscreen.touchEnd();
        await frames(page, 60);
      }
    }

    const text = await page.evaluate(() => window.nurseryRecording());
    // A JSON header and end line around a line per frame, else a run line of
    // idle frames ("*" and items like "12", "a", "b3": a count, one when none).
    const runFrames = (l) => [...l.slice(1).matchAll(/[.abc]?(\d*)/g)]
      .filter((m) => m[0]).reduce((n, m) => n + (m[1] ? Number(m[1]) : 1), 0);
    const lines = text.trim().split('\n');
    const header = JSON.parse(lines[0]), end = JSON.parse(lines[lines.length - 1]);
    if (header.recording !== 'nursery input') fail('the recording has no header: ' + text.slice(0, 200));
    const frameLines = lines.slice(1, -1);
    const count = frameLines.reduce((n, l) => n + (l[0] === '*' ? runFrames(l) : 1), 0);
    if (end.end !== count || !/^0x[0-9a-f]{16}$/.test(end.hash))
      fail(`the recording's end line ${JSON.stringify(end)} does not close its ${count} frames`);
    const touches = frameLines.flatMap((l) => l.split(' ')).filter((e) => /^[dmu]1[,=]/.test(e));
    if (!touches.some((e) => e[0] === 'd') || !touches.some((e) => e[0] === 'm') ||
        !touches.some((e) => e[0] === 'u'))
      fail('the recording lacks the drag: ' + JSON.stringify(touches.slice(0, 5)));

    await page.click('#save-recording');
    const saved = await (async () => {
      for (let i = 0; i < 100; i++) {
        const done = fs.readdirSync(downloads).filter((f) => f.endsWith('.rec'));
        if (done.length) return path.join(downloads, done[0]);
        await new Promise((ok) => setTimeout(ok, 50));
      }
      return null;
    })();
    if (!saved) fail('the Save recording button saved no file');
    const file = fs.readFileSync(saved, 'utf8');
    if (!file.startsWith(text.split('\n')[0]) || !file.trim().endsWith('}'))
      fail('the saved file is not the recording: ' + file.slice(0, 200));

    // The desktop simulator of the same sources replays it to the same hash
    // (a build of other sources refuses the file: then there is no verdict).
    const sim = path.resolve(root, '../default/nursery-sim');
    if (fs.existsSync(sim)) {
      let replay, refused = false;
      try {
        replay = execFileSync(sim, ['--replay', saved], { encoding: 'utf8', stdio: 'pipe' });
      } catch (e) {
        replay = (e.stdout || '') + (e.stderr || '');
        refused = e.status === 2;
      }
      const fileEnd = JSON.parse(file.trim().split('\n').pop());
      const got = /state hash (0x[0-9a-f]{16})/.exec(replay);
      console.log(`web recording: ${fileEnd.end} frames, ${file.length} bytes, hash ${fileEnd.hash}; ` +
                  (refused ? 'the desktop simulator is of other sources: ' + replay.trim()
                           : `replayed by the desktop simulator: ${got ? got[1] : 'no hash'}`));
      if (!refused && (!got || got[1] !== fileEnd.hash))
        fail('the desktop simulator replays the page\'s recording elsewhere: ' + replay);
    }
    fs.rmSync(downloads, { recursive: true, force: true });
    await page.close();  // one tab plays at a time

    // A page handed the recording plays it through before its first frame,
    // to the same state, then draws that moment still, on a store of its own.
    const fresh = await browser.createBrowserContext();  // an empty store
    const replaying = await fresh.newPage();
    await replaying.evaluateOnNewDocument((t) => { window.nurseryReplay = t; }, file);
    await replaying.goto(url, { waitUntil: 'load', timeout: wait });
    await replaying.waitForFunction(() => window.nurseryFirstFrame !== undefined, { timeout: wait });
    const replayed = await replaying.evaluate(() => window.nurseryReplayed);
    const fileEnd = JSON.parse(file.trim().split('\n').pop());
    if (!replayed || replayed.frames !== fileEnd.end || replayed.hash !== fileEnd.hash)
      fail(`the page replays its recording elsewhere: ${JSON.stringify(replayed)}, recorded ${JSON.stringify(fileEnd)}`);
    const still = async () => replaying.evaluate(() => ({ at: UTF8ToString(Module._nursery_web_probe()),
                                                         drawn: Module._nursery_web_frames_drawn() }));
    const before = await still();
    await frames(replaying, 30);
    const after = await still();
    if (after.drawn < before.drawn + 20 || after.at !== before.at)
      fail(`the replayed page does not hold still while it draws: ${JSON.stringify(before)} -> ${JSON.stringify(after)}`);
    const stored = await replaying.evaluate(() => {
      Module._nursery_web_flush();
      return Object.keys(localStorage).filter((k) => k.startsWith('nursery/'));
    });
    if (stored.length) fail('the replay wrote the player\'s store: ' + stored.join(', '));
    await replaying.close();  // one tab plays at a time

    // The other way, over minutes: the desktop simulator's autopilot plays and
    // records, and the page replays its play to the hash the desktop ended in.
    // The web's maths library rounds a last bit of sin or atan2 otherwise than
    // the desktop's; had the game used them, the nodes drifted apart by a
    // hundredth of a millimetre a minute and these replays ended elsewhere.
    if (fs.existsSync(sim)) {
      for (const minutes of [6, 9]) {
        const rec = path.join(root, `autopilot-${minutes}min.rec`);
        execFileSync(sim, ['--minutes', String(minutes), '--record', rec], { stdio: 'pipe' });
        const played = fs.readFileSync(rec, 'utf8');
        fs.rmSync(rec, { force: true });
        const recorded = JSON.parse(played.trim().split('\n').pop());
        const tab = await fresh.newPage();
        await tab.evaluateOnNewDocument((t) => { window.nurseryReplay = t; }, played);
        await tab.goto(url, { waitUntil: 'load', timeout: wait });
        await tab.waitForFunction(() => window.nurseryFirstFrame !== undefined, { timeout: wait });
        const got = await tab.evaluate(() => window.nurseryReplayed);
        await tab.close();
        console.log(`desktop autopilot, ${minutes} min: ${recorded.end} frames, hash ${recorded.hash}; ` +
                    `replayed by the page: ${JSON.stringify(got)}`);
        if (got && got.error && /another build/.test(got.error)) continue;  // other sources: no verdict
        if (!got || got.frames !== recorded.end || got.hash !== recorded.hash)
          fail(`the page replays the desktop's ${minutes} minutes elsewhere: ${JSON.stringify(got)}, ` +
               `recorded ${JSON.stringify(recorded)}`);
      }
    }

    // A file that does not read is refused in a sentence, and the game plays as ever.
    const broken = await fresh.newPage();
    await broken.evaluateOnNewDocument(() => { window.nurseryReplay = 'not a recording'; });
    await broken.goto(url, { waitUntil: 'load', timeout: wait });
    await broken.waitForFunction(() => window.nurseryFirstFrame !== undefined, { timeout: wait });
    const refusal = await broken.evaluate(() => window.nurseryReplayed);
    if (!refusal || !refusal.error) fail('a broken replay is not refused: ' + JSON.stringify(refusal));
    await fresh.close();

    const plain = await context.newPage();
    await plain.goto(url, { waitUntil: 'load', timeout: wait });
    await plain.waitForFunction(() => window.nurseryFirstFrame !== undefined, { timeout: wait });
    const offered = await plain.evaluate(() => ({
      button: !!document.getElementById('save-recording'), fn: typeof window.nurseryRecording }));
    if (offered.button || offered.fn !== 'undefined') fail('a page without "record" offers a recording');
  } finally {
    await context.close();
  }
}
