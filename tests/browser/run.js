// The game in a real browser: one case per run, by name.
//   node run.js CASE --page DIR [--desktop GAME]
// DIR is the built page (scripts/web-build.sh: build-web/page); GAME the
// desktop executable, for the pictures the page is compared with. Exits 0
// when the case held, 1 when it failed (saying why), 77 when the page is not
// built (the test is then reported as skipped).
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
let b = null;  // ./browser, once puppeteer-core is known to be there

const argv = process.argv.slice(2);
const option = (name) => { const i = argv.indexOf(name); return i >= 0 ? argv[i + 1] : null; };
const caseName = argv[0];
const pageDir = path.resolve(option('--page') || path.join(__dirname, '../../build-web/page'));
const desktop = option('--desktop');

// Where the game's buttons are, as fractions of its canvas (origin
// lower-left): the title's start, a spot of the title with no button.
const CANVAS = { width: 540, height: 816 };
const START = { x: 270 / 540, y: 198.5 / 816 };
const EMPTY = { x: 470 / 540, y: 420 / 816 };
// "screen: title" is printed as the change begins; the title is built 1.1 s
// later and its start is scaled to nothing for a further 2 s.
const START_READY_MS = 3600;

function check(ok, what) {
  if (!ok) throw new Error(what);
  console.log('ok: ' + what);
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
function at(view, p) { return b.canvasToPage(view, CANVAS, p.x * CANVAS.width, p.y * CANVAS.height); }

async function startReady(page) {
  await b.waitForLine(page, /^screen: title$/);
  await sleep(START_READY_MS);
}

const cases = {
  // The title as the desktop draws it, pixels compared.
  async title(browser, url) {
    const { page, errors } = await b.openPage(browser);
    await page.goto(url + '?frames=240');
    await page.waitForFunction(() => window.mbPage.ended, { timeout: 60000, polling: 100 });
    const got = await b.shot(page);
    check(got.width === 540 && got.height === 816, 'the page shows a 540x816 canvas');
    const top = b.pixel(got, 20, 20);
    check(top[2] > 150 && top[2] > top[0], 'the title\'s sea is blue at its top (' + top + ')');
    if (desktop) {
      const ref = path.join(os.tmpdir(), 'mb-browser-title-' + process.pid + '.png');
      const data = fs.mkdtempSync(path.join(os.tmpdir(), 'mb-browser-data-'));
      execFileSync(desktop, ['--headless', '--quiet', '--window', '540x816', '--frames', '240', '--data-dir', data,
        '--shot', ref], { stdio: 'ignore' });
      const want = b.decodePng(fs.readFileSync(ref));
      const diff = b.blockDifference(got, want);
      check(diff < 12, 'the browser\'s title matches the desktop\'s (mean block difference ' + diff.toFixed(2) + ')');
      fs.rmSync(ref, { force: true });
      fs.rmSync(data, { recursive: true, force: true });
    }
    check(errors.length === 0, 'no page errors ' + errors.join('; '));
  },

  // Real touches: a second finger on the screen neither starts a touch of
  // its own nor ends the first one's; the first finger's tap on start leads
  // to the map.
  async touch(browser, url) {
    const { page, cdp } = await b.openPage(browser);
    await page.goto(url);
    await startReady(page);
    const view = { width: 540, height: 816 };
    const start = at(view, START), empty = at(view, EMPTY);
    await b.touch(cdp, 'touchStart', [{ ...start, id: 7 }]);
    await b.touch(cdp, 'touchStart', [{ ...start, id: 7 }, { ...empty, id: 9 }]);
    await b.touch(cdp, 'touchMove', [{ ...start, id: 7 }]);  // finger 9 lifts
    await sleep(300);
    check(!(await b.lines(page)).includes('screen: map'), 'the second finger\'s lift does not end the first touch');
    await b.touch(cdp, 'touchEnd', []);
    await b.waitForLine(page, /^screen: map$/, 10000);
    check(true, 'the first finger\'s tap on start reaches the map');
  },

  // The project's full game script plays to its end in the page, and the
  // picture it saves is downloaded: a whole PNG of the canvas's size.
  async fullgame(browser, url) {
    const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'mb-browser-dl-'));
    const { page, ctx } = await b.openPage(browser);
    const top = await browser.target().createCDPSession();
    await top.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads, browserContextId: ctx.id });
    await page.goto(url + '?script=fullgame.txt');
    const last = await b.waitForLine(page, /^script: /, 150000);
    check(last === 'script: all steps held', 'fullgame.txt plays to its end (' + last + ')');
    const file = path.join(downloads, 'screenshot-1.png');
    for (let i = 0; i < 100 && !fs.existsSync(file); i++) await sleep(100);
    check(fs.existsSync(file), 'the picture was downloaded as screenshot-1.png');
    const png = b.decodePng(fs.readFileSync(file));
    check(png.width === 540 && png.height === 816, 'the download is a whole PNG of the canvas size (' +
      png.width + 'x' + png.height + ')');
    const colours = new Set();
    for (let y = 0; y < png.height; y += 16) for (let x = 0; x < png.width; x += 16) colours.add(b.pixel(png, x, y).join());
    check(colours.size > 50, 'the picture shows the show screen, not a blank (' + colours.size + ' colours)');
    fs.rmSync(downloads, { recursive: true, force: true });
  },

  // Coins and map progress survive a reload and a closed tab; a second tab
  // open at the same time plays without saving, so its older picture of the
  // progress never replaces the first tab's.
  async progress(browser, url) {
    const first = await b.openPage(browser);
    await first.page.goto(url + '?script=progress_save.txt');
    check((await b.waitForLine(first.page, /^script: /)) === 'script: all steps held', 'the first tab saves progress');
    await first.page.waitForFunction(() => window.mbPage.saved > 0, { timeout: 10000, polling: 50 });
    const second = await b.openPage(browser, { context: first.ctx });
    await second.page.goto(url + '?script=progress_other.txt');
    check((await b.waitForLine(second.page, /^script: /)) === 'script: all steps held',
      'the second tab finds the first tab\'s progress and plays on');
    const said = (await b.lines(second.page)).filter((l) => /in use by another copy of the game/.test(l));
    check(said.length === 1, 'the second tab says in one line that it plays without saving');
    await second.page.close();
    await first.page.reload();
    check((await b.waitForLine(first.page, /^script: /)) === 'script: all steps held', 'a reload saves again');
    await first.page.close();
    const third = await b.openPage(browser, { context: first.ctx });
    await third.page.goto(url + '?script=progress_check.txt');
    check((await b.waitForLine(third.page, /^script: /)) === 'script: all steps held',
      'a new tab after both closed has the coins and the map progress the first tab saved');
  },

  // Turned and resized to a landscape high-density screen, the canvas is
  // letterboxed whole, and a touch lands where the picture shows start.
  async resize(browser, url) {
    const { page, cdp } = await b.openPage(browser);
    await page.goto(url);
    await startReady(page);
    const view = { width: 900, height: 600 };
    await page.setViewport({ ...view, deviceScaleFactor: 2, hasTouch: true });
    await sleep(500);
    const img = await b.shot(page);
    check(img.width === 1800 && img.height === 1200, 'the page is drawn at the screen\'s density (' + img.width + 'x' +
      img.height + ')');
    // The canvas at 600/816 of its size, centred: its top-left corner's sea
    // at (20, 20) of the canvas, black bands left and right of it.
    const scale = 600 / 816, left = (900 - 540 * scale) / 2;
    const sea = b.pixel(img, 2 * (left + 20 * scale), 2 * 20 * scale);
    const bands = [b.pixel(img, 2 * (left - 10), 600), b.pixel(img, 2 * (900 - left + 10), 600)];
    check(bands.every((p) => p.every((v) => v < 10)), 'black bands beside the canvas (' + bands.join(' / ') + ')');
    check(sea[2] > 150 && sea[2] > sea[0], 'the canvas\'s corner shows the sea where the letterbox puts it (' + sea + ')');
    await b.tap(cdp, at(view, START));
    await b.waitForLine(page, /^screen: map$/, 10000);
    check(true, 'a touch on start as shown after the resize reaches the map');
  },

  // Storage refused (IndexedDB unavailable, as in some private windows):
  // one line, and the game plays.
  async storage(browser, url) {
    const { page, cdp } = await b.openPage(browser);
    await page.evaluateOnNewDocument(() => {
      Object.defineProperty(window, 'indexedDB', { get() { throw new DOMException('refused', 'SecurityError'); } });
    });
    await page.goto(url);
    await startReady(page);
    await b.tap(cdp, at({ width: 540, height: 816 }, START));
    await b.waitForLine(page, /^screen: map$/, 10000);
    const said = (await b.lines(page)).filter((l) => /refused its storage/.test(l));
    check(said.length === 1, 'one line says the storage was refused (' + said.length + ')');
    check(true, 'the game plays on to the map');
  },

  // The page's back and Escape are the back key: on the title the first
  // asks for the host's page (a new tab), the next for its exit dialog.
  async back(browser, url) {
    const { page } = await b.openPage(browser);
    await page.goto(url);
    await startReady(page);
    const opened = browser.waitForTarget((t) => t.url().endsWith('/rate.html'), { timeout: 10000 });
    await page.evaluate(() => history.back());
    await b.waitForLine(page, /^host: showCommon /, 10000);
    await opened;
    check(true, 'the page\'s back asks for the host\'s page, opened in a new tab');
    await page.bringToFront();
    await page.keyboard.press('Escape');
    await b.waitForLine(page, /^host: showExit /, 10000);
    check(true, 'Escape is the next back press: the exit dialog is asked for');
  },

  // Sound held back until a touch (as browsers do without one; this
  // headless one lets it start at once, so it is held back here by hand)
  // starts with the touch.
  async sound(browser, url) {
    const { page, cdp } = await b.openPage(browser);
    await page.goto(url);
    await startReady(page);
    const state = () => page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'));
    await page.evaluate(() => Module.SDL2.audioContext.suspend());
    check((await state()) === 'suspended', 'no sound before the touch (' + (await state()) + ')');
    await b.tap(cdp, at({ width: 540, height: 816 }, EMPTY));
    await page.waitForFunction(() => Module.SDL2.audioContext.state === 'running', { timeout: 5000 }).catch(() => {});
    check((await state()) === 'running', 'the touch starts the sound (' + (await state()) + ')');
  },

  // The page hidden: the game's loop stops and its sound is suspended;
  // shown again, both go on.
  async hidden(browser, url) {
    const { page, ctx } = await b.openPage(browser);
    await page.goto(url);
    await b.waitForLine(page, /^screen: title$/);
    const sound = () => page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'));
    await page.waitForFunction(() => Module.SDL2.audioContext.state === 'running', { timeout: 10000 });
    const other = await ctx.newPage();
    await other.bringToFront();
    await page.waitForFunction(() => document.hidden, { timeout: 10000 });
    await page.waitForFunction(() => Module.SDL2.audioContext.state === 'suspended', { timeout: 10000 });
    check(true, 'hidden: the sound is suspended (' + (await sound()) + ')');
    await page.bringToFront();
    await page.waitForFunction(() => !document.hidden, { timeout: 10000 });
    const before = await page.evaluate(() => window.mbPage.frames);
    await page.waitForFunction(() => Module.SDL2.audioContext.state === 'running', { timeout: 10000 });
    await b.waitFrames(page, before + 30, 10000);
    check(true, 'shown again: the sound and the frames go on');
  },
};

async function main() {
  if (!cases[caseName]) {
    console.error('usage: run.js CASE --page DIR [--desktop GAME]; cases: ' + Object.keys(cases).join(', '));
    return 2;
  }
  if (!fs.existsSync(path.join(pageDir, 'game.wasm'))) {
    console.log('skipped: the page is not built in ' + pageDir + ' (scripts/web-build.sh)');
    return 77;
  }
  try {
    b = require('./browser');
  } catch (e) {
    console.log('skipped: puppeteer-core is not installed (npm ci in tests/browser): ' + e.message.split('\n')[0]);
    return 77;
  }
  const server = await b.serve(pageDir);
  const browser = await b.launch();
  try {
    await cases[caseName](browser, server.url);
    console.log('browser ' + caseName + ': passed');
    return 0;
  } catch (e) {
    console.log('browser ' + caseName + ': FAILED: ' + e.message);
    return 1;
  } finally {
    await browser.close();
    server.close();
  }
}

main().then((code) => process.exit(code));
