// The web build's saves in headless Chromium as a phone (390x844, touch, a pixel a CSS pixel):
// each case starts from a fresh profile under a fixed seed, the page served from
// build-web/bin on a loopback port of its own, and reads what the browser's storage holds
// straight from IndexedDB.
//
//   node tests/web/save.mjs --bin build-web/bin --case restart|close|full|halfway|unreadable
//                           [--timeout 120]
//
// restart: the first node played and the page hidden (which saves), the whole browser quits;
//       started again on the same profile folder (a temporary one), the game shows the
//       profile the node earned.
// close: the tab closed the moment the node ends (the page's hiding saves); a new tab shows
//       the profile the node earned.
// full: the storage fills up (its quota shrunk, the rest taken by another database): the
//       save after the node is refused, the page says so in both languages and the game
//       plays on; the storage still holds the profile of before, which a start while still
//       full and one with space again show; later, a save once space is free goes in and
//       takes the notice away.
// halfway: the browser refuses one record of a save: none of the save's records change,
//       and the next save goes in.
// unreadable: the saves cannot be read at a start (a refusal that passes): that start plays
//       on a fresh profile, saying that saves are not kept, and writes nothing over the
//       saves, which the next start finds.
// Exits 1 when a step does not come within its time, the page throws, or a check fails.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { followGame, launchChromium, launchPhoneBrowser, phoneContext, serve } from './phone.mjs';
import { playFirstNodeByThumb } from './firstnode.mjs';

const argv = process.argv.slice(2);
const option = (name, fallback) => (argv.includes(name) ? argv[argv.indexOf(name) + 1] : fallback);
const here = path.dirname(new URL(import.meta.url).pathname);
const bin = path.resolve(option('--bin', path.join(here, '../../build-web/bin')));
const which = option('--case', 'restart');
const timeoutSeconds = Number(option('--timeout', '120'));
// The game's data folder in the page, which names its IndexedDB database.
const dataFolder = '/home/web_user/.local/share/nightknife';
const profileFile = `${dataFolder}/GameData/data.typ`;

class Failure extends Error {}
const expect = (ok, text) => {
  if (!ok) throw new Failure(text);
};
const started = Date.now();
const seconds = () => ((Date.now() - started) / 1000).toFixed(1);
const log = (text) => console.log(`${seconds()} s${text}`);

// A tab of the game in `context`: its state report, a poll of it, its start and its play.
async function openGame(context) {
  const page = await context.newPage();
  const { state, poll, until, setHidden } = followGame(page, { expect, timeoutSeconds });
  const game = {
    page,
    state,
    until,
    // Resolves with the state report once the HUD is on top.
    boot: async (load) => {
      await load();
      const report = await until('the HUD', (r) => (r.panels || []).at(-1) === 'MainPanel');
      log(`: HUD at frame ${report.frames}; uid ${report.uid}, skin progress ${report.skinProgress}`);
      return report;
    },
    playFirstNode: () => playFirstNodeByThumb({ page, context, state, until, expect, log }),
    setHidden,
    // Back in sight the game waits paused for the player.
    resume: async () => {
      await game.setHidden(false);
      await page.keyboard.press('Space');
      await until('the resume', (r) => (r.panels || []).at(-1) !== 'PausePanel');
    },
    // The records of the game's database: path -> {time, text}, text for files only.
    records: () =>
      page.evaluate((name) => new Promise((resolve, reject) => {
        const request = indexedDB.open(name);
        request.onerror = () => reject(request.error);
        request.onsuccess = () => {
          const db = request.result;
          const records = {};
          if (!db.objectStoreNames.contains('FILE_DATA')) {
            db.close();
            return resolve(records);
          }
          const cursor = db.transaction(['FILE_DATA']).objectStore('FILE_DATA').openCursor();
          cursor.onsuccess = () => {
            const at = cursor.result;
            if (!at) {
              db.close();
              return resolve(records);
            }
            const value = at.value;
            records[at.key] = {
              time: value.timestamp.getTime(),
              text: value.contents ? new TextDecoder().decode(value.contents) : null,
            };
            at.continue();
          };
        };
      }), dataFolder),
    // The profile the storage holds (data.typ), null when it holds none.
    storedProfile: async () => {
      const record = (await game.records())[profileFile];
      return record ? JSON.parse(record.text) : null;
    },
    untilStored: (what, done) => poll(`the storage holding ${what}`, game.storedProfile, (p) => p && done(p)),
    // The notice the page shows: its reason and text, or null.
    notice: () =>
      page.evaluate(() => {
        const notice = document.getElementById('notice');
        return notice.hidden ? null : { reason: notice.dataset.reason, text: notice.innerText };
      }),
    untilNotice: (what, done) => poll(what, game.notice, done),
  };
  return game;
}

// Fills the origin's storage to its quota with a database of its own, in random bytes (the
// browser counts what it stores, and zeros would pack small).
const fill = (page) =>
  page.evaluate(async () => {
    const db = await new Promise((resolve, reject) => {
      const request = indexedDB.open('filler');
      request.onupgradeneeded = () => request.result.createObjectStore('bytes');
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    let count = 0;
    for (let size = 4 << 20; size >= 64 && count < 400; ++count) {
      const bytes = new Uint8Array(size);
      for (let at = 0; at < size; at += 65536) crypto.getRandomValues(bytes.subarray(at, at + 65536));
      const kept = await new Promise((resolve) => {
        const transaction = db.transaction(['bytes'], 'readwrite');
        transaction.objectStore('bytes').put(bytes, count);
        transaction.oncomplete = () => resolve(true);
        transaction.onabort = () => resolve(false);
      });
      if (!kept) size >>= 2;
    }
    db.close();
    return count < 400;
  });
const unfill = (page) =>
  page.evaluate(() => new Promise((resolve, reject) => {
    const request = indexedDB.deleteDatabase('filler');
    request.onsuccess = () => resolve();
    request.onerror = () => reject(request.error);
  }));

// The records a save writes: the profile's folder and its files.
const saveRecords = (records) =>
  Object.fromEntries(Object.entries(records).filter(([key]) => key.startsWith(`${dataFolder}/GameData`)));
const changed = (records, kept) =>
  Object.keys({ ...records, ...kept }).filter((key) => JSON.stringify(records[key]) !== JSON.stringify(kept[key]));

const sameProfile = (report, profile) =>
  report.uid === profile.Uid && report.skinProgress === profile.skinProgress && report.level === profile.Level;

const cases = {
  async restart(address) {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'nk-web-save-'));
    try {
      let browser = await launchPhoneBrowser(folder);
      const game = await openGame(browser);
      await game.boot(() => game.page.goto(address));
      const done = await game.playFirstNode();
      expect(done.skinProgress > 0, `the node should fill the skin bar: ${done.skinProgress}`);
      await game.setHidden(true);
      await game.untilStored('the node', (p) => p.skinProgress === done.skinProgress);
      await browser.close();
      log(': the browser quit');
      browser = await launchPhoneBrowser(folder);
      try {
        const again = await openGame(browser);
        const report = await again.boot(() => again.page.goto(address));
        expect(report.uid === done.uid && report.skinProgress === done.skinProgress && report.money === done.money &&
          report.level === done.level,
          `the profile after the restart: ${JSON.stringify([report.uid, report.skinProgress, report.money, report.level])}, ` +
          `before: ${JSON.stringify([done.uid, done.skinProgress, done.money, done.level])}`);
      } finally {
        await browser.close();
      }
    } finally {
      fs.rmSync(folder, { recursive: true, force: true });
    }
  },

  async close(address, browser) {
    const context = await phoneContext(browser);
    const game = await openGame(context);
    await game.boot(() => game.page.goto(address));
    const done = await game.playFirstNode();
    expect(done.skinProgress > 0, `the node should fill the skin bar: ${done.skinProgress}`);
    await game.page.close();
    log(': the tab closed');
    const again = await openGame(context);
    const report = await again.boot(() => again.page.goto(address));
    expect(report.uid === done.uid && report.skinProgress === done.skinProgress,
      `the save at the close did not come back: skin progress ${report.skinProgress}, was ${done.skinProgress}`);
  },

  async full(address, browser) {
    const context = await phoneContext(browser);
    const game = await openGame(context);
    // The browser learns an origin's quota as its storage opens: shrunk before the page
    // loads, to room for the offline copy and the game's files with some to spare.
    const session = await context.newCDPSession(game.page);
    await session.send('Storage.overrideQuotaForOrigin', { origin: new URL(address).origin, quotaSize: 48 << 20 });
    // The node is played from a fresh map: the game waits paused (hidden) while the storage
    // fills, so that the guards are where the thumb's play expects them.
    const hideAndFill = async () => {
      await game.setHidden(true);
      await game.page.waitForTimeout(1000);
      expect(await fill(game.page), 'the storage did not fill up');
    };
    // A refused save: the notice says so, the game goes on, the storage stays as it was.
    const refusedSave = async () => {
      await game.resume();
      const done = await game.playFirstNode();
      await game.setHidden(true);
      const notice = await game.untilNotice('the storage-full notice', (n) => n && n.reason === 'storageFull');
      log(`: the notice says ${JSON.stringify(notice.text)}`);
      expect(/存储空间已满/.test(notice.text) && /storage is full/.test(notice.text), `the notice: ${notice.text}`);
      await game.resume();
      const a = await game.state();
      await game.page.waitForTimeout(500);
      expect((await game.state()).gameTime > a.gameTime, 'the game goes on');
      return done;
    };
    await game.boot(() => game.page.goto(address));
    await game.setHidden(true);
    await game.page.waitForTimeout(1000);
    const before = await game.untilStored('the first profile', () => true);
    const kept = saveRecords(await game.records());
    expect(await fill(game.page), 'the storage did not fill up');
    await refusedSave();
    const records = saveRecords(await game.records());
    expect(changed(records, kept).length === 0, `a refused save changed ${changed(records, kept)}`);
    // The next starts, still full and then with space again, find the profile of before.
    for (const when of ['while full', 'with space again']) {
      if (when === 'with space again') await unfill(game.page);
      const report = await game.boot(() => game.page.reload());
      expect(sameProfile(report, before), `the start ${when} lost the saved profile: ${JSON.stringify(report)}`);
    }
    // Once space is free the next save goes in and the notice goes.
    await hideAndFill();
    const done = await refusedSave();
    await unfill(game.page);
    await game.setHidden(true);
    await game.untilNotice('the notice gone', (n) => !n);
    const stored = await game.untilStored('the node', () => true);
    expect(stored.skinProgress === done.skinProgress, `saved ${stored.skinProgress}, played ${done.skinProgress}`);
  },

  async halfway(address, browser) {
    const context = await phoneContext(browser);
    const game = await openGame(context);
    await game.boot(() => game.page.goto(address));
    await game.setHidden(true);
    await game.page.waitForTimeout(1000);
    await game.untilStored('the first profile', () => true);
    await game.resume();
    const kept = saveRecords(await game.records());
    // The browser refuses the record of the profile's folder, the first a save writes.
    await game.page.evaluate((folder) => {
      const put = IDBObjectStore.prototype.put;
      window.refusing = true;
      IDBObjectStore.prototype.put = function (value, key) {
        if (window.refusing && key === folder) throw new DOMException('refused', 'DataCloneError');
        return put.call(this, value, key);
      };
    }, `${dataFolder}/GameData`);
    await game.setHidden(true);
    await game.page.waitForTimeout(1000);
    const records = saveRecords(await game.records());
    expect(changed(records, kept).length === 0, `a save refused halfway changed ${changed(records, kept)}`);
    await game.resume();
    await game.page.evaluate(() => { window.refusing = false; });
    await game.setHidden(true);
    await game.untilStored('the next save', (p) => JSON.stringify(p) !== kept[profileFile].text);
  },

  async unreadable(address, browser) {
    const context = await phoneContext(browser);
    const first = await openGame(context);
    // Under another seed the first profile is another player's than the fresh one of seed 1.
    const saved = await first.boot(() => first.page.goto(address.replace('arg=1', 'arg=2')));
    await first.setHidden(true);
    await first.untilStored('the first profile', (p) => p.Uid === saved.uid);
    await first.page.close();
    // The game's database refuses to open once, as a browser that is busy or shutting down.
    const refused = await openGame(context);
    await refused.page.addInitScript((name) => {
      const open = IDBFactory.prototype.open;
      let refusals = 1;
      IDBFactory.prototype.open = function (...args) {
        if (args[0] === name && refusals-- > 0) throw new DOMException('refused', 'UnknownError');
        return open.apply(this, args);
      };
    }, dataFolder);
    const fresh = await refused.boot(() => refused.page.goto(address));
    expect(fresh.uid !== saved.uid, 'the refusal did not reach the game');
    const notice = await refused.notice();
    expect(notice && notice.reason === 'noStorage', `the player should hear that saves are not kept: ${JSON.stringify(notice)}`);
    await refused.setHidden(true);
    await refused.page.waitForTimeout(1000);
    await refused.page.close();
    const next = await openGame(context);
    const report = await next.boot(() => next.page.goto(address));
    expect(report.uid === saved.uid, `the start that could not read wrote over the saves: uid ${report.uid}, saved ${saved.uid}`);
  },
};

expect(cases[which], `no case ${which}`);
const server = await serve(bin);
const address = `http://127.0.0.1:${server.address().port}/?arg=--seed&arg=1`;
const browser = which === 'restart' ? null : await launchChromium();
let code = 1;
try {
  await cases[which](address, browser);
  code = 0;
  console.log(`${which}: passed in ${seconds()} s`);
} catch (error) {
  if (!(error instanceof Failure)) throw error;
  console.error(`${which}: ${error.message} (after ${seconds()} s)`);
} finally {
  if (browser) await browser.close();
  server.close();
}
process.exit(code);
