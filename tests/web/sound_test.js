// The page's sound in Debian's headless Chromium, driven with playwright-core,
// on a game of the default rounds recorded by the native game and replayed
// in the page at its recorded pace (keys then reach only the page and its
// policy, never the game):
//   - the page's AudioContext runs once a key has been pressed, and the
//     page's output (an AnalyserNode after everything it plays) sounds at
//     each take; between effects it is silent;
//   - the line beside the picture (and the tab's title) names the round and
//     room while a room is played;
//   - the sound button and M in play turn the sound off, the page keeps the
//     choice and the next visit starts with it;
//   - sound=0 in the address keeps the page silent; sound=2 is a start fault.
//
// node sound_test.js WEB_BUILD NATIVE_NIDREL DATA_DIR OUT_DIR
'use strict';

const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');
const { launch, serve, sleep } = require('./support');

const [webBuild, nativeBinary, dataDir, outDir] = process.argv.slice(2, 6).map(p => path.resolve(p));
const EVENT_MS = 20000;
const TOTAL_MS = 240000;
// Louder than this is sound.
const HEARD = 0.01;

function fail(message) {
  console.error('sound test: ' + message);
  process.exit(1);
}


// The demo's first 14 seconds, recorded by the native game headless.
function recordGame() {
  const dir = path.join(outDir, 'native');
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(dir, { recursive: true });
  for (const file of fs.readdirSync(dataDir))
    if (/^(\d+\.\d+|maze\.\d+|image\.\d+|instr\.dat)$/.test(file)) fs.copyFileSync(path.join(dataDir, file), path.join(dir, file));
  const demo = fs.readFileSync(path.join(dataDir, '..', 'tests', 'demo', 'demo.script'), 'utf8').split('\n');
  const script = [];
  let seconds = 0;
  for (const line of demo) {
    if (seconds > 14) break;
    script.push(line);
    if (line.startsWith('wait ')) seconds += Number(line.slice(5));
  }
  script.push('quit', '');
  fs.writeFileSync(path.join(dir, 'script'), script.join('\n'));
  execFileSync(nativeBinary, ['-d1'], {
    cwd: dir,
    env: Object.assign({}, process.env, { NIDREL_VIDEO: 'headless', NIDREL_SEED: '5', NIDREL_SCRIPT: 'script',
                                          NIDREL_RECORD: 'game.rec', NIDREL_TRACE: 'trace' }),
    timeout: 60000,
  });
  return { recording: fs.readFileSync(path.join(dir, 'game.rec'), 'utf8'), trace: fs.readFileSync(path.join(dir, 'trace'), 'utf8') };
}

// Before the page's scripts: each console line with the moment it came, and
// a sampler of the page's sound output every 5 ms while the page's sound
// runs.
function beforeThePage() {
  window.lines = [];
  for (const kind of ['log', 'warn', 'error']) {
    const original = console[kind].bind(console);
    console[kind] = (...args) => {
      window.lines.push({ at: performance.now(), text: args.join(' ') });
      original(...args);
    };
  }
  window.peaks = [];
  const samples = new Float32Array(256);
  setInterval(() => {
    const sound = window.Module.nidrel && window.Module.nidrel.sound;
    if (!sound || !sound.analyser) return;
    // A suspended context plays nothing (its analyser keeps its last look).
    let peak = 0;
    if (sound.context.state === 'running') {
      sound.analyser.getFloatTimeDomainData(samples);
      for (const v of samples) peak = Math.max(peak, Math.abs(v));
    }
    window.peaks.push({ at: performance.now(), peak });
  }, 5);
}

async function main() {
  fs.mkdirSync(outDir, { recursive: true });
  const timer = setTimeout(() => fail('did not finish within ' + TOTAL_MS + ' ms'), TOTAL_MS);
  const game = recordGame();
  const takes = game.trace.split('\n').filter(l => / take /.test(l)).length;
  if (takes < 4) fail('the recorded game has ' + takes + ' takes');
  const server = await serve(webBuild, { 'game.rec': () => game.recording });
  const base = 'http://127.0.0.1:' + server.address().port + '/nidrel.html?trace=1&replay=game.rec';
  const browser = await launch();
  try {
    const context = await browser.newContext({ viewport: { width: 900, height: 640 } });
    await context.addInitScript(beforeThePage);
    const page = await context.newPage();
    const traced = pattern => page.waitForFunction(p => window.lines.some(l => new RegExp(p).test(l.text)), pattern.source,
                                                   { timeout: EVENT_MS });
    const ended = () => traced(/^\d+ end \d+$/);
    const lines = () => page.evaluate(() => window.lines);
    const peaks = () => page.evaluate(() => window.peaks);
    const loudest = (all, from, to) => all.filter(p => p.at >= from && p.at <= to).reduce((m, p) => Math.max(m, p.peak), 0);

    // 1. Sound at each take once a key has started it; the place beside the
    // picture.
    await page.goto(base);
    await page.keyboard.press('Shift');
    await page.waitForFunction(() => Module.nidrel.sound.context && Module.nidrel.sound.context.state === 'running',
                               null, { timeout: EVENT_MS });
    console.log('ok: the page\'s AudioContext runs after a key');
    await traced(/^\d+ room 1$/);
    await sleep(100);
    const place = await page.evaluate(() => [document.getElementById('place').textContent, document.title]);
    const room = fs.readFileSync(path.join(dataDir, '1.0'), 'utf8').split('\n')[0];
    const line = 'Nidrel - round 0 - ' + room + ' Room';
    if (place[0] !== line || place[1] !== line) fail('beside the picture, in play: ' + JSON.stringify(place));
    console.log('ok: beside the picture and in the tab\'s title: ' + place[0]);
    await page.screenshot({ path: path.join(outDir, 'place.png') });
    await ended();
    const started = (await page.evaluate(() => window.peaks[0].at)) + 200;
    const heard = await peaks();
    const takeLines = (await lines()).filter(l => /^\d+ take /.test(l.text) && l.at > started);
    if (takeLines.length < 3) fail('only ' + takeLines.length + ' takes came after the sound started');
    for (const take of takeLines) {
      const level = loudest(heard, take.at - 20, take.at + 300);
      if (level < HEARD) fail('no sound at "' + take.text + '": peak ' + level);
    }
    const quiet = heard.filter(p => p.at > started && p.peak === 0).length;
    if (quiet < heard.length / 4) fail('the output is silent only ' + quiet + ' of ' + heard.length + ' times');
    console.log('ok: the output sounds at each of ' + takeLines.length + ' takes (' +
                takeLines.map(t => loudest(heard, t.at - 20, t.at + 300).toFixed(3)).join(', ') + ') and is silent between');
    const placeAfter = await page.evaluate(() => document.getElementById('place').textContent);
    if (placeAfter !== 'Nidrel') fail('beside the picture after play: ' + placeAfter);

    // 2. The sound button turns it off in the middle of the game; the next
    // visit starts with it off.
    await page.evaluate(() => { window.lines.length = 0; window.peaks.length = 0; });
    await page.reload();
    await page.keyboard.press('Shift');
    await traced(/^\d+ take /);
    await page.click('#sound');
    await page.waitForFunction(() => document.getElementById('sound').textContent === 'Sound: off', null, { timeout: EVENT_MS });
    const offAt = await page.evaluate(() => performance.now());
    await ended();
    const afterButton = await peaks();
    const later = (await lines()).filter(l => /^\d+ take /.test(l.text) && l.at > offAt + 250);
    if (later.length < 2) fail('too few takes after the button: ' + later.length);
    // The page's clock and its audio's run apart by some milliseconds, more
    // on a busy machine: what played before the button fades out by then.
    const leak = loudest(afterButton, offAt + 250, Infinity);
    if (leak > 0) fail('sound after the sound button: peak ' + leak);
    if ((await page.evaluate(() => localStorage.getItem('nidrel-sound'))) !== '0') fail('the page did not keep the choice');
    console.log('ok: the sound button turns it off (' + later.length + ' takes after it, silent) and the page keeps the choice');
    await page.reload();
    await traced(/^\d+ screen title$/);
    const kept = await page.evaluate(() => [Module.nidrel.soundOn, document.getElementById('sound').textContent]);
    if (kept[0] !== false || kept[1] !== 'Sound: off') fail('the next visit started with ' + JSON.stringify(kept));
    console.log('ok: the next visit starts with the sound off');
    await ended();

    // 3. M in play turns it on again; M at the title reaches no sound switch.
    await page.evaluate(() => { window.lines.length = 0; window.peaks.length = 0; });
    await page.reload();
    await page.keyboard.press('m');  // at the title: the game's key (kept out of a replay)
    await traced(/^\d+ room 1$/);
    if (await page.evaluate(() => Module.nidrel.soundOn)) fail('M at the title turned the sound on');
    await page.keyboard.press('m');
    await page.waitForFunction(() => Module.nidrel.soundOn === true, null, { timeout: EVENT_MS });
    const onAt = await page.evaluate(() => performance.now());
    await ended();
    const afterM = await peaks();
    const heardAfterM = (await lines()).filter(l => /^\d+ take /.test(l.text) && l.at > onAt + 100);
    for (const take of heardAfterM)
      if (loudest(afterM, take.at - 20, take.at + 300) < HEARD) fail('no sound after M at "' + take.text + '"');
    if ((await page.evaluate(() => localStorage.getItem('nidrel-sound'))) !== '1') fail('M was not kept as the choice');
    console.log('ok: M in play turns the sound on again (' + heardAfterM.length + ' takes heard after it); M at the title does not');

    // 4. sound=0 in the address: silent, whatever the kept choice.
    await page.evaluate(() => { window.lines.length = 0; window.peaks.length = 0; });
    await page.goto(base + '&sound=0');
    await page.keyboard.press('Shift');
    await ended();
    const silent = await peaks();
    if (loudest(silent, 0, Infinity) > 0) fail('with sound=0 the page sounded: peak ' + loudest(silent, 0, Infinity));
    if ((await page.evaluate(() => document.getElementById('sound').textContent)) !== 'Sound: off') fail('with sound=0 the button says on');
    console.log('ok: with sound=0 the page is silent (' + silent.length + ' looks at its output)');

    // 5. sound=2 is a start fault, as NIDREL_SOUND=2 is.
    await page.evaluate(() => { window.lines.length = 0; });
    await page.goto(base + '&sound=2');
    await traced(/^nidrel: NIDREL_SOUND:0: must be 0 or 1$/);
    await page.waitForFunction(() => /status 2/.test(document.getElementById('message').textContent), null, { timeout: EVENT_MS });
    console.log('ok: sound=2 is a start fault');
  } finally {
    await browser.close();
    server.close();
    clearTimeout(timer);
  }
  console.log('sound test passed');
}

main().catch(error => fail(error.stack || String(error)));
