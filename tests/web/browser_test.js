// The web build in Debian's headless Chromium, driven with playwright-core:
// the title and score screens equal the native headless snapshots pixel for
// pixel; the keypad and the arrow keys steer; a game ends in name entry with
// typed keys; the table is kept in the browser across reloads; a game
// controller plays; a browser
// that refuses to store it is told on the console and the game goes on; a
// script fetched from an address ending in the name of one of the game's
// files leaves that file alone; a replay keeps the recorded pace without
// keeping the browser busy.
//
// node browser_test.js WEB_BUILD NATIVE_NIDREL DATA_DIR OUT_DIR
// OUT_DIR receives the screenshots (title, scores, play, name entry) and the
// first frame's time; what the page costs is measured by bench/web_measure.js.
'use strict';

const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const { decodePalettePng } = require('./png');
const support = require('./support');
const { WIDTH, HEIGHT, EVENT_MS, sleep, serve, watchConsole, canvasPixels, pageFile, differences } = support;

const [webBuild, nativeBinary, dataDir, outDir] = process.argv.slice(2, 6).map(p => path.resolve(p));
const SEED = 5;
// Every wait of the test is bounded; the whole run by TOTAL_MS.
const TOTAL_MS = 240000;

function fail(message) {
  console.error('browser test: ' + message);
  process.exit(1);
}

// Snapshots of the native headless game, seed and script as given, taken in
// a scratch copy of the default rounds (and the table, when given).
function nativeShots(name, script, table, trace) {
  return support.nativeShots(nativeBinary, dataDir, path.join(outDir, 'native-' + name), SEED, script, table, trace);
}

// The trace of the native headless game, run as nativeShots runs it.
function nativeTrace(name, script, table) {
  nativeShots(name, script, table, 'trace');
  return fs.readFileSync(path.join(outDir, 'native-' + name, 'trace'), 'utf8');
}

// A script served under names of the game's own files.
const evilScript = 'wait 0.5\nshot title.png\nkey s\nwait 0.5\nquit\n';
const evilPaths = ['evil/hiscores.dat', 'evil/0.0', 'evil/maze.0'];

// A game that dies at once (seed 5), enters the name "Ada", goes back to the
// title and ends there: two saves of the table.
const refusedScript = 'wait 1\nkey x\nwait 0.5\nkey 9\nwait 3\nkey space\nwait 1\nkey A\nwait 0.1\nkey d\n' +
  'wait 0.1\nkey a\nwait 0.1\nkey enter\nwait 1\nkey space\nwait 1\nquit\n';

const sha256 = bytes => crypto.createHash('sha256').update(bytes).digest('hex');

// A snapshot's pixels as RGBA bytes, as the canvas gives them.
function rgbaOf(shot) {
  const rgba = Buffer.alloc(WIDTH * HEIGHT * 4, 255);
  for (let i = 0; i < WIDTH * HEIGHT; i++) shot.palette.copy(rgba, i * 4, shot.indices[i] * 3, shot.indices[i] * 3 + 3);
  return rgba;
}

function expectSame(rgba, shot, what) {
  const count = differences(rgba, shot);
  if (count !== 0) fail(what + ': ' + count + ' pixels differ from the native snapshot');
  console.log('ok: ' + what + ' equals the native snapshot');
}

// The centre of the player on the play screen.
function playerCentre(rgba) {
  const centre = support.playerCentre(rgba);
  if (!centre) fail('no player on the play screen');
  return centre;
}

// A table put into the browser's keeping, as a page of the context keeps it.
const storeTable = (page, table) => page.evaluate(text => nidrelPage.storeTable(text), table);
const storedTable = page => page.evaluate(() => nidrelPage.storedTable());
// Contexts whose visitor has seen the panel that says how to play.
async function newContext(browser, options) {
  const context = await browser.newContext(options);
  await context.addInitScript(() => localStorage.setItem('nidrel-seen', '1'));
  return context;
}

async function main() {
  fs.mkdirSync(outDir, { recursive: true });
  const timer = setTimeout(() => fail('did not finish within ' + TOTAL_MS + ' ms'), TOTAL_MS);
  const figures = [];

  const reference = nativeShots('screens', 'wait 0.5\nshot title.png\nkey s\nwait 0.5\nshot scores.png\nquit\n');
  const demo = path.join(dataDir, '..', 'tests', 'demo');
  const refusedFile = path.join(outDir, 'refused.script');
  fs.writeFileSync(refusedFile, refusedScript);
  const evilFile = path.join(outDir, 'evil.script');
  fs.writeFileSync(evilFile, evilScript);
  const served = { 'demo.script': path.join(demo, 'demo.script'), 'refused.script': refusedFile,
                   'window.rec': path.join(demo, 'window.rec') };
  for (const p of evilPaths) served[p] = evilFile;
  const server = await serve(webBuild, served);
  const url = 'http://127.0.0.1:' + server.address().port + '/nidrel.html?seed=' + SEED + '&trace=1';
  const browser = await support.launch();
  try {
    const context = await newContext(browser, { viewport: { width: 800, height: 600 }, acceptDownloads: true });
    const page = await context.newPage();
    const log = watchConsole(page);
    const trace = pattern => log.waitFor(new RegExp('^\\d+ ' + pattern + '$'));
    // A key that a wait of the game takes only once the wait has begun (a
    // wait drops the keys that came before it): pressed again until the
    // event it leads to is traced.
    const pressUntil = async (key, pattern) => {
      for (let tries = 1; ; tries++) {
        await page.keyboard.press(key);
        try {
          return await log.waitFor(new RegExp('^\\d+ ' + pattern + '$'), 3000);
        } catch (error) {
          if (tries === 5) throw error;
        }
      }
    };
    // The player's centre on a page once moved as asked, looked at for up
    // to 3 s.
    const movedOn = async (onPage, moved, what) => {
      const until = Date.now() + 3000;
      for (;;) {
        const centre = playerCentre(await canvasPixels(onPage));
        if (moved(centre)) return centre;
        if (Date.now() > until) fail(what + ': the player is at ' + JSON.stringify(centre));
        await sleep(50);
      }
    };
    const playerMoved = (moved, what) => movedOn(page, moved, what);
    // The page's message line, once it says text.
    const pageSays = async text => {
      try {
        await page.waitForFunction(t => document.getElementById('message').textContent.startsWith(t), text, { timeout: EVENT_MS });
      } catch (error) {
        const shown = await page.evaluate(() => document.getElementById('message').textContent);
        fail('the page says "' + shown + '", not "' + text + '"; last console lines:\n' + log.lines.slice(-15).join('\n'));
      }
    };
    // Each load starts the console afresh.
    const load = async how => {
      log.clear();
      const started = Date.now();
      await how();
      await trace('screen title');
      await sleep(300);  // a present at most about 17 ms later
      return Date.now() - started;
    };

    // 1. Title and scores, as the native game draws them.
    const loadMs = await load(() => page.goto(url));
    const firstFrame = await page.evaluate(() => Module.nidrel.firstFrameMs);
    figures.push('page load to first frame: ' + Math.round(firstFrame) + ' ms (to the title: ' + loadMs + ' ms)');
    expectSame(await canvasPixels(page), reference('title.png'), 'title screen');
    await page.screenshot({ path: path.join(outDir, 'title.png') });
    await page.keyboard.press('s');
    await trace('screen scores2');
    await sleep(300);
    expectSame(await canvasPixels(page), reference('scores.png'), 'score screen');
    await page.screenshot({ path: path.join(outDir, 'scores.png') });

    // Pause shows the screen dimmed with "Paused" and keeps every key from
    // the game; Pause again resumes. So does losing the focus, and then any
    // key once it is back, which is dropped (here it would leave the score
    // screen).
    const scores = reference('scores.png');
    const expectPaused = async how => {
      const rgba = await canvasPixels(page);
      // Pixels that halving changes: nearly all halved, those of the word not.
      let changing = 0, halved = 0;
      for (let i = 0; i < WIDTH * HEIGHT; i++) {
        const k = scores.indices[i] * 3;
        if (Math.max(scores.palette[k], scores.palette[k + 1], scores.palette[k + 2]) < 2) continue;
        changing++;
        if (rgba[i * 4] === scores.palette[k] >> 1 && rgba[i * 4 + 1] === scores.palette[k + 1] >> 1 &&
            rgba[i * 4 + 2] === scores.palette[k + 2] >> 1) halved++;
      }
      if (changing < WIDTH * HEIGHT / 2 || halved < changing * 0.9 || halved === changing)
        fail(how + ' did not show the dimmed screen with "Paused": ' + halved + ' of ' + changing + ' halved');
      console.log('ok: ' + how + ' pauses');
    };
    await page.keyboard.press('Pause');
    await sleep(300);
    await expectPaused('Pause');
    await page.screenshot({ path: path.join(outDir, 'paused.png') });
    await page.keyboard.press('s');
    await page.keyboard.press('Pause');
    await sleep(300);
    expectSame(await canvasPixels(page), scores, 'score screen after Pause again');
    await page.evaluate(() => window.dispatchEvent(new Event('blur')));
    await sleep(300);
    await expectPaused('losing the focus');
    await page.evaluate(() => window.dispatchEvent(new Event('focus')));
    await page.keyboard.press('a');
    await sleep(300);
    expectSame(await canvasPixels(page), scores, 'score screen after a key with the focus back');
    if (log.lines.slice(log.cursor).some(l => / screen /.test(l))) fail('a key reached the game while paused');
    await page.keyboard.press('Space');
    await trace('screen title');
    await page.keyboard.press('Escape');
    await pageSays('Game over.');
    console.log('ok: Escape at the title ends the game: "Game over."');

    // 2. A game: the keypad and the arrows steer; it ends in name entry.
    // Real-time play takes its own course, so the table put into the
    // browser beforehand is one that even a score of 0 enters.
    await storeTable(page, '0\nNobody Yet\n'.repeat(10));
    await load(() => page.reload());
    await page.keyboard.press('x');
    await trace('room 1');
    await sleep(200);
    const start = playerCentre(await canvasPixels(page));
    await page.keyboard.press('Numpad6');
    const right = await playerMoved(c => c.x > start.x + 20 && Math.abs(c.y - start.y) < 3, 'Numpad6 from ' + JSON.stringify(start));
    console.log('ok: Numpad6 moves the player right');
    await page.keyboard.press('ArrowUp');
    await playerMoved(c => c.y < right.y - 20, 'ArrowUp from ' + JSON.stringify(right));
    console.log('ok: ArrowUp moves the player up');
    // Up and right together steer diagonally, into a wall until the energy
    // is gone; pressed at once, long before that, so that no arrow comes
    // after play.
    await page.keyboard.down('ArrowUp');
    await page.keyboard.down('ArrowRight');
    await page.keyboard.up('ArrowRight');
    await page.keyboard.up('ArrowUp');
    await page.screenshot({ path: path.join(outDir, 'play.png') });
    await log.waitFor(/^\d+ dead \d+$/, 90000);
    await pressUntil('Space', 'screen scores1');
    await sleep(300);
    await page.keyboard.type('Web Tester', { delay: 30 });
    await sleep(300);
    await page.screenshot({ path: path.join(outDir, 'name-entry.png') });
    await page.keyboard.press('Enter');
    const named = await log.waitFor(/^\d+ name \d+ /);
    if (!named.endsWith(' Web Tester')) fail('name entry stored ' + named);
    console.log('ok: name entry took the typed name: ' + named);
    await log.waitFor(/hiscores\.dat kept in the browser/);
    console.log('ok: the table is kept in the browser as soon as the name is entered');
    await pressUntil('Space', 'screen title');

    // 3. After a reload with no orderly end (as when the tab is closed) the
    // table is still there, and shows as the native game shows that table.
    await load(() => page.reload());
    const table = await storedTable(page);
    if (!table.includes('\nWeb Tester\n')) fail('the table after a reload lacks the name:\n' + table);
    const kept = nativeShots('kept', 'wait 0.5\nkey s\nwait 0.5\nshot scores.png\nquit\n', table);
    await page.keyboard.press('s');
    await trace('screen scores2');
    await sleep(300);
    expectSame(await canvasPixels(page), kept('scores.png'), 'score screen after a reload, with the name');
    await page.screenshot({ path: path.join(outDir, 'scores-kept.png') });

    // 4. With video=headless, a seed and a script from the server the page
    // replays the demo exactly, as the native game does.
    const header = fs.readFileSync(path.join(demo, 'demo.script'), 'utf8').split('\n')[0];
    const options = header.slice(header.indexOf('options') + 7).trim().replace(/^none$/, '');
    const demoPage = await context.newPage();
    const demoLog = watchConsole(demoPage);
    await demoPage.goto(url.replace(/seed=\d+/, 'seed=' + /seed (\d+),/.exec(header)[1]) +
                        '&video=headless&script=demo.script&args=' + encodeURIComponent(options));
    await demoLog.waitFor(/^\d+ end \d+$/);
    const demoTrace = demoLog.lines.filter(l => /^\d+ [a-z]/.test(l)).join('\n') + '\n';
    if (demoTrace !== fs.readFileSync(path.join(demo, 'demo.trace'), 'utf8')) fail('the demo in the page gave:\n' + demoTrace);
    console.log('ok: the page replays the demo with video=headless to demo.trace');
    await demoPage.close();

    // 5. F12 gives a PNG snapshot of the screen as a download.
    const download = page.waitForEvent('download', { timeout: EVENT_MS });
    await page.keyboard.press('F12');
    const file = path.join(outDir, 'f12.png');
    await (await download).saveAs(file);
    expectSame(await canvasPixels(page), decodePalettePng(fs.readFileSync(file)), 'F12 snapshot');

    // 6. A game controller (the Gamepad API's standard mapping, given to the
    // page by a stand-in for navigator.getGamepads), once the canvas has
    // been clicked: A starts the game, the d-pad and the stick steer, B is
    // Escape, which in play ends the game.
    const padPage = await context.newPage();
    const padLog = watchConsole(padPage);
    await padPage.addInitScript(() => {
      const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
      window.testPad = { id: 'test pad', index: 0, connected: true, mapping: 'standard', axes: [0, 0, 0, 0], buttons, timestamp: 0 };
      Object.defineProperty(navigator, 'getGamepads', { value: () => [window.testPad, null, null, null], configurable: true });
    });
    await padPage.goto(url);
    await padLog.waitFor(/^\d+ screen title$/);
    const padButton = (index, pressed) => padPage.evaluate(([i, p]) => {
      window.testPad.buttons[i].pressed = p;
      window.testPad.buttons[i].value = p ? 1 : 0;
    }, [index, pressed]);
    const padStick = (x, y) => padPage.evaluate(([a, b]) => { window.testPad.axes[0] = a; window.testPad.axes[1] = b; }, [x, y]);
    const padPress = async index => {
      await padButton(index, true);
      await sleep(100);
      await padButton(index, false);
    };
    const padMoved = (moved, what) => movedOn(padPage, moved, what);
    // The page listens for controllers from the first key or click on it.
    if (await padPage.evaluate(() => Module.nidrel.listeningForPads)) fail('the page listens for controllers before any key or click');
    await padPage.click('#screen');
    // A button already down when the game first reads the controller does
    // not count: A is pressed again until the game has read it up.
    await padPage.evaluate(() => window.dispatchEvent(new Event('gamepadconnected')));
    for (let tries = 1; ; tries++) {
      await sleep(300);
      await padPress(0);
      try {
        await padLog.waitFor(/^\d+ room 1$/, 3000);
        break;
      } catch (error) {
        if (tries === 5) throw error;
      }
    }
    await sleep(200);
    const padStart = playerCentre(await canvasPixels(padPage));
    await padPress(15);
    const padRight = await padMoved(c => c.x > padStart.x + 20 && Math.abs(c.y - padStart.y) < 3, 'd-pad right from ' + JSON.stringify(padStart));
    console.log('ok: the d-pad moves the player right');
    await padStick(-0.7, -0.7);
    await padMoved(c => c.x < padRight.x - 10 && c.y < padRight.y - 10, 'the stick up and left from ' + JSON.stringify(padRight));
    await padStick(0, 0);
    console.log('ok: the stick moves the player up and left');
    await padPress(1);
    await padLog.waitFor(/^\d+ end 0$/);
    console.log('ok: B ends the game as Escape in play does');
    await padPage.close();

    // 7. A browser that refuses to store the table (quota, private mode):
    // each save tells so on the console as the native game tells a save
    // that failed, and the game goes on to its end as it would have.
    const refusing = await newContext(browser);
    const refused = await refusing.newPage();
    const refusedLog = watchConsole(refused);
    await refused.goto(url);
    await refusedLog.waitFor(/^\d+ screen title$/);
    await storeTable(refused, '0\nNobody Yet\n'.repeat(10));
    await refused.addInitScript(() => {
      IDBObjectStore.prototype.put = () => { throw new DOMException('The quota has been exceeded.', 'QuotaExceededError'); };
    });
    refusedLog.clear();
    await refused.goto(url + '&video=headless&script=refused.script');
    await refusedLog.waitFor(/^\d+ end \d+$/);
    const refusedTrace = refusedLog.lines.filter(l => /^\d+ [a-z]/.test(l)).join('\n') + '\n';
    if (refusedTrace !== nativeTrace('refused', refusedScript, '0\nNobody Yet\n'.repeat(10)))
      fail('with the saves refused the page played:\n' + refusedTrace);
    // The page says the game is over once the browser has answered every save.
    await refused.waitForFunction(() => document.getElementById('message').textContent.startsWith('Game over'), null, { timeout: EVENT_MS });
    const refusals = refusedLog.lines.filter(l => /^nidrel: hiscores\.dat: not saved: .*quota/.test(l));
    if (refusals.length !== 2) fail('the refused saves were told as:\n' + refusedLog.lines.join('\n'));
    console.log('ok: a refused save is told on the console (' + refusals[0] + ') and the game goes on to its end');
    await refusing.close();

    // 8. A script fetched from an address whose last part is the name of
    // one of the game's files (the table, a room, a maze) plays as that
    // script, and leaves that file as it was: the stored table and the
    // shipped rounds.
    const keptTable = '4321\nKept Player\n' + [2, 3, 4, 5, 6, 7, 8, 9, 10].map(i => (1100 - 100 * i) + '\nKeeper ' + i + '\n').join('');
    const evilNative = nativeShots('evil', evilScript, keptTable, 'trace');
    const evilTrace = fs.readFileSync(path.join(outDir, 'native-evil', 'trace'), 'utf8');
    const shipped = fs.readdirSync(dataDir).filter(f => /^(\d+\.\d+|maze\.\d+|image\.\d+|instr\.dat)$/.test(f));
    const evilContext = await newContext(browser);
    const evil = await evilContext.newPage();
    const evilLog = watchConsole(evil);
    await evil.goto(url);
    await evilLog.waitFor(/^\d+ screen title$/);
    await storeTable(evil, keptTable);
    const keptTableIs = async (what) => {
      const stored = await storedTable(evil);
      if (stored !== keptTable) fail(what + ' the stored table is:\n' + stored);
    };
    for (const served of evilPaths) {
      evilLog.clear();
      await evil.goto(url + '&video=headless&script=' + served);
      // Once the game has ended and the browser has answered every save.
      try {
        await evil.waitForFunction(() => /^Game over/.test(document.getElementById('message').textContent), null,
                                   { timeout: EVENT_MS });
      } catch (error) {
        fail('with script=' + served + ' the game did not end; the page says "' +
             await evil.evaluate(() => document.getElementById('message').textContent) + '"; console:\n' + evilLog.lines.join('\n'));
      }
      const played = evilLog.lines.filter(l => /^\d+ [a-z]/.test(l)).join('\n') + '\n';
      if (played !== evilTrace) fail('with script=' + served + ' the page played:\n' + played + 'console:\n' + evilLog.lines.join('\n'));
      await keptTableIs('after script=' + served);
      const changed = [];
      for (const file of shipped)
        if (sha256(await pageFile(evil, '/game/' + file)) !== sha256(fs.readFileSync(path.join(dataDir, file)))) changed.push(file);
      if (changed.length) fail('after script=' + served + ' these shipped files differ: ' + changed.join(' '));
      expectSame(rgbaOf(decodePalettePng(await pageFile(evil, '/game/title.png'))), evilNative('title.png'),
                 'the title shot with script=' + served);
      console.log('ok: script=' + served + ' plays as the script says and leaves the table and the rounds alone');
    }
    // The browser's own copy, read afresh by a new visit.
    evilLog.clear();
    await evil.goto(url);
    await evilLog.waitFor(/^\d+ screen title$/);
    await keptTableIs('after a reload');
    console.log('ok: the table kept in the browser is the one stored before');
    await evilContext.close();

    // 9. A recording replayed in the page (fetched from the address that
    // replay= gives) plays to the recorded trace, no faster than it was
    // recorded, and its waits let the browser rest: over a second of it the
    // page is asked for a turn about as often as the pace needs (at most
    // about once a millisecond, as the game polls), not over and over at
    // once.
    const replayContext = await newContext(browser);
    const replayPage = await replayContext.newPage();
    const replayLog = watchConsole(replayPage);
    const replayStart = Date.now();
    await replayPage.goto(url.replace(/seed=\d+&/, '') + '&replay=window.rec');
    await replayLog.waitFor(/^\d+ screen title$/);
    const turns = await replayPage.evaluate(() => new Promise(resolve => {
      const wait = Module.nidrel.wait;
      let count = 0;
      Module.nidrel.wait = (ms, wakeUp) => {
        count++;
        wait(ms, wakeUp);
      };
      setTimeout(() => {
        Module.nidrel.wait = wait;
        resolve(count);
      }, 1000);
    }));
    if (turns > 2000) fail('a replay in the page asked for ' + turns + ' turns of the browser in a second');
    await replayLog.waitFor(/^\d+ end \d+$/);
    const replayMs = Date.now() - replayStart;
    const replayTrace = replayLog.lines.filter(l => /^\d+ [a-z]/.test(l)).join('\n') + '\n';
    const recordedTrace = fs.readFileSync(path.join(demo, 'window.trace'), 'utf8');
    if (replayTrace !== recordedTrace) fail('the replay in the page gave:\n' + replayTrace);
    const recordedMs = Number(/(\d+) end \d+\n$/.exec(recordedTrace)[1]);
    if (replayMs < recordedMs) fail('the replay in the page took ' + replayMs + ' ms, less than the ' + recordedMs + ' ms recorded');
    console.log('ok: a replay in the page gives the recorded trace in ' + replayMs + ' ms (' + recordedMs +
                ' ms recorded), with ' + turns + ' turns of the browser in a second');
    await replayContext.close();
  } finally {
    await browser.close();
    server.close();
    clearTimeout(timer);
  }
  if (figures.length) {
    fs.writeFileSync(path.join(outDir, 'figures.txt'), figures.join('\n') + '\n');
    console.log(figures.join('\n'));
  }
  console.log('browser test passed');
}

main().catch(error => fail(error.stack || String(error)));
