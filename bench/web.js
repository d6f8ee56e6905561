// Run by bench/web: prints the download (gzip of each served file) and the display frame
// rate over a scripted round in headless chromium at 540x960.
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { serve, launch, phone, started, ended } = require('../tests/web/page');

const site = path.resolve(process.argv[2] || 'build-web');
const served = ['index.html', 'lookout.js', 'lookout.wasm', 'lookout.data'];

async function main() {
  let total = 0;
  for (const name of served) {
    const bytes = fs.readFileSync(path.join(site, name));
    const packed = zlib.gzipSync(bytes, { level: 9 }).length;
    total += packed;
    console.log(`${name.padEnd(14)} ${(bytes.length / 1e6).toFixed(2).padStart(6)} MB, ${(packed / 1e6).toFixed(2).padStart(5)} MB gzip`);
  }
  console.log(`download       ${(total / 1e6).toFixed(2).padStart(6)} MB gzip`);

  const server = await serve(site);
  const browser = await launch();
  try {
    const page = await browser.newPage();
    await page.setViewport(phone);
    await page.goto(`http://127.0.0.1:${server.address().port}/index.html?size=540x960&region=US&seed=4` +
                    '&script=assets/scripts/demo.txt');
    await started(page);
    // Display frames from the program's start to its end: the game draws one in each.
    await page.evaluate(() => {
      window.benchFrames = 0;
      window.benchStart = performance.now();
      const count = () => {
        if (Module.exitCode !== undefined) return;
        window.benchFrames++;
        window.benchEnd = performance.now();
        requestAnimationFrame(count);
      };
      requestAnimationFrame(count);
    });
    await ended(page);
    const r = await page.evaluate(() => ({ frames: benchFrames, ms: benchEnd - benchStart, code: Module.exitCode }));
    if (r.code !== 0) throw new Error(`the round ended with code ${r.code}`);
    console.log(`round          ${r.frames} frames in ${(r.ms / 1000).toFixed(1)} s: ` +
                `${(r.frames * 1000 / r.ms).toFixed(1)} frames/s at 540x960`);
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch((e) => {
  console.error('bench/web: ' + (e.stack || e));
  process.exit(1);
});
