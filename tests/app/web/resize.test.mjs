// The picture follows the window: at every size the canvas takes the whole window's largest
// whole scale (the status line, the keys and the legend go beside, below or over it and take
// no room from it), it is whole inside the window, and on screen each of its pixels is a sharp
// square of one palette colour (compared with the page on view, the program paused, the
// controls out of the way); a window smaller than the picture gets the largest picture of the
// same shape.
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
  const hide = await page.addStyleTag({ content: '#panel { visibility: hidden !important; }' });
  const shot = await page.screenshot({ clip: box });
  await hide.evaluate((style) => style.remove());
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

  // Window size, and the scale expected there (0: smaller than the picture): a laptop's
  // 1280x720 and 1366x768 viewports and a full screen of 1920x1080 among them.
  for (const [width, height, scale] of [[1400, 800, 2], [700, 420, 1], [2000, 1150, 3], [1300, 760, 2],
    [500, 300, 0], [1280, 720, 2], [1366, 768, 2], [1920, 1080, 3], [640, 350, 1], [1400, 800, 2]]) {
    await page.setViewportSize({ width, height });
    await waitUntil(page, `the layout of ${width}x${height}`,
        ([s, v]) => document.body.dataset.scale === s && document.body.dataset.viewport === v,
        [scale ? String(scale) : 'fit', `${width}x${height}`]);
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
      assert.ok(box.width >= width - 1 || box.height >= height - 1, `${where}: as large as fits`);
    }
    // The controls are beside or below the picture, or over its lower edge only.
    const dock = await page.locator('#dock').boundingBox();
    const place = await page.evaluate(() => document.body.dataset.place);
    assert.ok(dock.x >= 0 && dock.y >= 0 && dock.x + dock.width <= width + 0.5 && dock.y + dock.height <= height + 0.5,
        `${where}: the controls are whole in the window: ${JSON.stringify(dock)}`);
    if (place === 'over') {
      assert.ok(dock.y >= box.y + box.height * 0.8, `${where}: the controls over the picture's lower edge only`);
    } else {
      assert.ok(dock.y >= box.y + box.height - 0.5 || dock.x >= box.x + box.width - 0.5,
          `${where}: the controls (${place}) beside or below the picture: ${JSON.stringify(dock)}`);
    }
  }
  // The full-screen button takes the page to full screen and back; there the window is the
  // screen, and the picture takes the screen's scale.
  await page.getByRole('button', { name: 'Full screen' }).click();
  await waitUntil(page, 'full screen', () => document.fullscreenElement !== null);
  await page.setViewportSize({ width: 1920, height: 1080 });
  await waitUntil(page, 'the screen\'s scale', () => document.body.dataset.scale === '3');
  await page.getByRole('button', { name: 'Leave full screen' }).click();
  await waitUntil(page, 'the window again', () => document.fullscreenElement === null);
  assert.equal(await page.evaluate(() => patrulaterTest.waitingForKey()), true, 'the buttons gave the program no key');

  await page.keyboard.press('m');
  await page.keyboard.press('Escape');
  await waitUntil(page, 'the end', () => document.body.dataset.exitStatus === '0');
  assert.deepEqual(session.errors, []);
});
