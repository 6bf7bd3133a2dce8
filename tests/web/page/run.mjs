// The page around the game in headless Chromium as a phone (390x844, touch, DPR 1), served
// from a built page folder (nk_web_page's files beside nightknife.js, .wasm and .data):
//
//   node tests/web/page/run.mjs <page-folder> [--shots dir] [--timeout seconds]
//
// Checks the messages (no WebGL2, IndexedDB refused, offline before anything was kept), the
// loading bar, that a first visit downloads each file once (the offline worker revalidates
// what the page loaded), that a reload offline boots from the offline worker's copy, and that a new
// build served replaces the kept one. --shots saves a screenshot of each state; NK_PAGE_LOG=1
// prints what is served and what the page logs. Exits 1 when a check fails.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { askedAtEveryStart, launchChromium, phoneContext, serve } from '../phone.mjs';

const argv = process.argv.slice(2);
const option = (name, fallback) => (argv.includes(name) ? argv[argv.indexOf(name) + 1] : fallback);
if (!argv[0] || argv[0].startsWith('--')) {
  console.error('usage: node run.mjs <page-folder> [--shots dir] [--timeout seconds]');
  process.exit(2);
}
const here = path.dirname(new URL(import.meta.url).pathname);
const pageScript = path.resolve(here, '../../../cmake/WebPage.cmake');
const buildA = path.resolve(argv[0]);
const shots = option('--shots', '');
const timeout = Number(option('--timeout', '90')) * 1000;
const gameFiles = ['nightknife.js', 'nightknife.wasm', 'nightknife.data'];
// What the offline worker keeps: the page (as / and index.html), page.js, the build id, the
// manifest, three icons and the game's files.
const keptFiles = 11;

const launch = (extra = []) => launchChromium(extra);

async function phone(browser, initScript) {
  const context = await phoneContext(browser);
  if (initScript) await context.addInitScript(initScript);
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  if (process.env.NK_PAGE_LOG) page.on('console', (message) => console.log(`  page: ${message.text()}`));
  return { context, page };
}

function expect(condition, what) {
  if (!condition) throw new Error(what);
}

async function shot(page, name) {
  if (shots) await page.screenshot({ path: path.join(shots, `${name}.png`) });
}

// What the page shows: its message or notice (with the reason), whether the loading bar and
// the canvas are visible.
const screen = (page) =>
  page.evaluate(() => {
    const shown = (id) => {
      const element = document.getElementById(id);
      return element && !element.hidden && getComputedStyle(element).visibility !== 'hidden' ? element : null;
    };
    return {
      message: shown('message') && shown('message').dataset.reason,
      messageText: document.getElementById('message').innerText,
      notice: shown('notice') && shown('notice').dataset.reason,
      noticeText: document.getElementById('notice').innerText,
      loading: !!shown('loading'),
      canvas: !!shown('canvas'),
    };
  });

// Waits for the game's HUD (the main panel on top of the state report).
async function booted(page) {
  const started = Date.now();
  while (Date.now() - started < timeout) {
    if (page.errors.length) throw new Error(`the page failed: ${page.errors.join(' | ')}`);
    const panels = await page.evaluate(() =>
      window.Module && Module.stateReport ? Module.stateReport().panels || [] : []
    );
    if (panels.at(-1) === 'MainPanel') return;
    await page.waitForTimeout(100);
  }
  throw new Error(`no HUD after ${timeout / 1000} s`);
}

// The offline worker controls the page and has kept this build's files.
async function kept(page) {
  await page.waitForFunction(() => navigator.serviceWorker.controller, null, { timeout });
  return page.evaluate(async () => {
    const names = await caches.keys();
    const counts = await Promise.all(names.map(async (name) => (await (await caches.open(name)).keys()).length));
    return names.map((name, index) => ({ name, files: counts[index] }));
  });
}

const buildId = (folder) => /NK_BUILD_ID = '([0-9a-f]+)'/.exec(fs.readFileSync(path.join(folder, 'build-id.js'), 'utf8'))[1];

// Build B: build A with a changed page script, its id written by the build's own step.
function makeBuildB(folder) {
  fs.mkdirSync(folder);
  for (const name of fs.readdirSync(buildA)) {
    if (gameFiles.includes(name)) fs.symlinkSync(path.join(buildA, name), path.join(folder, name));
    else fs.cpSync(path.join(buildA, name), path.join(folder, name), { recursive: true });
  }
  fs.appendFileSync(path.join(folder, 'page.js'), '\n// build B\n');
  execFileSync('cmake', ['-DNK_WEB_STEP=build-id', `-DNK_OUT=${folder}`, '-P', pageScript]);
}

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'nk-page-'));
const browser = await launch();
const sites = [];
const site = async (folder, files) => {
  const s = await serve(folder, undefined, files);
  sites.push(s);
  return s;
};

const checks = {
  async 'without WebGL2 the page says so and starts nothing'() {
    const bare = await launch(['--disable-webgl2']);
    try {
      const s = await site(buildA);
      const { page } = await phone(bare);
      await page.goto(s.url);
      await page.waitForSelector('#message:not([hidden])', { timeout });
      const seen = await screen(page);
      await shot(page, 'no-webgl2');
      expect(seen.message === 'noWebgl2', `message ${seen.message}`);
      expect(/WebGL2/.test(seen.messageText) && /浏览器/.test(seen.messageText), seen.messageText);
      expect(!seen.loading && !seen.canvas && !seen.notice, `more on screen: ${JSON.stringify(seen)}`);
      await page.waitForTimeout(500);
      const fetched = s.log.filter((name) => gameFiles.includes(name.slice(1)) || name === '/sw.js');
      expect(fetched.length === 0, `fetched ${fetched}`);
    } finally {
      await bare.close();
    }
  },

  async 'with IndexedDB refused the game plays and says saves are not kept'() {
    const refusals = {
      'open throws': () => {
        IDBFactory.prototype.open = () => {
          throw new DOMException('refused', 'InvalidStateError');
        };
      },
      'the request fails': () => {
        IDBFactory.prototype.open = function () {
          const request = new EventTarget();
          setTimeout(() => {
            request.error = new DOMException('refused', 'InvalidStateError');
            const event = new Event('error', { cancelable: true });
            if (request.onerror) request.onerror.call(request, event);
          });
          return request;
        };
      },
    };
    for (const [name, refusal] of Object.entries(refusals)) {
      const s = await site(buildA);
      const { context, page } = await phone(browser, refusal);
      await page.goto(s.url);
      await booted(page);
      const seen = await screen(page);
      await shot(page, `no-storage-${name.replaceAll(' ', '-')}`);
      await context.close();
      expect(seen.notice === 'noStorage', `${name}: notice ${seen.notice}`);
      expect(/不会被保存/.test(seen.noticeText) && /will not be kept/.test(seen.noticeText), seen.noticeText);
      expect(seen.canvas && !seen.message && !seen.loading, `${name}: ${JSON.stringify(seen)}`);
    }
  },

  async 'the loading bar fills, and a reload offline boots from the kept copy and run settings'() {
    const settings = { NK_REPORT_URL: 'http://127.0.0.1:9/{0}' };
    const s = await site(buildA, { '/run-settings.json': JSON.stringify(settings) });
    const { context, page } = await phone(browser);
    // A slow line, so that the bar is seen between empty and full.
    s.bytesPerSecond = 1024 * 1024;
    await page.goto(s.url);
    const partly = await page.waitForFunction(
      () => {
        const value = Number(document.getElementById('loading').getAttribute('aria-valuenow'));
        return value > 10 && value < 90 && value;
      },
      null,
      { timeout, polling: 50 }
    );
    await shot(page, 'loading');
    const seenLoading = await screen(page);
    expect(seenLoading.loading && !seenLoading.message, `while loading: ${JSON.stringify(seenLoading)}`);
    console.log(`  loading bar seen at ${await partly.jsonValue()}%`);
    s.bytesPerSecond = 0;
    await booted(page);
    const seenFirst = await screen(page);
    expect(!seenFirst.loading && !seenFirst.message && !seenFirst.notice, `after boot: ${JSON.stringify(seenFirst)}`);
    // Installable: the manifest's icons are there at the sizes it names.
    const icons = await page.evaluate(async () => {
      const manifest = await (await fetch(document.querySelector('link[rel=manifest]').href)).json();
      return Promise.all(
        manifest.icons.map(async (icon) => {
          const image = await createImageBitmap(await (await fetch(icon.src)).blob());
          return { sizes: icon.sizes, seen: `${image.width}x${image.height}`, purpose: icon.purpose };
        })
      ).then((list) => ({ list, manifest }));
    });
    expect(icons.manifest.name === 'Nightknife' && icons.manifest.orientation === 'portrait', 'manifest');
    expect(icons.list.some((icon) => icon.purpose === 'maskable'), 'no maskable icon');
    for (const icon of icons.list) expect(icon.sizes === icon.seen, `icon ${JSON.stringify(icon)}`);
    // The canvas takes the whole screen at every phone shape.
    for (const [width, height] of [[390, 844], [360, 640], [412, 915]]) {
      await page.setViewportSize({ width, height });
      const box = await page.evaluate(() => {
        const rect = document.getElementById('canvas').getBoundingClientRect();
        return [rect.left, rect.top, rect.width, rect.height];
      });
      expect(box.join() === [0, 0, width, height].join(), `at ${width}x${height} the canvas is ${box}`);
    }
    await page.setViewportSize({ width: 390, height: 844 });
    const cachesFirst = await kept(page);
    expect(
      cachesFirst.length === 1 && cachesFirst[0].name === `nightknife-${buildId(buildA)}` && cachesFirst[0].files === keptFiles,
      `caches ${JSON.stringify(cachesFirst)}`
    );
    // The worker kept what the page had loaded without downloading it again: every file's
    // body went out once, the worker's own asks for the game's files answered 304.
    const sizes = Object.fromEntries(
      Object.keys(s.sent).map((name) => [name, fs.statSync(path.join(buildA, name === '/' ? 'index.html' : name)).size])
    );
    const total = Object.values(s.sent).reduce((sum, bytes) => sum + bytes, 0);
    console.log(`  first visit: ${s.log.length} requests, ${total} body bytes (the files: ${Object.values(sizes).reduce((a, b) => a + b, 0)}); ` +
                `asked ${JSON.stringify(s.requests)}`);
    for (const name of Object.keys(s.sent)) expect(s.sent[name] === sizes[name], `${name}: ${s.sent[name]} bytes sent of ${sizes[name]}`);
    for (const name of gameFiles) expect(s.requests[`/${name}`] === 2, `${name} asked ${s.requests[`/${name}`]} times, not once by the page and once by the worker`);
    // The worker took the page over after the game's files were in: the next start keeps
    // the run settings it is given.
    await page.reload();
    await booted(page);
    await context.setOffline(true);
    // Playwright's offline leaves the worker's own requests alone: the server drops them.
    s.cut = () => true;
    const asked = s.log.length;
    const log = [];
    page.on('console', (message) => log.push(message.text()));
    await page.reload();
    await booted(page);
    await shot(page, 'offline-reload');
    // Only the run settings and a new build are asked of the network, in vain.
    const askedOffline = s.log.slice(asked).filter((name) => !askedAtEveryStart.includes(name));
    expect(askedOffline.length === 0, `offline, the server was asked for ${askedOffline}`);
    expect(log.some((line) => /NK_REPORT_URL from the environment/.test(line)),
           `offline, the host's run settings were not used: ${log.filter((line) => /run.settings/i.test(line))}`);
    await context.close();
  },

  async 'offline before anything was kept the page says so, and a tap once online loads the game'() {
    const s = await site(buildA);
    const { context, page } = await phone(browser);
    s.hold = (name) => gameFiles.includes(name.slice(1));
    await page.goto(s.url);
    await page.waitForFunction(() => document.querySelector('script[src="nightknife.js"]'), null, { timeout });
    while (!s.held.length) await page.waitForTimeout(50);
    // The line drops while the game downloads.
    await context.setOffline(true);
    s.hold = () => false;
    for (const response of s.held.splice(0)) response.destroy();
    await page.waitForSelector('#message:not([hidden])', { timeout });
    const seen = await screen(page);
    await shot(page, 'offline-nothing-kept');
    expect(seen.message === 'offline', `message ${seen.message}: ${seen.messageText}`);
    expect(/没有网络/.test(seen.messageText) && /offline/.test(seen.messageText), seen.messageText);
    expect(!seen.loading && !seen.canvas, `more on screen: ${JSON.stringify(seen)}`);
    await context.setOffline(false);
    await Promise.all([page.waitForNavigation({ timeout }), page.tap('#message')]);
    page.errors.length = 0;
    await booted(page);
    await context.close();
  },

  async 'a new build served replaces the kept one at the next start'() {
    const folderB = path.join(work, 'b');
    makeBuildB(folderB);
    const [idA, idB] = [buildId(buildA), buildId(folderB)];
    expect(idA !== idB, `a changed page.js kept the build id ${idA}`);
    const s = await site(buildA);
    const { context, page } = await phone(browser);
    await page.goto(s.url);
    await booted(page);
    await kept(page);
    // The whole font, as the worker keeps it once the game fetched it through the worker.
    const font = 'content/fonts-full/wqy-microhei-full.ttc';
    await page.evaluate(async (name) => {
      const [cache] = await caches.keys();
      await (await caches.open(cache)).add(name);
    }, font);
    s.folder = folderB;
    // This start is still build A's (kept); meanwhile the worker finds build B.
    await page.reload();
    await booted(page);
    // The page asks for the worker at each start; its install takes a moment.
    const started = Date.now();
    let names = [];
    while (Date.now() - started < timeout + 90000) {
      names = await page.evaluate(() => caches.keys());
      if (names.length === 1 && names[0] === `nightknife-${idB}`) break;
      await page.waitForTimeout(200);
    }
    expect(names.length === 1 && names[0] === `nightknife-${idB}`, `caches after the update: ${names}`);
    const cachesB = await kept(page);
    expect(cachesB.length === 1 && cachesB[0].files === keptFiles + 1, `caches ${JSON.stringify(cachesB)}`);
    expect(await page.evaluate((name) => caches.match(name).then((hit) => !!hit), font), 'the new build lost the font');
    // The next start is build B's, from its own copy.
    await context.setOffline(true);
    await page.reload();
    await booted(page);
    await shot(page, 'new-build');
    const script = await page.evaluate(() => fetch('page.js').then((response) => response.text()));
    expect(script.endsWith('// build B\n'), `the start after the update is not build B: ${JSON.stringify(script.slice(-40))}`);
    await context.close();
  },
};

let failed = 0;
try {
  if (shots) fs.mkdirSync(shots, { recursive: true });
  for (const [name, check] of Object.entries(checks)) {
    const started = Date.now();
    try {
      await check();
      console.log(`ok   ${name} (${Date.now() - started} ms)`);
    } catch (error) {
      ++failed;
      console.log(`FAIL ${name}: ${error.message}`);
    }
  }
} finally {
  await browser.close();
  for (const s of sites) s.close();
  fs.rmSync(work, { recursive: true, force: true });
}
process.exit(failed ? 1 : 0);
