// The page around the program: the screen's integer scale, the keyboard, the program's end and
// its start again, the replay mode and the test hook. Loaded before patrulater.js, which the
// build makes from the program and the web backend (platform/backend_web.*).
'use strict';

const SCREEN_W = 640;
const SCREEN_H = 350;
const CONSOLE_COLUMNS = 80;
const CONSOLE_ROWS = 25;

const box = document.getElementById('box');
const frame = document.getElementById('frame');
const consoleText = document.getElementById('console');
const statusText = document.getElementById('status');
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

// The screen at the largest whole number of device pixels per screen pixel that fits the
// window, so that every screen pixel is a sharp square; a window smaller than the screen gets
// the largest picture of the same shape. The console has the same box: 80x25 cells of 8x14.
function layout() {
  const ratio = window.devicePixelRatio || 1;
  const width = box.clientWidth * ratio;
  const height = box.clientHeight * ratio;
  const scale = Math.floor(Math.min(width / SCREEN_W, height / SCREEN_H));
  let w;
  let h;
  if (scale >= 1) {
    w = SCREEN_W * scale;
    h = SCREEN_H * scale;
  } else if (width * SCREEN_H <= height * SCREEN_W) {
    w = Math.max(1, Math.floor(width));
    h = Math.max(1, Math.floor(width * SCREEN_H / SCREEN_W));
  } else {
    h = Math.max(1, Math.floor(height));
    w = Math.max(1, Math.floor(height * SCREEN_W / SCREEN_H));
  }
  frame.style.width = w / ratio + 'px';
  frame.style.height = h / ratio + 'px';
  const cellWidth = w / ratio / CONSOLE_COLUMNS;
  consoleText.style.fontSize = cellWidth / characterWidthOfFont + 'px';
  consoleText.style.lineHeight = h / ratio / CONSOLE_ROWS + 'px';
  document.body.dataset.scale = scale >= 1 ? String(scale) : 'fit';
}

const characterWidthOfFont = characterWidth();
window.addEventListener('resize', layout);
layout();

// Keys go to the program while it runs; the backend says which keys are its own, and only
// those lose the browser's default (PageUp's scrolling, Backspace, the space bar).
window.addEventListener('keydown', (event) => {
  if (event.isComposing || !Module.calledRun || Module.replaying) return;
  const modifiers = (event.ctrlKey ? 1 : 0) | (event.altKey ? 2 : 0) | (event.metaKey ? 4 : 0) |
      (event.getModifierState && event.getModifierState('AltGraph') ? 8 : 0);
  // Straight into the program, which is asleep in one of its waits (see web_key_buffer).
  const buffer = Module._web_key_buffer();
  Module.stringToUTF8(event.key, buffer, 64);
  if (Module._web_key_down(modifiers)) event.preventDefault();
});

function focusScreen() {
  box.focus({ preventScroll: true });
}

const params = new URLSearchParams(location.search);

var Module = {
  arguments: params.has('replay')
      ? ['--replay', params.get('N') || '2', params.get('frames') || '300', params.get('keys') || '',
         params.get('dump') || '-1']
      : [],
  replaying: params.has('replay'),
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
  onRuntimeInitialized: () => {
    statusText.textContent = Module.replaying ? 'Reluare...' : 'Programul ruleaza.';
    focusScreen();
  },
  onAbort: (what) => {
    statusText.textContent = 'Programul s-a oprit: ' + what;
  },

  // The program ended with this status (the backend waits until startAgain is called).
  programEnded: (status, startAgain) => {
    document.body.dataset.exitStatus = String(status);
    statusText.textContent = 'Programul s-a incheiat (starea de iesire ' + status + ').';
    againButton.hidden = false;
    againButton.onclick = () => {
      againButton.hidden = true;
      againButton.onclick = null;
      delete document.body.dataset.exitStatus;
      statusText.textContent = 'Programul ruleaza.';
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
    statusText.textContent = error ? 'Reluare oprita: ' + error : 'Reluare incheiata.';
    document.body.dataset.replayError = error;
    document.body.dataset.exitStatus = String(status);
  },
};

// For the page's tests: the program's state and the page on view.
function pageBytes(pointer) {
  return Array.from(Module.HEAPU8.subarray(pointer, pointer + SCREEN_W * SCREEN_H));
}
window.patrulaterTest = {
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
