// Shared by the browser tests: the page served as ./dev web serve serves it, Debian's Chromium
// started headless through puppeteer-core, and a finger on the game's screen.
'use strict';
const { spawn, execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

const ROOT = path.resolve(__dirname, '..', '..');
const BUILD = path.resolve(ROOT, process.env.FL_WEB_BUILD || 'build/web');
const PAGE = path.join(BUILD, 'page');
const SHOTS = path.join(BUILD, 'test-screenshots');
const GAME_W = 1280;
const GAME_H = 720;

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
      const file = path.join(dir, name);
      try {
        fs.accessSync(file, fs.constants.X_OK);
        return file;
      } catch { /* not here */ }
    }
  }
  throw new Error('no chromium on PATH (install the Debian package chromium, or set CHROMIUM)');
}

// The page server on a free loopback port; resolves to its address once it listens.
function serve() {
  return new Promise((resolve, reject) => {
    const server = spawn('/usr/bin/python3', [path.join(ROOT, 'tools/web/serve.py'), '--root', PAGE, '--port', '0'],
      { env: { ...process.env, FL_SERVE_QUIET: '1' }, stdio: ['ignore', 'pipe', 'inherit'] });
    let out = '';
    server.stdout.on('data', (d) => {
      out += d;
      const m = /at (http:\/\/[^ ]+\/)/.exec(out);
      if (m) resolve({ url: m[1], stop: () => server.kill() });
    });
    server.on('exit', (code) => reject(new Error(`the page server stopped (${code}): ${out}`)));
  });
}

async function launch(extraArgs = []) {
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'frontline-chromium-'));
  const args = [
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic',
    '--window-size=1280,720', ...extraArgs,
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');  // Chromium refuses root otherwise
  const browser = await puppeteer.launch({
    executablePath: findChromium(), headless: true, userDataDir, args,
    defaultViewport: null, protocolTimeout: 120000,
  });
  const close = async () => {
    await browser.close().catch(() => {});
    fs.rmSync(userDataDir, { recursive: true, force: true });
  };
  return { browser, close };
}

// A phone-sized landscape page with touch: the game sees only touches.
async function phonePage(browser, { width = 844, height = 390, scale = 2 } = {}) {
  const page = await browser.newPage();
  await page.setViewport({ width, height, deviceScaleFactor: scale, isMobile: true, hasTouch: true, isLandscape: true });
  const cdp = await page.createCDPSession();
  await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  const logs = [];
  page.on('console', (m) => logs.push(m.text()));
  page.on('pageerror', (e) => logs.push('pageerror: ' + e.message));
  return { page, cdp, logs, width, height };
}

// Waits until the game has started and its scene answers.
async function waitForGame(page, timeout = 60000) {
  await page.waitForFunction(() => window.Module && Module.calledRun && Module.frontlineFind &&
    Module.frontlineFind('mainUI') !== null, { timeout, polling: 100 });
}

async function find(page, objectPath) {
  return page.evaluate((p) => Module.frontlineFind(p), objectPath);
}

async function waitShown(page, objectPath, timeout = 30000) {
  await page.waitForFunction((p) => {
    const o = Module.frontlineFind(p);
    return o && o.shown;
  }, { timeout, polling: 100 }, objectPath);
  return find(page, objectPath);
}

// Game-screen pixels (1280x720, origin top left) to page pixels: the canvas fills the page and
// the game letterboxes its 16:9 screen in it.
function toPage(t, gx, gy) {
  const s = Math.min(t.width / GAME_W, t.height / GAME_H);
  const ox = (t.width - GAME_W * s) / 2;
  const oy = (t.height - GAME_H * s) / 2;
  return { x: ox + gx * s, y: oy + gy * s };
}

function centre(rect) {
  return [rect[0] + rect[2] / 2, rect[1] + rect[3] / 2];
}

async function frames(page, n) {
  await page.evaluate((k) => new Promise((done) => {
    let left = k;
    const step = () => (--left <= 0 ? done() : requestAnimationFrame(step));
    requestAnimationFrame(step);
  }), n);
}

// Touches: fingers is a list of {id, x, y} in game-screen pixels.
async function touch(t, type, fingers) {
  await t.cdp.send('Input.dispatchTouchEvent', {
    type,
    touchPoints: fingers.map((f) => ({ id: f.id, ...toPage(t, f.x, f.y), radiusX: 4, radiusY: 4, force: 1 })),
  });
}

async function tap(t, gx, gy) {
  await touch(t, 'touchStart', [{ id: 1, x: gx, y: gy }]);
  await frames(t.page, 2);
  await touch(t, 'touchEnd', []);
  await frames(t.page, 3);
}

async function tapObject(t, objectPath) {
  const o = await waitShown(t.page, objectPath);
  if (!o.rect) throw new Error(`${objectPath} has no place on the screen`);
  const [x, y] = centre(o.rect);
  await tap(t, x, y);
}

async function worldToScreen(page, x, y) {
  return page.evaluate((a, b) => Module.frontlineWorldToScreen(a, b), x, y);
}

async function screenshot(page, name) {
  fs.mkdirSync(SHOTS, { recursive: true });
  const file = path.join(SHOTS, name + '.png');
  await page.screenshot({ path: file });
  return file;
}

// The records in the page's store, as the native `frontline records dump` reads them. The store
// keeps its latest writes in its write-ahead log until a checkpoint: both files are copied.
async function storedRecords(page) {
  const files = await page.evaluate(() => {
    const out = {};
    for (const name of ['store.sqlite3', 'store.sqlite3-wal']) {
      const file = '/persist/frontline/' + name;
      if (FS.analyzePath(file).exists) out[name] = Array.from(FS.readFile(file));
    }
    return out;
  });
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'frontline-store-'));
  try {
    for (const [name, bytes] of Object.entries(files)) fs.writeFileSync(path.join(dir, name), Buffer.from(bytes));
    const native = path.resolve(ROOT, process.env.FL_NATIVE || 'build/default/frontline');
    return JSON.parse(execFileSync(native, ['--data-dir', dir, 'records', 'dump'], { encoding: 'utf8' }));
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

module.exports = {
  ROOT, BUILD, PAGE, SHOTS, serve, launch, phonePage, waitForGame, find, waitShown, toPage, centre, frames,
  touch, tap, tapObject, worldToScreen, screenshot, storedRecords,
};
