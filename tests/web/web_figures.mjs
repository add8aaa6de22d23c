// The browser build's figures in docs/performance.md (scripts/web-figures): what a first visit
// fetches, gzip-compressed; the time from navigation to the first drawn frame, five fresh
// loads in headless Chromium at 390 x 844; and the main thread's cost per frame while a finger
// drags the key of the drag level (level 3) back and forth for ten seconds.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import {
  launchBrowser, Player, root, sleep, solutionOf, startCollector, startPageServer,
} from './page_driver.mjs';

const web = path.join(root, 'build/web');
// Every file the service worker caches is fetched on the first visit, and the worker itself.
const worker = fs.readFileSync(path.join(web, 'service-worker.js'), 'utf8');
const files = [...worker.match(/const FILES = \[(.*)\];/)[1].matchAll(/'([^']+)'/g)]
  .map((match) => match[1]).filter((file) => file !== './').concat('service-worker.js');
let raw = 0;
let gzipped = 0;
for (const file of files) {
  const bytes = fs.readFileSync(path.join(web, file));
  raw += bytes.length;
  gzipped += zlib.gzipSync(bytes, { level: 9 }).length;
}
const mb = (bytes) => (bytes / 1e6).toFixed(2);
console.log(`first visit: ${files.length} files, ${mb(raw)} MB, ${mb(gzipped)} MB gzip-compressed`);

const collector = await startCollector();
const configFile = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'bimbop-web-')), 'config.json');
fs.writeFileSync(configFile, '{}');
const pageServer = await startPageServer(configFile);
try {
  const firstFrames = [];
  for (let run = 0; run < 5; run += 1) {
    const browser = await launchBrowser();
    const page = await browser.newPage();
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true,
                             hasTouch: true });
    const player = new Player(page);
    await player.open(pageServer.url);
    firstFrames.push(await page.evaluate(() => Module.firstFrameAt));
    if (run === 4) {
      await player.tap('UI/MainPage/Start');
      for (const level of [1, 2]) {
        for (const move of solutionOf(level)) await player.play(move);
        await player.tap('UI/WinPanel/Next');
      }
      const key = await player.touchable('UI/Levels/Level03/Key');
      await player.finger('touchstart', 0, key.x, key.y);
      await page.evaluate(() => {
        const pointer = Module._bimbop_web_frame_cost();
        Module._free(pointer);
      });
      const started = Date.now();
      for (let step = 0; Date.now() - started < 10000; step += 1) {
        const swing = Math.sin(step / 10) * 60;
        await player.finger('touchmove', 0, key.x + swing, key.y - Math.abs(swing));
        await sleep(16);
      }
      const cost = await page.evaluate(() => {
        const pointer = Module._bimbop_web_frame_cost();
        const text = Module.UTF8ToString(pointer);
        Module._free(pointer);
        return JSON.parse(text);
      });
      await player.finger('touchend', 0);
      console.log(`dragging on the drag level, 10 s: ${cost.frames} frames, main thread ` +
                  `${(cost.ms / cost.frames).toFixed(2)} ms per frame`);
    }
    await browser.close();
  }
  console.log(`navigation to the first drawn frame (5 fresh loads): ` +
              `${firstFrames.map((ms) => Math.round(ms)).join(', ')} ms`);
} finally {
  pageServer.server.kill();
  collector.server.close();
}
