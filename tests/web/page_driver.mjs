// Drives the browser build as a phone's player would, for web_test.mjs and web_figures.mjs:
// the page's server (scripts/serve-web), a loopback collector of uploads, Debian's chromium
// headless, and a player that finds the game's objects on the canvas and touches them.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const levels = path.join(root, 'assets/scenes/levels');
const CHROMIUM = process.env.BIMBOP_CHROMIUM || '/usr/bin/chromium';
const STEP_TIMEOUT_MS = 20000;

// The collector: answers the page's CORS requests and keeps every event it is sent.
export function startCollector() {
  const events = [];
  const server = http.createServer((request, response) => {
    const cors = {
      'Access-Control-Allow-Origin': '*',
      'Access-Control-Allow-Headers': 'Content-Type, Accept',
      'Access-Control-Allow-Methods': 'POST',
    };
    if (request.method === 'OPTIONS') {
      response.writeHead(204, cors).end();
      return;
    }
    let body = '';
    request.on('data', (chunk) => { body += chunk; });
    request.on('end', () => {
      try {
        for (const event of JSON.parse(body).events || []) events.push(event);
      } catch (error) {
        console.log('collector: not JSON:', body.slice(0, 200));
      }
      response.writeHead(200, { ...cors, 'Content-Type': 'application/json' })
        .end('{"code":200}');
    });
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve({ server, events, port: server.address().port }));
  });
}

export function startPageServer(configFile) {
  const server = spawn('python3', [path.join(root, 'scripts/serve-web'), '--port', '0', '--quiet',
                                   '--root', path.join(root, 'build/web'), '--config', configFile],
                       { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    server.stdout.once('data', (line) => {
      const match = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(String(line));
      if (match) resolve({ server, url: match[0] });
      else reject(new Error(`serve-web said: ${line}`));
    });
    server.once('exit', (code) => reject(new Error(`serve-web ended with ${code}`)));
  });
}

export function launchBrowser() {
  // A phone's browser keeps sound off until the first touch; so does this one.
  const args = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                '--autoplay-policy=document-user-activation-required',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                '--no-first-run', `--user-data-dir=${fs.mkdtempSync(path.join(os.tmpdir(), 'bimbop-chromium-'))}`];
  // Chromium's sandbox cannot start as root; only then does it go without.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: CHROMIUM, args, headless: true });
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export class Player {
  constructor(page) {
    this.page = page;
  }

  async open(url) {
    const started = Date.now();
    await this.page.goto(url, { waitUntil: 'load' });
    const until = started + 10000;
    while (!(await this.read(() => Boolean(window.Module && window.Module.firstFrameAt)))) {
      if (Date.now() > until) throw new Error(`${url}: no frame drawn in 10 s`);
      await sleep(50);
    }
    return Date.now() - started;
  }

  // Runs `fn(...args)` in the page and returns its value. Unlike page.evaluate, which runs as
  // a user gesture (and so would let the page's sound start), it is not one: only the
  // player's touches are.
  async read(fn, ...args) {
    this.session = this.session || await this.page.createCDPSession();
    const { result, exceptionDetails } = await this.session.send('Runtime.evaluate', {
      expression: `(${fn})(...${JSON.stringify(args)})`, returnByValue: true,
      awaitPromise: true, userGesture: false,
    });
    if (exceptionDetails) {
      throw new Error(`in the page: ${exceptionDetails.exception?.description ||
                                      exceptionDetails.text}`);
    }
    return result.value;
  }

  async locate(target) {
    return this.read((name) => {
      const pointer = Module.ccall('bimbop_web_locate', 'number', ['string'], [name]);
      const text = Module.UTF8ToString(pointer);
      Module._free(pointer);
      return JSON.parse(text);
    }, target);
  }

  // Waits until a tap on the target reaches it (it is shown and nothing lies over it) and it
  // stands still (a level may still be sliding in).
  async touchable(target) {
    const until = Date.now() + STEP_TIMEOUT_MS;
    let last = {};
    while (Date.now() < until) {
      const now = await this.locate(target);
      if (now.touchable && last.touchable && now.x === last.x && now.y === last.y) return now;
      last = now;
      await sleep(100);
    }
    throw new Error(`${target} never became touchable: ${JSON.stringify(last)}`);
  }

  // One finger's change as the browser reports it: a TouchEvent on the canvas listing every
  // finger down and the one that changed. `x`, `y` in CSS pixels; a lifted finger has none.
  async finger(type, id, x, y) {
    await this.page.evaluate((eventType, fingerId, px, py) => {
      const canvas = document.getElementById('canvas');
      const fingers = window.testFingers || (window.testFingers = new Map());
      const make = (identifier, clientX, clientY) => new Touch({
        identifier, target: canvas, clientX, clientY, pageX: clientX, pageY: clientY,
        screenX: clientX, screenY: clientY, radiusX: 4, radiusY: 4, force: 1,
      });
      let changed;
      if (eventType === 'touchend') {
        changed = fingers.get(fingerId);
        fingers.delete(fingerId);
      } else {
        changed = make(fingerId, px, py);
        fingers.set(fingerId, changed);
      }
      const touches = [...fingers.values()];
      canvas.dispatchEvent(new TouchEvent(eventType, {
        touches, targetTouches: touches, changedTouches: [changed], bubbles: true,
        cancelable: true,
      }));
    }, type, id, x, y);
  }

  async tap(target) {
    const { x, y } = await this.touchable(target);
    await this.page.touchscreen.tap(x, y);
    await sleep(120);
  }

  // A finger drags from one object to the other; halfway a second finger lands and, a few
  // steps on, lifts, which must not break the drag. (The DevTools protocol's touch input
  // cannot lift one finger of two, so the drag is the page's own touch events.)
  async drag(from, to) {
    const start = await this.touchable(from);
    const end = await this.locate(to);
    await this.finger('touchstart', 0, start.x, start.y);
    const steps = 20;
    for (let step = 1; step <= steps; step += 1) {
      if (step === 8) await this.finger('touchstart', 1, 40, 40);
      if (step === 12) await this.finger('touchend', 1);
      await this.finger('touchmove', 0, start.x + ((end.x - start.x) * step) / steps,
                        start.y + ((end.y - start.y) * step) / steps);
      await sleep(30);
    }
    await sleep(100);
    await this.finger('touchend', 0);
    await sleep(150);
  }

  async type(target, text) {
    await this.tap(target);
    await this.page.waitForFunction(() => document.activeElement &&
                                    document.activeElement.id === 'keyboard',
                                    { timeout: STEP_TIMEOUT_MS });
    await this.page.keyboard.type(text, { delay: 40 });
  }

  // Sideways jolts of 4 g from the motion sensor, over a few frames, as a shaken phone gives.
  async shake() {
    await this.page.evaluate(async () => {
      const g = 9.80665;
      for (let i = 0; i < 12; i += 1) {
        const x = (i % 2 === 0 ? 4 : -4) * g;
        window.dispatchEvent(new DeviceMotionEvent('devicemotion', {
          accelerationIncludingGravity: { x, y: 0, z: g }, interval: 16,
        }));
        await new Promise((resolve) => requestAnimationFrame(resolve));
      }
      window.dispatchEvent(new DeviceMotionEvent('devicemotion', {
        accelerationIncludingGravity: { x: 0, y: 0, z: g }, interval: 16,
      }));
    });
  }

  // One line of a level file's solution, as bimbop script names the moves.
  async play(move) {
    const [verb, ...rest] = move.split(' ');
    switch (verb) {
      case 'click':
      case 'tap':
        return this.tap(rest[0]);
      case 'drag':
        return this.drag(rest[0], rest[1]);
      case 'type':
        return this.type(rest[0], rest.slice(1).join(' '));
      case 'shake':
        return this.shake();
      case 'wait':
        return sleep(Number(rest[0]) * 1000);
      default:
        throw new Error(`the test cannot play "${move}"`);
    }
  }

  // What the program's sound output holds and plays (bimbop_web_sound_state), and the state
  // of the browser's audio context under it.
  async sound() {
    return this.read(() => {
      const pointer = Module._bimbop_web_sound_state();
      const state = JSON.parse(Module.UTF8ToString(pointer));
      Module._free(pointer);
      const audio = Module.SDL2 && Module.SDL2.audioContext;
      state.context = audio ? audio.state : 'none';
      return state;
    });
  }

  // The loudest sample the page sent to the speakers over `ms` milliseconds, while `during`
  // (if given) runs: every buffer SDL's audio callback fills is read after it is filled.
  async listen(ms, during) {
    await this.read(() => {
      const node = Module.SDL2.audio.scriptProcessorNode;
      if (!window.testListening) {
        const fill = node.onaudioprocess;
        node.onaudioprocess = (event) => {
          fill(event);
          const heard = window.testListening;
          heard.buffers += 1;
          for (let c = 0; c < event.outputBuffer.numberOfChannels; c += 1) {
            for (const sample of event.outputBuffer.getChannelData(c)) {
              heard.loudest = Math.max(heard.loudest, Math.abs(sample));
            }
          }
        };
      }
      window.testListening = { buffers: 0, loudest: 0 };
    });
    const started = Date.now();
    if (during) await during();
    await sleep(Math.max(0, ms - (Date.now() - started)));
    return this.read(() => ({ ...window.testListening }));
  }

  async screenshot(name) {
    const file = path.join(root, 'build/web-test', `${name}.png`);
    fs.mkdirSync(path.dirname(file), { recursive: true });
    await this.page.screenshot({ path: file });
    return file;
  }
}

export function solutionOf(level) {
  const name = `level${String(level).padStart(2, '0')}.json`;
  return JSON.parse(fs.readFileSync(path.join(levels, name), 'utf8')).solution;
}
