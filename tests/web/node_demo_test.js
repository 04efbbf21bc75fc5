// The node build of the game under the headless driver replays the
// committed demo to the committed trace, and leaves the same table and the
// same picture as the native game.
//
// node node_demo_test.js NIDREL_NODE_JS NATIVE_NIDREL SOURCE_DIR SCRATCH_DIR
'use strict';

const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');
const { decodePalettePng } = require('./png');

const [nodeBuild, nativeBinary, sourceDir, scratch] = process.argv.slice(2, 6).map(p => path.resolve(p));

function fail(message) {
  console.error('node demo test: ' + message);
  process.exit(1);
}

const demo = path.join(sourceDir, 'tests', 'demo');
const script = fs.readFileSync(path.join(demo, 'demo.script'), 'utf8');
// "# Made by nidrel-tool route: seed N, options -d1 ..."
const header = script.slice(0, script.indexOf('\n'));
const seed = /seed (\d+),/.exec(header)[1];
const options = header.slice(header.indexOf('options') + 7).trim().split(/\s+/).filter(w => w !== 'none');

// Runs one build in a fresh copy of the default rounds; its files after.
function replay(name, command, args) {
  const dir = path.join(scratch, name);
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(dir, { recursive: true });
  const data = path.join(sourceDir, 'data');
  for (const file of fs.readdirSync(data))
    if (/^(\d+\.\d+|maze\.\d+|image\.\d+|instr\.dat)$/.test(file)) fs.copyFileSync(path.join(data, file), path.join(dir, file));
  try {
    execFileSync(command, args.concat(options), {
      cwd: dir,
      timeout: 120000,
      env: Object.assign({}, process.env, {
        NIDREL_VIDEO: 'headless', NIDREL_SEED: seed, NIDREL_SCRIPT: path.join(demo, 'demo.script'),
        NIDREL_TRACE: 'trace', NIDREL_SHOT: 'shot.png',
      }),
    });
  } catch (error) {
    fail(name + ' ended with status ' + error.status + ': ' + error.stderr);
  }
  const read = file => fs.readFileSync(path.join(dir, file));
  return { trace: read('trace').toString(), table: read('hiscores.dat').toString(), shot: decodePalettePng(read('shot.png')) };
}

const web = replay('node', process.execPath, [nodeBuild]);
if (web.trace !== fs.readFileSync(path.join(demo, 'demo.trace'), 'utf8')) fail('the trace differs from demo.trace:\n' + web.trace);
const native = replay('native', nativeBinary, []);
if (web.table !== native.table) fail('the table differs from the native one:\n' + web.table);
if (!web.shot.indices.equals(native.shot.indices) || !web.shot.palette.equals(native.shot.palette))
  fail('the snapshot differs from the native one');
console.log('node build: the demo gives demo.trace, the native table and the native snapshot');
