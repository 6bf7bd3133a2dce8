// The whole CJK font in headless Chromium: the page's content package leaves it out, and a
// text with a character the shipped fonts lack (--show-text, drawn in a dark band along the
// top) makes the page fetch it from beside the page, once, after which the character draws.
// A second page whose server refuses the font draws the first font's missing-glyph box
// there instead, with one error line: the band's pixels must differ between the two. A third
// page, once the offline worker has kept the font, starts offline and draws the character.
//
//   node tests/web/font.mjs [--bin build-web/bin] [--timeout 90]
//
// Exits 1 when a check fails.
import path from 'node:path';
import { askedAtEveryStart, launchChromium, phoneContext, serve } from './phone.mjs';

const argv = process.argv.slice(2);
const option = (name, fallback) => (argv.includes(name) ? argv[argv.indexOf(name) + 1] : fallback);
const here = path.dirname(new URL(import.meta.url).pathname);
const bin = path.resolve(option('--bin', path.join(here, '../../build-web/bin')));
const timeoutSeconds = Number(option('--timeout', '90'));
const fontPath = '/content/fonts-full/wqy-microhei-full.ttc';
// Outside the cut-down font, inside the whole one.
const text = '龘';

const browser = await launchChromium();
const failures = [];
const expect = (ok, what) => {
  if (!ok) failures.push(what);
};

// Waits until the default fonts settle: the whole font in, or given up.
async function settled(page) {
  const started = Date.now();
  let fonts = null;
  while (Date.now() - started < timeoutSeconds * 1000) {
    const report = await page.evaluate(() => (window.Module && Module.stateReport ? Module.stateReport() : null));
    fonts = report && report.fonts;
    if (fonts && !fonts.fallbackPending) break;
    await page.waitForTimeout(100);
  }
  return { fonts, after: Date.now() - started };
}

// Opens the page showing the text (`how`: the font 'served', 'refused', or served once and
// then drawn by a start 'offline' from the worker's copy) and waits until the fonts settle.
// Gives the report's fonts, the server's requests, the page's error lines and the band's
// pixels (RGBA).
async function showText(how) {
  const server = await serve(bin, (name) => how === 'refused' && name === fontPath);
  const context = await phoneContext(browser);
  try {
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    page.on('console', (message) => {
      if (message.text().includes('[error]')) errors.push(message.text());
    });
    await page.goto(`${server.url}?arg=--show-text&arg=${encodeURIComponent(text)}`);
    let { fonts, after } = await settled(page);
    let askedOffline = 0;
    if (how === 'offline') {
      // The first start fetched the font before the worker took the page over; the next one
      // fetches it through the worker, which keeps it.
      await page.waitForFunction(() => navigator.serviceWorker.controller, null, { timeout: timeoutSeconds * 1000 });
      await page.reload();
      await settled(page);
      const keeping = Date.now();
      while (!(await page.evaluate((font) => caches.match(font).then((hit) => !!hit), fontPath.slice(1)))) {
        if (Date.now() - keeping > timeoutSeconds * 1000) throw new Error('the worker never kept the font');
        await page.waitForTimeout(200);
      }
      await context.setOffline(true);
      // Playwright's offline leaves the worker's own requests alone: the server drops them.
      server.cut = () => true;
      const asked = server.log.length;
      errors.length = 0;
      await page.reload();
      ({ fonts, after } = await settled(page));
      // A start asks the network for the run settings and a new build, in vain.
      askedOffline = server.log.slice(asked).filter((name) => !askedAtEveryStart.includes(name)).length;
      server.cut = () => false;
    }
    console.log(`${how}: fonts ${JSON.stringify(fonts)} after ${after} ms`);
    // A few frames for the text to lay out again and draw.
    await page.waitForTimeout(500);
    // The band: the game's portrait view is letterboxed on this screen, and the band (200 of
    // its 1330 units) ends 180 pixels down.
    const shot = await page.screenshot({ clip: { x: 0, y: 0, width: 390, height: 180 } });
    const pixels = await page.evaluate(async (png) => {
      const image = new Image();
      image.src = `data:image/png;base64,${png}`;
      await image.decode();
      const canvas = document.createElement('canvas');
      canvas.width = image.width;
      canvas.height = image.height;
      const context2d = canvas.getContext('2d');
      context2d.drawImage(image, 0, 0);
      return Array.from(context2d.getImageData(0, 0, image.width, image.height).data);
    }, shot.toString('base64'));
    return { fonts, requests: server.requests, errors, pixels, askedOffline };
  } finally {
    await context.close();
    server.close();
  }
}

let code = 1;
try {
  const served = await showText('served');
  const refused = await showText('refused');
  const offline = await showText('offline');
  const lit = (pixels) => pixels.filter((v, i) => i % 4 === 0 && v > 128).length;
  const differing = (a, b) => {
    let count = 0;
    for (let i = 0; i < a.pixels.length; i += 4) if (Math.abs(a.pixels[i] - b.pixels[i]) > 64) ++count;
    return count;
  };
  console.log(`band: ${lit(served.pixels)} lit pixels with the font, ${lit(refused.pixels)} without, ` +
              `${lit(offline.pixels)} offline; ${differing(served, refused)} differ without it, ` +
              `${differing(served, offline)} offline`);
  console.log(`font requests: ${served.requests[fontPath] || 0} served, ${refused.requests[fontPath] || 0} refused`);

  expect(served.fonts && served.fonts.count === 3 && !served.fonts.fallbackPending, 'the whole font did not join the fonts');
  expect(served.requests[fontPath] === 1, 'the whole font was not fetched exactly once');
  expect(served.errors.length === 0, `errors: ${served.errors.join(' | ')}`);
  expect(lit(served.pixels) > 100, 'the character drew nothing');
  expect(refused.fonts && refused.fonts.count === 2 && !refused.fonts.fallbackPending, 'a refused font was still awaited');
  expect(refused.requests[fontPath] === 1, 'the refused font was not asked for exactly once');
  expect(refused.errors.length === 1 && refused.errors[0].includes('wqy-microhei-full'),
         `a refused font's lines: ${refused.errors.join(' | ')}`);
  expect(differing(served, refused) > 100, 'the character drew as the missing-glyph box');
  expect(offline.fonts && offline.fonts.count === 3 && !offline.fonts.fallbackPending,
         'offline, the kept font did not join the fonts');
  expect(offline.askedOffline === 0, `offline, the server was asked ${offline.askedOffline} times`);
  expect(offline.errors.length === 0, `offline errors: ${offline.errors.join(' | ')}`);
  expect(lit(offline.pixels) > 100 && differing(offline, refused) > 100, 'offline, the character drew as the missing-glyph box');
  for (const failure of failures) console.error(failure);
  code = failures.length ? 1 : 0;
} finally {
  await browser.close();
}
process.exit(code);
