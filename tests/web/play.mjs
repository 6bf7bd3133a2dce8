// Plays the web build in headless Chromium as a phone (390x844, touch, a pixel a CSS pixel)
// from a fresh profile under a fixed seed: serves build-web/bin on a loopback port of its own
// and follows the game through Module.stateReport().
//
//   node tests/web/play.mjs --bin build-web/bin --case node|hide|report [--timeout 120]
//                           [--collector build/bin/report-collector]
//
// node: a finger held up from two seconds in walks the player up Map_01: both guards are
//       knifed, the coins lying near the player's way picked up, the gate opens and
//       the thumb steers the player through the portal until the success panel opens; each knife hit vibrates the phone.
// hide: after that node the page goes out of sight: the game pauses (the pause panel on
//       top, the clock stopped) and saves; back in sight it stays paused until the player
//       resumes (Space), and a reload brings back the skin progress the node earned.
// report: a report collector of the test's own (its own port and database) takes the posts
//       of the page, whose host points it there with run-settings.json (NK_REPORT_URL), and
//       the collector's summary must count the login the page posted, then the funnel step
//       the node's end posts.
// Exits 1 when a step does not come within its time, the page throws, or a check fails.
import fs from 'node:fs';
import path from 'node:path';
import os from 'node:os';
import { execFileSync } from 'node:child_process';
import { followGame, launchChromium, phoneContext, serve, startListening } from './phone.mjs';
import { playFirstNodeByThumb } from './firstnode.mjs';

const argv = process.argv.slice(2);
const option = (name, fallback) => (argv.includes(name) ? argv[argv.indexOf(name) + 1] : fallback);
const here = path.dirname(new URL(import.meta.url).pathname);
const bin = path.resolve(option('--bin', path.join(here, '../../build-web/bin')));
const which = option('--case', 'node');
const timeoutSeconds = Number(option('--timeout', '120'));

class Failure extends Error {}
const expect = (ok, text) => {
  if (!ok) throw new Failure(text);
};


let collector = null;
let temp = '';
if (which === 'report') {
  temp = fs.mkdtempSync(path.join(os.tmpdir(), 'nk-web-report-'));
  collector = await startListening(path.resolve(option('--collector', path.join(here, '../../build/bin/report-collector'))),
    ['--port', '0', '--db', path.join(temp, 'r.db')]);
}
const server = await serve(bin, undefined, collector ?
  { '/run-settings.json': JSON.stringify({ NK_REPORT_URL: `http://127.0.0.1:${collector.port}/{0}` }) } : {});
const address = `http://127.0.0.1:${server.address().port}/?arg=--seed&arg=1`;
const browser = await launchChromium();
const started = Date.now();
const seconds = () => ((Date.now() - started) / 1000).toFixed(1);
let code = 1;
try {
  const context = await phoneContext(browser);
  // What the page asks of the phone's motor (a headless browser has none to answer).
  await context.addInitScript(() => {
    window.nkVibrations = [];
    Navigator.prototype.vibrate = (pattern) => window.nkVibrations.push(pattern) >= 0;
  });
  const page = await context.newPage();
  const { state, until, setHidden } = followGame(page, { expect, timeoutSeconds });
  const topPanel = (report) => (report && report.panels ? report.panels.at(-1) : undefined);
  const boot = async (load) => {
    await load();
    const report = await until('the HUD', (r) => topPanel(r) === 'MainPanel');
    console.log(`${seconds()} s: HUD at frame ${report.frames}`);
    return report;
  };
  const playFirstNode = () => playFirstNodeByThumb({ page, context, state, until, expect, log: (text) => console.log(`${seconds()} s${text}`) });

  // Two reports apart by half a second of real time: the game clock moved or it did not.
  async function clockRuns() {
    const before = await state();
    await page.waitForTimeout(500);
    const after = await state();
    return [after.gameTime > before.gameTime, after];
  }

  async function hideAndShow(done) {
    expect(done.skinProgress > 0, `the node should fill the skin bar: ${done.skinProgress}`);
    await setHidden(true);
    let [runs, report] = await clockRuns();
    console.log(`${seconds()} s: hidden: ${JSON.stringify(report.panels)}, clock ${runs ? 'runs' : 'stopped'}`);
    expect(topPanel(report) === 'PausePanel' && !runs, 'a hidden page pauses');
    await setHidden(false);
    [runs, report] = await clockRuns();
    console.log(`${seconds()} s: shown: ${JSON.stringify(report.panels)}, clock ${runs ? 'runs' : 'stopped'}`);
    expect(topPanel(report) === 'PausePanel' && !runs, 'back in sight the game stays paused');
    await page.keyboard.press('Space');
    await until('the resume', (r) => topPanel(r) !== 'PausePanel');
    [runs, report] = await clockRuns();
    console.log(`${seconds()} s: resumed: ${JSON.stringify(report.panels)}, clock ${runs ? 'runs' : 'stopped'}`);
    expect(topPanel(report) === 'SuccessPanel' && runs, 'Space resumes under the success panel');
    // The browser's storage is written asynchronously.
    await page.waitForTimeout(1000);
    const again = await boot(() => page.reload());
    console.log(`reloaded: uid ${again.uid}, skin progress ${again.skinProgress} (was ${done.skinProgress})`);
    expect(again.uid === done.uid && again.skinProgress === done.skinProgress, 'the save written at the hide came back');
  }

  // The collector's own summary of what it stored: the rows of each of its tables, as
  // {Funnel: [[1, 1]], Logins: [['2027-01-03', 1, 1]], ...}.
  const stored = () => {
    const summary = execFileSync(collector.child.spawnfile, ['--summary', path.join(temp, 'r.db')]).toString();
    const tables = {};
    for (const block of summary.trim().split(/\n\s*\n/)) {
      const [title, , ...rows] = block.split('\n');
      tables[title.split(' ')[0]] = rows.filter((row) => row.trim() !== '(none)').map((row) => row.trim().split(/\s+/));
    }
    return [tables, summary];
  };
  const untilStored = async (what, done) => {
    const limit = Date.now() + timeoutSeconds * 1000;
    let [tables, summary] = stored();
    while (!done(tables) && Date.now() < limit) {
      await page.waitForTimeout(250);
      [tables, summary] = stored();
    }
    console.log(`${seconds()} s: the collector's summary:\n${summary}`);
    expect(done(tables), `the collector should hold ${what}`);
  };

  await boot(() => page.goto(address));
  if (which === 'report') {
    await untilStored("the page's one login", (t) => t.Logins.length === 1 && t.Logins[0][1] === '1');
    // The node's end is the first step of the funnel.
    await playFirstNode();
    await untilStored('the first funnel step', (t) => t.Funnel.some((row) => row[0] === '1' && row[1] === '1'));
  } else {
    const done = await playFirstNode();
    // A knife hit shakes the phone, as it does on a phone app.
    const vibrations = await page.evaluate(() => window.nkVibrations);
    console.log(`${seconds()} s: vibrations ${JSON.stringify(vibrations)}`);
    expect(vibrations.length >= done.map.kills && vibrations.every((ms) => ms > 0), 'each knife hit vibrates');
    if (which === 'hide') await hideAndShow(done);
  }
  code = 0;
  console.log(`${which}: passed in ${seconds()} s`);
} catch (error) {
  if (!(error instanceof Failure)) throw error;
  console.error(`${which}: ${error.message} (after ${seconds()} s)`);
} finally {
  await browser.close();
  server.close();
  if (collector) collector.child.kill();
  if (temp) fs.rmSync(temp, { recursive: true, force: true });
}
process.exit(code);
