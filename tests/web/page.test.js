// The page around the game: one running game per browser (a second tab waits and says why),
// offline start after the first visit, one clear message without WebAssembly or WebGL, and the
// download within its budget.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const b = require('./browser.js');

const MESSAGE = '#message-text';

async function messageShown(page) {
  return page.evaluate(() => {
    const m = document.getElementById('message');
    return m && !m.hidden ? document.getElementById('message-text').textContent : null;
  });
}

test('a second tab says the game is open elsewhere, and starts when the first one closes', { timeout: 180000 }, async () => {
  const server = await b.serve();
  const { browser, close } = await b.launch();
  try {
    const first = await b.phonePage(browser);
    await first.page.goto(server.url);
    await b.waitForGame(first.page);

    const second = await b.phonePage(browser);
    await second.page.goto(server.url);
    await second.page.waitForFunction(() => !document.getElementById('message').hidden, { timeout: 30000 });
    const said = await messageShown(second.page);
    assert.match(said, /already running in another tab/);
    assert.equal(await second.page.evaluate(() => !!(window.Module && Module.calledRun)), false,
      'the second tab started the game beside the first');
    await b.screenshot(second.page, 'page-second-tab');

    await first.page.close({ runBeforeUnload: true });
    await b.waitForGame(second.page);
    assert.equal(await messageShown(second.page), null);
  } finally {
    await close();
    server.stop();
  }
});

test('after the first visit the game starts with the server gone', { timeout: 180000 }, async () => {
  let server = await b.serve();
  const { browser, close } = await b.launch();
  try {
    const t = await b.phonePage(browser);
    await t.page.goto(server.url);
    await b.waitForGame(t.page);
    // The service worker has kept every file once it controls the page.
    await t.page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      if (!navigator.serviceWorker.controller) {
        await new Promise((done) => navigator.serviceWorker.addEventListener('controllerchange', done, { once: true }));
      }
    });
    // Every unit's figures too, the ones the game never asked for on this visit included.
    const kept = await t.page.evaluate(async () => {
      const names = [];
      for (const key of await caches.keys()) {
        for (const r of await (await caches.open(key)).keys()) names.push(new URL(r.url).pathname);
      }
      return names;
    });
    const later = fs.readdirSync(path.join(b.PAGE, 'assets'), { recursive: true })
      .filter((f) => fs.statSync(path.join(b.PAGE, 'assets', f)).isFile());
    assert.ok(later.length > 0, 'no files are fetched on first use');
    const missing = later.filter((f) => !kept.some((k) => k.endsWith('/assets/' + f.split(path.sep).join('/'))));
    assert.deepEqual(missing, [], 'the service worker did not keep these for an offline start');
    const url = server.url;
    server.stop();
    server = null;
    await new Promise((done) => setTimeout(done, 300));
    await t.page.goto(url);
    await b.waitForGame(t.page);
    await b.waitShown(t.page, 'mainUI/PlayButton');
    await b.screenshot(t.page, 'page-offline-start');
  } finally {
    await close();
    if (server) server.stop();
  }
});

// WebGL turned off in the browser itself; WebAssembly taken away before the page runs, as a
// browser without it looks to the page.
for (const [missing, flags, before] of [
  ['WebGL', ['--disable-webgl'], null],
  ['WebAssembly', [], () => { delete window.WebAssembly; }],
]) {
  test(`without ${missing} the page says so in one message`, { timeout: 120000 }, async () => {
    const server = await b.serve();
    const { browser, close } = await b.launch(flags);
    try {
      const t = await b.phonePage(browser);
      if (before) await t.page.evaluateOnNewDocument(before);
      await t.page.goto(server.url);
      await t.page.waitForSelector(MESSAGE, { visible: true, timeout: 30000 });
      const said = await messageShown(t.page);
      assert.match(said, new RegExp(`needs ${missing}`));
      assert.equal(await t.page.evaluate(() => typeof window.Module), 'undefined', 'the game was loaded anyway');
      await b.screenshot(t.page, `page-no-${missing.toLowerCase()}`);
    } finally {
      await close();
      server.stop();
    }
  });
}

// What a phone downloads to start. Each unit's figures come when the game first shows that unit
// (assets/, a WebP sheet of 10-60 KB a unit, sent as it is).
test('the download (wasm, data, js) is under 3 MB as a server sends it, gzip-compressed', () => {
  let total = 0;
  for (const name of ['frontline.wasm', 'frontline.data', 'frontline.js']) {
    const raw = fs.readFileSync(path.join(b.PAGE, name));
    const sent = zlib.gzipSync(raw, { level: 9 }).length;
    const served = fs.readFileSync(path.join(b.PAGE, name + '.gz'));
    assert.ok(zlib.gunzipSync(served).equals(raw), `${name}.gz is not ${name}`);
    total += sent;
  }
  assert.ok(total < 3e6, `the download is ${(total / 1e6).toFixed(2)} MB gzip`);
});
