// Measures the web page in headless Chromium against its peers, in rounds that interleave them:
// a frame's drawing in WebAssembly (bench/index.html, the frame timing built for the browser)
// next to the same timing run natively, and the CPU use of Chromium's renderer and GPU process
// together while the page runs the program at its default pace next to a bare page that changes
// a canvas every 20 ms, measured the same way. Beside them, not a goal's peer, a bare page whose
// canvas is shown as the page shows its own and changes as much of it every 20 ms as a frame of
// the picture does: what showing the picture's changes costs without the program. Prints one
// line per round and figure, then one summary line per figure: its median, its spread and those
// of its peer and of the ratio.
// Usage: node bench/web/measure.mjs WEB_DIR NATIVE_FRAME_TIMES [SECONDS [ROUNDS]]
import { execFileSync } from 'node:child_process';
import { readFileSync, readdirSync } from 'node:fs';

import { startBrowser, waitUntil } from '../../tests/app/web/browser.mjs';

process.env.PATRULATER_WEB_DIR = process.argv[2] || 'build-web';
const native = process.argv[3];
const seconds = Number(process.argv[4] || 10);
const rounds = Number(process.argv[5] || 3);
const TICKS = 100;  // clock ticks per second of /proc/PID/stat on Linux
const FRAMES = 20000;
const TIMING_ROUNDS = 7;

// CPU seconds used so far by a process or thread, from its stat file: utime and stime.
function statSeconds(path) {
  const stat = readFileSync(path, 'utf8');
  const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  return (Number(fields[11]) + Number(fields[12])) / TICKS;
}

// CPU seconds used so far by each process of this profile's Chromium, by process id, with its
// type (renderer, gpu-process, ...; the browser itself has none) and those of its main thread
// (the rest are its helpers: in a renderer, the compositor's and V8's, which compiles the
// WebAssembly again in its top tier as functions get hot).
function processSeconds(profile) {
  const used = new Map();
  for (const pid of readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      const cmdline = readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      if (!cmdline.includes(profile)) continue;
      const type = (cmdline.match(/--type=([a-z-]+)/) || [null, 'browser'])[1];
      used.set(pid, { type, seconds: statSeconds(`/proc/${pid}/stat`),
        main: statSeconds(`/proc/${pid}/task/${pid}/stat`) });
    } catch {
      // gone meanwhile
    }
  }
  return used;
}

// Percent of one core used over `seconds` by the page's renderer (the renderer that worked
// most; the others, an empty first tab, idle) and by the GPU process (the compositor, in
// software here), once the page has settled.
async function cpuOf(session, page) {
  await page.waitForTimeout(2000);
  const before = processSeconds(session.profile);
  const t0 = Date.now();
  await page.waitForTimeout(seconds * 1000);
  const wall = (Date.now() - t0) / 1000;
  const after = processSeconds(session.profile);
  const percent = (type, part = 'seconds') => [...after].filter(([, p]) => p.type === type)
      .map(([pid, p]) => 100 * (p[part] - (before.get(pid)?.[part] ?? 0)) / wall);
  const renderers = percent('renderer');
  const renderer = Math.max(0, ...renderers);
  const rendererMain = renderers.length ? percent('renderer', 'main')[renderers.indexOf(renderer)] : 0;
  const gpu = percent('gpu-process').reduce((a, b) => a + b, 0);
  return { renderer, rendererMain, gpu, both: renderer + gpu, wall };
}

function frameNs(text) {
  const m = /frame_ns=(\d+)/.exec(text);
  if (!m) throw new Error(`no frame_ns in: ${text}`);
  return Number(m[1]);
}

function median(values) {
  const v = [...values].sort((a, b) => a - b);
  const n = v.length;
  return n % 2 ? v[(n - 1) / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}
const spread = (values, digits = 2) => `${Math.min(...values).toFixed(digits)}-${Math.max(...values).toFixed(digits)}`;

const session = await startBrowser();
const frames = { native: [], web: [], ratio: [] };
const cost = { page: [], floor: [], ratio: [], pageRenderer: [], pageGpu: [], floorRenderer: [], floorGpu: [],
  shown: [], shownRatio: [] };
// The part of the canvas a frame of the picture changes at the default N: the panel's values and
// the linkage with its construction lines, in a rectangle of 20,000-56,000 pixels, most near
// 40,000 (this one is 44,000).
const CHANGED = { x: 60, y: 100, w: 400, h: 110 };
try {
  for (let r = 1; r <= rounds; ++r) {
    // The frame: natively, then in the browser, one after the other in each round.
    const n = frameNs(execFileSync(native, [String(FRAMES), String(TIMING_ROUNDS)], { encoding: 'utf8' }));
    const bench = await session.open(`bench/index.html?frames=${FRAMES}&rounds=${TIMING_ROUNDS}`);
    await waitUntil(bench, 'the frame timing', () => /frame_ns=|error/.test(document.getElementById('out').textContent));
    const w = frameNs(await bench.textContent('#out'));
    await bench.close();
    frames.native.push(n);
    frames.web.push(w);
    frames.ratio.push(w / n);
    console.log(`round ${r} frame native ${n} ns, web ${w} ns, ratio ${(w / n).toFixed(2)}x`);

    // The page at its default pace, past the dialogue.
    const page = await session.open();
    await waitUntil(page, 'the dialogue', () => document.getElementById('console').textContent.includes('Dati'));
    await page.keyboard.press('Enter');
    await waitUntil(page, 'the picture', () => document.body.dataset.mode === 'graphics');
    await page.waitForTimeout(500);
    const shownAs = await page.evaluate(() => {
      const canvas = document.getElementById('screen');
      const box = canvas.getBoundingClientRect();
      return { width: box.width, height: box.height, rendering: getComputedStyle(canvas).imageRendering };
    });
    const presents0 = await page.evaluate(() => patrulaterTest.presents());
    const p = await cpuOf(session, page);
    const fps = (await page.evaluate(() => patrulaterTest.presents()) - presents0) / 2 / (p.wall + 2);
    await page.keyboard.press('Escape');
    await page.close();

    // The floor: a bare page that changes one row of a 640x350 canvas (desynchronized, as the
    // page's) every 20 ms. It is opaque, as the page's canvas was when this floor was set; with
    // an alpha channel its figure moves by less than the rounds' spread.
    const floor = await session.open();
    await floor.setContent(`<canvas id="c" width="640" height="350"></canvas><script>
      const context = document.getElementById('c').getContext('2d', { alpha: false, desynchronized: true });
      const row = new ImageData(640, 1);
      let n = 0;
      (function tick() {
        row.data[(4 * n++) % row.data.length] ^= 255;
        context.putImageData(row, 0, n % 350);
        setTimeout(tick, 20);
      })();
    </script>`);
    const f = await cpuOf(session, floor);
    await floor.close();

    // The bare page with the picture's changes: the page's canvas, at the page's size on screen,
    // with a rectangle of it changed in every one of its rows every 20 ms.
    const shown = await session.open();
    await shown.setContent(`<canvas id="c" width="640" height="350" style="width: ${shownAs.width}px;
      height: ${shownAs.height}px; image-rendering: ${shownAs.rendering}"></canvas><script>
      const context = document.getElementById('c').getContext('2d', { desynchronized: true });
      const rect = new ImageData(${CHANGED.w}, ${CHANGED.h});
      for (let i = 3; i < rect.data.length; i += 4) rect.data[i] = 255;
      let n = 0;
      (function tick() {
        for (let i = 4 * (n++ % ${CHANGED.w}); i < rect.data.length; i += 4 * ${CHANGED.w}) rect.data[i] ^= 255;
        context.putImageData(rect, ${CHANGED.x}, ${CHANGED.y});
        setTimeout(tick, 20);
      })();
    </script>`);
    const s = await cpuOf(session, shown);
    await shown.close();
    cost.shown.push(s.both);
    cost.shownRatio.push(p.both / s.both);
    cost.page.push(p.both);
    cost.floor.push(f.both);
    cost.ratio.push(p.both / f.both);
    cost.pageRenderer.push(p.renderer);
    cost.pageGpu.push(p.gpu);
    cost.floorRenderer.push(f.renderer);
    cost.floorGpu.push(f.gpu);
    const renderer = (x) => `renderer ${x.renderer.toFixed(2)}% (main thread ${x.rendererMain.toFixed(2)}%)`;
    console.log(`round ${r} cpu page ${p.both.toFixed(2)}% (${renderer(p)}, gpu ${p.gpu.toFixed(2)}%, ` +
        `${fps.toFixed(1)} frames/s), bare canvas ${f.both.toFixed(2)}% (${renderer(f)}, ` +
        `gpu ${f.gpu.toFixed(2)}%), ratio ${(p.both / f.both).toFixed(2)}x`);
    console.log(`round ${r} cpu bare canvas with the picture's changes ${s.both.toFixed(2)}% (${renderer(s)}, ` +
        `gpu ${s.gpu.toFixed(2)}%), page / it ${(p.both / s.both).toFixed(2)}x`);
  }
} finally {
  await session.close();
}
console.log(`summary frame web_ns=${median(frames.web)} (${spread(frames.web, 0)}) native_ns=${median(frames.native)} ` +
    `(${spread(frames.native, 0)}) ratio=${median(frames.ratio).toFixed(2)} (${spread(frames.ratio)}) rounds=${rounds}`);
console.log(`summary cpu page=${median(cost.page).toFixed(2)} (${spread(cost.page)}) floor=${median(cost.floor).toFixed(2)} ` +
    `(${spread(cost.floor)}) ratio=${median(cost.ratio).toFixed(2)} (${spread(cost.ratio)}) ` +
    `page_renderer=${median(cost.pageRenderer).toFixed(2)} page_gpu=${median(cost.pageGpu).toFixed(2)} ` +
    `floor_renderer=${median(cost.floorRenderer).toFixed(2)} floor_gpu=${median(cost.floorGpu).toFixed(2)} ` +
    `shown=${median(cost.shown).toFixed(2)} (${spread(cost.shown)}) shown_ratio=${median(cost.shownRatio).toFixed(2)} ` +
    `(${spread(cost.shownRatio)}) rounds=${rounds}`);
