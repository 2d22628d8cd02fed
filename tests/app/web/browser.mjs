// Helpers of the web page's tests: the page served on 127.0.0.1, headless Chromium driven by
// playwright-core, and waits on the page's state (never on fixed sleeps).
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium, devices } from 'playwright-core';

import { serve } from '../../../app/web/serve.mjs';

export const SCREEN_W = 640;
export const SCREEN_H = 350;
// The palette as the canvas shows it, by palette index.
export const PALETTE = [
  [0x00, 0x00, 0x00], [0x00, 0x00, 0xAA], [0x00, 0xAA, 0x00], [0x00, 0xAA, 0xAA],
  [0xAA, 0x00, 0x00], [0xAA, 0x00, 0xAA], [0xAA, 0x55, 0x00], [0xAA, 0xAA, 0xAA],
  [0x55, 0x55, 0x55], [0x55, 0x55, 0xFF], [0x55, 0xFF, 0x55], [0x55, 0xFF, 0xFF],
  [0xFF, 0x55, 0x55], [0xFF, 0x55, 0xFF], [0xFF, 0xFF, 0x55], [0xFF, 0xFF, 0xFF],
];
export const WAIT_MS = 20000;  // the longest wait for a state; reaching it is a failure

// The chromium to drive: PATRULATER_CHROMIUM, else the first of the usual names on PATH.
export function chromiumPath() {
  if (process.env.PATRULATER_CHROMIUM) return process.env.PATRULATER_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // not this one
    }
  }
  throw new Error('no chromium on PATH (scripts/install-deps installs it; PATRULATER_CHROMIUM names another)');
}

// The folder of the built page (PATRULATER_WEB_DIR, as CTest passes it, else build-web).
export function webDir() {
  const dir = process.env.PATRULATER_WEB_DIR || 'build-web';
  if (!existsSync(join(dir, 'patrulater.wasm'))) throw new Error(`no web page in ${dir}: run make web`);
  return dir;
}

// Chromium's flags for a quiet headless run (the profile is a fresh folder of its own).
export function chromiumArgs() {
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  // Chromium's sandbox refuses to run as root.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return args;
}

// Serves the page and starts Chromium on a fresh profile; close() ends both.
export async function startBrowser() {
  const { server, url } = await serve(webDir(), 0);
  const profile = mkdtempSync(join(tmpdir(), 'patrulater-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(), args: chromiumArgs(), headless: true,
  });
  const errors = [];
  return {
    url,
    context,
    profile,
    errors,
    // A new page with the given viewport; its script errors are collected in errors.
    async open(path = '', viewport = { width: 1400, height: 800 }) {
      const page = await context.newPage();
      await page.setViewportSize(viewport);
      page.on('pageerror', (e) => errors.push(e.message));
      await page.goto(url + path);
      return page;
    },
    async close() {
      await context.close();
      server.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Serves the page and starts Chromium emulating a device of playwright's list ('Pixel 5', its
// touch screen included), or a plain window of the given viewport; open() gives a new page in a
// fresh context of that device; close() ends both.
export async function startDevices() {
  const { server, url } = await serve(webDir(), 0);
  const browser = await chromium.launch({ executablePath: chromiumPath(), args: chromiumArgs(), headless: true });
  const errors = [];
  return {
    url,
    browser,
    errors,
    // A new page of the device (a name of playwright's list, or { viewport }), at url + path.
    async open(device, path = '', options = {}) {
      const context = await browser.newContext({ ...(typeof device === 'string' ? devices[device] : device), ...options });
      const page = await context.newPage();
      page.on('pageerror', (e) => errors.push(e.message));
      if (path !== null) await page.goto(url + path);
      return page;
    },
    async close() {
      await browser.close();
      server.close();
    },
  };
}

// Waits until fn (run in the page with arg) is true; the message says what never came.
export async function waitUntil(page, what, fn, arg) {
  try {
    await page.waitForFunction(fn, arg, { timeout: WAIT_MS, polling: 'raf' });
  } catch (e) {
    throw new Error(`never came: ${what} (${e.message.split('\n')[0]})`);
  }
}

// The console's text as the page shows it.
export function consoleText(page) {
  return page.evaluate(() => document.getElementById('console').textContent);
}

// Waits until the console shows text.
export function waitForConsole(page, text) {
  return waitUntil(page, `console text ${JSON.stringify(text)}`,
      (t) => document.getElementById('console').textContent.includes(t), text);
}

// Waits until the program has ended with the given status.
export function waitForExit(page, status) {
  return waitUntil(page, `exit status ${status}`,
      (s) => document.body.dataset.exitStatus === String(s), status);
}
