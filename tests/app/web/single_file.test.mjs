// The page from a USB stick: patrulater.html, copied alone into an empty folder and opened as a
// file, runs the program to its dialogue and its picture, refers to no other file and carries
// libm's copyright notice; index.html opened as a file says what to do instead of waiting.
// Also the server that `make serve-web` runs, on the machine's network when asked.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { copyFileSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, test } from 'node:test';

import { startDevices, waitForConsole, waitForExit, waitUntil, webDir } from './browser.mjs';

const NOTICE = new URL('../../../model/libm/COPYRIGHT', import.meta.url);
const SERVER = new URL('../../../app/web/serve.mjs', import.meta.url);
const DESKTOP = { viewport: { width: 1400, height: 800 } };

let session;
let folder;
before(async () => {
  session = await startDevices();
  folder = mkdtempSync(join(tmpdir(), 'patrulater-stick-'));
});
after(async () => {
  await session?.close();
  rmSync(folder, { recursive: true, force: true });
});

test('patrulater.html runs from disk on its own', async () => {
  const html = readFileSync(join(webDir(), 'patrulater.html'), 'utf8');
  assert.ok(html.includes(readFileSync(NOTICE, 'utf8')), 'the page carries libm\'s notice whole');
  assert.deepEqual(html.match(/\b(src|href)="(?!data:|\?)[^"]*"/g), null, 'the page names no other file');

  copyFileSync(join(webDir(), 'patrulater.html'), join(folder, 'patrulater.html'));
  const page = await session.open(DESKTOP, null);
  await page.goto(pathToFileURL(join(folder, 'patrulater.html')).href);
  await waitForConsole(page, 'Dati un nou N');
  await page.keyboard.press('5');
  await page.keyboard.press('Enter');
  await waitUntil(page, 'the picture', () => document.body.dataset.mode === 'graphics' && patrulaterTest.presents() > 2);
  assert.equal(await page.evaluate(() => patrulaterTest.n()), 5);
  await page.keyboard.press('Escape');
  await waitForExit(page, 0);
  await page.context().close();
  assert.deepEqual(session.errors, []);
});

test('index.html from disk says to open patrulater.html', async () => {
  const page = await session.open(DESKTOP, null);
  await page.goto(pathToFileURL(join(webDir(), 'index.html')).href);
  await waitUntil(page, 'the message', () => document.body.dataset.fromDisk !== undefined);
  const status = await page.textContent('#status');
  assert.match(status, /Open patrulater\.html instead/);
  assert.match(status, /make serve-web/);
  await page.context().close();
});

// A browser without WebAssembly SIMD: WebAssembly.validate refuses the vector probe, and a
// module with vector code does not compile.
function withoutSimd() {
  WebAssembly.validate = () => false;
  const refuse = () => Promise.reject(new WebAssembly.CompileError('invalid SIMD opcode'));
  WebAssembly.instantiate = refuse;
  WebAssembly.instantiateStreaming = refuse;
  WebAssembly.compile = refuse;
}

test('a browser without WebAssembly SIMD is told it is too old, served or from disk', async () => {
  copyFileSync(join(webDir(), 'patrulater.html'), join(folder, 'patrulater.html'));
  for (const where of ['served', 'disk']) {
    const page = await session.open(DESKTOP, null);
    await page.addInitScript(withoutSimd);
    const asked = [];
    page.on('request', (r) => asked.push(r.url()));
    if (where === 'served') await page.goto(session.url);
    else await page.goto(pathToFileURL(join(folder, 'patrulater.html')).href);
    await waitUntil(page, 'the message', () => document.body.dataset.oldBrowser !== undefined);
    assert.match(await page.textContent('#status'), /too old for the program.*Safari 16\.4/, where);
    if (where === 'served') assert.ok(!asked.some((u) => u.endsWith('patrulater.js')), 'the program is not fetched');
    await page.context().close();
  }
});

// Starts `node serve.mjs DIR 0 HOST` and resolves with its first line and the child.
function startServer(host) {
  return new Promise((done, fail) => {
    const child = spawn(process.execPath, [SERVER.pathname, webDir(), '0', host], { stdio: ['ignore', 'pipe', 'inherit'] });
    let out = '';
    child.stdout.on('data', (chunk) => {
      out += chunk;
      if (out.includes('\n')) done({ child, line: out.split('\n')[0] });
    });
    child.on('error', fail);
    child.on('exit', (code) => fail(new Error(`the server ended with ${code}: ${out}`)));
  });
}

test('make serve-web: this machine only, or its network with HOST=0.0.0.0', async () => {
  for (const host of ['127.0.0.1', '0.0.0.0']) {
    const { child, line } = await startServer(host);
    try {
      const urls = line.match(/http:\/\/[\d.]+:\d+\//g);
      assert.ok(urls, `the server names its address: ${line}`);
      if (host === '0.0.0.0') {
        assert.match(line, /this machine's networks/, 'it says that the network is served');
      } else {
        assert.deepEqual(urls.map((u) => new URL(u).hostname), ['127.0.0.1'], line);
        assert.match(line, /on this machine only/);
      }
      for (const url of urls) {
        const response = await fetch(url);
        assert.equal(response.status, 200, url);
        assert.match(await response.text(), /<canvas id="screen"/);
      }
    } finally {
      child.removeAllListeners('exit');
      child.kill();
    }
  }
});
