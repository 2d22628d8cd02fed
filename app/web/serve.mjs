// A small static file server for the web page, for `make serve-web` and the page's tests:
// `node app/web/serve.mjs DIR [PORT] [HOST]` serves DIR on HOST (127.0.0.1, this machine only;
// 0.0.0.0 for the machine's network, a classroom's) and prints the addresses to open (PORT 0
// picks a free one).
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { networkInterfaces } from 'node:os';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { pathToFileURL } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.css': 'text/css; charset=utf-8',
};

// The addresses of this machine on its networks (IPv4, loopback left out).
function networkAddresses() {
  return Object.values(networkInterfaces()).flat()
      .filter((a) => a && a.family === 'IPv4' && !a.internal).map((a) => a.address);
}

// Serves the files of dir (index.html for '/') on host; resolves with the server, its address
// on this machine (url) and those on the machine's networks when host is every address.
export function serve(dir, port = 0, host = '127.0.0.1') {
  const root = resolve(dir);
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const file = normalize(join(root, path.endsWith('/') ? path + 'index.html' : path));
    if (file !== root && !file.startsWith(root + sep)) {
      response.writeHead(403).end();
      return;
    }
    try {
      const body = await readFile(file);
      response.writeHead(200, {
        'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-store',
      });
      response.end(body);
    } catch {
      response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
    }
  });
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, host, () => {
      const p = server.address().port;
      const everywhere = host === '0.0.0.0' || host === '::';
      const local = everywhere || host === 'localhost' ? '127.0.0.1' : host;
      done({ server, url: `http://${local}:${p}/`,
        networkUrls: everywhere ? networkAddresses().map((a) => `http://${a}:${p}/`) : [] });
    });
  });
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [dir = 'build-web', port = '8000', host = '127.0.0.1'] = process.argv.slice(2);
  const { url, networkUrls } = await serve(dir, Number(port), host || '127.0.0.1');
  if (host === '0.0.0.0' || host === '::') {
    const where = networkUrls.length ? networkUrls.join(' or ') : '(this machine has no network address now)';
    console.log(`patrulater: the web page is served to this machine's networks, for anyone on them: ` +
        `open ${where} in the room's browsers, or ${url} here (Ctrl-C stops the server)`);
  } else {
    console.log(`patrulater: the web page is at ${url}, on this machine only (HOST=0.0.0.0 serves ` +
        `the network; Ctrl-C stops the server)`);
  }
}
