// What the browser tests share: the page's files served over HTTP, the
// console of a page with waits for its lines, the canvas and the player on
// it, the native game's snapshots and traces, and Chromium itself.
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');
const { execFileSync } = require('child_process');
const { decodePalettePng } = require('./png');

// playwright-core is installed into tests/web/node_modules from
// package-lock.json; without it, say how to install it.
function playwright() {
  try {
    return require('playwright-core');
  } catch (error) {
    if (error.code !== 'MODULE_NOT_FOUND') throw error;
    console.error('browser test: playwright-core is not installed in ' +
                  path.join(__dirname, 'node_modules') + ' (' + error.message.split('\n')[0] + ').\n' +
                  'Install it with scripts/setup-debian.sh, or with\n' +
                  '  (cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci)');
    process.exit(1);
  }
}

const CHROMIUM = process.env.NIDREL_CHROMIUM || '/usr/bin/chromium';
const WIDTH = 640, HEIGHT = 480;
const EVENT_MS = 20000;

function launch() {
  return playwright().chromium.launch({ executablePath: CHROMIUM, headless: true,
                                        args: ['--no-sandbox', '--disable-dev-shm-usage'] });
}

const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

// The page's files over HTTP on 127.0.0.1, on a free port: the web build's
// folder as it is, and extra, which maps a path under it (as "demo.script"
// or "evil/0.0") to a file served there, or to a function that gives the
// bytes. server.offline makes every request fail, as a server gone away.
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.png': 'image/png', '.txt': 'text/plain',
                '.webmanifest': 'application/manifest+json' };
function serve(root, extra) {
  const server = http.createServer((request, response) => {
    const asked = decodeURIComponent(new URL(request.url, 'http://x').pathname).replace(/^\/+/, '');
    const file = asked in extra ? extra[asked] : path.join(root, asked);
    const missing = typeof file !== 'function' &&
      (asked.split('/').includes('..') || !fs.existsSync(file) || !fs.statSync(file).isFile());
    if (server.offline || missing) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { 'Content-Type': TYPES[path.extname(asked)] || 'application/octet-stream',
                              'Cache-Control': 'no-store' });
    if (typeof file === 'function') response.end(file());
    else fs.createReadStream(file).pipe(response);
  });
  return new Promise(resolve => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// The console lines of the page, with a wait for one that matches.
// Lines are taken in order: a wait looks only at the lines after the one
// the last wait found.
function watchConsole(page) {
  const lines = [];
  const waiters = [];
  const log = { lines, cursor: 0 };
  page.on('console', message => {
    const text = message.text();
    lines.push(text);
    for (const w of waiters.slice())
      if (w.pattern.test(text)) {
        waiters.splice(waiters.indexOf(w), 1);
        clearTimeout(w.timer);
        log.cursor = lines.length;
        w.resolve(text);
      }
  });
  page.on('pageerror', error => lines.push('page error: ' + error.message));
  // Starts afresh with a new load of the page.
  log.clear = () => {
    lines.length = 0;
    log.cursor = 0;
  };
  log.waitFor = (pattern, within = EVENT_MS) => {
    const at = lines.findIndex((l, i) => i >= log.cursor && pattern.test(l));
    if (at >= 0) {
      log.cursor = at + 1;
      return Promise.resolve(lines[at]);
    }
    return new Promise((resolve, reject) => {
      const w = { pattern, resolve };
      w.timer = setTimeout(() => {
        waiters.splice(waiters.indexOf(w), 1);
        reject(new Error('no console line ' + pattern + ' within ' + within + ' ms; last lines:\n' + lines.slice(-15).join('\n')));
      }, within);
      waiters.push(w);
    });
  };
  // The trace's lines so far.
  log.trace = () => lines.filter(l => /^\d+ [a-z]/.test(l)).join('\n') + '\n';
  return log;
}

// The canvas as RGBA bytes.
async function canvasPixels(page) {
  const base64 = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const bytes = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000)
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  });
  return Buffer.from(base64, 'base64');
}

// A file of the page's file system.
async function pageFile(page, name) {
  const base64 = await page.evaluate(name => {
    const bytes = FS.readFile(name);
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000)
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }, name);
  return Buffer.from(base64, 'base64');
}

// The centre of the pixels of the player's colour in the play area: colour
// 15, which is also the status bar's background (its corner gives it).
function playerCentre(rgba) {
  const corner = ((HEIGHT - 2) * WIDTH + WIDTH - 2) * 4;
  let sx = 0, sy = 0, n = 0;
  // The items in the doorways have the player's colour too: the 17 pixels of
  // a doorway's depth along every edge are left out.
  for (let y = 17; y < HEIGHT - 20 - 17; y++)
    for (let x = 17; x < WIDTH - 17; x++) {
      const i = (y * WIDTH + x) * 4;
      if (rgba[i] === rgba[corner] && rgba[i + 1] === rgba[corner + 1] && rgba[i + 2] === rgba[corner + 2]) {
        sx += x; sy += y; n++;
      }
    }
  if (n === 0) return null;
  return { x: sx / n, y: sy / n };
}

// The player's centre on a page once moved as asked, looked at for up to
// 3 s; fails with what when it never does.
async function playerMoved(page, moved, what, fail) {
  const until = Date.now() + 3000;
  for (;;) {
    const centre = playerCentre(await canvasPixels(page));
    if (centre && moved(centre)) return centre;
    if (Date.now() > until) fail(what + ': the player is at ' + JSON.stringify(centre));
    await sleep(50);
  }
}

// The shipped rounds of a data folder.
const isShipped = file => /^(\d+\.\d+|maze\.\d+|image\.\d+|instr\.dat)$/.test(file);
function copyRounds(dataDir, dir) {
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(dir, { recursive: true });
  for (const file of fs.readdirSync(dataDir))
    if (isShipped(file)) fs.copyFileSync(path.join(dataDir, file), path.join(dir, file));
}

// The native headless game run in a scratch copy of the rounds (and the
// table, when given) with a seed and a script; its snapshots by name.
function nativeShots(nativeBinary, dataDir, dir, seed, script, table, trace) {
  copyRounds(dataDir, dir);
  if (table !== undefined) fs.writeFileSync(path.join(dir, 'hiscores.dat'), table);
  fs.writeFileSync(path.join(dir, 'script'), script);
  execFileSync(nativeBinary, [], {
    cwd: dir,
    env: Object.assign({}, process.env, { NIDREL_VIDEO: 'headless', NIDREL_SEED: String(seed), NIDREL_SCRIPT: 'script' },
                       trace ? { NIDREL_TRACE: trace } : {}),
    timeout: 60000,
  });
  return file => decodePalettePng(fs.readFileSync(path.join(dir, file)));
}

// How many pixels of the canvas differ from a snapshot's colours.
function differences(rgba, shot) {
  let count = 0;
  for (let i = 0; i < WIDTH * HEIGHT; i++) {
    const k = shot.indices[i] * 3;
    if (rgba[i * 4] !== shot.palette[k] || rgba[i * 4 + 1] !== shot.palette[k + 1] || rgba[i * 4 + 2] !== shot.palette[k + 2]) count++;
  }
  return count;
}

// Whether the canvas shows a picture dimmed to half with "Paused" over it:
// of the pixels that halving changes, nearly all halved, those of the word
// not. before is the canvas just before.
function showsPaused(rgba, before) {
  let changing = 0, halved = 0;
  for (let i = 0; i < WIDTH * HEIGHT; i++) {
    const r = before[i * 4], g = before[i * 4 + 1], b = before[i * 4 + 2];
    if (Math.max(r, g, b) < 2) continue;
    changing++;
    if (rgba[i * 4] === r >> 1 && rgba[i * 4 + 1] === g >> 1 && rgba[i * 4 + 2] === b >> 1) halved++;
  }
  return changing > 0 && halved >= changing * 0.9 && halved < changing;
}

module.exports = {
  WIDTH, HEIGHT, EVENT_MS, launch, sleep, serve, watchConsole, canvasPixels, pageFile, playerCentre,
  playerMoved, isShipped, copyRounds, nativeShots, differences, showsPaused,
};
