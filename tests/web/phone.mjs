// What the scripts that open the web build in headless Chromium share: a server of a
// folder's files on a loopback port of its own, and the browser and context of a phone
// (390x844, touch) with WebGL2 on the CPU.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import crypto from 'node:crypto';
import { spawn } from 'node:child_process';
import { chromium } from 'playwright-core';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// The folder's files and nothing else, each tagged by its content (ETag): a request whose
// If-None-Match holds the tag is answered 304 without the body, as the game's own server does.
// It tells what was asked: server.requests counts the requests by path, server.sent the body
// bytes sent by path, server.log every path in turn; server.url is its address. It can be
// told: server.folder (another build from now on), server.refuse(name) answers 404 while
// true, server.hold(name) keeps the request unanswered while true (in server.held),
// server.cut(name) drops the connection unanswered while true (as a network gone away), and
// server.bytesPerSecond slows the bodies (a browser's own throttling would not slow the
// page's offline worker). `files` adds JSON texts of their own by path, as the host's
// {'/run-settings.json': '{...}'}, or redirects ({redirect: address}).
export function serve(folder, refuse = () => false, files = {}) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    server.requests[name] = (server.requests[name] || 0) + 1;
    server.log.push(name);
    if (process.env.NK_PAGE_LOG) console.log(`  served ${path.join(server.folder, name)}`);
    if (server.cut(name)) {
      request.socket.destroy();
      return;
    }
    if (Object.hasOwn(files, name)) {
      const file = files[name];
      if (file.redirect) response.writeHead(302, { Location: file.redirect }).end();
      else response.writeHead(200, { 'Content-Type': 'application/json' }).end(file);
      return;
    }
    if (server.hold(name)) {
      server.held.push(response);
      return;
    }
    const file = path.join(server.folder, name === '/' ? 'index.html' : name);
    if (server.refuse(name) || !file.startsWith(server.folder + path.sep) || !fs.existsSync(file) ||
        !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    const bytes = fs.readFileSync(file);
    const tag = `"${crypto.createHash('sha256').update(bytes).digest('hex').slice(0, 32)}"`;
    const asked = (request.headers['if-none-match'] || '').split(',').map((item) => item.trim().replace(/^W\//, ''));
    if (asked.includes(tag) || asked.includes('*')) {
      response.writeHead(304, { ETag: tag }).end();
      return;
    }
    response.writeHead(200, {
      'Content-Type': types[path.extname(file)] || 'application/octet-stream',
      'Content-Length': bytes.length,
      ETag: tag,
    });
    const chunk = 16 * 1024;
    let at = 0;
    const next = () => {
      if (at >= bytes.length || response.destroyed) return response.end();
      const part = bytes.subarray(at, server.bytesPerSecond ? at + chunk : bytes.length);
      at += part.length;
      server.sent[name] = (server.sent[name] || 0) + part.length;
      response.write(part);
      if (server.bytesPerSecond) setTimeout(next, (1000 * chunk) / server.bytesPerSecond);
      else next();
    };
    next();
  });
  Object.assign(server, {
    folder, refuse, hold: () => false, cut: () => false, held: [], bytesPerSecond: 0, requests: {}, sent: {}, log: [],
  });
  // Held answers would keep close() waiting.
  const close = server.close.bind(server);
  server.close = () => {
    for (const response of server.held.splice(0)) response.destroy();
    return close();
  };
  return new Promise((resolve) =>
    server.listen(0, '127.0.0.1', () => {
      server.url = `http://127.0.0.1:${server.address().port}/`;
      resolve(server);
    })
  );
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

// One of the project's servers (content-server, report-collector) on a loopback port of its
// own: resolves with the child and its port once it says where it listens.
export function startListening(program, args) {
  const child = spawn(program, args, { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (bytes) => {
      out += bytes;
      const port = /listening on 127\.0\.0\.1:(\d+)/.exec(out);
      if (port) resolve({ child, port: Number(port[1]) });
    });
    child.on('exit', (code) => reject(new Error(`${path.basename(program)} quit (${code}): ${out}`)));
  });
}

// Follows the game in `page` for a check: its state report (Module.stateReport()), a poll of
// anything until it holds (failing through `expect` when the page threw or after
// `timeoutSeconds`), the state report polled likewise (`seen` watching each on the way), and
// the page told it went out of sight or came back, as the browser tells it (headless pages
// never lose sight).
export function followGame(page, { expect, timeoutSeconds }) {
  const errors = [];
  page.on('console', (message) => {
    if (process.env.NK_WEB_LOG) console.log(`page: ${message.text()}`);
  });
  page.on('pageerror', (error) => errors.push(error.message));
  const state = () => page.evaluate(() => (window.Module && Module.stateReport ? Module.stateReport() : null));
  const poll = async (what, get, done) => {
    const limit = Date.now() + timeoutSeconds * 1000;
    for (;;) {
      expect(errors.length === 0, `the page threw: ${errors.join(' | ')}`);
      const seen = await get();
      if (done(seen)) return seen;
      const shown = seen && seen.panels ? { panels: seen.panels } : seen;
      expect(Date.now() < limit, `${what}: not within ${timeoutSeconds} s; last seen ${JSON.stringify(shown)}`);
      await page.waitForTimeout(150);
    }
  };
  const until = (what, done, seen = () => {}) =>
    poll(what, async () => {
      const report = await state();
      if (report) await seen(report);
      return report;
    }, (report) => report && done(report));
  const setHidden = (hidden) =>
    page.evaluate((hidden) => {
      Object.defineProperty(document, 'hidden', { value: hidden, configurable: true });
      Object.defineProperty(document, 'visibilityState', { value: hidden ? 'hidden' : 'visible', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
  return { state, poll, until, setHidden };
}

// What a start asks of the network even when the game is kept for offline play: the host's run
// settings and the offline worker's check for a new build (which imports the build id).
export const askedAtEveryStart = ['/run-settings.json', '/sw.js', '/build-id.js'];
