// What the browser test and the browser benchmark share: the page's folder served on
// 127.0.0.1, and Debian's chromium started headless with WebGL2.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const puppeteer = require('puppeteer-core');

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.txt': 'text/plain' };

// Serves `site` at the root and each folder of `extra` under its own prefix ("/tests/").
function serve(site, extra = {}) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
    let base = site, rel = name === '/' ? 'index.html' : name;
    for (const [prefix, folder] of Object.entries(extra)) {
      if (name.startsWith(prefix)) [base, rel] = [folder, name.slice(prefix.length)];
    }
    const file = path.join(base, rel);
    if (!file.startsWith(base + path.sep) || !fs.existsSync(file)) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function launch() {
  return puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    // A scripted round in the page's window runs for minutes: waiting for its end is one call.
    protocolTimeout: 600000,
    // As root chromium needs --no-sandbox; WebGL2 comes from its software rasteriser. The
    // autoplay rule of a phone's browser: audio waits for the player's first gesture.
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
           '--autoplay-policy=user-gesture-required'],
  });
}

const phone = { width: 540, height: 960, deviceScaleFactor: 1, hasTouch: true, isMobile: true };
const started = (page) => page.waitForFunction(() => window.Module && Module.calledRun, { timeout: 120000 });
const ended = (page) => page.waitForFunction(() => window.Module && Module.exitCode !== undefined,
                                             { timeout: 400000, polling: 100 });

module.exports = { serve, launch, phone, started, ended };
