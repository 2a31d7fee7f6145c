// Frame rates of the browser build in Debian's headless Chromium (./dev web bench): the placement
// screen, and a 200-against-200 battle (the frozen battle content's stage 21 with the deck of its
// case big00). Prints one JSON line; a benchmark, not a test: nothing here passes or fails.
'use strict';
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const b = require('./browser.js');

const NATIVE = path.resolve(b.ROOT, process.env.FL_NATIVE || 'build/default/frontline');
const FIXTURES = path.join(b.ROOT, 'tests/fixtures/battles');
const SECONDS = Number(process.env.FL_BENCH_SECONDS || 6);
// A landscape phone; FL_BENCH_SCALE sets its device pixel ratio.
const BENCH_VIEW = { width: 844, height: 390, scale: Number(process.env.FL_BENCH_SCALE || 2) };

// Page frames per second over a few seconds (the game draws in the page's frame callback, so a
// game frame that overruns lowers this), and the mean time the game's own callbacks took.
async function frameRate(page, seconds) {
  return page.evaluate((s) => new Promise((done) => {
    const spent = window.__frontlineSpent;
    const raf = window.__frontlineRawRaf;
    const before = { ms: spent.ms, n: spent.n };
    let n = 0;
    let t0 = -1;
    const step = (t) => {
      if (t0 < 0) t0 = t;
      else n++;
      if (t - t0 < s * 1000) raf(step);
      else done({ fps: n / ((t - t0) / 1000), gameMsPerFrame: (spent.ms - before.ms) / Math.max(1, spent.n - before.n) });
    };
    raf(step);
  }), seconds);
}

// Times every frame callback but the measuring one above (the game's, in practice).
function timeCallbacks() {
  const spent = window.__frontlineSpent = { ms: 0, n: 0 };
  const raf = window.__frontlineRawRaf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (cb) => raf((t) => {
    const t0 = performance.now();
    try { cb(t); } finally { spent.ms += performance.now() - t0; spent.n++; }
  });
}

function encode(cls, record) {
  return execFileSync(NATIVE, ['records', 'encode', '--class', cls], { input: JSON.stringify(record), encoding: 'utf8' }).trim();
}

// A store with the big deck saved and stage 21 chosen, made with the native tools.
function bigBattleStore() {
  const deck = JSON.parse(fs.readFileSync(path.join(FIXTURES, 'decks/big00.json'), 'utf8'));
  const battle = encode('UserBattleDataBase', {
    placeList: [deck, [], []], curSelectPlaceListNum: 0, highestStage: 40, lateSelectStageNum: 21,
    statTreeList: [], rewardedStageNums: Array.from({ length: 40 }, (_, i) => i + 1),
  });
  const info = encode('UserInfoDataBase', {
    soundBgmOn: false, soundEffectOn: false, tutorialClear: true, languageSelectClear: true, language: 10,
  });
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'frontline-bench-'));
  const file = path.join(dir, 'store.sqlite3');
  execFileSync('/usr/bin/python3', ['-c', `
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("CREATE TABLE kv(key TEXT PRIMARY KEY, value TEXT NOT NULL)")
db.executemany("INSERT INTO kv VALUES(?, ?)", [("UserBattleDataBase", sys.argv[2]), ("UserInfoDataBase", sys.argv[3])])
db.commit()
`, file, battle, info]);
  const bytes = fs.readFileSync(file);
  fs.rmSync(dir, { recursive: true, force: true });
  return bytes;
}

// Before the game's main runs: the frozen content over the packaged one, and the store.
function prepare(content, store) {
  let module;
  Object.defineProperty(window, 'Module', {
    configurable: true,
    get: () => module,
    set: (m) => {
      module = m;
      const before = m.onRuntimeInitialized;
      m.onRuntimeInitialized = () => {
        for (const [name, text] of Object.entries(content)) FS.writeFile('/content/' + name, text);
        FS.writeFile('/persist/frontline/store.sqlite3', new Uint8Array(store));
        if (before) before();
      };
    },
  });
}

async function main() {
  const server = await b.serve();
  const { browser, close } = await b.launch();
  const result = {};
  try {
    // The placement screen of a new player, after the first-run views.
    let t = await b.phonePage(browser, BENCH_VIEW);
    await t.page.evaluateOnNewDocument(timeCallbacks);
    await t.page.goto(server.url);
    await b.waitForGame(t.page);
    await b.tapObject(t, 'mainUI/TutorialView/LanguageView/Panel/KoreanButton');
    await b.tapObject(t, 'mainUI/TutorialView/RootView/Panel/CloseButton');
    await b.frames(t.page, 60);
    result.placement = await frameRate(t.page, SECONDS);
    await t.page.close();

    const content = {};
    for (const name of fs.readdirSync(path.join(FIXTURES, 'content'))) {
      content[name] = fs.readFileSync(path.join(FIXTURES, 'content', name), 'utf8');
    }
    const context = await browser.createBrowserContext();
    t = await b.phonePage(context, BENCH_VIEW);
    await t.page.evaluateOnNewDocument(timeCallbacks);
    await t.page.evaluateOnNewDocument(prepare, content, Array.from(bigBattleStore()));
    await t.page.goto(server.url);
    await b.waitForGame(t.page);
    await b.waitShown(t.page, 'mainUI/PlayButton');
    await b.frames(t.page, 30);
    await b.tapObject(t, 'mainUI/PlayButton');
    await b.frames(t.page, 60);
    result.battle200 = await frameRate(t.page, SECONDS);
    result.battleShot = await b.screenshot(t.page, 'bench-200-a-side');
    result.battleStillRunning = !(await b.find(t.page, 'mainUI/ResultView/RootView/ResultText')).shown;
  } finally {
    await close();
    server.stop();
  }
  console.log(JSON.stringify(result));
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
