// What the web page costs in headless Chromium, for one or more web builds
// side by side in one run: the time from the start of the page's load to its
// first frame (the median of five loads), and the share of a core of all of
// the browser's processes, idle at the title and in play, each sampled over
// SECONDS of the page left alone (the game steered by a script fetched with
// the page, so that nothing from outside touches it while it is sampled).
// The builds are measured in turn, three times each; the median of each
// figure.
//
// node bench/web_measure.js WEB_BUILD [OTHER_WEB_BUILD ...] [--seconds N] [--viewport WxH]
// A WEB_BUILD is the folder scripts/web.sh --build-only made; the page is
// shown at 1280x960 unless --viewport says otherwise. playwright-core
// comes from tests/web/node_modules; the browser is NIDREL_CHROMIUM or
// /usr/bin/chromium.
'use strict';

const path = require('path');

// The browser tests' own serving and launching.
const { launch, serve, sleep } = require(path.join(__dirname, '..', 'tests', 'web', 'support'));

const args = process.argv.slice(2);
let seconds = 12;
let VIEWPORT = { width: 1280, height: 960 };
const builds = [];
for (let i = 0; i < args.length; i++) {
  if (args[i] === '--seconds') seconds = Number(args[++i]);
  else if (args[i] === '--viewport') {
    const [width, height] = args[++i].split('x').map(Number);
    VIEWPORT = { width, height };
  }
  else builds.push(path.resolve(args[i]));
}
if (builds.length === 0 || !(seconds >= 10)) {
  console.error('usage: node bench/web_measure.js WEB_BUILD [OTHER_WEB_BUILD ...] [--seconds N (10 or more)] [--viewport WxH]');
  process.exit(2);
}
const SEED = 7;
const ROUNDS = 3;

// Play: start a round, then steer right and left across the first room for
// the whole sample; easy, so that the creatures take long to end it.
function playScript() {
  const lines = ['wait 1', 'key x'];
  for (let i = 0; i < seconds + 8; i++) lines.push('key 6', 'wait 0.5', 'key 4', 'wait 0.5');
  lines.push('key esc', 'wait 1', 'quit');
  return lines.join('\n') + '\n';
}

async function cpuByType(browser) {
  const session = await browser.newBrowserCDPSession();
  const info = await session.send('SystemInfo.getProcessInfo');
  await session.detach();
  const byType = {};
  for (const p of info.processInfo) byType[p.type] = (byType[p.type] || 0) + p.cpuTime;
  return byType;
}

// The share of a core of each kind of process over ms, and their total.
async function cpuShare(browser, ms) {
  const before = await cpuByType(browser);
  const started = Date.now();
  await sleep(ms);
  const after = await cpuByType(browser);
  const span = (Date.now() - started) / 1000;
  const share = { total: 0 };
  for (const type of Object.keys(after)) {
    share[type] = (after[type] - (before[type] || 0)) / span;
    share.total += share[type];
  }
  return share;
}

// The trace lines of the page's console.
function traceOf(page) {
  const lines = [];
  page.on('console', message => {
    if (/^\d+ [a-z]/.test(message.text())) lines.push(message.text());
  });
  return lines;
}

async function waitForLine(lines, pattern, ms) {
  const until = Date.now() + ms;
  while (!lines.some(l => pattern.test(l))) {
    if (Date.now() > until) throw new Error('no ' + pattern + ' within ' + ms + ' ms');
    await sleep(20);
  }
}

const firstFrame = page => page.evaluate(() => window.Module && Module.nidrel && Module.nidrel.firstFrameMs);

async function measure(build) {
  const server = await serve(build, { 'play.script': () => playScript() });
  const base = 'http://127.0.0.1:' + server.address().port + '/nidrel.html?seed=' + SEED;
  const browser = await launch();
  const result = {};
  try {
    // First frame: five loads into new contexts, nothing cached.
    const frames = [];
    for (let i = 0; i < 5; i++) {
      const context = await browser.newContext({ viewport: VIEWPORT });
      const page = await context.newPage();
      await page.goto(base);
      await page.waitForFunction(() => window.Module && Module.nidrel && Module.nidrel.firstFrameMs !== null, null, { timeout: 20000 });
      frames.push(await firstFrame(page));
      await context.close();
    }
    frames.sort((a, b) => a - b);
    result.firstFrame = frames[2];

    // Idle at the title, once the page has settled, for a visitor who has
    // seen how to play (no panel over the picture).
    {
      const context = await browser.newContext({ viewport: VIEWPORT });
      await context.addInitScript(() => localStorage.setItem('nidrel-seen', '1'));
      const page = await context.newPage();
      const lines = traceOf(page);
      await page.goto(base + '&trace=1&args=-a');
      await waitForLine(lines, / screen title$/, 20000);
      await sleep(2000);
      result.idle = await cpuShare(browser, seconds * 1000);
      await context.close();
    }

    // Play, steered by the script.
    {
      const context = await browser.newContext({ viewport: VIEWPORT });
      await context.addInitScript(() => localStorage.setItem('nidrel-seen', '1'));
      const page = await context.newPage();
      const lines = traceOf(page);
      await page.goto(base + '&trace=1&args=-d1&script=play.script');
      await waitForLine(lines, / room 1$/, 20000);
      await sleep(1000);
      const from = lines.length;
      result.play = await cpuShare(browser, seconds * 1000);
      const during = lines.slice(from);
      result.playEnded = during.some(l => / (dead|goal|end) /.test(l));
      await context.close();
    }
  } finally {
    await browser.close();
    server.close();
  }
  return result;
}

const median = values => {
  const sorted = values.slice().sort((a, b) => a - b);
  return sorted[Math.floor((sorted.length - 1) / 2)];
};
const pct = v => (100 * v).toFixed(1) + ' %';
const kinds = share => Object.keys(share).filter(k => k !== 'total').sort()
  .map(k => k + ' ' + pct(share[k])).join(', ');

async function main() {
  const runs = builds.map(() => []);
  for (let round = 0; round < ROUNDS; round++)
    for (let b = 0; b < builds.length; b++) runs[b].push(await measure(builds[b]));
  console.log('| build | first frame | idle at the title | play | play by process (the median run) |');
  console.log('|---|---|---|---|---|');
  builds.forEach((build, b) => {
    const r = runs[b];
    const playTotals = r.map(x => x.play.total);
    const middle = r[playTotals.indexOf(median(playTotals))];
    const note = r.some(x => x.playEnded) ? ' (a sample saw the round end)' : '';
    console.log('| ' + build + ' | ' + Math.round(median(r.map(x => x.firstFrame))) + ' ms | ' +
                pct(median(r.map(x => x.idle.total))) + ' | ' + pct(median(playTotals)) + note + ' | ' +
                kinds(middle.play) + ' |');
  });
}

main().catch(error => {
  console.error(error.stack || String(error));
  process.exit(1);
});
