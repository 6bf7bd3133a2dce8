// What the scripts that open the web build in headless Chromium share: a server of a
// folder's files on a loopback port of its own, and the browser and context of a phone
// (390x844, touch) with WebGL2 on the CPU.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { chromium } from 'playwright-core';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
};

// The folder's files and nothing else, counting the requests by path (server.requests);
// a path `refuse` names is answered 404; `files` adds JSON texts of their own by path, as
// the host's {'/run-settings.json': '{...}'}, or redirects ({redirect: address}).
export function serve(folder, refuse = () => false, files = {}) {
  const requests = {};
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    requests[name] = (requests[name] || 0) + 1;
    if (Object.hasOwn(files, name)) {
      const file = files[name];
      if (file.redirect) response.writeHead(302, { Location: file.redirect }).end();
      else response.writeHead(200, { 'Content-Type': 'application/json' }).end(file);
      return;
    }
    const file = path.join(folder, name === '/' ? 'index.html' : name);
    if (refuse(name) || !file.startsWith(folder + path.sep) || !fs.existsSync(file) ||
        !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(response);
  });
  server.requests = requests;
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

const executablePath = process.env.NK_CHROMIUM || '/usr/bin/chromium';
// WebGL2 on the CPU: SwiftShader through ANGLE.
const gpuArgs = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox'];
const phone = (pixelRatio) => ({
  viewport: { width: 390, height: 844 },
  deviceScaleFactor: pixelRatio,
  isMobile: true,
  hasTouch: true,
});

export function launchChromium(extraArgs = []) {
  return chromium.launch({ executablePath, args: gpuArgs.concat(extraArgs) });
}

// A fresh context (its own cache and storage) of a phone at pixelRatio pixels a CSS pixel;
// `options` adds to playwright's context options.
export function phoneContext(browser, pixelRatio = 1, options = {}) {
  return browser.newContext({ ...phone(pixelRatio), ...options });
}

// A whole browser of a phone whose profile (storage included) lives in `folder` and outlives
// it: a browser quit and started again on the same folder finds what the page kept.
export function launchPhoneBrowser(folder) {
  return chromium.launchPersistentContext(folder, { executablePath, args: gpuArgs, ...phone(1) });
}
