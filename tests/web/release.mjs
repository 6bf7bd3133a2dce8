// A content release reaching the web build: the page's host names a content server and the
// release key in run-settings.json, and the game in headless Chromium (a phone, 390x844)
// downloads the newer signed release over the browser's fetch, checks it and plays it.
//
//   node tests/web/release.mjs --bin build-web/bin --tools build/bin --content build-web/content
//                              [--timeout 120]
//
// The release is packed in a temp folder with pack-content and a key made there, from a copy
// of the built content whose first level opens on the second map (Map_02, id 102, in place of
// 101), and served by content-server on a port of its own. The page must start on map 102,
// with the run settings' unknown name and non-string value refused by the page, and fetch a
// package bigger than a piece in ranges: a piece whose connection drops is asked for again
// from where the pieces before it end, never from the package's start; a reload
// starts on 102 again from the stored release without downloading it again; a fresh phone
// whose release signature is spoilt refuses the release and starts on 101. Last, a page
// whose run-settings.json redirects to another site (one that lets any page read it) must
// take nothing from there.
// Exits 1 when a step does not come within its time, the page throws, or a check fails.
import fs from 'node:fs';
import path from 'node:path';
import os from 'node:os';
import { execFileSync } from 'node:child_process';
import { launchChromium, phoneContext, serve, startListening } from './phone.mjs';

const argv = process.argv.slice(2);
const option = (name, fallback) => (argv.includes(name) ? argv[argv.indexOf(name) + 1] : fallback);
const here = path.dirname(new URL(import.meta.url).pathname);
const bin = path.resolve(option('--bin', path.join(here, '../../build-web/bin')));
const tools = path.resolve(option('--tools', path.join(here, '../../build/bin')));
const content = path.resolve(option('--content', path.join(here, '../../build-web/content')));
const timeoutSeconds = Number(option('--timeout', '120'));

class Failure extends Error {}
const expect = (ok, text) => {
  if (!ok) throw new Failure(text);
};


const temp = fs.mkdtempSync(path.join(os.tmpdir(), 'nk-web-release-'));
let contentServer = null;
let browser = null;
let server = null;
const started = Date.now();
const seconds = () => ((Date.now() - started) / 1000).toFixed(1);
let code = 1;
try {
  const publicKey = execFileSync(path.join(tools, 'pack-content'), ['keygen', path.join(temp, 'key')]).toString().trim();
  const edited = path.join(temp, 'content');
  fs.cpSync(content, edited, { recursive: true });
  const levels = path.join(edited, 'tables/ConfigLevel.json');
  const table = JSON.parse(fs.readFileSync(levels, 'utf8'));
  expect(JSON.stringify(table.dataList[0].node_ids) === '[101]', `the built first level: ${JSON.stringify(table.dataList[0])}`);
  table.dataList[0].node_ids = [102];
  fs.writeFileSync(levels, JSON.stringify(table));
  const release = path.join(temp, 'release');
  execFileSync(path.join(tools, 'pack-content'), ['pack', edited, release, '--key', path.join(temp, 'key'), '--version', '2']);
  contentServer = await startListening(path.join(tools, 'content-server'), [release, '--port', '0']);

  server = await serve(bin, undefined, {
    '/run-settings.json': JSON.stringify({
      NK_CONTENT_SERVER_URL: `http://127.0.0.1:${contentServer.port}`,
      NK_PATCH_SIGN_KEY: publicKey,
      NK_JOBS: '4',
      NK_REPORT_GAME_ID: 7,
    }),
  });
  const address = `http://127.0.0.1:${server.address().port}/?arg=--seed&arg=1`;
  browser = await launchChromium();

  // A phone of its own; `lines` holds what its page wrote to the console since the last start.
  // No offline worker: the test's routes see every request of the page.
  async function openPhone() {
    const context = await phoneContext(browser, 1, { serviceWorkers: 'block' });
    const page = await context.newPage();
    const phone = { page, lines: [], errors: [] };
    page.on('console', (message) => {
      phone.lines.push(message.text());
      if (process.env.NK_WEB_LOG) console.log(`page: ${message.text()}`);
    });
    page.on('pageerror', (error) => phone.errors.push(error.message));
    return phone;
  }
  const logged = (phone, text) => phone.lines.some((line) => line.includes(text));
  // Starts the page (a first load or a reload) and waits for the HUD; returns its map id.
  async function start(phone, load) {
    phone.lines = [];
    await load();
    const limit = Date.now() + timeoutSeconds * 1000;
    for (;;) {
      expect(phone.errors.length === 0, `the page threw: ${phone.errors.join(' | ')}`);
      const report = await phone.page.evaluate(() => (window.Module && Module.stateReport ? Module.stateReport() : null));
      if (report && report.panels && report.panels.at(-1) === 'MainPanel') {
        console.log(`${seconds()} s: HUD on map ${report.map && report.map.mapId}`);
        return report.map && report.map.mapId;
      }
      expect(Date.now() < limit, `the HUD: not within ${timeoutSeconds} s; last panels ${JSON.stringify(report && report.panels)}`);
      await phone.page.waitForTimeout(150);
    }
  }
  const dump = (phone) => phone.lines.filter((line) => /udpate|update|remote content|run.settings/.test(line)).join('\n');

  // Whether a database of the page's storage holds a release (ContentCache's release.signed).
  const storesTheRelease = () =>
    indexedDB.databases().then((all) => Promise.all(all.map(({ name }) => new Promise((resolve) => {
      const request = indexedDB.open(name);
      request.onerror = () => resolve(false);
      request.onsuccess = () => {
        const db = request.result;
        if (!db.objectStoreNames.contains('FILE_DATA')) return resolve(db.close() || false);
        const keys = db.transaction(['FILE_DATA']).objectStore('FILE_DATA').getAllKeys();
        keys.onsuccess = () => resolve(db.close() || keys.result.some((key) => String(key).endsWith('/release.signed')));
        keys.onerror = () => resolve(db.close() || false);
      };
    })))).then((found) => found.includes(true));

  const phone = await openPhone();
  // The second request of each package's download dropped before its answer comes.
  const ranges = {};
  await phone.page.route(`http://127.0.0.1:${contentServer.port}/packages/**`, (route) => {
    const name = new URL(route.request().url()).pathname;
    (ranges[name] = ranges[name] || []).push(route.request().headers().range || 'whole');
    if (ranges[name].length === 2) route.abort('connectionreset');
    else route.continue();
  });
  let map = await start(phone, () => phone.page.goto(address));
  expect(logged(phone, 'NK_JOBS is not a run setting: refused') && logged(phone, 'NK_REPORT_GAME_ID is not a string: refused'),
    `the page should refuse what is not a run setting's string:\n${dump(phone)}`);
  expect(logged(phone, 'NK_CONTENT_SERVER_URL from the environment') && logged(phone, 'NK_PATCH_SIGN_KEY from the environment') &&
    !logged(phone, 'NK_REPORT_GAME_ID from the environment'), `the game's environment:\n${dump(phone)}`);
  expect(logged(phone, '[udpate] end=Succeeded') && map === 102, `the release should be downloaded and played (map ${map}):\n${dump(phone)}`);
  const pieced = Object.values(ranges).filter((asked) => asked.length > 2);
  expect(pieced.length > 0 && pieced.every((asked) => {
    const end = /^bytes=0-(\d+)$/.exec(asked[0]);
    return end && asked[1] === asked[2] && asked[2].startsWith(`bytes=${Number(end[1]) + 1}-`);
  }), `a dropped piece should be asked for again from the end of the one before: ${JSON.stringify(ranges)}`);

  // The stored release reaches the browser's storage asynchronously.
  for (const limit = Date.now() + timeoutSeconds * 1000; !(await phone.page.evaluate(storesTheRelease));) {
    expect(Date.now() < limit, `the release did not reach the browser's storage within ${timeoutSeconds} s`);
    await phone.page.waitForTimeout(200);
  }
  map = await start(phone, () => phone.page.reload());
  expect(logged(phone, '[udpate] start=0') && !logged(phone, '[update] totalSize') && map === 102,
    `a second start should play the stored release without a download (map ${map}):\n${dump(phone)}`);

  // One byte of the signature spoilt: a fresh phone refuses the release.
  const signature = path.join(release, 'catalog.json.sig');
  const bytes = fs.readFileSync(signature);
  bytes[5] ^= 1;
  fs.writeFileSync(signature, bytes);
  const fresh = await openPhone();
  map = await start(fresh, () => fresh.page.goto(address));
  expect(logged(fresh, 'the catalogue at') && logged(fresh, 'is refused') && map === 101,
    `a badly signed release should be refused, the built content played (map ${map}):\n${dump(fresh)}`);

  fs.writeFileSync(path.join(release, 'run-settings.json'), JSON.stringify({ NK_REPORT_GAME_ID: 'elsewhere' }));
  const redirecting = await serve(bin, undefined, {
    '/run-settings.json': { redirect: `http://127.0.0.1:${contentServer.port}/run-settings.json` },
  });
  try {
    const led = await openPhone();
    await start(led, () => led.page.goto(`http://127.0.0.1:${redirecting.address().port}/`));
    expect(logged(led, 'run-settings.json: not used') && !logged(led, 'from the environment'),
      `run settings from another site should not be used:\n${dump(led)}`);
  } finally {
    redirecting.close();
  }
  code = 0;
  console.log(`passed in ${seconds()} s`);
} catch (error) {
  if (!(error instanceof Failure)) throw error;
  console.error(`${error.message} (after ${seconds()} s)`);
} finally {
  if (browser) await browser.close();
  if (server) server.close();
  if (contentServer) contentServer.child.kill();
  fs.rmSync(temp, { recursive: true, force: true });
}
process.exit(code);
