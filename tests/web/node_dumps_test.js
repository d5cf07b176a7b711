// The web build's programs, run headless under node, against the native build: the same key
// scripts give the same screen dumps, byte for byte, for the show (several seeds, long enough
// runs for re-populations) and for editor sessions that use every kind of command.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const { spawnSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const source = process.env.FACES_SOURCE_DIR;
// The programs, as the web build's CMakeLists names them.
const native = (program) => process.env['FACES_NATIVE_' + program.toUpperCase()];
const onNode = (program) => process.env['FACES_NODE_' + program.toUpperCase()];

function copyExamples(dir) {
  for (const name of fs.readdirSync(path.join(source, 'examples')))
    if (!name.endsWith('.py'))
      fs.copyFileSync(path.join(source, 'examples', name), path.join(dir, name));
}

// Runs one build's program in a fresh copy of the examples; returns {status, dumps, stdout}.
function run(which, program, script, args) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'faces-' + which + '-'));
  copyExamples(dir);
  fs.writeFileSync(path.join(dir, 'keys.txt'), script);
  const all = ['--headless', '--script', 'keys.txt', ...args];
  const result = which === 'native'
                   ? spawnSync(native(program), all, { cwd: dir })
                   : spawnSync(process.execPath,
                               ['--no-experimental-fetch', onNode(program), ...all], { cwd: dir });
  const dumps = {};
  for (const name of fs.readdirSync(dir))
    if (name.endsWith('.dump') || name.endsWith('.fac') || name.endsWith('.dat'))
      dumps[name] = fs.readFileSync(path.join(dir, name));
  return {
    status: result.status,
    dumps,
    stdout: String(result.stdout),
    stderr: String(result.stderr)
  };
}

function dumpsAt(frames) {
  return frames.map((f, i) => `wait ${i ? f - frames[i - 1] : f}\ndump at${f}.dump\n`).join('');
}

const cases = [
  // The show: the dot scatter, frames, and (1 in 1,000 a frame) re-populations within 6,000.
  {
    name: 'show seed 1',
    program: 'tumblemob',
    args: ['--seed', '1'],
    script: dumpsAt([1, 50, 700, 2500, 6000]) + 'type q\n'
  },
  {
    name: 'show seed 7',
    program: 'tumblemob',
    args: ['--seed', '7'],
    script: dumpsAt([1, 300, 3000, 6000]) + 'key Esc\n'
  },
  {
    name: 'show seed 4294967295',
    program: 'tumblemob',
    args: ['--seed', '4294967295'],
    script: dumpsAt([10, 4000]) + 'type x\n'
  },
  // The editor: painting, the lock modes, slots, the image commands, files and sizes.
  {
    name: 'editor painting and locks',
    program: 'mobedit',
    args: [],
    script: 'key Right Down\ncaps on\nkey Down Right Right\ncaps off\nkey Space Right Space\n' +
              'dump painted.dump\nscroll on\nkey Right Right\nscroll off\ndump scrolled.dump\n' +
              'type +\ndump slot1.dump\ntype -\ndump slot0.dump\nkey Esc\n'
  },
  {
    name: 'editor image commands',
    program: 'mobedit',
    args: [],
    script: 'caps on\nkey Down Down Down\ncaps off\n' +
              'key Space Right Space Down Space Down Right Space\n' +
              'type H\ndump h.dump\ntype V\ndump v.dump\ntype ]\ntype [\ntype .\ndump r.dump\n' +
              'type c\ntype +\ntype p\ndump paste.dump\ntype e\ntype E\ndump erase.dump\nkey Esc\n'
  },
  {
    name: 'editor files and sizes',
    program: 'mobedit',
    args: [],
    script: 'type `\ntype x.col\nkey Enter\ndump palette.dump\n' +
              'type L\ntype smiley.fac\nkey Enter\ndump loaded.dump\n' +
              'type X\ntype 30\nkey Enter\ntype Y\ntype 20\nkey Enter\ndump sized.dump\n' +
              'type S\ntype saved.fac\nkey Enter\ndump saved.dump\n' +
              'type L\ntype missing.fac\nkey Enter\ndump missing.dump\nkey Esc\n'
  },
];

for (const c of cases) {
  test(c.name + ': the wasm build under node dumps what the native build dumps', () => {
    const native = run('native', c.program, c.script, c.args);
    const wasm = run('wasm', c.program, c.script, c.args);
    assert.strictEqual(native.status, 0, 'native: ' + native.stderr);
    assert.strictEqual(wasm.status, 0, 'wasm: ' + wasm.stderr);
    const names = Object.keys(native.dumps).sort();
    assert.ok(names.filter((n) => n.endsWith('.dump')).length >= 2, 'the script wrote its dumps');
    assert.deepStrictEqual(Object.keys(wasm.dumps).sort(), names);
    for (const name of names)
      assert.ok(native.dumps[name].equals(wasm.dumps[name]), name + ' differs');
  });
}
