// Boots the web build in headless Chromium as a phone (390x844, touch) and waits for the
// game's HUD: serves build-web/bin on a loopback port of its own, opens the page, waits
// until MainPanel is the top panel of the state report, then saves a screenshot.
//
//   node tests/web/boot.mjs [--bin build-web/bin] [--shot hud.png] [--timeout 90]
//                           [--at-frame N] [--dpr R] [-- game options...]
//
// --at-frame N takes the screenshot once the game has run N frames (at least), to compare
// with a native --screenshot of the same frame count (give both --dt and --seed).
// --dpr R emulates a screen of R pixels a CSS pixel (default 1, the quickest to render on
// the CPU); the canvas draws at most 2.
// --check also plays the page: a finger's drag, a held key and a mouse drag must move the
// player, and the profile must come back after the page is reloaded (saved when it went out
// of sight).
// It checks that the picture fills the page and that Module.setSafeInsets reaches the game.
// Prints the boot times; exits 1 when the HUD never comes, the page throws, or a check fails.
import path from 'node:path';
import { launchChromium, phoneContext, serve } from './phone.mjs';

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
const check = argv.includes('--check');
const pixelRatio = Number(option('--dpr', '1'));
const gameArgs = argv.includes('--') ? argv.slice(argv.indexOf('--') + 1) : [];

const server = await serve(bin);
const address = `http://127.0.0.1:${server.address().port}/`;
const browser = await launchChromium();
let code = 1;
try {
  const context = await phoneContext(browser, pixelRatio);
  const page = await context.newPage();
  const errors = [];
  page.on('console', (message) => {
    if (process.env.NK_WEB_LOG) console.log(`page: ${message.text()}`);
  });
  page.on('pageerror', (error) => errors.push(error.message));

  const query = gameArgs.map((a) => `arg=${encodeURIComponent(a)}`).join('&');
  const state = () => page.evaluate(() => (window.Module && Module.stateReport ? Module.stateReport() : null));
  // Loads the page and waits for the HUD on top; the times from the start of the load.
  const boot = async (load) => {
    const started = Date.now();
    await load();
    const times = { firstFrame: 0, hud: 0, report: null };
    while (Date.now() - started < timeoutSeconds * 1000 && errors.length === 0) {
      times.report = await state();
      if (times.report && !times.firstFrame && times.report.frames > 0) times.firstFrame = Date.now() - started;
      if (times.report && (times.report.panels || []).at(-1) === 'MainPanel') {
        times.hud = Date.now() - started;
        break;
      }
      await page.waitForTimeout(100);
    }
    return times;
  };
  let { firstFrame, hud, report } = await boot(() => page.goto(address + (query ? `?${query}` : '')));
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
    const canvas = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    console.log(`canvas: ${canvas[0]}x${canvas[1]} pixels at a pixel ratio of ${pixelRatio}`);
    const expected = [390, 844].map((css) => Math.round(css * Math.min(pixelRatio, 2)));
    const sized = canvas[0] === expected[0] && canvas[1] === expected[1];
    if (!sized) console.error(`the canvas should draw ${expected[0]}x${expected[1]} pixels`);
    code = !sized || !(await screenChecks(expected)) ? 1 : check ? await playChecks() : 0;
  }
  // The picture fills the phone's page (no bands), and the page's safe-area hook reaches the
  // game in framebuffer pixels.
  async function screenChecks(pixels) {
    const area = report.screen.canvasArea;
    console.log(`canvas area: ${JSON.stringify(area)}`);
    if (JSON.stringify(area) !== JSON.stringify([0, 0, ...pixels])) {
      console.error(`the picture should fill the ${pixels[0]}x${pixels[1]} canvas`);
      return false;
    }
    const insets = await page.evaluate(() => {
      Module.setSafeInsets(47, 0, 34, 0);
      const told = Module.stateReport().screen.safeInsets;
      Module.setSafeInsets(0, 0, 0, 0);
      return told;
    });
    const ratio = Math.min(pixelRatio, 2);
    console.log(`safe insets 47 top, 34 bottom: ${JSON.stringify(insets)}`);
    if (JSON.stringify(insets) !== JSON.stringify([0, 47 * ratio, 0, 34 * ratio])) {
      console.error('Module.setSafeInsets did not reach the game');
      return false;
    }
    return true;
  }
  // A finger dragged upwards from the screen's middle walks the player up (+z); after the
  // page went out of sight (as a phone's switch to another app hides it), a reload brings
  // back the same player.
  async function playChecks() {
    const before = await state();
    const session = await context.newCDPSession(page);
    const touch = (type, x, y) =>
      session.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1 }] });
    await touch('touchStart', 195, 500);
    for (let i = 1; i <= 10; ++i) {
      await touch('touchMove', 195, 500 - i * 8);
      await page.waitForTimeout(50);
    }
    await page.waitForTimeout(700);
    await touch('touchEnd');
    const moved = await state();
    const walked = moved.player.position[2] - before.player.position[2];
    console.log(`touch drag: the player went from z ${before.player.position[2]} to ${moved.player.position[2]}`);
    if (!(walked > 0.5)) {
      console.error('a finger drag did not move the player');
      return 1;
    }
    // The keyboard steers too: W held walks up again.
    await page.keyboard.down('KeyW');
    await page.waitForTimeout(800);
    await page.keyboard.up('KeyW');
    const keyed = await state();
    console.log(`key W: the player went from z ${moved.player.position[2]} to ${keyed.player.position[2]}`);
    if (!(keyed.player.position[2] - moved.player.position[2] > 0.5)) {
      console.error('a held key did not move the player');
      return 1;
    }
    // And so does the mouse: a drag down walks the player back down.
    await page.mouse.move(195, 400);
    await page.mouse.down();
    for (let i = 1; i <= 10; ++i) {
      await page.mouse.move(195, 400 + i * 8);
      await page.waitForTimeout(50);
    }
    await page.waitForTimeout(500);
    await page.mouse.up();
    const dragged = await state();
    console.log(`mouse drag: the player went from z ${keyed.player.position[2]} to ${dragged.player.position[2]}`);
    if (!(keyed.player.position[2] - dragged.player.position[2] > 0.5)) {
      console.error('a mouse drag did not move the player');
      return 1;
    }
    // Headless pages never lose sight; the page is told it did, as the browser tells it.
    await page.evaluate(() => {
      Object.defineProperty(document, 'hidden', { value: true, configurable: true });
      Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    // The browser's storage is written asynchronously.
    await page.waitForTimeout(1000);
    const again = await boot(() => page.reload());
    if (!again.hud) {
      console.error(`no HUD after the reload; errors: ${errors.join(' | ') || 'none'}`);
      return 1;
    }
    console.log(`reloaded: HUD after ${again.hud} ms; uid ${before.uid} then ${again.report.uid}`);
    if (again.report.uid !== before.uid) {
      console.error('the profile did not survive the reload');
      return 1;
    }
    return 0;
  }
} finally {
  await browser.close();
  server.close();
}
process.exit(code);
