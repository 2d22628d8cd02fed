// The page's address follows what is on screen: N from the address is typed into the dialogue,
// the dialogue's N and [ ] write it back, a reload or the copied link opens the same N (and the
// language), and the replay mode keeps its own N. The named examples: the menu shows with a
// program that reads lengths, and each example is the linkage its name says (Grashof's rule;
// the straight-line linkages trace their straight lines on the branch given). The linkages
// themselves on the page: linkage.test.mjs.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { after, before, test } from 'node:test';

import { consoleText, startDevices, waitForConsole, waitForExit, waitUntil } from './browser.mjs';

const EXAMPLES = JSON.parse(readFileSync(new URL('../../../app/web/examples.json', import.meta.url), 'utf8')).examples;
const DESKTOP = { viewport: { width: 1400, height: 800 } };

let session;
before(async () => {
  session = await startDevices();
});
after(async () => {
  await session?.close();
});

const waitForPicture = (page) => waitUntil(page, 'the picture',
    () => document.body.dataset.mode === 'graphics' && patrulaterTest.presents() > 2);
const addressN = (page) => page.evaluate(() => new URLSearchParams(location.search).get('N'));

test('N in the address, a reload and a copied link', async () => {
  const page = await session.open(DESKTOP, '?N=3.5');
  await page.context().grantPermissions(['clipboard-read', 'clipboard-write'], { origin: session.url });
  await waitForPicture(page);
  const shown = await consoleText(page);
  assert.ok(shown.includes(': 3.5\n detectat N = 3.5\n'), `N typed into the dialogue: ${JSON.stringify(shown)}`);
  assert.equal(await page.evaluate(() => patrulaterTest.n()), 3.5);

  await page.keyboard.press(']');
  await waitUntil(page, 'the address after ]', () => new URLSearchParams(location.search).get('N') === '4.5');
  await page.getByRole('button', { name: 'Romana' }).click();
  assert.equal(await page.evaluate(() => new URLSearchParams(location.search).get('lang')), 'ro');

  await page.reload();
  await waitForPicture(page);
  assert.equal(await page.evaluate(() => patrulaterTest.n()), 4.5, 'a reload keeps N');
  assert.equal(await page.textContent('#status'), 'Programul ruleaza.', 'and the language');

  await page.getByRole('button', { name: 'Copiaza legatura' }).click();
  await waitUntil(page, 'the note of the copy', () => document.getElementById('note').textContent !== '');
  const link = await page.evaluate(() => navigator.clipboard.readText());
  assert.equal(link, page.url());
  assert.ok((await page.textContent('#note')).includes(link), 'the page says what it copied');
  await page.keyboard.press('Escape');
  await page.context().close();

  const copy = await session.open(DESKTOP, null);
  await copy.goto(link);
  await waitForPicture(copy);
  assert.equal(await copy.evaluate(() => patrulaterTest.n()), 4.5, 'the copied link opens the same N');
  assert.equal(await copy.evaluate(() => document.documentElement.lang), 'ro');
  await copy.keyboard.press('Escape');
  await waitForExit(copy, 0);

  // The dialogue's own N goes into the address too.
  const typed = await session.open(DESKTOP);
  await waitForConsole(typed, 'Dati un nou N');
  await typed.keyboard.type('6');
  await typed.keyboard.press('Enter');
  await waitForPicture(typed);
  await waitUntil(typed, 'the address of the typed N', () => new URLSearchParams(location.search).get('N') === '6');
  await typed.context().close();
  assert.deepEqual(session.errors, []);
});

test('the replay mode keeps its N and its address', async () => {
  const query = '?replay&N=2.5&frames=20&keys=5%3A%2B';
  const page = await session.open(DESKTOP, query);
  await waitUntil(page, 'the end of the replay', () => document.body.dataset.exitStatus !== undefined);
  assert.equal(await page.evaluate(() => document.body.dataset.exitStatus), '0');
  assert.equal(await page.evaluate(() => location.search), query);
  assert.equal(await page.evaluate(() => document.getElementById('examples').hidden), true);
  await page.context().close();
});

// The type of a linkage of crank l1, coupler l2, rocker l3 and frame d by Grashof's rule.
function grashofType([l1, l2, l3, d]) {
  const all = [l1, l2, l3, d];
  const s = Math.min(...all);
  const l = Math.max(...all);
  const sum = l1 + l2 + l3 + d;
  const excess = (s + l) - (sum - s - l);
  if (Math.abs(excess) <= 1e-12 * sum) return l1 === l3 && l2 === d ? 'parallelogram' : 'change point';
  if (excess > 0) return 'triple rocker';
  if (s === d) return 'double-crank';
  if (s === l1) return 'crank-rocker';
  if (s === l2) return 'double-rocker';
  return 'rocker-crank';
}

// The coupler point at a crank angle, by intersecting the circles about A and P2 on the branch
// (open: B left of the line from A to P2); null where the linkage does not close.
function couplerPoint({ lengths: [l1, l2, l3, d], coupler: [p, q], branch }, angle) {
  const ax = l1 * Math.cos(angle);
  const ay = l1 * Math.sin(angle);
  const r = Math.hypot(d - ax, -ay);
  if (r > l2 + l3 || r < Math.abs(l2 - l3)) return null;
  const along = (l2 * l2 - l3 * l3 + r * r) / (2 * r);
  const side = Math.sqrt(Math.max(0, l2 * l2 - along * along)) * (branch === 'open' ? 1 : -1);
  const [ux, uy] = [(d - ax) / r, -ay / r];
  const [bx, by] = [ax + along * ux - side * uy, ay + along * uy + side * ux];
  const [cx, cy] = [(bx - ax) / l2, (by - ay) / l2];
  return [ax + p * cx - q * cy, ay + p * cy + q * cx];
}

test('the named examples are the linkages they are named for', async () => {
  const expected = {
    'crank-rocker': 'crank-rocker', 'double-crank': 'double-crank', 'double-rocker': 'double-rocker',
    parallelogram: 'parallelogram', 'change-point': 'change point', 'triple-rocker': 'triple rocker',
    chebyshev: 'double-rocker', hoekens: 'crank-rocker',
  };
  assert.deepEqual(EXAMPLES.map((e) => e.id), Object.keys(expected));
  for (const e of EXAMPLES) assert.equal(grashofType(e.lengths), expected[e.id], e.id);

  // Chebyshev's: the middle of the coupler, with the side links crossed, keeps to y = 2 while
  // the crank rocks through 45 to 95 degrees; Hoekens's: the point 5 along the coupler keeps to
  // y = 4 for 200 degrees of the crank, from 80 to 280.
  for (const [id, from, to, y, run] of [['chebyshev', 45, 95, 2, 1.4], ['hoekens', 80, 280, 4, 4]]) {
    const e = EXAMPLES.find((x) => x.id === id);
    const points = [];
    for (let deg = from; deg <= to; deg += 1) points.push(couplerPoint(e, deg * Math.PI / 180));
    assert.ok(points.every((c) => c !== null), `${id} closes from ${from} to ${to} degrees`);
    const off = Math.max(...points.map(([, cy]) => Math.abs(cy - y)));
    const xs = points.map(([cx]) => cx);
    assert.ok(off < 0.012, `${id}: the coupler point within 0.012 of y = ${y}, got ${off}`);
    assert.ok(Math.max(...xs) - Math.min(...xs) > run, `${id}: along a run of more than ${run}`);
  }

  // The menu is the table, and it shows once the program reads lengths.
  const page = await session.open(DESKTOP);
  await waitForConsole(page, 'Dati un nou N');
  const links = await page.evaluate(() => [...document.querySelectorAll('#examples a')].map((a) => ({
    id: a.dataset.example, name: a.textContent, query: Object.fromEntries(new URL(a.href).searchParams) })));
  assert.deepEqual(links, EXAMPLES.map((e) => ({ id: e.id, name: e.en,
    query: { lengths: e.lengths.join(','), coupler: e.coupler.join(','), branch: e.branch } })));
  assert.equal(await page.evaluate(() => Module._web_takes_lengths()), 1);
  assert.ok(await page.isVisible('#examples'), 'the menu shows when the program reads lengths');
  await page.context().close();
  assert.deepEqual(session.errors, []);
});
