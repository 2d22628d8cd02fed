// The page by touch alone, in Chromium's emulation of a phone (portrait and landscape) and of a
// tablet: N typed in the page's field and its Enter, then every button of the key bar tapped,
// the program's state following each; whatever the device, the controls are whole in the window
// and the console's first line is whole.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { consoleText, startDevices, waitForConsole, waitForExit, waitUntil } from './browser.mjs';

let session;
before(async () => {
  session = await startDevices();
});
after(async () => {
  await session?.close();
});

const state = (page) => page.evaluate(() => ({
  n: patrulaterTest.n(),
  zoom: patrulaterTest.zoom(),
  btext: patrulaterTest.btext(),
  frameDelay: patrulaterTest.frameDelay(),
  waiting: patrulaterTest.waitingForKey(),
}));

const key = (page, name) => page.getByRole('button', { name, exact: true });

// Every visible control lies inside the window and, unless the controls are over the picture,
// off it; the console's 80 columns fill its box, in rows as tall as its text.
async function checkLayout(page, where) {
  const found = await page.evaluate(() => {
    const width = document.documentElement.clientWidth;
    const panel = document.getElementById('panel').getBoundingClientRect();
    const screen = document.getElementById('frame').getBoundingClientRect();
    const over = document.body.dataset.place === 'over';
    const faults = [];
    for (const e of document.querySelectorAll('#dock button, #dock input, #dock summary')) {
      const r = e.getBoundingClientRect();
      if (r.width === 0 || getComputedStyle(e).visibility === 'hidden') continue;
      const name = e.textContent || e.id;
      if (r.left < -0.5 || r.right > width + 0.5 || r.left < panel.left - 0.5 || r.right > panel.right + 0.5) {
        faults.push(`${name} is cut off: ${JSON.stringify(r)}`);
      }
      if (e.scrollWidth > e.clientWidth + 1) faults.push(`${name}'s text is wider than it`);
      const onScreen = r.left < screen.right - 0.5 && r.right > screen.left + 0.5 &&
          r.top < screen.bottom - 0.5 && r.bottom > screen.top + 0.5;
      if (onScreen && !over) faults.push(`${name} covers the picture`);
    }
    // The first console line: its characters as wide as the console's cells.
    const pre = document.getElementById('console');
    const range = document.createRange();
    const text = pre.firstChild;
    const columns = text && text.nodeType === Node.TEXT_NODE ? Math.min(text.length, text.data.indexOf('\n')) : 0;
    const box = pre.getBoundingClientRect();
    const cell = { w: box.width / 80, h: box.height / 25 };
    if (columns > 10) {
      range.setStart(text, 0);
      range.setEnd(text, columns);
      const charWidth = range.getBoundingClientRect().width / columns;
      if (Math.abs(charWidth - cell.w) > 0.05 * cell.w) {
        faults.push(`console characters ${charWidth.toFixed(2)} px wide in cells of ${cell.w.toFixed(2)}`);
      }
      // A monospace font's characters are about 0.6 of its size wide.
      if (charWidth / 0.6 > cell.h * 1.02) faults.push(`console text ${(charWidth / 0.6).toFixed(2)} px in rows of ${cell.h.toFixed(2)}`);
    }
    return faults;
  });
  assert.deepEqual(found, [], `${where}: the layout`);
}

// N through the field and its Enter, as a phone's keyboard gives it.
async function typeN(page, n) {
  await waitForConsole(page, 'Dati un nou N');
  const field = page.getByRole('textbox', { name: 'N' });
  assert.ok(await field.isVisible(), 'the field is there during the dialogue');
  assert.equal(await key(page, 'ESC').isVisible(), false, 'the key bar waits for the picture');
  await field.tap();
  await field.fill(n);
  await key(page, 'Enter').tap();
  await waitForConsole(page, `: ${n}\n`);
  assert.ok((await consoleText(page)).includes(` detectat N = ${n}`), 'the field\'s line went to the dialogue');
  await waitUntil(page, 'the picture', () => document.body.dataset.mode === 'graphics' && patrulaterTest.presents() > 2);
  assert.equal(await field.isVisible(), false, 'the field is gone with the dialogue');
}

// Taps a key button and waits until the program's state satisfies check.
async function tapUntil(page, name, what, check, arg) {
  await key(page, name).tap();
  await waitUntil(page, `${what} after ${name}`, check, arg);
}

test('a whole session by taps on a phone held upright', async () => {
  const page = await session.open('Pixel 5');
  assert.ok(await page.evaluate(() => navigator.maxTouchPoints > 0), 'the emulation has a touch screen');
  await waitForConsole(page, 'Dati un nou N');
  await checkLayout(page, 'portrait, the dialogue');
  assert.ok(await page.getByText('Turn the phone sideways').isVisible(), 'the page asks to turn the phone');

  await typeN(page, '3');
  await checkLayout(page, 'portrait, the picture');
  const start = await state(page);
  assert.deepEqual([start.n, start.btext, start.frameDelay], [3, 1, 20]);

  await tapUntil(page, '+', 'zoom + 10', (z) => patrulaterTest.zoom() === z + 10, start.zoom);
  await tapUntil(page, '-', 'zoom back', (z) => patrulaterTest.zoom() === z, start.zoom);
  await tapUntil(page, '+', 'zoom + 10 again', (z) => patrulaterTest.zoom() === z + 10, start.zoom);
  await tapUntil(page, 'R', 'the restart\'s zoom', (z) => patrulaterTest.zoom() === z, start.zoom);
  await tapUntil(page, 'T', 'the panel off', () => patrulaterTest.btext() === 0);
  await tapUntil(page, 'T', 'the panel on', () => patrulaterTest.btext() === 1);
  await tapUntil(page, 'PgUp', 'a shorter pause', () => patrulaterTest.frameDelay() === 10);
  await tapUntil(page, 'PgDn', 'the pause back', () => patrulaterTest.frameDelay() === 20);
  await tapUntil(page, ']', 'N up', () => patrulaterTest.n() === 4);
  await tapUntil(page, '[', 'N down', () => patrulaterTest.n() === 3);
  await tapUntil(page, 'P', 'the pause', () => patrulaterTest.waitingForKey());
  // The key that ends a pause does nothing else.
  await tapUntil(page, 'T', 'the end of the pause', () => !patrulaterTest.waitingForKey());
  assert.equal((await state(page)).btext, 1);
  await key(page, 'ESC').tap();
  await waitForExit(page, 0);

  await page.getByRole('button', { name: 'Start again' }).tap();
  await typeN(page, '2');
  assert.equal((await state(page)).zoom, 87, 'a fresh start at N = 2');
  await key(page, 'ESC').tap();
  await waitForExit(page, 0);
  assert.deepEqual(session.errors, []);
  await page.context().close();
});

// Landscape phone and both ways of a tablet: the dialogue by the field, a key, the layout.
for (const device of ['Pixel 5 landscape', 'Galaxy Tab S4', 'Galaxy Tab S4 landscape']) {
  test(`the field and the keys on ${device}`, async () => {
    const page = await session.open(device);
    await waitForConsole(page, 'Dati un nou N');
    await checkLayout(page, `${device}, the dialogue`);
    await typeN(page, '2.5');
    await checkLayout(page, `${device}, the picture`);
    assert.equal(await page.getByText('Turn the phone sideways').isVisible(), false, 'the picture is large enough');
    const before = await state(page);
    await tapUntil(page, '+', 'zoom + 10', (z) => patrulaterTest.zoom() === z + 10, before.zoom);
    await key(page, 'ESC').tap();
    await waitForExit(page, 0);
    assert.deepEqual(session.errors, []);
    await page.context().close();
  });
}
