// The browser build played as a phone's player plays it (make web-test): Debian's chromium,
// headless, at 390 x 844 with touch, loads build/web from scripts/serve-web, checks that the
// music starts at the first touch and that the sound and music controls work, taps Start, solves
// levels 1 to 5 by touch (a choice, the counter, a drag with a second finger on the screen, a
// typed word, a shake through the motion sensor's event), reloads and finds level 6, checks
// that the levels' events reached a loopback collector through fetch, that a second tab is
// refused and that the page starts offline. Screenshots go to build/web-test/. Exit 0 when
// every check passes.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {
  launchBrowser, Player, sleep, solutionOf, startCollector, startPageServer,
} from './page_driver.mjs';

let passed = 0;
let failed = 0;
function check(condition, what) {
  if (condition) {
    passed += 1;
    console.log(`ok: ${what}`);
  } else {
    failed += 1;
    console.log(`FAILED: ${what}`);
  }
}

// Loud enough to be music or a cue; silence is exact zeros.
const LOUD = 0.01;
const SILENT = 1e-4;
const CUES = ['drop', 'hint', 'pickup', 'press', 'right', 'type', 'win', 'wrong'];

// Sound on the title page: off until the first touch, then the title loop; the music control
// stops and restarts it, and the sound control silences the cues (a control's press sound
// comes after its own action, so muting is silent and unmuting is heard).
async function checkSound(player) {
  const before = await player.sound();
  check(before.open && JSON.stringify(before.cues) === JSON.stringify(CUES) &&
        JSON.stringify(before.tracks) === JSON.stringify(['play', 'title']),
        `the sound output holds every cue and both music loops (${JSON.stringify(before)})`);
  check(before.context === 'suspended' && before.music === 'title',
        `before the first touch the title loop waits and the browser's audio is off ` +
        `(${before.context})`);
  // The first touch: on the logo, which is no control.
  const logo = await player.locate('UI/MainPage/Logo');
  await player.page.touchscreen.tap(logo.x, logo.y);
  for (let waited = 0; waited < 5000 && (await player.sound()).context !== 'running';
       waited += 100) {
    await sleep(100);
  }
  const title = await player.listen(1500);
  check((await player.sound()).context === 'running' && title.loudest > LOUD,
        `after the first touch the title loop sounds (${title.buffers} buffers, ` +
        `loudest sample ${title.loudest.toFixed(3)})`);
  await player.tap('UI/Music');
  await sleep(600);
  const musicOff = await player.listen(800);
  check((await player.sound()).music === '' && musicOff.buffers > 0 && musicOff.loudest < SILENT,
        `the music control stops the music (loudest sample ${musicOff.loudest})`);
  const muting = await player.listen(600, () => player.tap('UI/Sound'));
  check(muting.loudest < SILENT, `muting the sound silences its own press (${muting.loudest})`);
  const unmuting = await player.listen(600, () => player.tap('UI/Sound'));
  check(unmuting.loudest > LOUD, `unmuted, the press sounds (${unmuting.loudest.toFixed(3)})`);
  await player.tap('UI/Music');
  const again = await player.listen(1000);
  check((await player.sound()).music === 'title' && again.loudest > LOUD,
        `the music control starts the title loop again (${again.loudest.toFixed(3)})`);
}

async function main() {
  const collector = await startCollector();
  const configFile = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'bimbop-web-')), 'config.json');
  fs.writeFileSync(configFile, JSON.stringify({
    amplitudeUrl: `http://127.0.0.1:${collector.port}/2/httpapi`,
    amplitudeApiKey: 'web-test-key',
  }));
  const pageServer = await startPageServer(configFile);
  const browser = await launchBrowser();
  const errors = [];
  try {
    const page = await browser.newPage();
    page.on('pageerror', (error) => errors.push(error.message));
    // Chromium reports, as an error, a touchstart it dispatched as not cancelable while its
    // main thread was busy; the page's `touch-action: none` already keeps that touch from
    // scrolling or zooming, so the refused preventDefault changes nothing.
    const benign = [/404/, /Ignored attempt to cancel a touchstart event with cancelable=false/];
    page.on('console', (message) => {
      const text = message.text();
      if (message.type() === 'error' && !benign.some((pattern) => pattern.test(text))) {
        errors.push(text);
      }
    });
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true,
                             hasTouch: true });
    const player = new Player(page);
    const loadMs = await player.open(pageServer.url);
    console.log(`the first frame came ${loadMs} ms after navigation`);
    check(await player.read(() => self.crossOriginIsolated), 'the page is cross-origin isolated');
    await player.screenshot('390x844-title');
    await checkSound(player);
    await player.tap('UI/MainPage/Start');
    const play = await player.listen(1000);
    check((await player.sound()).music === 'play' && play.loudest > LOUD,
          `after Start the play loop sounds (loudest sample ${play.loudest.toFixed(3)})`);
    for (let level = 1; level <= 5; level += 1) {
      const current = `UI/Levels/Level${String(level).padStart(2, '0')}`;
      await player.touchable(`${current}/Question`).catch(() => {});
      if (level === 1 || level === 4) await player.screenshot(`390x844-level${level}`);
      try {
        for (const move of solutionOf(level)) {
          await player.play(move);
          if (move.startsWith('type')) await player.screenshot(`390x844-level${level}-typed`);
        }
        await player.touchable('UI/WinPanel/Next');
        check(true, `level ${level} solved by touch (${solutionOf(level).join('; ')})`);
      } catch (error) {
        check(false, `level ${level}: ${error.message}`);
        await player.screenshot(`390x844-level${level}-stuck`);
        break;
      }
      if (level === 1) await player.screenshot('390x844-win');
      await player.tap('UI/WinPanel/Next');
    }
    // A reload right after the level end: the next level was kept in IndexedDB.
    await page.waitForFunction(() => Module.persistence.synced > 0 &&
                               !Module.persistence.syncing && !Module.persistence.dirty);
    await player.open(pageServer.url);
    await player.tap('UI/MainPage/Start');
    const sixth = await player.touchable(`UI/Levels/Level06/${solutionOf(6)[0].split('/').pop()}`)
      .then(() => true, () => false);
    check(sixth, 'after a reload, Start opens level 6');
    await player.screenshot('390x844-after-reload');

    // The level events go out through fetch; a hidden page asks for an upload at once.
    await page.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
      Object.defineProperty(document, 'hidden', { value: true, configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    const until = Date.now() + 45000;
    const completed = () => collector.events.filter((e) => e.event_type === 'Game_Level_Completed');
    while (Date.now() < until && completed().length < 5) await sleep(250);
    check(completed().length >= 5,
          `the collector got ${completed().length} Game_Level_Completed events ` +
          `(of ${collector.events.length} events)`);

    const wide = await browser.newPage();
    await wide.setViewport({ width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true,
                             hasTouch: true });
    const second = new Player(wide);
    const secondTab = await wide.goto(pageServer.url, { waitUntil: 'load' })
      .then(() => wide.waitForFunction(() => /another tab/.test(
        document.getElementById('status').textContent), { timeout: 10000 }))
      .then(() => true, () => false);
    check(secondTab, 'a second tab says the game is open elsewhere');
    await second.screenshot('412x915-second-tab');
    // Once the first tab is closed (its lock released, which may take a moment), the second
    // one plays.
    await page.close();
    let opened = false;
    for (let attempt = 0; attempt < 5 && !opened; attempt += 1) {
      await sleep(500);
      opened = await second.open(pageServer.url).then(() => true, () => false);
    }
    check(opened, 'with the first tab closed, the second one plays');
    await second.screenshot('412x915-title');
    // Offline after the first visit: the service worker's copy plays with the server gone.
    pageServer.server.kill();
    await wide.setOfflineMode(true);
    check(await second.open(pageServer.url).then(() => true, () => false),
          'offline, the page starts from the service worker\'s copy');
    check(errors.length === 0, `no page errors${errors.length ? ': ' + errors.join(' | ') : ''}`);
  } finally {
    await browser.close();
    pageServer.server.kill();
    collector.server.close();
  }
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
}

main().catch((error) => {
  console.log(`FAILED: ${error.stack || error}`);
  console.log(`${passed} passed, ${failed + 1} failed`);
  process.exit(1);
});
