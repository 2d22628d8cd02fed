// Measures the web page in headless Chromium: a frame's drawing in WebAssembly (bench/index.html,
// the frame timing built for the browser), and the CPU use of Chromium's renderer processes
// while the page runs the program at its default pace. Prints one line per figure.
// Usage: node bench/web/measure.mjs WEB_DIR [SECONDS]
import { readFileSync, readdirSync } from 'node:fs';

import { startBrowser, waitUntil } from '../../tests/app/web/browser.mjs';

const seconds = Number(process.argv[3] || 10);
process.env.PATRULATER_WEB_DIR = process.argv[2] || 'build-web';
const TICKS = 100;  // clock ticks per second of /proc/PID/stat on Linux

// CPU seconds used so far by each process of this profile's Chromium, by process id, with its
// type (renderer, gpu-process, ...; the browser itself has none).
function processSeconds(profile) {
  const used = new Map();
  for (const pid of readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      const cmdline = readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      if (!cmdline.includes(profile)) continue;
      const type = (cmdline.match(/--type=([a-z-]+)/) || [null, 'browser'])[1];
      const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      used.set(pid, { type, seconds: (Number(fields[11]) + Number(fields[12])) / TICKS });  // utime, stime
    } catch {
      // gone meanwhile
    }
  }
  return used;
}

const session = await startBrowser();
try {
  const bench = await session.open('bench/index.html?frames=20000&rounds=7');
  await waitUntil(bench, 'the frame timing', () => /frame_ns=|error/.test(document.getElementById('out').textContent));
  console.log('web ' + (await bench.textContent('#out')).trim().split('\n').pop());
  await bench.close();

  const page = await session.open();
  await waitUntil(page, 'the dialogue', () => document.getElementById('console').textContent.includes('Dati'));
  await page.keyboard.press('Enter');
  await waitUntil(page, 'the picture', () => document.body.dataset.mode === 'graphics');
  // The dialogue's pause and the first second are left out.
  await page.waitForTimeout(2500);
  const before = processSeconds(session.profile);
  const presents0 = await page.evaluate(() => patrulaterTest.presents());
  const t0 = Date.now();
  await page.waitForTimeout(seconds * 1000);
  const wall = (Date.now() - t0) / 1000;
  const after = processSeconds(session.profile);
  const frames = (await page.evaluate(() => patrulaterTest.presents()) - presents0) / 2;
  // The page's renderer is the renderer that worked most; the others (an empty first tab) idle.
  const percent = (type) => [...after].filter(([, p]) => p.type === type)
      .map(([pid, p]) => 100 * (p.seconds - (before.get(pid)?.seconds ?? 0)) / wall);
  const renderers = percent('renderer');
  console.log(`renderer_cpu=${Math.max(...renderers).toFixed(2)}% of one core over ${wall.toFixed(1)} s ` +
      `(all renderers ${renderers.reduce((a, b) => a + b, 0).toFixed(2)}%, gpu process ` +
      `${percent('gpu-process').reduce((a, b) => a + b, 0).toFixed(2)}%), ` +
      `${(frames / wall).toFixed(1)} frames/s at the default pace`);
  await page.keyboard.press('Escape');
  await page.close();

  // The floor under the page's figure: a bare page that changes one row of a 640x350 canvas
  // (desynchronized, as the page's) every 20 ms, and one that only wakes every 20 ms.
  for (const put of [true, false]) {
    const floor = await session.open();
    await floor.setContent(`<canvas id="c" width="640" height="350"></canvas><script>
      const context = document.getElementById('c').getContext('2d', { alpha: false, desynchronized: true });
      const row = new ImageData(640, 1);
      let n = 0;
      (function tick() {
        if (${put}) { row.data[(4 * n++) % row.data.length] ^= 255; context.putImageData(row, 0, n % 350); }
        setTimeout(tick, 20);
      })();
    </script>`);
    await floor.waitForTimeout(2000);
    const b = processSeconds(session.profile);
    const t = Date.now();
    await floor.waitForTimeout(seconds * 1000);
    const w = (Date.now() - t) / 1000;
    const a = processSeconds(session.profile);
    const most = Math.max(...[...a].filter(([, p]) => p.type === 'renderer')
        .map(([pid, p]) => 100 * (p.seconds - (b.get(pid)?.seconds ?? 0)) / w));
    console.log(`floor_${put ? 'canvas' : 'timer'}=${most.toFixed(2)}% of one core: a bare page that ` +
        (put ? 'changes a canvas every 20 ms' : 'wakes every 20 ms'));
    await floor.close();
  }
} finally {
  await session.close();
}
