// The engine's time per frame in the browser build against the desktop
// build, on this machine in this run: the title, and the heaviest activity
// (the mother's makeup while a pencil paints). Both builds play the same
// script headless (bench/scripts/frames_*.txt: the same frames drawn by the
// same software renderer), and the last step's 600 frames are timed. Then
// the page as a player opens it: the time from the start of its loading to
// its first frame drawn, and its engine time per frame on the title (the
// browser's own GL, frames on the browser's clock).
//
//   node bench/browser_frames.js [--page DIR] [--desktop GAME] [--rounds N]
// (defaults: build-web/page, build/bin/game, 3 rounds; the best round of
// each counts, as the one least disturbed by the rest of the machine).
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawn } = require('child_process');
const b = require('../tests/browser/browser');

const argv = process.argv.slice(2);
const option = (name, def) => { const i = argv.indexOf(name); return i >= 0 ? argv[i + 1] : def; };
const root = path.join(__dirname, '..');
const pageDir = path.resolve(option('--page', path.join(root, 'build-web/page')));
const desktop = path.resolve(option('--desktop', path.join(root, 'build/bin/game')));
const rounds = Number(option('--rounds', 3));
const FRAMES = 600;

// Milliseconds of the script's last step on the desktop: its lines are
// read as they come (stdout line-buffered) and stamped.
function desktopStep(script) {
  return new Promise((resolve, reject) => {
    const data = fs.mkdtempSync(path.join(os.tmpdir(), 'mb-bench-'));
    const child = spawn('stdbuf', ['-oL', desktop, '--headless', '--quiet', '--data-dir', data, '--script',
      path.join(root, 'bench/scripts', script)], { stdio: ['ignore', 'pipe', 'ignore'] });
    const stamps = [];
    let rest = '';
    child.stdout.on('data', (chunk) => {
      const now = performance.now();
      rest += chunk;
      const parts = rest.split('\n');
      rest = parts.pop();
      for (const l of parts) stamps.push([l, now]);
    });
    child.on('close', () => {
      fs.rmSync(data, { recursive: true, force: true });
      resolve(stepTime(stamps));
    });
    child.on('error', reject);
  });
}

// The time between the last step's line and the one before it.
function stepTime(stamps) {
  const steps = stamps.filter(([l]) => /^script:\d+: /.test(l));
  if (steps.length < 2) throw new Error('the script did not play: ' + stamps.map(([l]) => l).join(' | '));
  return steps[steps.length - 1][1] - steps[steps.length - 2][1];
}

async function browserStep(browser, url, script) {
  const { page, ctx } = await b.openPage(browser);
  await page.goto(url + '?quiet=1&script=' + script);
  await b.waitForLine(page, /^script: /, 120000);
  const { lines, times } = await page.evaluate(() => ({ lines: mbPage.lines, times: mbPage.times }));
  await ctx.close();
  return stepTime(lines.map((l, i) => [l, times[i]]));
}

async function pageAsOpened(browser, url) {
  const { page, ctx } = await b.openPage(browser);
  await page.goto(url + '?quiet=1');
  await b.waitForLine(page, /^screen: title$/, 60000).catch(() => {});
  await page.waitForFunction(() => mbPage.frames >= 400, { timeout: 60000, polling: 100 });
  const first = await page.evaluate(() => mbPage.firstFrameAt);
  // The title's own frames: from the 400th on, after its loading picture.
  const start = await page.evaluate(() => [mbPage.frames, mbPage.frameMs]);
  await page.waitForFunction((n) => mbPage.frames >= n + 300, { timeout: 60000, polling: 100 }, start[0]);
  const end = await page.evaluate(() => [mbPage.frames, mbPage.frameMs]);
  await ctx.close();
  return { first, perFrame: (end[1] - start[1]) / (end[0] - start[0]) };
}

async function main() {
  const server = await b.serve(pageDir);
  const browser = await b.launch();
  const best = {};
  try {
    for (let r = 0; r < rounds; r++) {
      for (const [name, script] of [['title', 'frames_title.txt'], ['makeup', 'frames_makeup.txt']]) {
        const d = (await desktopStep(script)) / FRAMES, w = (await browserStep(browser, server.url, script)) / FRAMES;
        best[name] = best[name] || { desktop: Infinity, browser: Infinity };
        best[name].desktop = Math.min(best[name].desktop, d);
        best[name].browser = Math.min(best[name].browser, w);
      }
    }
    for (const [name, t] of Object.entries(best)) {
      console.log(`${name.padEnd(7)} desktop ${t.desktop.toFixed(3)} ms/frame, browser ${t.browser.toFixed(3)} ms/frame:` +
        ` browser / desktop ${(t.browser / t.desktop).toFixed(2)}`);
    }
    let opened = { first: Infinity, perFrame: Infinity };
    for (let r = 0; r < rounds; r++) {
      const o = await pageAsOpened(browser, server.url);
      opened = { first: Math.min(opened.first, o.first), perFrame: Math.min(opened.perFrame, o.perFrame) };
    }
    console.log(`page    first frame ${opened.first.toFixed(0)} ms after the page started loading;` +
      ` the title in the browser's GL: ${opened.perFrame.toFixed(3)} ms of engine time per frame`);
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch((e) => { console.error('bench: ' + e.message); process.exit(1); });
