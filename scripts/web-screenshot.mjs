// Screenshot of the web page in headless Chromium: N typed into the dialogue, the program left
// running for a while, the page written as PNG. See scripts/web-screenshot.
import { startBrowser, waitUntil } from '../tests/app/web/browser.mjs';

const [out, n = '5', seconds = '8'] = process.argv.slice(2);
const session = await startBrowser();
try {
  const page = await session.open('', { width: 1400, height: 800 });
  await waitUntil(page, 'the dialogue', () => document.getElementById('console').textContent.includes('Dati'));
  await page.keyboard.type(n);
  await page.keyboard.press('Enter');
  await waitUntil(page, 'the picture', () => document.body.dataset.mode === 'graphics');
  await page.waitForTimeout(Number(seconds) * 1000);
  await page.screenshot({ path: out });
  await page.keyboard.press('Escape');
} finally {
  await session.close();
}
