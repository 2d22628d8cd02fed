// The picture follows the window: at every size the canvas is whole inside the window, at the
// largest whole scale that fits, and on screen each of its pixels is a sharp square of one
// palette colour (compared with the page on view, the program paused); a window smaller than
// the picture gets the largest picture of the same shape.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { PALETTE, SCREEN_H, SCREEN_W, startBrowser, waitForConsole, waitUntil } from './browser.mjs';

let session;
before(async () => {
  session = await startBrowser();
});
after(async () => {
  await session?.close();
});

// The screenshot of the canvas against the visible page scaled by a whole factor: returns the
// first pixel that differs, or ''.
async function compareScreenshot(page, scale) {
  const box = await page.locator('#screen').boundingBox();
  const shot = await page.screenshot({ clip: box });
  return page.evaluate(async ([png, scale, palette, w, h]) => {
    const bytes = Uint8Array.from(atob(png), (c) => c.charCodeAt(0));
    const image = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    if (image.width !== w * scale || image.height !== h * scale) return `screenshot ${image.width}x${image.height}`;
    const shown = context.getImageData(0, 0, image.width, image.height).data;
    const indices = patrulaterTest.visiblePage();
    for (let y = 0; y < image.height; ++y) {
      for (let x = 0; x < image.width; ++x) {
        const c = palette[indices[Math.floor(y / scale) * w + Math.floor(x / scale)]];
        const at = 4 * (y * image.width + x);
        if (shown[at] !== c[0] || shown[at + 1] !== c[1] || shown[at + 2] !== c[2]) {
          return `screen pixel (${x},${y}) is ${Array.from(shown.slice(at, at + 3))}, expected ${c}`;
        }
      }
    }
    return '';
  }, [shot.toString('base64'), scale, PALETTE, SCREEN_W, SCREEN_H]);
}

test('the picture keeps whole and crisp as the window changes size', async () => {
  const page = await session.open('', { width: 1400, height: 800 });
  await waitForConsole(page, 'Dati un nou N');
  await page.keyboard.press('Enter');
  await waitUntil(page, 'the picture', () => document.body.dataset.mode === 'graphics' && patrulaterTest.presents() > 2);
  await page.keyboard.press('p');
  await waitUntil(page, 'the pause', () => patrulaterTest.waitingForKey());

  // Window size, and the scale expected there (0: smaller than the picture).
  for (const [width, height, scale] of [[1400, 800, 2], [700, 420, 1], [2000, 1150, 3], [1300, 760, 2],
    [500, 300, 0], [1400, 800, 2]]) {
    await page.setViewportSize({ width, height });
    await waitUntil(page, `the layout of ${width}x${height}`,
        (s) => document.body.dataset.scale === s, scale ? String(scale) : 'fit');
    const box = await page.locator('#screen').boundingBox();
    const where = `${width}x${height}`;
    assert.ok(box.x >= 0 && box.y >= 0 && box.x + box.width <= width && box.y + box.height <= height,
        `${where}: the canvas is whole in the window: ${JSON.stringify(box)}`);
    assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('screen')).imageRendering),
        'pixelated', `${where}: the canvas is scaled without smoothing`);
    if (scale) {
      assert.deepEqual([box.width, box.height], [SCREEN_W * scale, SCREEN_H * scale], `${where}: scale ${scale}`);
      assert.equal(await compareScreenshot(page, scale), '', `${where}: every screen pixel a sharp square`);
    } else {
      assert.ok(Math.abs(box.width / box.height - SCREEN_W / SCREEN_H) < 0.01, `${where}: the picture's shape`);
      assert.ok(box.width >= width - 1 || box.height >= height - 40, `${where}: as large as fits`);
    }
  }
  await page.keyboard.press('m');
  await page.keyboard.press('Escape');
  await waitUntil(page, 'the end', () => document.body.dataset.exitStatus === '0');
  assert.deepEqual(session.errors, []);
});
