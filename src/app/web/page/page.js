// The page around the game's program (bimbop.js, bimbop.wasm, bimbop.data): one tab at a
// time, the data directory kept in IndexedDB, config.json, the phone's keyboard and motion
// sensor, fullscreen and sound after the first tap, and the service worker.
'use strict';

const statusLine = document.getElementById('status');
const canvas = document.getElementById('canvas');
const keyboard = document.getElementById('keyboard');
const STANDARD_GRAVITY = 9.80665;

function say(text) {
  statusLine.textContent = text;
  statusLine.hidden = false;
}

// The data directory: IndexedDB under MEMFS. Every write, rename or removal under it schedules
// one write-back at the end of the current task, so a store flush (the level end) or an
// outbox append is in IndexedDB a moment later.
const persistence = { dirty: false, syncing: false, scheduled: false, synced: 0 };

function persist() {
  persistence.dirty = true;
  if (persistence.scheduled || persistence.syncing) return;
  persistence.scheduled = true;
  setTimeout(writeBack, 0);
}

function writeBack() {
  persistence.scheduled = false;
  if (!persistence.dirty) return;
  persistence.dirty = false;
  persistence.syncing = true;
  Module.FS.syncfs(false, (error) => {
    persistence.syncing = false;
    if (error) console.error('bimbop: cannot write the data directory to IndexedDB:', error);
    else persistence.synced += 1;
    if (persistence.dirty) persist();
  });
}

function watchDataWrites(FS) {
  const inData = (path) => typeof path === 'string' && path.startsWith('/data/');
  for (const name of ['write', 'close', 'truncate', 'ftruncate']) {
    const original = FS[name];
    FS[name] = function (stream) {
      const result = original.apply(this, arguments);
      const path = typeof stream === 'string' ? stream : stream && stream.path;
      if (inData(path) || typeof stream === 'number') persist();
      return result;
    };
  }
  for (const name of ['unlink', 'rename', 'rmdir']) {
    const original = FS[name];
    FS[name] = function (path) {
      const result = original.apply(this, arguments);
      if (inData(path)) persist();
      return result;
    };
  }
}

// The phone's on-screen keyboard: a hidden text input, focused while a text field of the game
// is selected. It keeps one blank so that a deletion in an empty answer still shows.
const SENTINEL = ' ';
let composing = false;
keyboard.value = SENTINEL;

function takeTyped() {
  const value = keyboard.value;
  if (value.length < SENTINEL.length) {
    Module._bimbop_web_backspace();
  } else if (value.length > SENTINEL.length) {
    Module.ccall('bimbop_web_type_text', null, ['string'], [value.slice(SENTINEL.length)]);
  }
  keyboard.value = SENTINEL;
}

keyboard.addEventListener('compositionstart', () => { composing = true; });
keyboard.addEventListener('compositionend', () => { composing = false; takeTyped(); });
keyboard.addEventListener('input', () => { if (!composing) takeTyped(); });
// Backspace and Enter as keys (a computer's keyboard, most phone keyboards' Enter); a phone
// keyboard's Backspace often comes only as a deletion in the input (takeTyped).
keyboard.addEventListener('keydown', (event) => {
  if (event.key === 'Backspace') {
    event.preventDefault();
    Module._bimbop_web_backspace();
  } else if (event.key === 'Enter') {
    event.preventDefault();
    Module._bimbop_web_enter();
  }
});

let typing = false;
function showKeyboard(show) {
  typing = show;
  if (show) keyboard.focus({ preventScroll: true });
  else keyboard.blur();
}

// The first tap: fullscreen where the browser allows it, the motion sensor's permission where
// the browser asks for one, and sound (browsers keep it off until then).
let firstTap = true;
function onTap() {
  // The keys of a computer (S for a shake, the arrows) reach the game through the canvas.
  if (!typing) canvas.focus({ preventScroll: true });
  if (typing && document.activeElement !== keyboard) keyboard.focus({ preventScroll: true });
  if (!firstTap) return;
  firstTap = false;
  const root = document.documentElement;
  if (root.requestFullscreen && !document.fullscreenElement) {
    root.requestFullscreen({ navigationUI: 'hide' })
      .then(() => screen.orientation && screen.orientation.lock &&
                  screen.orientation.lock('portrait').catch(() => {}))
      .catch(() => {});
  }
  if (window.DeviceMotionEvent && typeof DeviceMotionEvent.requestPermission === 'function') {
    DeviceMotionEvent.requestPermission().catch(() => {});
  }
  const audio = Module.SDL2 && Module.SDL2.audioContext;
  if (audio && audio.state !== 'running') audio.resume().catch(() => {});
}
window.addEventListener('pointerup', onTap, true);
window.addEventListener('touchend', onTap, true);

// The shake: the motion sensor's reading with gravity, in g, in the engine's axes (lying flat
// face up reads (0, 0, -1)).
window.addEventListener('devicemotion', (event) => {
  const a = event.accelerationIncludingGravity;
  if (!a || a.x === null || !Module._bimbop_web_acceleration) return;
  Module._bimbop_web_acceleration(a.x / STANDARD_GRAVITY, a.y / STANDARD_GRAVITY,
                                  -a.z / STANDARD_GRAVITY);
});

window.addEventListener('pagehide', () => {
  if (Module._bimbop_web_quit) Module._bimbop_web_quit();
});

async function readConfig() {
  try {
    const response = await fetch('config.json', { cache: 'no-store' });
    return response.ok ? await response.text() : null;
  } catch (error) {
    return null;
  }
}

async function start() {
  const config = await readConfig();
  window.Module = {
    canvas,
    persistence,
    persist,
    showKeyboard,
    preRun: [() => {
      const FS = Module.FS;
      FS.mkdir('/data');
      FS.mount(Module.IDBFS, {}, '/data');
      if (config !== null) FS.writeFile('/config.json', config);
      Module.addRunDependency('data directory');
      FS.syncfs(true, (error) => {
        if (error) console.error('bimbop: cannot read the data directory from IndexedDB:', error);
        watchDataWrites(FS);
        Module.removeRunDependency('data directory');
      });
    }],
    started() {
      statusLine.hidden = true;
    },
    // Milliseconds from the navigation's start to the first frame on the canvas.
    firstFrame() {
      Module.firstFrameAt = performance.now();
    },
    failed(message) {
      say('Bimbop cannot start: ' + message);
    },
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
  };
  const program = document.createElement('script');
  program.src = 'bimbop.js';
  program.onerror = () => say('Bimbop cannot load its program.');
  document.body.appendChild(program);
}

// The game's threads need cross-origin isolation. A host that does not send its headers gets
// them from the service worker: the first visit registers it and reloads once through it.
async function isolated() {
  if (window.crossOriginIsolated) {
    sessionStorage.removeItem('bimbop-isolating');
    return true;
  }
  if (!('serviceWorker' in navigator) || !window.isSecureContext ||
      sessionStorage.getItem('bimbop-isolating')) {
    return false;
  }
  await navigator.serviceWorker.register('service-worker.js');
  await navigator.serviceWorker.ready;
  sessionStorage.setItem('bimbop-isolating', '1');
  location.reload();
  return null;
}

async function main() {
  const ready = await isolated().catch(() => false);
  if (ready === null) return;
  if (!ready) {
    say('Bimbop cannot run here: this browser does not isolate the page, which the game ' +
        'needs. Try another browser or open the page over HTTPS.');
    return;
  }
  if ('serviceWorker' in navigator) {
    navigator.serviceWorker.register('service-worker.js').catch((error) => {
      console.warn('bimbop: no offline copy:', error);
    });
  }
  // One tab at a time: a second one would share the data directory's files.
  if (!navigator.locks) {
    start();
    return;
  }
  navigator.locks.request('bimbop-game', { ifAvailable: true }, (lock) => {
    if (!lock) {
      say('Bimbop is already open in another tab or window. Close it there to play here.');
      return null;
    }
    start();
    return new Promise(() => {});
  });
}

main();
