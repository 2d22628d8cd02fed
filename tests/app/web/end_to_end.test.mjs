// The web page end to end in headless Chromium: the start-up dialogue in the page's console,
// the picture on the canvas, the keys acting as in the native program, the end with its status,
// the refusal of N, a start again from the program's start state, keys typed while the picture
// opens, and the graphics error.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { PALETTE, SCREEN_H, SCREEN_W, consoleText, startBrowser, waitForConsole, waitForExit,
  waitUntil } from './browser.mjs';

const CREDIT = 'Mecanism patrulater articulat - analiza cinematica';
const LIGHTRED = 12;

let session;
before(async () => {
  session = await startBrowser();
});
after(async () => {
  await session?.close();
});

const state = (page) => page.evaluate(() => ({
  zoom: patrulaterTest.zoom(),
  btext: patrulaterTest.btext(),
  frameDelay: patrulaterTest.frameDelay(),
  presents: patrulaterTest.presents(),
  waiting: patrulaterTest.waitingForKey(),
}));

// Waits until the program has presented more pages than it had.
async function waitForNewFrames(page, count = 2) {
  const from = await page.evaluate(() => patrulaterTest.presents());
  await waitUntil(page, `${count} more presented pages`,
      (n) => patrulaterTest.presents() >= n, from + count);
}

// The canvas against the page on view, read in one go (the program does not run meanwhile):
// every pixel the palette colour of its index; and a few pixels of the frame.
async function checkCanvas(page) {
  const mismatch = await page.evaluate(([palette, w, h]) => {
    const indices = patrulaterTest.visiblePage();
    const rgba = document.getElementById('screen').getContext('2d').getImageData(0, 0, w, h).data;
    for (let i = 0; i < w * h; ++i) {
      const c = palette[indices[i]];
      if (rgba[4 * i] !== c[0] || rgba[4 * i + 1] !== c[1] || rgba[4 * i + 2] !== c[2] || rgba[4 * i + 3] !== 255) {
        return `pixel (${i % w},${Math.floor(i / w)}): canvas ${Array.from(rgba.slice(4 * i, 4 * i + 4))}, index ${indices[i]}`;
      }
    }
    return '';
  }, [PALETTE, SCREEN_W, SCREEN_H]);
  assert.equal(mismatch, '', 'the canvas shows the visible page in the palette');
  const pixel = (x, y) => page.evaluate(([x, y]) =>
    Array.from(document.getElementById('screen').getContext('2d').getImageData(x, y, 1, 1).data.slice(0, 3)), [x, y]);
  assert.deepEqual(await pixel(330, 175), PALETTE[15], 'P1 is white at (330, 175)');
  for (const [x, y] of [[0, 0], [639, 0], [0, 349], [639, 349], [320, 0], [0, 200]]) {
    assert.deepEqual(await pixel(x, y), PALETTE[8], `the dark grey border at (${x}, ${y})`);
  }
}

// Whether the page on view has light red pixels in the panel rows 1 and 2 (y 9 to 26).
function panelHeadShown(page) {
  return page.evaluate(([w, colour]) => {
    const indices = patrulaterTest.visiblePage();
    for (let i = 9 * w; i < 27 * w; ++i) if (indices[i] === colour) return true;
    return false;
  }, [SCREEN_W, LIGHTRED]);
}

// Types N into the dialogue and waits for the picture.
async function startWith(page, keys) {
  await waitForConsole(page, 'Dati un nou N');
  for (const key of keys) await page.keyboard.press(key);
  await waitUntil(page, 'the picture', () => document.body.dataset.mode === 'graphics' && patrulaterTest.presents() > 2);
}

test('dialogue, picture, keys, end, refusal and start again', async () => {
  const page = await session.open();

  // The dialogue, with the keyboard on the page from the start: nothing was clicked.
  await waitForConsole(page, 'Dati un nou N, sau ENTER pentru al pastra pe cel prestabilit');
  const lines = (await consoleText(page)).split('\n');
  assert.deepEqual(lines.slice(0, 5).map((l) => l.trimEnd()), [CREDIT, 'N=2',
    'Observatie: pentru N>11 problema nu are solutie (delta<0) !!!',
    'Dati un nou N, sau ENTER pentru al pastra pe cel prestabilit', ':']);
  assert.ok(await page.evaluate(() => document.hasFocus() && document.activeElement.id === 'box'),
      'the page has the keyboard at load');

  // The line editor: "3", Backspace, "2.5", Enter.
  await page.keyboard.press('3');
  await waitForConsole(page, ': 3');
  await page.keyboard.press('Backspace');
  await waitUntil(page, 'the 3 erased', () => !document.getElementById('console').textContent.includes(': 3'));
  await page.keyboard.type('2.5');
  await waitForConsole(page, ': 2.5');
  await page.keyboard.press('Enter');
  await waitForConsole(page, ' detectat N = 2.5');
  await waitUntil(page, 'the picture', () => document.body.dataset.mode === 'graphics' && patrulaterTest.presents() > 2);
  await checkCanvas(page);

  // The keys, as the native program has them.
  const start = await state(page);
  assert.equal(start.btext, 1);
  assert.equal(start.frameDelay, 20);
  assert.ok(await panelHeadShown(page), 'the full panel shows its head rows');
  await page.keyboard.press('+');
  await waitUntil(page, 'zoom + 10', (z) => patrulaterTest.zoom() === z, start.zoom + 10);
  await page.keyboard.press('t');
  await waitUntil(page, 'the panel off', () => patrulaterTest.btext() === 0);
  await waitForNewFrames(page);
  assert.equal(await panelHeadShown(page), false, 'with the panel off its head rows are gone');
  await page.keyboard.press('PageUp');
  await waitUntil(page, 'a frame delay of 10 ms', () => patrulaterTest.frameDelay() === 10);
  await page.keyboard.press('p');
  await waitUntil(page, 'the pause', () => patrulaterTest.waitingForKey());
  const paused = await state(page);
  await page.keyboard.press('m');
  await waitUntil(page, 'the end of the pause', (n) => !patrulaterTest.waitingForKey() && patrulaterTest.presents() > n,
      paused.presents);
  await checkCanvas(page);

  // Only the program's keys lose the browser's default.
  const prevented = await page.evaluate(() => Object.fromEntries([
    ['m', {}], ['f', {}], ['PageDown', {}], ['F5', {}], ['F11', {}], ['Tab', {}], ['r', { ctrlKey: true }],
    ['w', { ctrlKey: true }],
  ].map(([key, mods]) => {
    const event = new KeyboardEvent('keydown', { key, cancelable: true, bubbles: true, ...mods });
    window.dispatchEvent(event);
    return [key + (mods.ctrlKey ? '+ctrl' : ''), event.defaultPrevented];
  })));
  assert.deepEqual(prevented, { m: true, f: true, PageDown: true, F5: false, F11: false, Tab: false, 'r+ctrl': false,
    'w+ctrl': false });

  // ESC ends with status 0; the page says so and offers to start again.
  await page.keyboard.press('Escape');
  await waitForExit(page, 0);
  assert.match(await page.textContent('#status'), /ended.*0/);
  assert.ok(await page.isVisible('#again'));

  // Start again, then a text that is no number: the refusal and status 2.
  await page.click('#again');
  await waitUntil(page, 'a fresh start', () => document.body.dataset.exitStatus === undefined);
  await waitForConsole(page, 'Dati un nou N');
  const fresh = await consoleText(page);
  assert.ok(fresh.startsWith(CREDIT + '\nN=2\n'), `a fresh console with N=2, got ${JSON.stringify(fresh)}`);
  assert.ok(!fresh.includes('2.5'), 'nothing of the first run is left on the console');
  await page.keyboard.type('abc');
  await page.keyboard.press('Enter');
  await waitForConsole(page, 'Eroare: N<=0 !!!\nO tasta ...');
  assert.ok((await consoleText(page)).includes(' detectat N = 0\n'));
  assert.equal(await page.evaluate(() => document.body.dataset.exitStatus), undefined, 'the refusal waits for a key');
  await page.keyboard.press('x');
  await waitForExit(page, 2);

  // Start again once more (keyboard only): the program's start state, whatever the first run
  // changed (N, zoom, panel, frame delay).
  await page.keyboard.press('Enter');  // the button has the focus
  await startWith(page, ['Enter']);
  await waitForNewFrames(page);
  const again = await state(page);
  assert.equal(again.zoom, 87, 'zoom of N = 2');
  assert.equal(again.btext, 1);
  assert.equal(again.frameDelay, 20);
  assert.ok(await panelHeadShown(page));
  await checkCanvas(page);
  await page.keyboard.press('Escape');
  await waitForExit(page, 0);
  assert.deepEqual(session.errors, []);
});

test('a dialogue line wider than the console shows its last part on its row, as the terminal does', async () => {
  const page = await session.open();
  await waitForConsole(page, 'Dati un nou N');
  // The console's row of the line editor, and where its cursor is.
  const editorRow = () => page.evaluate(() => {
    const pre = document.getElementById('console');
    const before = pre.firstChild.textContent;
    const rows = pre.textContent.split('\n');
    const row = before.split('\n').length - 1;
    return { rows, row, column: before.length - before.lastIndexOf('\n') };
  });
  const lines = (await consoleText(page)).split('\n');
  const prompt = lines.findIndex((l) => l.trimEnd() === ':');
  assert.equal(prompt, 4, `the prompt on the fifth row, got ${JSON.stringify(lines)}`);

  // 95 bytes: with the prompt's ": " the row takes 97 cells, more than the 80 of the console.
  // Its last ten are the only ten fives in a row: once they show, every key has been read.
  const typed = '2.' + '0123456789'.repeat(9).slice(0, 83) + '5'.repeat(10);
  await page.keyboard.type(typed);
  const full = ': ' + typed;
  await waitForConsole(page, '5'.repeat(10));
  let shown = await editorRow();
  assert.equal(shown.rows[prompt].trimEnd(), full.slice(-79), 'the row shows its last 79 cells');
  assert.deepEqual(shown.rows.slice(prompt + 1).filter((r) => r.trim() !== ''), [], 'nothing below the row');
  assert.deepEqual(shown.rows.slice(0, prompt), lines.slice(0, prompt), 'the rows above stay');
  assert.deepEqual([shown.row, shown.column], [prompt, 80], 'the cursor in the last column of the row');

  // Erased back within the console's width, the row shows from its start again.
  for (let i = 0; i < 20; ++i) await page.keyboard.press('Backspace');
  const shorter = full.slice(0, -20);
  await waitUntil(page, 'the shorter row', (t) => document.getElementById('console').textContent.includes(t), shorter);
  shown = await editorRow();
  assert.equal(shown.rows[prompt].trimEnd(), shorter);
  assert.deepEqual([shown.row, shown.column], [prompt, shorter.length + 1]);

  // Enter: the echo of N on the next row, the prompt's row where it was.
  await page.keyboard.press('Enter');
  await waitForConsole(page, ' detectat N = 2.01235');
  shown = await editorRow();
  assert.equal(shown.rows[prompt + 1].trimEnd(), ' detectat N = 2.01235');
  await waitUntil(page, 'the picture', () => document.body.dataset.mode === 'graphics' && patrulaterTest.presents() > 2);
  await page.keyboard.press('Escape');
  await waitForExit(page, 0);
  assert.deepEqual(session.errors, []);
});

test('keys typed in the pause after Enter act once the picture is open, as natively', async () => {
  const page = await session.open();
  await waitForConsole(page, 'Dati un nou N');
  await page.keyboard.press('Enter');
  await waitForConsole(page, ' detectat N = 2');
  for (const key of ['+', 't', 'PageUp']) await page.keyboard.press(key);
  // The echo stays 1.5 s: the keys came before the picture.
  assert.equal(await page.evaluate(() => document.body.dataset.mode), 'console', 'the keys came during the pause');
  await waitUntil(page, 'the picture', () => document.body.dataset.mode === 'graphics');
  await waitUntil(page, 'the three keys applied', () => patrulaterTest.zoom() === 97 && patrulaterTest.btext() === 0 &&
      patrulaterTest.frameDelay() === 10);
  await page.keyboard.press('Escape');
  await waitForExit(page, 0);
  assert.deepEqual(session.errors, []);
});

test('a page without its canvas: the graphics error, its key wait and status 1', async () => {
  const page = await session.open();
  await waitForConsole(page, 'Dati un nou N');
  await page.evaluate(() => document.getElementById('screen').remove());
  await page.keyboard.press('Enter');
  await waitForConsole(page, 'Graphics error: cannot open the graphics window: the page has no canvas\n' +
      'Press any key to halt:');
  assert.equal(await page.evaluate(() => document.body.dataset.exitStatus), undefined, 'the message waits for a key');
  await page.keyboard.press('q');
  await waitForExit(page, 1);
  assert.deepEqual(session.errors, []);
});
