// Plays the browser build in headless chromium. Each check has a page of its own, in a
// browser context of its own (a first visit: an empty store):
//   - the page loads, the start screen draws, a tap on SURVIVOR starts a round (the
//     analytics stand-in's level_start event), the tap resumes the page's audio, and what
//     the store wrote is still there after a reload;
//   - the page hidden (visibilitychange) pauses a round: its clock stops;
//   - a link opens in a new tab (window.open, intercepted);
//   - the canvas follows the page when it changes size, and the interface lays out again;
// and given the native binary:
//   - the start screen's picture matches the native window's (--gl es) at the same frame;
//   - a scripted round prints what the native headless run prints, for three seeds.
// Run by tests/web/smoke.
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { serve, launch, phone, started, ended } = require('./page');
const png = require('./png');

const site = path.resolve(process.argv[2] || 'build-web');
const native = process.argv[3] ? path.resolve(process.argv[3]) : '';
const root = path.resolve(__dirname, '../..');
const demo = 'assets/scripts/demo.txt';
const seeds = [4, 7, 11];

// SwiftShader and Mesa's software rasteriser agree on geometry and text but round
// blending, texture filtering and the edges of triangles their own ways: a handful of
// levels on most pixels, more along edges. A pixel counts as different past 24 levels
// (of 255) in a channel, and at most 1% of them may be: a missing button, a word in
// another font or a shifted layout changes several times that.
const pixelTolerance = 24;
const shareTolerance = 0.01;

// The page's display frames per second over two seconds: the game draws one frame in each
// (its loop is the browser's animation frame), so a slow frame shows here as a lower rate.
function framesPerSecond(page) {
  return page.evaluate(() => new Promise((resolve) => {
    let frames = 0;
    const start = performance.now();
    const count = () => {
      frames++;
      if (performance.now() - start < 2000) requestAnimationFrame(count);
      else resolve(frames * 1000 / (performance.now() - start));
    };
    requestAnimationFrame(count);
  }));
}

// Whether the store's files in the page hold this text (a key the game wrote).
function storeHas(page, text) {
  return page.evaluate((text) => {
    const folder = '/home/web_user/.local/share/lookout/';
    let bytes = '';
    for (const name of ['prefs.db', 'prefs.db-wal']) {
      try { bytes += new TextDecoder('latin1').decode(Module.FS.readFile(folder + name)); } catch (e) {}
    }
    return bytes.includes(text);
  }, text);
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// A file the program wrote in the page.
function pageFile(page, file) {
  return page.evaluate((file) => {
    try { return Array.from(Module.FS.readFile(file)); } catch (e) { return null; }
  }, file).then((bytes) => bytes && Buffer.from(bytes));
}

function nativeRun(args) {
  const store = fs.mkdtempSync(path.join(os.tmpdir(), 'lookout-web-smoke-'));
  try {
    return execFileSync(native, [...args, '--region', 'US', '--prefs', path.join(store, 'prefs.db')],
                        { cwd: root, env: { ...process.env, SDL_AUDIODRIVER: 'dummy', SDL_VIDEODRIVER: 'offscreen' },
                          encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
  } finally {
    fs.rmSync(store, { recursive: true, force: true });
  }
}

// The game's own screenshot at frame `frames` in the page against the native window's at
// the same size and frame; a picture of the differences beside the page's on failure.
async function matchesNative(picture, size, frames, name, failures) {
  if (!native) return;
  const nativeFile = path.join(site, `smoke-${name}-native.png`);
  nativeRun(['--gl', 'es', '--size', size, '--frames', String(frames), '--screenshot', nativeFile]);
  fs.writeFileSync(path.join(site, `smoke-${name}.png`), picture);
  const result = png.compare(png.decode(picture), png.read(nativeFile), pixelTolerance);
  if (result.share > shareTolerance) {
    const diff = path.join(site, `smoke-${name}-diff.png`);
    if (result.diff) png.write(diff, result.diff);
    failures.push(`${name}: ${(result.share * 100).toFixed(2)}% of the pixels differ from the native picture by ` +
                  `more than ${pixelTolerance} ${result.why || `(worst ${result.worst}); differences in ${diff}`}`);
  }
  return result;
}

async function main() {
  const server = await serve(site, { '/tests/': path.join(__dirname, 'scripts') });
  const base = `http://127.0.0.1:${server.address().port}`;
  const browser = await launch();
  const failures = [];
  const lines = [];
  const report = [];
  async function open(query, { before } = {}) {
    const page = await (await browser.createBrowserContext()).newPage();
    await page.setViewport(phone);
    page.on('console', (m) => lines.push(m.text()));
    page.on('pageerror', (e) => lines.push('page error: ' + e.message));
    if (before) await page.evaluateOnNewDocument(before);
    await page.goto(`${base}/index.html?${query}`);
    return page;
  }
  try {
    // The start screen, a round, the audio and the store.
    {
      // Headless chromium lets any page play sound, where a phone's browser starts each
      // audio context suspended until the player's first gesture: so do these.
      const page = await open('size=540x960&region=US&events=/tmp/events.jsonl', {
        before: () => {
          const Real = window.AudioContext;
          window.AudioContext = window.webkitAudioContext = class extends Real {
            constructor(...args) {
              super(...args);
              this.suspend();
            }
          };
        },
      });
      const loadStart = Date.now();
      await started(page);
      report.push(`loaded in ${((Date.now() - loadStart) / 1000).toFixed(1)} s`);
      report.push(`${(await framesPerSecond(page)).toFixed(1)} frames/s on the start screen`);
      if (await storeHas(page, 'TAUGHT_SURVIVOR')) failures.push('a first visit found a store already written');
      const shot = await page.screenshot({ path: path.join(site, 'smoke-start-page.png') });
      // A blank canvas packs into a few kilobytes; the start screen's picture does not.
      if (shot.length < 20000) failures.push(`the start screen looks blank (${shot.length} bytes of PNG)`);
      const audio = () => page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'));
      const audioBefore = await audio();
      await page.touchscreen.tap(145, 707);  // SURVIVOR: 125 left of the middle, above the banner strip
      let events = '';
      for (let i = 0; i < 40 && !events.includes('"level_start"'); i++) {
        await sleep(250);
        events = await page.evaluate(() => {
          try { return Module.FS.readFile('/tmp/events.jsonl', { encoding: 'utf8' }); } catch (e) { return ''; }
        });
      }
      if (!events.includes('"level_start"')) failures.push('no round started after the tap on SURVIVOR');
      const audioAfter = await page.waitForFunction(() => Module.SDL2.audioContext.state === 'running', { timeout: 5000 })
        .then(() => 'running', audio);
      if (audioBefore !== 'suspended' || audioAfter !== 'running')
        failures.push(`the page's audio was ${audioBefore} before the first tap and ${audioAfter} after it ` +
                      '(suspended, then running)');
      report.push(`${(await framesPerSecond(page)).toFixed(1)} in a round`);
      const exit = await page.evaluate(() => Module.exitCode);
      if (exit !== undefined) failures.push(`the program ended with code ${exit}`);
      // The tap showed the survivor's card; a tap on it puts it away, which the store notes:
      // once written back to IndexedDB, a reload of the page finds the note in its files.
      // The card takes taps once it is in place, some frames after the round's start: on a
      // slow machine the first tap may come before.
      const asked = await page.evaluate(() => Module.lookoutFlushRequests);
      let flushed = false;
      for (let i = 0; i < 8 && !flushed; i++) {
        await page.touchscreen.tap(270, 480);
        flushed = await page.waitForFunction((asked) => Module.lookoutFlushRequests > asked && Module.lookoutFlushIdle(),
                                             { timeout: 1500 }, asked).then(() => true, () => false);
      }
      if (!flushed) failures.push('the card\'s note was not flushed');
      await page.reload();
      await started(page);
      if (!await storeHas(page, 'TAUGHT_SURVIVOR')) failures.push('after a reload the store has lost what the first visit wrote');
      await page.browserContext().close();
    }

    // Hidden: a round's clock stops. Headless pages are never really hidden, so the page is
    // told it is, the way a browser tells it.
    {
      let first = null, second = null;
      const page = await open(`region=US&size=540x960&script=${base}/tests/pause.txt`);
      page.on('console', (m) => {
        const match = /^EventsManager\.levelTimer = (\S+)$/.exec(m.text());
        if (!match) return;
        if (first !== null) {
          second = Number(match[1]);
          return;
        }
        first = Number(match[1]);
        page.evaluate(() => {
          Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
          Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
          document.dispatchEvent(new Event('visibilitychange'));
        }).catch(() => {});
      });
      await ended(page);
      const code = await page.evaluate(() => Module.exitCode);
      // 60 frames are a second of a running round; the page takes a few frames to hear of it.
      if (code !== 0 || first === null || second === null || second - first > 0.2)
        failures.push(`hidden, the round's clock went from ${first} to ${second} in 60 frames (exit ${code})`);
      await page.browserContext().close();
    }

    // A link: the consent panel's privacy policy, in a new tab.
    {
      const page = await open(`region=DE&size=540x960&script=${base}/tests/link.txt`, {
        before: () => {
          window.lookoutOpened = [];
          window.open = (url, target) => { window.lookoutOpened.push([url, target]); return null; };
        },
      });
      await ended(page);
      const opened = await page.evaluate(() => window.lookoutOpened);
      if (opened.length !== 1 || opened[0][1] !== '_blank' || !opened[0][0].startsWith('https://'))
        failures.push(`the privacy-policy link opened ${JSON.stringify(opened)}, not one address in a new tab`);
      await page.browserContext().close();
    }

    // The start screen at a fixed frame (the program's own screenshot of its last frame).
    {
      const page = await open('region=US&size=540x960&frames=30&screenshot=/tmp/start.png');
      await ended(page);
      const picture = await pageFile(page, '/tmp/start.png');
      if (!picture) failures.push('the page wrote no screenshot of the start screen');
      else {
        const r = await matchesNative(picture, '540x960', 30, 'start', failures);
        if (r) report.push(`start screen ${(r.share * 100).toFixed(2)}% off the native one`);
      }
      await page.browserContext().close();
    }

    // A resize: the page starts tall (540x960) and narrows to a longer phone (360x800) at
    // once; the program's last frame is of the new size, laid out as a start at that size.
    {
      const page = await open('region=US&frames=90&screenshot=/tmp/resized.png');
      await started(page);
      await page.setViewport({ ...phone, width: 360, height: 800 });
      const canvas = () => page.evaluate(() => {
        const c = document.getElementById('canvas'), box = c.getBoundingClientRect();
        return `${c.width}x${c.height} (${Math.round(box.width)}x${Math.round(box.height)} on the page)`;
      });
      const resized = await page.waitForFunction(() => document.getElementById('canvas').width === 360, { timeout: 5000 })
        .then(canvas, canvas);
      if (resized !== '360x800 (360x800 on the page)') failures.push(`after a resize to 360x800 the canvas is ${resized}`);
      await ended(page);
      const picture = await pageFile(page, '/tmp/resized.png');
      if (!picture) failures.push('the page wrote no screenshot after the resize');
      else {
        const r = await matchesNative(picture, '360x800', 90, 'resized', failures);
        if (r) report.push(`resized ${(r.share * 100).toFixed(2)}% off`);
      }
      await page.browserContext().close();
    }

    // Scripted rounds, headless in the page, each a first launch as the native one is.
    if (native) {
      for (const seed of seeds) {
        const expected = nativeRun(['--headless', '--seed', String(seed), '--script', demo]);
        const round = await open(`headless&region=US&seed=${seed}&script=${demo}`);
        await ended(round);
        const got = await round.evaluate(() => ({ code: Module.exitCode, lines: Module.printed }));
        await round.browserContext().close();
        const text = got.lines.map((l) => l + '\n').join('');
        if (got.code !== 0 || text !== expected)
          failures.push(`seed ${seed}: the page's round (exit ${got.code}) printed\n${text}where the native one printed\n${expected}`);
      }
    }
    console.log(`web smoke: ${report.join(', ')}`);
    if (failures.length) console.log(lines.slice(-40).join('\n'));
  } finally {
    await browser.close();
    server.close();
  }
  for (const f of failures) console.error('web smoke: FAIL: ' + f);
  process.exit(failures.length ? 1 : 0);
}

main().catch((e) => {
  console.error('web smoke: ' + (e.stack || e));
  process.exit(1);
});
