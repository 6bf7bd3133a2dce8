// Boots the web build in headless Chromium as a phone (390x844, touch) and waits for the
// game's HUD: serves build-web/bin on a loopback port of its own, opens the page, waits
// until MainPanel is the top panel of the state report, then saves a screenshot.
//
//   node tests/web/boot.mjs [--bin build-web/bin] [--shot hud.png] [--timeout 90]
//                           [--at-frame N] [-- game options...]
//
// --at-frame N takes the screenshot once the game has run N frames (at least), to compare
// with a native --screenshot of the same frame count (give both --dt and --seed). Prints the boot times; exits 1 when
// the HUD never comes or the page logs an error it cannot go on from.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { chromium } from 'playwright-core';

const argv = process.argv.slice(2);
const option = (name, fallback) => {
  const at = argv.indexOf(name);
  return at >= 0 && at < argv.indexOf('--') >>> 0 ? argv[at + 1] : fallback;
};
const here = path.dirname(new URL(import.meta.url).pathname);
const bin = path.resolve(option('--bin', path.join(here, '../../build-web/bin')));
const shot = option('--shot', '');
const timeoutSeconds = Number(option('--timeout', '90'));
const atFrame = Number(option('--at-frame', '0'));
const gameArgs = argv.includes('--') ? argv.slice(argv.indexOf('--') + 1) : [];

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
};

// The folder's files and nothing else.
function serve(folder) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = path.join(folder, name === '/' ? 'index.html' : name);
    if (!file.startsWith(folder + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

const server = await serve(bin);
const address = `http://127.0.0.1:${server.address().port}/`;
const browser = await chromium.launch({
  executablePath: process.env.NK_CHROMIUM || '/usr/bin/chromium',
  // WebGL2 on the CPU: SwiftShader through ANGLE.
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox'],
});
let code = 1;
try {
  const context = await browser.newContext({
    viewport: { width: 390, height: 844 },
    deviceScaleFactor: 1,
    isMobile: true,
    hasTouch: true,
  });
  const page = await context.newPage();
  const errors = [];
  page.on('console', (message) => {
    if (process.env.NK_WEB_LOG) console.log(`page: ${message.text()}`);
  });
  page.on('pageerror', (error) => errors.push(error.message));

  const query = gameArgs.map((a) => `arg=${encodeURIComponent(a)}`).join('&');
  const started = Date.now();
  await page.goto(address + (query ? `?${query}` : ''));
  let firstFrame = 0;
  let hud = 0;
  let report = null;
  while (Date.now() - started < timeoutSeconds * 1000 && errors.length === 0) {
    report = await page.evaluate(() => (window.Module && Module.stateReport ? Module.stateReport() : null));
    if (report && !firstFrame && report.frames > 0) firstFrame = Date.now() - started;
    if (report && (report.panels || []).at(-1) === 'MainPanel') {
      hud = Date.now() - started;
      break;
    }
    await page.waitForTimeout(100);
  }
  if (!hud) {
    console.error(`no HUD after ${timeoutSeconds} s; errors: ${errors.join(' | ') || 'none'}`);
    console.error(`last state: ${JSON.stringify(report && { frames: report.frames, panels: report.panels })}`);
  } else {
    if (atFrame > report.frames)
      await page.waitForFunction((n) => Module.stateReport().frames >= n, atFrame, { timeout: 120000 });
    report = await page.evaluate(() => Module.stateReport());
    if (shot) await page.screenshot({ path: shot });
    console.log(`first frame after ${firstFrame} ms, HUD after ${hud} ms (frame ${report.frames})`);
    console.log(`device: ${JSON.stringify(report.device)}; panels: ${JSON.stringify(report.panels)}`);
    code = 0;
  }
} finally {
  await browser.close();
  server.close();
}
process.exit(code);
