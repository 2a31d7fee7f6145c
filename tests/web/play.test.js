// The first minute on a phone, in Debian's Chromium with touch emulation: the language by touch,
// the tutorial closed, an army placed by dragging a finger (a second finger meanwhile does
// nothing), stage 1 won, and after a reload the highest stage and the saved deck are still there.
// A screenshot of every step goes to build/web/test-screenshots/.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const b = require('./browser.js');

// The highest stage over the number of stages the shipped campaign has.
const STAGES = JSON.parse(fs.readFileSync(path.join(b.ROOT, 'content/stages.json'), 'utf8')).lists.length;
const HIGHEST_AFTER_WIN = `2 / ${STAGES}`;

const LANGUAGE = 'mainUI/TutorialView/LanguageView/Panel/EnglishButton';
const TUTORIAL_CLOSE = 'mainUI/TutorialView/RootView/Panel/CloseButton';
const ROSTER_FIRST = 'mainUI/PlacePannel/PlacementPanel/Roster/Entry0';
const COUNT_FIRST = 'mainUI/PlacePannel/PlacementPanel/Roster/Entry0/CountText';
const SAVE_DECK = 'mainUI/PlacePannel/PlacementPanel/Deck/SaveDeckButton';
const PLAY = 'mainUI/PlayButton';
const RESULT = 'mainUI/ResultView/RootView/ResultText';
const NEXT_STAGE = 'mainUI/ResultView/RootView/NextButton';
const HIGHEST = 'mainUI/HighestStageText';
const CURRENT = 'mainUI/CurStageText';
const POPUP_OK = 'mainUI/SimplePopupView/RootView/CloseButton';
const PLAY_LABEL = 'mainUI/PlayButton/Label';

// Rows of the player's area (world units); a unit per half cell along a drag.
const ROW_A = 20.25, ROW_B = 19.75, ROW_C = 20.75, ROW_SECOND_FINGER = 21.25;

async function dragRow(t, y, x0, x1, { secondFinger = null } = {}) {
  const a = await b.worldToScreen(t.page, x0, y);
  const z = await b.worldToScreen(t.page, x1, y);
  const steps = 20;
  await b.touch(t, 'touchStart', [{ id: 1, x: a[0], y: a[1] }]);
  await b.frames(t.page, 2);
  for (let i = 1; i <= steps; i++) {
    const f = { id: 1, x: a[0] + (z[0] - a[0]) * i / steps, y: a[1] + (z[1] - a[1]) * i / steps };
    const fingers = [f];
    // The second finger lands a third of the way in and sweeps its own row until the end.
    if (secondFinger && i >= steps / 3) {
      const s0 = await b.worldToScreen(t.page, x0, secondFinger);
      const s1 = await b.worldToScreen(t.page, x1, secondFinger);
      const k = (i - steps / 3) / (steps - steps / 3);
      fingers.push({ id: 2, x: s0[0] + (s1[0] - s0[0]) * k, y: s0[1] + (s1[1] - s0[1]) * k });
      await b.touch(t, i === Math.ceil(steps / 3) ? 'touchStart' : 'touchMove', fingers);
    } else {
      await b.touch(t, 'touchMove', fingers);
    }
    await b.frames(t.page, 1);
  }
  if (secondFinger) {
    // The second finger lifts first, then the first.
    await b.touch(t, 'touchEnd', [{ id: 1, x: z[0], y: z[1] }]);
    await b.frames(t.page, 2);
  }
  await b.touch(t, 'touchEnd', []);
  await b.frames(t.page, 3);
}

async function text(page, path) {
  const o = await b.find(page, path);
  return o && o.text;
}

test('a phone player plays the first minute by touch, and a reload keeps the progress', { timeout: 300000 }, async () => {
  const server = await b.serve();
  const { browser, close } = await b.launch();
  try {
    const t = await b.phonePage(browser);
    // The units' figures are fetched when first shown (assets/sprites/units/<unit>.webp).
    const sheets = [];
    t.page.on('request', (r) => {
      const m = new URL(r.url()).pathname.match(/\/assets\/(sprites\/units\/[^/]+)$/);
      if (m) sheets.push(m[1]);
    });
    await t.page.goto(server.url);
    await b.waitForGame(t.page);
    await b.waitShown(t.page, LANGUAGE);
    await b.frames(t.page, 5);
    await b.screenshot(t.page, '01-first-start');

    // English: the screen reloads in English and the tutorial shows.
    await b.tapObject(t, LANGUAGE);
    await b.waitShown(t.page, TUTORIAL_CLOSE);
    await b.frames(t.page, 5);
    assert.equal(await text(t.page, PLAY_LABEL), 'Start Battle');
    await b.screenshot(t.page, '02-english-tutorial');

    await b.tapObject(t, TUTORIAL_CLOSE);
    await b.frames(t.page, 5);
    assert.equal((await b.find(t.page, TUTORIAL_CLOSE)).shown, false);
    await b.screenshot(t.page, '03-tutorial-closed');

    // The first unit, dragged along three rows: 5, 5 and 4 of them (its cap is 14). During the
    // first drag a second finger sweeps another row; only the first finger places.
    await b.tapObject(t, ROSTER_FIRST);
    await dragRow(t, ROW_A, 15.1, 17.4, { secondFinger: ROW_SECOND_FINGER });
    assert.equal(await text(t.page, COUNT_FIRST), '(5/14)', 'the second finger placed units or the first did not');
    await b.screenshot(t.page, '04-first-row-with-second-finger');
    await dragRow(t, ROW_B, 15.1, 17.4);
    await dragRow(t, ROW_C, 15.1, 16.9);
    assert.equal(await text(t.page, COUNT_FIRST), '(14/14)');
    await b.screenshot(t.page, '05-army-placed');
    // The placed unit's figures came once, and not every unit's with them.
    assert.equal(sheets.filter((s) => s === 'sprites/units/1.webp').length, 1, `fetched: ${sheets.join(' ')}`);
    assert.ok(sheets.length <= 5, `fetched before the first battle: ${sheets.join(' ')}`);

    await b.tapObject(t, SAVE_DECK);
    await b.frames(t.page, 10);
    await b.screenshot(t.page, '06-deck-saved');

    await b.tapObject(t, PLAY);
    await b.frames(t.page, 90);
    await b.screenshot(t.page, '07-battle');
    await b.waitShown(t.page, RESULT, 120000);
    await b.frames(t.page, 30);
    await b.screenshot(t.page, '08-result');
    // Only a win offers the next stage.
    assert.equal((await b.find(t.page, NEXT_STAGE)).shown, true, `stage 1 was not won: ${await text(t.page, RESULT)}`);
    // The new unit's announcement, then on to stage 2.
    await b.tapObject(t, POPUP_OK);
    await b.tapObject(t, NEXT_STAGE);
    await b.frames(t.page, 10);
    await b.screenshot(t.page, '09-next-stage');
    assert.equal(await text(t.page, HIGHEST), HIGHEST_AFTER_WIN);
    assert.equal(await text(t.page, CURRENT), '2');

    // Reload: the page is hidden and gone, the game saves; the new page reads it back.
    await t.page.reload();
    await b.waitForGame(t.page);
    await b.waitShown(t.page, PLAY);
    await b.frames(t.page, 10);
    await b.screenshot(t.page, '10-after-reload');
    assert.equal(await text(t.page, HIGHEST), HIGHEST_AFTER_WIN, 'the highest stage was lost');
    assert.equal(await text(t.page, COUNT_FIRST), '(14/14)', 'the saved deck was lost');
    assert.equal((await b.find(t.page, LANGUAGE)).shown, false, 'the first-run language choice came back');
    const records = await b.storedRecords(t.page);
    const battle = records.UserBattleDataBase;
    assert.equal(battle.highestStage, 2);
    const deck = battle.placeList[battle.curSelectPlaceListNum];
    assert.equal(deck.length, 14);
    const rows = new Set(deck.map((u) => u.position.y));
    assert.equal(rows.size, 3, `the deck spans rows ${[...rows]}, not the three dragged`);
  } finally {
    await close();
    server.stop();
  }
});

test('a unit figure whose download fails is fetched again until it comes', { timeout: 180000 }, async () => {
  const server = await b.serve();
  const { browser, close } = await b.launch();
  try {
    const t = await b.phonePage(browser);
    // Straight to the network, so the failures below reach the game and not a worker's copy.
    await t.page.setBypassServiceWorker(true);
    await t.page.setRequestInterception(true);
    let asked = 0;
    t.page.on('request', (r) => {
      if (/\/assets\/sprites\/units\/1\.webp$/.test(new URL(r.url()).pathname) && ++asked <= 2) {
        r.abort('internetdisconnected');
        return;
      }
      r.continue();
    });
    await t.page.goto(server.url);
    await b.waitForGame(t.page);
    await b.waitShown(t.page, LANGUAGE);
    await b.tapObject(t, LANGUAGE);
    await b.waitShown(t.page, TUTORIAL_CLOSE);
    await b.tapObject(t, TUTORIAL_CLOSE);
    await b.frames(t.page, 5);
    await b.tapObject(t, ROSTER_FIRST);
    await dragRow(t, ROW_A, 15.1, 17.4);
    // Two refusals, then the third try (one second, then two seconds later) gets it.
    const start = Date.now();
    while (asked < 3 && Date.now() - start < 20000) await b.frames(t.page, 10);
    assert.equal(asked, 3, `the figures were asked for ${asked} times`);
    await b.frames(t.page, 20);
    assert.ok(!t.logs.some((l) => /could not download/.test(l)), t.logs.join('\n'));
    await b.screenshot(t.page, 'page-figure-fetched-again');
  } finally {
    await close();
    server.stop();
  }
});
