// The page around the program: the screen's scale, the console's size, the keyboard, the
// program's mode, its end and its start again, the replay mode, the program's loading and the
// test hook (the program reads the page's address itself). Loaded after words.js and before
// controls.js (the buttons, the legend and where they go) and patrulater.js, which the build
// makes from the program and the web backend (platform/backend_web.*).
'use strict';

const SCREEN_W = 640;
const SCREEN_H = 350;
const CONSOLE_COLUMNS = 80;
const CONSOLE_ROWS = 25;
// The console is drawn at least this large and scaled down, so that a browser's smallest font
// size never makes its text taller than its rows.
const CONSOLE_MIN_FONT = 12;

const box = document.getElementById('box');
const frame = document.getElementById('frame');
const consoleText = document.getElementById('console');
const againButton = document.getElementById('again');

// Width of one character of the console's font, per pixel of font size.
function characterWidth() {
  const probe = document.createElement('span');
  probe.style.font = '100px ' + getComputedStyle(consoleText).fontFamily;
  probe.style.position = 'absolute';
  probe.style.visibility = 'hidden';
  probe.textContent = 'M'.repeat(CONSOLE_COLUMNS);
  document.body.appendChild(probe);
  const width = probe.getBoundingClientRect().width / CONSOLE_COLUMNS / 100;
  probe.remove();
  return width > 0 ? width : 0.6;
}
const characterWidthOfFont = characterWidth();

// The screen's size in CSS pixels in a viewport of width x height: the largest whole scale k
// with 640k <= width and 350k <= height; where the screen has more device pixels than CSS
// pixels, a larger whole number of device pixels per screen pixel if one fits, so that every
// screen pixel stays a sharp square; below 1x the largest picture of the same shape.
function screenSize(width, height) {
  const ratio = window.devicePixelRatio || 1;
  const whole = Math.floor(Math.min(width / SCREEN_W, height / SCREEN_H));
  if (whole >= 1) {
    const device = Math.floor(Math.min(width * ratio / SCREEN_W, height * ratio / SCREEN_H));
    const scale = Math.max(whole, device / ratio);
    return { w: SCREEN_W * scale, h: SCREEN_H * scale, scale: String(Math.round(scale * 1000) / 1000) };
  }
  if (width * SCREEN_H <= height * SCREEN_W) {
    const w = Math.max(1, Math.floor(width));
    return { w, h: Math.max(1, Math.floor(w * SCREEN_H / SCREEN_W)), scale: 'fit' };
  }
  const h = Math.max(1, Math.floor(height));
  return { w: Math.max(1, Math.floor(h * SCREEN_W / SCREEN_H)), h, scale: 'fit' };
}

// The console has the screen's box: 80x25 cells of 8x14.
function layoutConsole(w, h) {
  const font = w / CONSOLE_COLUMNS / characterWidthOfFont;
  const up = Math.max(1, CONSOLE_MIN_FONT / font);
  consoleText.style.width = w * up + 'px';
  consoleText.style.height = h * up + 'px';
  consoleText.style.fontSize = font * up + 'px';
  consoleText.style.lineHeight = h * up / CONSOLE_ROWS + 'px';
  consoleText.style.transform = up > 1 ? `scale(${1 / up})` : '';
}

// The screen takes the whole window; the controls go where it leaves room (controls.js).
function layout() {
  const width = document.documentElement.clientWidth;
  const height = document.documentElement.clientHeight;
  const size = screenSize(width, height);
  frame.style.width = size.w + 'px';
  frame.style.height = size.h + 'px';
  layoutConsole(size.w, size.h);
  placeControls(width, height, size.w, size.h);
  document.body.dataset.scale = size.scale;
  document.body.dataset.viewport = `${width}x${height}`;
}

// Gives the program one key as the keyboard's key of that name (KeyboardEvent.key) gives it;
// whether the key was the program's.
function sendKey(key, modifiers = 0) {
  if (!Module.calledRun || Module.replaying) return false;
  // Straight into the program, which is asleep in one of its waits (see web_key_buffer).
  const buffer = Module._web_key_buffer();
  Module.stringToUTF8(key, buffer, 64);
  return Module._web_key_down(modifiers) === 1;
}

// Keys go to the program while it runs; the backend says which keys are its own, and only
// those lose the browser's default (PageUp's scrolling, Backspace, the space bar). The page's
// own field keeps its keys, and Enter or the space bar on a control works that control.
window.addEventListener('keydown', (event) => {
  if (event.isComposing) return;
  const target = event.target;
  if (target instanceof HTMLInputElement) return;
  if ((event.key === 'Enter' || event.key === ' ') && target instanceof Element &&
      target.closest('button, a, summary')) return;
  const modifiers = (event.ctrlKey ? 1 : 0) | (event.altKey ? 2 : 0) | (event.metaKey ? 4 : 0) |
      (event.getModifierState && event.getModifierState('AltGraph') ? 8 : 0);
  if (sendKey(event.key, modifiers)) event.preventDefault();
});

function focusScreen() {
  box.focus({ preventScroll: true });
}

// The program's WebAssembly takes vector instructions (SIMD128), which browsers have had since
// 2021 (Chrome and Edge 91, Firefox 89) and Safari since 16.4: an older browser is told so in
// place of a failed compile. The probe is the smallest module that uses one.
const SIMD_PROBE = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0,
  10, 10, 1, 8, 0, 65, 0, 253, 15, 253, 98, 11]);
function browserRunsProgram() {
  try {
    return typeof WebAssembly === 'object' && WebAssembly.validate(SIMD_PROBE);
  } catch {
    return false;
  }
}

function tooOld() {
  document.body.dataset.oldBrowser = '';
  setStatus('oldBrowser');
}

var Module = {
  arguments: pageParams.has('replay')
      ? ['--replay', pageParams.get('N') || '2', pageParams.get('frames') || '300',
         pageParams.get('keys') || '', pageParams.get('dump') || '-1']
      : [],
  replaying: pageParams.has('replay'),
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
  onRuntimeInitialized: () => {
    setStatus(Module.replaying ? 'replaying' : 'running');
    focusScreen();
    programStarted();
  },
  onAbort: (what) => {
    if (browserRunsProgram()) setStatus('aborted', String(what));
    else tooOld();
  },

  // The program starts: the N family (its dialogue first) or a linkage of the user's own, as
  // the program read it from the address (controls.js follows it there).
  programMode: (linkage) => {
    if (linkage) {
      document.body.dataset.program = 'linkage';
    } else {
      delete document.body.dataset.program;
    }
    showProgramMode();
  },

  // The program ended with this status (the backend waits until startAgain is called).
  programEnded: (status, startAgain) => {
    document.body.dataset.exitStatus = String(status);
    setStatus('ended', status);
    againButton.hidden = false;
    againButton.onclick = () => {
      againButton.hidden = true;
      againButton.onclick = null;
      delete document.body.dataset.exitStatus;
      setStatus('running');
      focusScreen();
      startAgain();
    };
    againButton.focus();
  },

  // The replay mode's results.
  replayPresents: [],
  replayPresent: (index, pageHash, valuesHash) => {
    Module.replayPresents[index] = { page: pageHash, values: valuesHash };
  },
  replayDone: (status, error) => {
    if (error) {
      setStatus('replayStopped', error);
    } else {
      setStatus('replayDone');
    }
    document.body.dataset.replayError = error;
    document.body.dataset.exitStatus = String(status);
  },
};
if (Module.replaying) document.body.dataset.replay = '';

// The program: inline in the one-file page (patrulater.html), else patrulater.js beside the
// page, which a page opened from disk cannot load its WebAssembly from.
function loadProgram() {
  if (!browserRunsProgram()) {
    tooOld();
    return;
  }
  if (window.patrulaterInline) return;
  if (location.protocol === 'file:') {
    document.body.dataset.fromDisk = '';
    setStatus('fromDisk');
    return;
  }
  const script = document.createElement('script');
  script.src = 'patrulater.js';
  script.onerror = () => setStatus('noScript');
  document.body.appendChild(script);
}

// For the page's tests: the program's state and the page on view.
function pageBytes(pointer) {
  return Array.from(Module.HEAPU8.subarray(pointer, pointer + SCREEN_W * SCREEN_H));
}
window.patrulaterTest = {
  n: () => Module._web_n(),
  w1: () => Module._web_w1(),
  rows: () => Module.UTF8ToString(Module._web_test_rows()).split('\n'),
  zoom: () => Module._web_test_zoom(),
  btext: () => Module._web_test_btext(),
  frameDelay: () => Module._web_test_frame_delay(),
  presents: () => Module._web_test_presents(),
  waitingForKey: () => Module._web_test_waiting_in_graphics() === 1,
  visiblePage: () => pageBytes(Module._web_test_shown_page()),
  replayPresents: () => Module.replayPresents,
  replayPage: () => pageBytes(Module._web_test_replay_page()),
};

focusScreen();
