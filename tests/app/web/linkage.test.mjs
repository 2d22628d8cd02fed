// A linkage of the user's own on the page: from the address the program shows it with its
// dialogue skipped, or types N into the dialogue; a bad value is refused as the native program
// refuses it (its one line, status 2, no picture); the menu of named examples opens each in the
// mode; the address follows the crank speed through [ and ], so that a copied link, a reload
// and a start again open the same linkage at the same speed.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { after, before, test } from 'node:test';

import { consoleText, startDevices, waitForConsole, waitForExit, waitUntil } from './browser.mjs';

const EXAMPLES = JSON.parse(readFileSync(new URL('../../../app/web/examples.json', import.meta.url), 'utf8')).examples;
const DESKTOP = { viewport: { width: 1400, height: 800 } };
const CREDIT = 'Mecanism patrulater articulat - analiza cinematica';
const SPEED_ROW = 4;  // the panel's row of [ and ]
const WINDOW_W1 = Math.PI / 2;  // the crank speed without w1
const SPEED_STEP = 1.25;

let session;
before(async () => {
  session = await startDevices();
});
after(async () => {
  await session?.close();
});

// A page at the address, with what the program writes on stderr and stdout (the browser's
// console) collected.
async function open(path, options = {}) {
  const page = await session.open(DESKTOP, null, options);
  page.logged = [];
  page.on('console', (m) => page.logged.push(m.text()));
  await page.goto(session.url + path);
  return page;
}

const waitForPicture = (page) => waitUntil(page, 'the picture',
    () => document.body.dataset.mode === 'graphics' && patrulaterTest.presents() > 2);
const rows = (page) => page.evaluate(() => patrulaterTest.rows());
const address = (page) => page.evaluate(() => Object.fromEntries(new URLSearchParams(location.search)));
const speedRow = (w1) => `Apasati [/] pentru a modifica viteza (w1=${w1} rad/sec) `;

// Waits until the panel's row shows the text.
function waitForRow(page, row, text) {
  return waitUntil(page, `row ${row} ${JSON.stringify(text)}`,
      ([r, t]) => patrulaterTest.rows()[r] === t, [row, text]);
}

// The rows of the lengths at the panel's end, as %.4g prints these lengths.
function lengthRows([l1, l2, l3, d]) {
  return ['', `dist(P1,P2)=${d}`, `dist(P1,A)=${l1}`, `dist(P2,B)=${l3}`, `dist(A,B)=${l2}`];
}

// The console as rows: the one line of a message falls into rows of 80 columns.
function consoleRows(text) {
  const out = [];
  for (let i = 0; i < text.length; i += 80) out.push(text.slice(i, i + 80).trimEnd());
  return out;
}

test('the address gives a linkage of the user\'s own, or N typed into the dialogue', async () => {
  const cases = [
    { query: '?lengths=0.04,0.12,0.09,0.1&coupler=0.06,0.03&branch=crossed&w1=2', linkage: true,
      console: (c) => c.trimEnd() === CREDIT, speed: speedRow(2), next: { w1: '2.5' },
      lengths: [0.04, 0.12, 0.09, 0.1], coupler: true },
    { query: '?lengths=0.5,1.5,1.1,0.6', linkage: true, console: (c) => c.trimEnd() === CREDIT,
      speed: speedRow(1.571), next: { w1: String(WINDOW_W1 * SPEED_STEP) }, lengths: [0.5, 1.5, 1.1, 0.6],
      coupler: false },
    { query: '?N=5', linkage: false, console: (c) => c.includes(': 5\n detectat N = 5\n'),
      speed: 'Apasati [/] pentru a modifica N-ul (N=5.0) ', next: { N: '6' } },
  ];
  for (const c of cases) {
    const page = await open(c.query);
    await waitForPicture(page);
    const shown = await consoleText(page);
    assert.ok(c.console(shown), `${c.query}: the console, got ${JSON.stringify(shown)}`);
    await waitForRow(page, SPEED_ROW, c.speed);
    assert.equal(await page.evaluate(() => document.body.dataset.program === 'linkage'), c.linkage, c.query);
    if (c.linkage) {
      const r = await rows(page);
      assert.deepEqual(r.slice(-5), lengthRows(c.lengths), `${c.query}: the lengths at the panel's end`);
      assert.equal(r.some((t) => t.startsWith('viteza(C): ')), c.coupler, `${c.query}: the row of C`);
      assert.equal(await page.getAttribute('#keys [data-key="]"]', 'title'), 'Crank faster: w1 x 1.25');
    } else {
      assert.equal(await page.getAttribute('#keys [data-key="]"]', 'title'), 'N up by 1');
    }

    // ] goes into the address, and nothing of the other mode does.
    await page.keyboard.press(']');
    const [key, value] = Object.entries(c.next)[0];
    await waitUntil(page, `the address's ${key}=${value}`,
        ([k, v]) => new URLSearchParams(location.search).get(k) === v, [key, value]);
    const now = await address(page);
    assert.equal('N' in now, !c.linkage, `${c.query}: N in the address, got ${JSON.stringify(now)}`);
    assert.equal('lengths' in now, c.linkage, c.query);
    await page.keyboard.press('Escape');
    await waitForExit(page, 0);
    assert.deepEqual(page.logged, [], `${c.query}: nothing on the browser's console`);
    await page.context().close();
  }
  assert.deepEqual(session.errors, []);
});

test('a bad value in the address is refused as on the command line', async () => {
  const cases = [
    ['?lengths=1,2,3', "bad value '1,2,3' for --lengths: expected four lengths L1,L2,L3,D in metres, each from 1e-6 to 1e6"],
    ['?lengths=1,1,1,5', "bad value '1,1,1,5' for --lengths: the linkage closes at no crank angle: the longest link " +
        '(5 m) is longer than the other three together (3 m)'],
    ['?lengths=1,3,3,3.5&w1=4', "bad value '4' for --w1: expected a number of rad/s other than 0, at most 3.92699 " +
        '(pi/8 per 0.1 s, the largest step of a frame) in size'],
    ['?lengths=1,3,3,3.5&branch=both', "bad value 'both' for --branch: expected open or crossed"],
    ['?w1=2', '--w1 needs --lengths'],
    ['?coupler=1%2C1', '--coupler needs --lengths'],
    ['?lengths=1,3,3,3.5&N=5', '--lengths cannot be used with --N: each gives the linkage'],
    [`?N=${'7'.repeat(100)}`, "bad value for --N: longer than the 99 characters the dialogue's line holds"],
  ];
  for (const [query, message] of cases) {
    const page = await open(query);
    await waitForExit(page, 2);
    const line = `patrulater: ${message}`;
    assert.deepEqual(page.logged, [line], `${query}: the one line on the browser's console`);
    const shown = (await consoleText(page)).split('\n').map((r) => r.trimEnd()).filter((r) => r !== '');
    assert.deepEqual(shown, consoleRows(line), `${query}: the line on the page's console`);
    assert.equal(await page.evaluate(() => [document.body.dataset.mode, patrulaterTest.presents()].join()), 'console,0',
        `${query}: no picture`);
    assert.match(await page.textContent('#status'), /exit status 2/);

    // Started again, the program starts from its dialogue; the address then says its N alone.
    if (query === '?lengths=1,3,3,3.5&w1=4') {
      await page.click('#again');
      await waitForConsole(page, 'Dati un nou N');
      await page.keyboard.press('Enter');
      await waitForPicture(page);
      await waitUntil(page, 'the address of N = 2', () => location.search === '?N=2');
    }
    await page.context().close();
  }
  assert.deepEqual(session.errors, []);
});

test('the menu of named examples opens each in the mode', async () => {
  const page = await open('');
  await waitForConsole(page, 'Dati un nou N');
  const hrefs = await page.evaluate(() => [...document.querySelectorAll('#examples a')].map((a) => a.getAttribute('href')));
  assert.deepEqual(hrefs, EXAMPLES.map((e) => `?lengths=${e.lengths.join(',')}&coupler=${e.coupler.join(',')}` +
      `&branch=${e.branch}`), 'the links read as they are typed');

  await page.getByText('Examples', { exact: true }).click();
  await page.getByRole('link', { name: "Hoekens's straight-line linkage" }).click();
  await waitForPicture(page);
  assert.equal(await page.evaluate(() => location.search), hrefs[EXAMPLES.findIndex((e) => e.id === 'hoekens')]);
  assert.equal((await consoleText(page)).trimEnd(), CREDIT, 'the dialogue skipped');
  assert.deepEqual((await rows(page)).slice(-5), lengthRows([1, 2.5, 2.5, 2]));

  // Every example opens and runs in the mode, its lengths on the panel and its point C.
  for (const [i, e] of EXAMPLES.entries()) {
    await page.goto(session.url + hrefs[i]);
    await waitForPicture(page);
    await waitForRow(page, SPEED_ROW, speedRow(1.571));
    const r = await rows(page);
    assert.deepEqual(r.slice(-5), lengthRows(e.lengths), e.id);
    assert.ok(r.some((t) => t.startsWith('viteza(C): ')), `${e.id}: the row of C`);
    assert.equal(await page.evaluate(() => document.body.dataset.exitStatus), undefined, e.id);
  }
  assert.deepEqual(page.logged, []);
  await page.context().close();
  assert.deepEqual(session.errors, []);
});

test('the address follows the crank speed: a copied link, a start again and a reload', async () => {
  const hoekens = '?lengths=1,2.5,2.5,2&coupler=5,0';
  const page = await open(hoekens);
  await page.context().grantPermissions(['clipboard-read', 'clipboard-write'], { origin: session.url });
  await waitForPicture(page);
  await page.keyboard.press(']');
  const faster = WINDOW_W1 * SPEED_STEP;
  await waitUntil(page, 'the speed in the address', (w) => new URLSearchParams(location.search).get('w1') === w,
      String(faster));
  assert.equal(await page.evaluate(() => location.search), `${hoekens}&w1=${faster}`, 'the lengths as given');
  await waitForRow(page, SPEED_ROW, speedRow(1.963));

  await page.getByRole('button', { name: 'Copy link' }).click();
  await waitUntil(page, 'the note of the copy', () => document.getElementById('note').textContent !== '');
  const link = await page.evaluate(() => navigator.clipboard.readText());
  assert.equal(link, page.url());
  const before = await rows(page);
  await page.context().close();

  // The copied link: the same linkage at the same speed, to the last bit ([ takes it back to
  // the speed without w1, as on the first page).
  assert.ok(link.startsWith(session.url), link);
  const copy = await open(link.slice(session.url.length));
  await waitForPicture(copy);
  await waitForRow(copy, SPEED_ROW, speedRow(1.963));
  assert.deepEqual((await rows(copy)).slice(-5), before.slice(-5));
  await copy.keyboard.press('[');
  await waitUntil(copy, 'the speed back', (w) => new URLSearchParams(location.search).get('w1') === w,
      String(faster / SPEED_STEP));
  assert.equal(faster / SPEED_STEP, WINDOW_W1);

  // A start again opens the address's linkage at the address's speed, its dialogue skipped.
  for (let i = 0; i < 2; ++i) await copy.keyboard.press(']');
  const twice = String(WINDOW_W1 * SPEED_STEP * SPEED_STEP);
  await waitUntil(copy, 'two ]', (w) => new URLSearchParams(location.search).get('w1') === w, twice);
  await copy.keyboard.press('Escape');
  await waitForExit(copy, 0);
  await copy.click('#again');
  await waitForPicture(copy);
  assert.equal((await consoleText(copy)).trimEnd(), CREDIT);
  await waitForRow(copy, SPEED_ROW, speedRow(2.454));
  assert.deepEqual((await rows(copy)).slice(-5), lengthRows([1, 2.5, 2.5, 2]));

  // Faster than the address can say (a frame's step of the first 0.1 s above pi/8), the address
  // holds the largest speed it takes, so that a reload still opens the linkage.
  for (let i = 0; i < 4; ++i) await copy.keyboard.press(']');
  await waitForRow(copy, SPEED_ROW, speedRow(5.992));
  await waitUntil(copy, 'the largest speed in the address',
      () => Math.abs(Number(new URLSearchParams(location.search).get('w1')) - 3.92699) < 1e-5);
  const top = Number((await address(copy)).w1);
  assert.ok(top * 0.1 <= Math.PI / 8, `w1=${top} within pi/8 per 0.1 s`);
  await copy.reload();
  await waitForPicture(copy);
  await waitForRow(copy, SPEED_ROW, speedRow(3.927));
  assert.equal(await copy.evaluate(() => document.body.dataset.exitStatus), undefined);
  assert.deepEqual(copy.logged, []);
  await copy.context().close();
  assert.deepEqual(session.errors, []);
});
