// Frame rates of the browser build in Debian's headless Chromium (./dev web bench): the placement
// screen, and battles of the frozen battle content's stage 21 (200 enemies) against the deck of
// its case big00 (200 allies). A player's store keeps at most as many units in a deck as the
// widest placement area holds (56), so the bench measures two battles: the deck as a player's
// store keeps it (56 against 200), and the whole deck (200 against 200), for which the bench's own
// content adds stat-tree rows no player can reach whose only effect is a wider largest area.
// Prints one JSON line; a benchmark, not a test: nothing here passes or fails.
//
// FL_BENCH_SECONDS (6) measures longer, FL_BENCH_SCALE (2) sets the phone's device pixel ratio,
// FL_BENCH_CASES (placement,battle56,battle200) chooses the cases, and FL_BENCH_TRACE=DIR writes
// a DevTools trace of every process (the GPU process's drawing among them) for each battle.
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

// Page frames per second (the game draws in the page's frame callback, so a game frame that
// overruns lowers this), and the mean time the game's own callbacks took. Measured over `seconds`
// of the game's own clock where the page tells it (a game that cannot keep up runs its clock
// slower, and the battle's units die as it goes, so every page then measures the same stretch of
// the battle), else over as many seconds of the page's.
async function frameRate(page, seconds) {
  return page.evaluate((s) => new Promise((done) => {
    const spent = window.__frontlineSpent;
    const raf = window.__frontlineRawRaf;
    const before = { ms: spent.ms, n: spent.n };
    const game = typeof Module.frontlineFrameCount == 'function' ? () => Module.frontlineFrameCount() : null;
    const gameFrames = s * 60;
    let n = 0;
    let t0 = -1;
    let g0 = 0;
    const step = (t) => {
      if (t0 < 0) {
        t0 = t;
        if (game) g0 = game();
      } else {
        n++;
      }
      const over = game ? game() - g0 >= gameFrames : t - t0 >= s * 1000;
      if (!over) {
        raf(step);
        return;
      }
      done({
        fps: n / ((t - t0) / 1000), frames: n, seconds: (t - t0) / 1000, gameFrames: game ? game() - g0 : null,
        gameMsPerFrame: (spent.ms - before.ms) / Math.max(1, spent.n - before.n),
      });
    };
    raf(step);
  }), seconds);
}

// Waits for n of the game's frames where the page counts them, else for n of the page's.
async function gameFrames(page, n) {
  const counted = await page.evaluate(() => typeof Module.frontlineFrameCount == 'function');
  if (!counted) return b.frames(page, n);
  const from = await page.evaluate(() => Module.frontlineFrameCount());
  await page.waitForFunction((f, k) => Module.frontlineFrameCount() - f >= k, { polling: 'raf', timeout: 120000 }, from, n);
}

// The CPU seconds each of Chromium's processes has used so far, by process id with its kind
// (gpu-process, renderer, browser), read from /proc: the GPU process is where SwiftShader draws,
// on threads of its own. Empty where there is no /proc.
const TICKS = (() => {
  try {
    return Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' })) || 100;
  } catch {
    return 100;
  }
})();
function chromiumCpu(browserPid) {
  const procs = new Map();
  try {
    for (const pid of fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
      try {
        const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
        const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
        procs.set(Number(pid), { parent: Number(fields[1]), cpu: (Number(fields[11]) + Number(fields[12])) / TICKS });
      } catch { /* gone meanwhile */ }
    }
  } catch {
    return new Map();
  }
  const out = new Map();
  for (const [pid, p] of procs) {
    let up = pid;
    while (up && up !== browserPid && procs.has(up)) up = procs.get(up).parent;
    if (up !== browserPid) continue;
    let type = 'browser';
    try {
      // Chromium's processes rewrite their command line as one string.
      const m = /--type=([\w-]+)/.exec(fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8'));
      if (m) type = m[1];
    } catch { /* gone meanwhile */ }
    out.set(pid, { type, cpu: p.cpu });
  }
  return out;
}

// The frame rate as frameRate measures it, with the CPU milliseconds per page frame of the GPU
// process and of the page's renderers (the processes there from start to end).
async function measured(page, browserPid, seconds) {
  const before = chromiumCpu(browserPid);
  const out = await frameRate(page, seconds);
  const after = chromiumCpu(browserPid);
  const spent = {};
  for (const [pid, p] of after) {
    if (before.has(pid)) spent[p.type] = (spent[p.type] || 0) + p.cpu - before.get(pid).cpu;
  }
  for (const [type, key] of [['gpu-process', 'gpuCpuMsPerFrame'], ['renderer', 'rendererCpuMsPerFrame']]) {
    if (type in spent) out[key] = (1000 * spent[type]) / Math.max(1, out.frames);
  }
  return out;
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

function frozenContent() {
  const content = {};
  for (const name of fs.readdirSync(path.join(FIXTURES, 'content'))) {
    content[name] = fs.readFileSync(path.join(FIXTURES, 'content', name), 'utf8');
  }
  return content;
}

// The frozen content with stat-tree rows that only widen the largest placement area, to the
// most the content allows, so that a store keeps all 200 units of the deck. They open at a stage
// the campaign never reaches and the store chooses none of them: no unit's stats change.
function wholeDeckContent() {
  const content = frozenContent();
  const tree = JSON.parse(content['stattree.json']);
  const placeSpace = 100;
  const largest = tree.lists.reduce((sum, row) => sum + Math.max(0, ...row.bonusStatDatas
    .filter((o) => o.statType === placeSpace).map((o) => o.point)), 0);
  let idx = Math.max(...tree.lists.map((row) => row.idx));
  for (let left = 23 - largest; left > 0; left -= 5) {
    tree.lists.push({ idx: ++idx, requiredHighestStageNum: 10000,
      bonusStatDatas: [{ statType: placeSpace, point: Math.min(5, left) }] });
  }
  content['stattree.json'] = JSON.stringify(tree);
  return content;
}

// The provisions the deck's first n units cost, as the placement panel counts them.
function deckCost(n) {
  const deck = JSON.parse(fs.readFileSync(path.join(FIXTURES, 'decks/big00.json'), 'utf8'));
  const units = JSON.parse(fs.readFileSync(path.join(FIXTURES, 'content/units.json'), 'utf8'));
  const cost = new Map(units.map((u) => [u.idx, u.cost]));
  return deck.slice(0, n).reduce((sum, u) => sum + cost.get(u.idx), 0);
}

const PROVISIONS = 'mainUI/PlacePannel/PlacementPanel/ProvisionsText';

// A DevTools trace of every process while fn runs, written to dir/name.json.
async function traced(browser, name, fn) {
  const dir = process.env.FL_BENCH_TRACE;
  if (!dir) return fn();
  const cdp = await browser.target().createCDPSession();
  const chunks = [];
  cdp.on('Tracing.dataCollected', (e) => chunks.push(...e.value));
  const done = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
  await cdp.send('Tracing.start', {
    transferMode: 'ReportEvents',
    traceConfig: {
      includedCategories: ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'toplevel', 'gpu',
        'disabled-by-default-gpu.service', 'gpu.angle', 'viz', 'cc', 'benchmark', 'blink', 'v8'],
    },
  });
  let result;
  try {
    result = await fn();
  } finally {
    await cdp.send('Tracing.end');
    await done;
    fs.mkdirSync(dir, { recursive: true });
    fs.writeFileSync(path.join(dir, name + '.json'), JSON.stringify({ traceEvents: chunks }));
    await cdp.detach();
  }
  return result;
}

// A battle of stage 21 against the deck big00 as the store keeps it: its frame rate, the units
// the player's side fields (checked against the provisions they cost) and a screenshot.
async function battle(browser, server, name, content, allies) {
  const context = await browser.createBrowserContext();
  const t = await b.phonePage(context, BENCH_VIEW);
  await t.page.evaluateOnNewDocument(timeCallbacks);
  await t.page.evaluateOnNewDocument(prepare, content, Array.from(bigBattleStore()));
  await t.page.goto(server.url);
  await b.waitForGame(t.page);
  await b.waitShown(t.page, 'mainUI/PlayButton');
  const provisions = (await b.find(t.page, PROVISIONS)).text;
  const cost = deckCost(allies);
  if (!new RegExp(`: ${cost}/`).test(provisions)) {
    throw new Error(`${name}: the placement panel shows "${provisions}", not the ${cost} provisions of ${allies} units`);
  }
  await b.frames(t.page, 30);
  await b.tapObject(t, 'mainUI/PlayButton');
  await gameFrames(t.page, 60);
  const out = await traced(browser, name, () => measured(t.page, browser.process().pid, SECONDS));
  out.allies = allies;
  out.drawingBuffer = await t.page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  out.enemies = 200;
  out.shot = await b.screenshot(t.page, 'bench-' + name);
  out.stillRunning = !(await b.find(t.page, 'mainUI/ResultView/RootView/ResultText')).shown;
  await context.close();
  return out;
}

async function main() {
  const cases = (process.env.FL_BENCH_CASES || 'placement,battle56,battle200').split(',');
  const server = await b.serve();
  const { browser, close } = await b.launch();
  const result = { scale: BENCH_VIEW.scale, load: os.loadavg()[0] };
  try {
    if (cases.includes('placement')) {
      // The placement screen of a new player, after the first-run views.
      const t = await b.phonePage(browser, BENCH_VIEW);
      await t.page.evaluateOnNewDocument(timeCallbacks);
      await t.page.goto(server.url);
      await b.waitForGame(t.page);
      await b.tapObject(t, 'mainUI/TutorialView/LanguageView/Panel/KoreanButton');
      await b.tapObject(t, 'mainUI/TutorialView/RootView/Panel/CloseButton');
      await b.frames(t.page, 60);
      result.placement = await measured(t.page, browser.process().pid, SECONDS);
      await t.page.close();
    }
    // The deck as a player's store keeps it: the first 56 units against the stage's 200.
    if (cases.includes('battle56')) result.battle56v200 = await battle(browser, server, 'battle56v200', frozenContent(), 56);
    if (cases.includes('battle200')) {
      result.battle200v200 = await battle(browser, server, 'battle200v200', wholeDeckContent(), 200);
    }
  } finally {
    await close();
    server.stop();
  }
  result.loadAfter = os.loadavg()[0];
  console.log(JSON.stringify(result));
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
