// What the browser tests share: the page served from its build folder, a
// headless chromium (Debian's, found on PATH) driven over its DevTools
// protocol, real touch events, the page's canvas as pixels.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');
const { execFileSync } = require('child_process');
const puppeteer = require('puppeteer-core');

const TYPES = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.txt': 'text/plain', '.json': 'application/json',
};

// Serves the folder on 127.0.0.1 at a free port. Returns { url, close }.
function serve(folder) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.join(folder, name.endsWith('/') ? name + 'index.html' : name);
    if (!file.startsWith(folder) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve({ url: 'http://127.0.0.1:' + server.address().port + '/', close: () => server.close() });
    });
  });
}

function chromiumPath() {
  return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' }).trim();
}

// Debian's chromium, headless, drawing WebGL in software. The sandbox needs
// user namespaces that root cannot have: off for root only.
function launch() {
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio',
    '--autoplay-policy=no-user-gesture-required'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: chromiumPath(), headless: true, args });
}

// A page of its own browser context (its own storage), with a touch screen
// of w x h CSS pixels at the given pixel ratio, recording what the game
// prints. Returns { page, cdp, lines, errors }.
async function openPage(browser, { width = 540, height = 816, ratio = 1, context = null } = {}) {
  const ctx = context || (await browser.createBrowserContext());
  const page = await ctx.newPage();
  await page.setViewport({ width, height, deviceScaleFactor: ratio, hasTouch: true, isMobile: false });
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  const cdp = await page.createCDPSession();
  return { page, cdp, ctx, errors };
}

// Waits until the page's game printed a line matching re; returns it.
async function waitForLine(page, re, timeout = 60000) {
  const handle = await page.waitForFunction(
    (source) => window.mbPage && window.mbPage.lines.find((l) => new RegExp(source).test(l)),
    { timeout, polling: 100 }, re.source);
  return handle.jsonValue();
}
async function lines(page) { return page.evaluate(() => (window.mbPage ? window.mbPage.lines : [])); }
async function waitFrames(page, n, timeout = 60000) {
  await page.waitForFunction((k) => window.mbPage && window.mbPage.frames >= k, { timeout, polling: 50 }, n);
}

// A point of the game's canvas (its pixels, origin lower-left) on the page
// (CSS pixels, origin top-left), through the letterbox the game draws in.
function canvasToPage({ width, height }, canvas, x, y) {
  const scale = Math.min(width / canvas.width, height / canvas.height);
  const left = (width - canvas.width * scale) / 2, top = (height - canvas.height * scale) / 2;
  return { x: left + x * scale, y: top + (canvas.height - y) * scale };
}

// Real touch events (Input.dispatchTouchEvent): each finger { x, y, id }.
async function touch(cdp, type, fingers) {
  await cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: fingers.map((f) => ({ x: f.x, y: f.y, id: f.id, radiusX: 4, radiusY: 4, force: 1 })),
  });
}
async function tap(cdp, point, id = 1) {
  await touch(cdp, 'touchStart', [{ ...point, id }]);
  await new Promise((r) => setTimeout(r, 80));
  await touch(cdp, 'touchEnd', []);
}

// A PNG's size and RGBA pixels (8-bit RGB or RGBA, not interlaced: what the
// browser and the game write).
function decodePng(buf) {
  if (buf.readUInt32BE(0) !== 0x89504e47 || buf.readUInt32BE(4) !== 0x0d0a1a0a) throw new Error('not a PNG');
  let pos = 8, width = 0, height = 0, type = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos), kind = buf.toString('ascii', pos + 4, pos + 8);
    const data = buf.subarray(pos + 8, pos + 8 + len);
    if (kind === 'IHDR') {
      width = data.readUInt32BE(0); height = data.readUInt32BE(4);
      if (data[8] !== 8 || data[12] !== 0) throw new Error('unsupported PNG');
      type = data[9];
    } else if (kind === 'IDAT') idat.push(data);
    else if (kind === 'IEND') break;
    pos += 12 + len;
  }
  const channels = { 2: 3, 6: 4 }[type];
  if (!channels) throw new Error('unsupported PNG colour type ' + type);
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels, out = Buffer.alloc(width * height * 4), prev = Buffer.alloc(stride);
  let row = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const f = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? row[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
      let v = line[i];
      if (f === 1) v += a;
      else if (f === 2) v += b;
      else if (f === 3) v += (a + b) >> 1;
      else if (f === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      row[i] = v & 255;
    }
    for (let x = 0; x < width; x++) {
      for (let k = 0; k < 4; k++) out[(y * width + x) * 4 + k] = k < channels ? row[x * channels + k] : 255;
    }
    row.copy(prev);
    row = Buffer.alloc(stride);
  }
  return { width, height, pixels: out };
}

// The page as shown, in its device pixels.
async function shot(page) { return decodePng(Buffer.from(await page.screenshot({ type: 'png' }))); }
function pixel(img, x, y) {
  const i = (Math.round(y) * img.width + Math.round(x)) * 4;
  return [img.pixels[i], img.pixels[i + 1], img.pixels[i + 2]];
}
// Mean difference per channel (0..255) of two pictures of one shape, over
// blocks of n x n pixels (what moves a few pixels, a fish, hardly counts).
function blockDifference(a, b, n = 12) {
  if (a.width !== b.width || a.height !== b.height) throw new Error('pictures of different sizes');
  let sum = 0, count = 0;
  for (let by = 0; by + n <= a.height; by += n) {
    for (let bx = 0; bx + n <= a.width; bx += n) {
      for (let k = 0; k < 3; k++) {
        let sa = 0, sb = 0;
        for (let y = by; y < by + n; y++) {
          for (let x = bx; x < bx + n; x++) {
            const i = (y * a.width + x) * 4 + k;
            sa += a.pixels[i]; sb += b.pixels[i];
          }
        }
        sum += Math.abs(sa - sb) / (n * n);
        count++;
      }
    }
  }
  return sum / count;
}

module.exports = {
  serve, launch, openPage, waitForLine, lines, waitFrames, canvasToPage, touch, tap, decodePng, shot, pixel,
  blockDifference,
};
