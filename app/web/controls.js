// The controls around the picture: the bar of the program's keys, the field that types N on a
// touch screen, the legend and its language, full screen, the link that follows what is on
// screen, the menu of named examples, and where all of them go so that the picture keeps the
// whole window: below it or beside it where it leaves room, over it where it does not.
// Loaded after page.js; the page's layout calls placeControls.
'use strict';

const panel = document.getElementById('panel');
const dock = document.getElementById('dock');
const legend = document.getElementById('legend');
const legendButton = document.getElementById('legend-button');
const foldButton = document.getElementById('fold');
const entryForm = document.getElementById('entry-form');
const entry = document.getElementById('entry');
const note = document.getElementById('note');
const examples = document.getElementById('examples');
const fullScreenButton = document.getElementById('full-screen');

// Room the controls need beside the picture, in CSS pixels; less, and they go over it.
const SIDE_MIN = 200;
// A picture narrower than this in a tall window is too small to read: turn the phone.
const READABLE_WIDTH = 480;
// In a window narrower than this the keys take two rows of five.
const NARROW = 560;

const touch = matchMedia('(pointer: coarse)').matches || navigator.maxTouchPoints > 0;
if (touch) document.body.dataset.touch = '';

// The legend stays as the visitor left it; until then it is open where it covers nothing.
let legendChoice = null;

// Clicks on the controls leave the keyboard with the program.
panel.addEventListener('mousedown', (event) => {
  if (event.target instanceof Element && event.target.closest('button, summary')) event.preventDefault();
});

// The key bar: each button gives what the keyboard's key of its data-key gives.
for (const button of document.querySelectorAll('#keys button')) {
  button.addEventListener('click', () => sendKey(button.dataset.key));
}

// The field types its line into the dialogue as the keyboard would, then Enter; the console
// shows what the program made of it.
entryForm.addEventListener('submit', (event) => {
  event.preventDefault();
  for (const c of entry.value) sendKey(c);
  sendKey('Enter');
  entry.value = '';
});
// A tap on the console brings the field, on any screen.
box.addEventListener('click', (event) => {
  if (document.body.dataset.mode === 'graphics' || event.pointerType === 'mouse' || !event.pointerType) return;
  document.body.dataset.touch = '';
  layout();
  entry.focus();
});

function setLegendOpen(open) {
  legend.hidden = !open;
  legendButton.setAttribute('aria-expanded', String(open));
}
legendButton.addEventListener('click', () => {
  legendChoice = legend.hidden;
  setLegendOpen(legendChoice);
  layout();
});
// Closed from the keyboard, the focus goes to the legend's button; by a click or a tap, the
// keyboard stays with the program.
document.getElementById('legend-close').addEventListener('click', (event) => {
  legendChoice = false;
  setLegendOpen(false);
  layout();
  (event.detail === 0 ? legendButton : box).focus({ preventScroll: true });
});

// Over the picture the controls fold away to one button; they start folded where they would
// cover much of it, until the visitor chooses.
let foldChoice = null;
const FOLDED_COVER = 0.25;  // of the picture's height

function setFolded(folded) {
  if (folded) {
    document.body.dataset.folded = '';
  } else {
    delete document.body.dataset.folded;
  }
  foldButton.setAttribute('aria-expanded', String(!folded));
  foldButton.dataset.word = folded ? 'unfold' : 'fold';
  foldButton.textContent = say(foldButton.dataset.word);
}
foldButton.addEventListener('click', () => {
  foldChoice = document.body.dataset.folded === undefined;
  setFolded(foldChoice);
  layout();
});

// The address: what is on screen, so that a reload or a copied link opens it again; the commas
// between the lengths stay commas, to read.
function setAddress() {
  if (Module.replaying) return;
  const query = pageParams.toString().replace(/%2C/g, ',');
  history.replaceState(history.state, '', location.pathname + (query ? '?' + query : '') + location.hash);
}

document.getElementById('language').addEventListener('click', () => {
  language = language === 'en' ? 'ro' : 'en';
  if (language === 'ro') {
    pageParams.set('lang', 'ro');
  } else {
    pageParams.delete('lang');
  }
  setAddress();
  showControlWords();
  layout();
});

// The words of the controls in the language in use; the examples' links keep the language.
function showControlWords() {
  showWords();
  document.getElementById('language').lang = language === 'en' ? 'ro' : 'en';
  fullScreenButton.textContent = say(document.fullscreenElement ? 'leaveFullScreen' : 'fullScreen');
  for (const link of examples.querySelectorAll('a')) {
    const url = new URL(link.href);
    if (language === 'ro') {
      url.searchParams.set('lang', 'ro');
    } else {
      url.searchParams.delete('lang');
    }
    link.href = url.search.replace(/%2C/g, ',');
    link.textContent = link.dataset[language];
  }
}

// What is on screen goes into the address: for the N family, N from the dialogue's value on,
// with [ and ], and no linkage of the user's own; in the mode of that linkage, its lengths as
// the address gave them and the crank speed as [ and ] change it. Checked a few times a second,
// which costs nothing next to a frame.
const ADDRESS_CHECK_MS = 250;
const LINKAGE_KEYS = ['lengths', 'coupler', 'branch', 'w1'];
setInterval(() => {
  if (Module.replaying || !Module.calledRun || document.body.dataset.mode !== 'graphics') return;
  let changed = false;
  const put = (key, value) => {
    if (pageParams.get(key) === value) return;
    pageParams.set(key, value);
    changed = true;
  };
  if (document.body.dataset.program === 'linkage') {
    const w1 = Module._web_w1();
    if (w1 !== 0) put('w1', String(w1));
  } else {
    for (const key of LINKAGE_KEYS) {
      if (!pageParams.has(key)) continue;
      pageParams.delete(key);
      changed = true;
    }
    put('N', String(Module._web_n()));
  }
  if (changed) setAddress();
}, ADDRESS_CHECK_MS);

// The key bar's [ and ] say what they change: N, or the crank speed of the user's own linkage.
function showProgramMode() {
  const linkage = document.body.dataset.program === 'linkage';
  document.querySelector('#keys [data-key="["]').dataset.wordTitle = linkage ? 'keySlower' : 'keyDown';
  document.querySelector('#keys [data-key="]"]').dataset.wordTitle = linkage ? 'keyFaster' : 'keyUp';
  showControlWords();
}

// The link to what is on screen goes to the clipboard; where the browser refuses (a page
// served to the room's network is not a secure context), it is shown to copy by hand.
document.getElementById('copy-link').addEventListener('click', async () => {
  const link = location.href;
  let copied = false;
  try {
    await navigator.clipboard.writeText(link);
    copied = true;
  } catch {
    const field = document.createElement('textarea');
    field.value = link;
    field.setAttribute('readonly', '');
    field.style.position = 'fixed';
    field.style.opacity = '0';
    document.body.appendChild(field);
    field.select();
    copied = document.execCommand('copy');
    field.remove();
  }
  note.textContent = copied ? say('copied', link) : say('copyByHand') + ' ' + link;
  layout();
});

// Full screen by the button alone: F11 stays the browser's and every letter the program's.
if (document.fullscreenEnabled) {
  fullScreenButton.hidden = false;
  fullScreenButton.addEventListener('click', () => {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else {
      document.documentElement.requestFullscreen().catch(() => {});
    }
  });
  document.addEventListener('fullscreenchange', () => {
    fullScreenButton.textContent = say(document.fullscreenElement ? 'leaveFullScreen' : 'fullScreen');
  });
}

// The open menu of examples lies over the page next to its button, above it or below it where
// there is more room, and inside the window.
function placeExamples() {
  if (!examples.open) return;
  const list = examples.querySelector('ul');
  const at = examples.querySelector('summary').getBoundingClientRect();
  const width = document.documentElement.clientWidth;
  const height = document.documentElement.clientHeight;
  const margin = 8;
  list.style.maxWidth = width - 2 * margin + 'px';
  list.style.left = Math.max(margin, Math.min(at.right, width - margin) - list.offsetWidth) + 'px';
  const above = at.top > height - at.bottom;
  list.style.top = above ? '' : at.bottom + 4 + 'px';
  list.style.bottom = above ? height - at.top + 4 + 'px' : '';
  list.style.maxHeight = (above ? at.top : height - at.bottom) - 4 - margin + 'px';
}
examples.addEventListener('toggle', placeExamples);

// The menu of named examples opens linkages given by their lengths, which the program shows
// only once it says that it reads them from the address.
function programStarted() {
  const takesLengths = typeof Module._web_takes_lengths === 'function' && Module._web_takes_lengths() === 1;
  examples.hidden = Module.replaying || !takesLengths;
  layout();
}

// Where the controls go, for a window of width x height and a picture of w x h: below the
// picture where they fit under it, beside it where there is room, else over its lower edge.
// The legend follows them below or beside; over the picture it opens only when asked.
function placeControls(width, height, w, h) {
  const ratio = window.devicePixelRatio || 1;
  const snap = (v) => Math.round(v * ratio) / ratio;
  document.body.dataset.turn = height > width && w < READABLE_WIDTH ? 'yes' : 'no';
  if (width < NARROW) {
    document.body.dataset.narrow = '';
  } else {
    delete document.body.dataset.narrow;
  }
  panel.style.cssText = '';

  document.body.dataset.place = 'below';
  panel.style.width = width + 'px';
  let place = 'over';
  if (h + dock.offsetHeight <= height) {
    place = 'below';
  } else if (width - w >= SIDE_MIN) {
    place = 'side';
  }
  document.body.dataset.place = place;
  if (legendChoice === null) setLegendOpen(place !== 'over');

  if (place === 'below') {
    frame.style.left = snap((width - w) / 2) + 'px';
    frame.style.top = '0px';
    panel.style.left = '0px';
    panel.style.top = h + 'px';
    panel.style.height = height - h + 'px';
  } else if (place === 'side') {
    frame.style.left = '0px';
    frame.style.top = snap((height - h) / 2) + 'px';
    panel.style.left = w + 'px';
    panel.style.top = '0px';
    panel.style.width = width - w + 'px';
    panel.style.height = height + 'px';
  } else {
    frame.style.left = snap((width - w) / 2) + 'px';
    frame.style.top = snap((height - h) / 2) + 'px';
    panel.style.width = '';
    if (foldChoice === null) {
      setFolded(false);
      setFolded(dock.offsetHeight > FOLDED_COVER * h);
    }
    legend.style.height = Math.max(0, height - dock.offsetHeight) + 'px';
    placeExamples();
    return;
  }
  legend.style.height = '';
  if (foldChoice === null) setFolded(false);
  placeExamples();
}

window.addEventListener('resize', layout);
new ResizeObserver(() => requestAnimationFrame(layout)).observe(dock);
showControlWords();
layout();
loadProgram();
