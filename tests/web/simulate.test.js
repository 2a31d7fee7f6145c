// The battle is the same everywhere: simulate built for node prints the same bytes with --trace
// as the native binary, for every stage of the frozen battle content with its fixed deck and seed.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { execFile } = require('node:child_process');
const path = require('node:path');
const { promisify } = require('node:util');
const { ROOT, BUILD } = require('./browser.js');

const run = promisify(execFile);
const FIXTURES = path.join(ROOT, 'tests/fixtures/battles');
const NATIVE = path.resolve(ROOT, process.env.FL_NATIVE || 'build/default/frontline');
const NODE_BUILD = path.join(BUILD, 'frontline-node.js');

function args(stage) {
  const name = `stage${String(stage).padStart(2, '0')}`;
  return ['--content', path.join(FIXTURES, 'content'), '--seed', '7', 'simulate', '--trace', '--stage', String(stage),
    '--deck', path.join(FIXTURES, 'decks', `${name}.json`)];
}

async function output(command, argv) {
  const { stdout } = await run(command[0], [...command.slice(1), ...argv], { maxBuffer: 256 << 20, encoding: 'buffer' });
  return stdout;
}

test('simulate --trace under node prints what the native build prints, stages 1-20', { timeout: 600000 }, async () => {
  for (let stage = 1; stage <= 20; stage += 2) {
    // Two at a time: the machine may have two cores.
    await Promise.all([stage, stage + 1].map(async (s) => {
      const [native, web] = await Promise.all([output([NATIVE], args(s)), output([process.execPath, NODE_BUILD], args(s))]);
      assert.ok(native.length > 1000, `stage ${s}: the native trace is too short to compare`);
      assert.ok(native.equals(web), `stage ${s}: the node build's trace differs from the native one ` +
        `(${web.length} against ${native.length} bytes)`);
    }));
  }
});
