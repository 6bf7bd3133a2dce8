// Times the first playable frame of the web build in headless Chromium as a phone: from the
// start of the page's load until Module.stateReport() shows the HUD (MainPanel on top). The
// cold load is a fresh context (an empty cache, no offline worker); the warm one opens the
// page again in the same context, after the first visit filled its caches.
//
//   node tests/web/first-frame.mjs [--bin build-web/bin] [--timeout 90]
//
// Prints the two times, the steps on the way, and what each load fetched from the server; exits 1 when the HUD never comes or the page throws.
import path from 'node:path';
import { launchChromium, phoneContext, serve } from './phone.mjs';

const argv = process.argv.slice(2);
const option = (name, fallback) => {
  const at = argv.indexOf(name);
  return at >= 0 ? argv[at + 1] : fallback;
};
const here = path.dirname(new URL(import.meta.url).pathname);
const bin = path.resolve(option('--bin', path.join(here, '../../build-web/bin')));
const timeoutMs = Number(option('--timeout', '90')) * 1000;

const server = await serve(bin);
const address = `http://127.0.0.1:${server.address().port}/`;
// What each load still fetched from the server (the rest came from the browser's caches).
let fetched = [];
server.on('request', (request) => fetched.push(request.url));
const browser = await launchChromium();
let code = 1;
try {
  const context = await phoneContext(browser);
  const errors = [];
  // Milliseconds from the start of the load to the HUD, or 0 when it never came, and to the
  // steps on the way: the loading bar shows (the boot and the login are through), the HUD
  // opens under it (the level is loaded), the bar leaves.
  const untilHud = async () => {
    fetched = [];
    const page = await context.newPage();
    page.on('pageerror', (error) => errors.push(error.message));
    const started = Date.now();
    await page.goto(address, { waitUntil: 'commit' });
    let hud = 0;
    let loadingBar = 0;
    let levelLoaded = 0;
    while (!hud && Date.now() - started < timeoutMs && errors.length === 0) {
      const panels = await page.evaluate(() =>
        window.Module && Module.stateReport ? Module.stateReport().panels || [] : []);
      const now = Date.now() - started;
      if (!loadingBar && panels.includes('LoadingPanel')) loadingBar = now;
      if (!levelLoaded && panels.includes('MainPanel')) levelLoaded = now;
      if (panels.at(-1) === 'MainPanel') hud = now;
      else await page.waitForTimeout(10);
    }
    // Leaves the offline worker its time to finish storing the page before the warm load.
    await page.evaluate(() => navigator.serviceWorker && navigator.serviceWorker.ready.then(() => true));
    await page.close();
    return { hud, loadingBar, levelLoaded, fetched };
  };
  const cold = await untilHud();
  const warm = cold.hud ? await untilHud() : { hud: 0, fetched: [] };
  if (!cold.hud || !warm.hud) {
    console.error(`no HUD after ${timeoutMs / 1000} s; errors: ${errors.join(' | ') || 'none'}`);
  } else {
    console.log(`first playable frame: cold ${cold.hud} ms, warm ${warm.hud} ms`);
    // The last part is the game's own: the full bar stays a second over the loaded level.
    const parts = (load) =>
      `loading bar at ${load.loadingBar}, level loaded at ${load.levelLoaded}, bar gone at ${load.hud}`;
    console.log(`of which (ms): cold ${parts(cold)}; warm ${parts(warm)}`);
    const files = (load) => load.fetched.filter((url) => !url.startsWith('/sw.js')).join(' ') || 'nothing';
    console.log(`fetched from the server: cold ${files(cold)}; warm ${files(warm)}`);
    code = 0;
  }
} finally {
  await browser.close();
  server.close();
}
process.exit(code);
