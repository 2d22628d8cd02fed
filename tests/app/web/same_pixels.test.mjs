// The web page draws the same pixels as the native program: over deterministic replays (virtual
// clock, N typed, keys before given frames) every page presented in the browser equals, index
// for index, the page the native program presents, and so do the values computed down to the
// last bit. On a difference both pages are written next to the test's output with a list of
// the pixels that differ.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, test } from 'node:test';

import { SCREEN_H, SCREEN_W, startBrowser, waitUntil } from './browser.mjs';

const REFERENCE = process.env.PATRULATER_REPLAY_REFERENCE;

// Each run: N as typed, frames, keys (as the export's --keys).
const RUNS = [
  // Every command, a pause answered by the next key, and the angle record across a reset.
  { n: '2.5', frames: 500,
    keys: '20:+ 40:t 60:pgup 80:t 100:] 150:[ 170:p 175:x 200:r 220:- 240:- 260:pgdn 300:pgup 320:pgup' },
  // Beyond N = 11 the linkage never closes; long frame pauses give big steps and the overspeed
  // guard, its message and its wait.
  { n: '14', frames: 400, keys: Array.from({ length: 40 }, (_, i) => `${i + 2}:pgdn`).join(' ') },
  // Zoomed in far, so that most of the picture is clipped.
  { n: '3x', frames: 200, keys: Array.from({ length: 30 }, (_, i) => `${i + 2}:+`).join(' ') },
];

let session;
before(async () => {
  assert.ok(REFERENCE, 'PATRULATER_REPLAY_REFERENCE names the native replay (CTest sets it)');
  session = await startBrowser();
});
after(async () => {
  await session?.close();
});

function nativeReplay(run, dump = []) {
  const out = execFileSync(REFERENCE, [run.n, String(run.frames), run.keys, ...dump],
      { encoding: 'utf8', maxBuffer: 64 << 20 });
  return JSON.parse(out);
}

async function webReplay(run, dump = -1) {
  const query = new URLSearchParams({ replay: '', N: run.n, frames: String(run.frames), keys: run.keys,
    dump: String(dump) });
  const page = await session.open('?' + query.toString());
  await waitUntil(page, 'the end of the replay', () => document.body.dataset.exitStatus !== undefined);
  const result = await page.evaluate(() => ({
    status: Number(document.body.dataset.exitStatus),
    error: document.body.dataset.replayError,
    presents: patrulaterTest.replayPresents(),
  }));
  result.page = dump >= 0 ? await page.evaluate(() => patrulaterTest.replayPage()) : null;
  await page.close();
  return result;
}

// Writes both pages of a differing present and returns a summary of the differing pixels.
async function explain(run, index) {
  const dir = mkdtempSync(join(tmpdir(), 'patrulater-same-pixels-'));
  const nativeFile = join(dir, `native-${index}.bin`);
  nativeReplay(run, [String(index), nativeFile]);
  const native = readFileSync(nativeFile);
  const web = Buffer.from((await webReplay(run, index)).page);
  writeFileSync(join(dir, `web-${index}.bin`), web);
  const diffs = [];
  for (let i = 0; i < SCREEN_W * SCREEN_H; ++i) {
    if (native[i] !== web[i]) diffs.push(`(${i % SCREEN_W},${Math.floor(i / SCREEN_W)}) native ${native[i]} web ${web[i]}`);
  }
  return `${diffs.length} pixels differ, first: ${diffs.slice(0, 8).join('; ')}; pages in ${dir}`;
}

for (const run of RUNS) {
  test(`replay N=${run.n}, ${run.frames} frames: every present equal to the native program's`, async () => {
    const native = nativeReplay(run);
    const web = await webReplay(run);
    assert.equal(web.error, '', 'the page ran the replay');
    assert.equal(web.status, native.status, 'exit status');
    assert.equal(web.presents.length, native.presents.length, 'number of presented pages');
    for (let i = 0; i < native.presents.length; ++i) {
      if (web.presents[i].page !== native.presents[i].page) {
        assert.fail(`present ${i}: the page differs: ${await explain(run, i)}`);
      }
      assert.equal(web.presents[i].values, native.presents[i].values,
          `present ${i}: the values computed for the frame differ in some bit`);
    }
    assert.deepEqual(session.errors, []);
  });
}

// The stored reference of the page's replay (tests/reference/sums.txt, the line web-replay-pages):
// the browser's pages over the reference's key script hash to the sum recorded from the native
// program, so a change that moves both sides together is caught too.
test('the replay of the reference script: its pages as stored', async () => {
  const reference = join(dirname(fileURLToPath(import.meta.url)), '../../reference');
  const sums = readFileSync(join(reference, 'sums.txt'), 'utf8');
  const line = sums.split('\n').find((l) => l.startsWith('web-replay-pages N=2 '));
  assert.ok(line, 'sums.txt holds the web replay\'s sum');
  const keys = readFileSync(join(reference, 'keys'), 'utf8').trim();
  const web = await webReplay({ n: '2', frames: 3000, keys });
  assert.equal(web.error, '', 'the page ran the replay');
  const listed = web.presents.map((p) => `"page":"${p.page}"\n`).join('');
  assert.equal(createHash('sha256').update(listed).digest('hex'), line.split(' ')[2],
      'the pages of the reference replay moved');
});
