// Screenshot of the web page in headless Chromium: N typed into the dialogue (by the keyboard,
// or by the page's field and its Enter on a touch screen), the program left running for a
// while, the page written as PNG, in one of the views below. See scripts/web-screenshot.
import { startDevices, waitUntil } from '../tests/app/web/browser.mjs';

// The views: a device of playwright's list or a window's size, and whether the legend is open.
const VIEWS = {
  desktop: { device: { viewport: { width: 1400, height: 800 } } },
  '1280x720': { device: { viewport: { width: 1280, height: 720 } } },
  legend: { device: { viewport: { width: 1280, height: 720 } }, legend: true },
  phone: { device: 'Pixel 5' },
  'phone-landscape': { device: 'Pixel 5 landscape' },
  tablet: { device: 'Galaxy Tab S4' },
};

const [out, n = '5', seconds = '8', viewName = 'desktop'] = process.argv.slice(2);
const view = VIEWS[viewName];
if (!view) throw new Error(`no view ${viewName}: one of ${Object.keys(VIEWS).join(', ')}`);
const session = await startDevices();
try {
  const page = await session.open(view.device);
  await waitUntil(page, 'the dialogue', () => document.getElementById('console').textContent.includes('Dati'));
  if (await page.isVisible('#entry')) {
    await page.locator('#entry').tap();
    await page.locator('#entry').fill(n);
    await page.getByRole('button', { name: 'Enter', exact: true }).tap();
  } else {
    await page.keyboard.type(n);
    await page.keyboard.press('Enter');
  }
  await waitUntil(page, 'the picture', () => document.body.dataset.mode === 'graphics');
  if (view.legend) await page.getByRole('button', { name: 'Legend', exact: true }).click();
  await page.waitForTimeout(Number(seconds) * 1000);
  await page.screenshot({ path: out });
  await page.keyboard.press('Escape');
} finally {
  await session.close();
}
