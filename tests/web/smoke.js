// Plays the browser build in headless chromium: the page loads, the start screen draws
// (a screenshot beside the page), a tap on SURVIVOR starts a round (the analytics
// stand-in's level_start event in the page's event log), and what the store wrote is still
// there after a reload. Given the native binary, a scripted round in the page (headless)
// prints what the native headless run prints, for three seeds. Run by tests/web/smoke.
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const http = require('http');
const path = require('path');
const puppeteer = require('puppeteer-core');

const site = path.resolve(process.argv[2] || 'build-web');
const native = process.argv[3] ? path.resolve(process.argv[3]) : '';
const script = 'assets/scripts/demo.txt';
const seeds = [4, 7, 11];
const shot = path.join(site, 'smoke-start.png');
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };

function serve() {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
    const file = path.join(site, name === '/' ? 'index.html' : name);
    if (!file.startsWith(site + path.sep) || !fs.existsSync(file)) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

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

async function main() {
  const server = await serve();
  const url = `http://127.0.0.1:${server.address().port}/index.html?size=540x960&region=US&events=/tmp/events.jsonl`;
  const browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    // As root chromium needs --no-sandbox; WebGL2 comes from its software rasteriser.
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'],
  });
  const failures = [];
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 540, height: 960, deviceScaleFactor: 1, hasTouch: true, isMobile: true });
    const lines = [];
    page.on('console', (m) => lines.push(m.text()));
    page.on('pageerror', (e) => lines.push('page error: ' + e.message));
    const started = Date.now();
    await page.goto(url);
    await page.waitForFunction(() => window.Module && Module.calledRun, { timeout: 120000 });
    const loadSeconds = (Date.now() - started) / 1000;
    const fps = await framesPerSecond(page);
    if (await storeHas(page, 'TAUGHT_SURVIVOR')) failures.push('a first visit found a store already written');
    const png = await page.screenshot({ path: shot });
    // A blank canvas packs into a few kilobytes; the start screen's picture does not.
    if (png.length < 20000) failures.push(`the start screen looks blank (${png.length} bytes of PNG)`);
    await page.touchscreen.tap(145, 707);  // SURVIVOR: 125 left of the middle, above the banner strip
    let events = '';
    for (let i = 0; i < 40 && !events.includes('"level_start"'); i++) {
      await sleep(250);
      events = await page.evaluate(() => {
        try { return Module.FS.readFile('/tmp/events.jsonl', { encoding: 'utf8' }); } catch (e) { return ''; }
      });
    }
    if (!events.includes('"level_start"')) failures.push('no round started after the tap on SURVIVOR');
    const roundFps = await framesPerSecond(page);
    const exit = await page.evaluate(() => Module.exitCode);
    if (exit !== undefined) failures.push(`the program ended with code ${exit}`);
    // The tap showed the survivor's card; a tap on it puts it away, which the store notes:
    // once written back to IndexedDB, a reload of the page finds the note in its files.
    const asked = await page.evaluate(() => Module.lookoutFlushRequests);
    await page.touchscreen.tap(270, 480);
    await page.waitForFunction((asked) => Module.lookoutFlushRequests > asked && Module.lookoutFlushIdle(),
                               { timeout: 10000 }, asked).catch(() => failures.push('the card\'s note was not flushed'));
    await page.reload();
    await page.waitForFunction(() => window.Module && Module.calledRun, { timeout: 120000 });
    const kept = await storeHas(page, 'TAUGHT_SURVIVOR');
    if (!kept) failures.push('after a reload the store has lost what the first visit wrote');
    if (native) {
      for (const seed of seeds) {
        const store = fs.mkdtempSync(path.join(os.tmpdir(), 'lookout-web-smoke-'));
        const expected = execFileSync(native, ['--headless', '--seed', String(seed), '--region', 'US', '--script',
                                               script, '--prefs', path.join(store, 'prefs.db')],
                                      { env: { ...process.env, SDL_AUDIODRIVER: 'dummy' }, encoding: 'utf8' });
        fs.rmSync(store, { recursive: true, force: true });
        const round = await browser.newPage();
        await round.goto(`http://127.0.0.1:${server.address().port}/index.html?headless&region=US&seed=${seed}&script=${script}`);
        await round.waitForFunction(() => window.Module && Module.exitCode !== undefined, { timeout: 120000 });
        const got = await round.evaluate(() => ({ code: Module.exitCode, lines: Module.printed }));
        await round.close();
        const text = got.lines.map((l) => l + '\n').join('');
        if (got.code !== 0 || text !== expected)
          failures.push(`seed ${seed}: the page's round (exit ${got.code}) printed\n${text}where the native one printed\n${expected}`);
      }
    }
    console.log(`web smoke: loaded in ${loadSeconds.toFixed(1)} s, ${fps.toFixed(1)} frames/s on the start screen, ${roundFps.toFixed(1)} in a round, screenshot ${shot}`);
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
