// The page on phones, tablets and desktops, offline, and its runs, in
// Debian's headless Chromium through playwright-core. One part a run:
//   phone    a 390x844 and an 844x390 touch screen without a keyboard: the
//            whole picture shows; the panel says how to play and Play starts;
//            a tap on the picture starts a round; the pad steers as pressed,
//            held and slid; a name typed by the phone keyboard's input
//            events reaches the table; hiding the page pauses it
//   desktop  1920x955: the picture at least 1.9 times its size; 1280x960:
//            twice, in whole pixels; the settings are kept and given to the
//            game; Escape at the title ends the game and Play again starts
//            another without a reload
//   offline  after one visit the page plays with the network gone; a new
//            version of the page replaces the cache of the old one
//   runs     a game played in the page downloads as a recording that
//            nidrel-tool verify reproduces and that the page replays, both
//            with the trace of the game; a dropped recording plays the same;
//            switches that name files the game writes are not taken, and the
//            stored table survives them
//   demo     ?replay= of the demo's recording gives the demo's trace
//
// node page_test.js PART WEB_BUILD NATIVE_NIDREL NIDREL_TOOL SOURCE_DIR OUT_DIR
// OUT_DIR receives the screenshots of the part.
'use strict';

const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');
const support = require('./support');
const { WIDTH, HEIGHT, sleep, serve, watchConsole, canvasPixels, playerCentre, showsPaused } = support;

const [part, ...paths] = process.argv.slice(2);
const [webBuild, nativeBinary, tool, sourceDir, outDir] = paths.map(p => path.resolve(p));
const dataDir = path.join(sourceDir, 'data');
const demo = path.join(sourceDir, 'tests', 'demo');
const SEED = 5;
// Every wait is bounded; the whole part by TOTAL_MS.
const TOTAL_MS = { phone: 200000, desktop: 120000, offline: 120000, runs: 240000, demo: 240000 };

function fail(message) {
  console.error('page test (' + part + '): ' + message);
  process.exit(1);
}
const ok = text => console.log('ok: ' + text);

// A table that any score enters, row 0 first.
const LOW_TABLE = Array.from({ length: 10 }, (_, i) => -1 - i + '\nLow ' + (i + 1) + '\n').join('');

// Starts a page in a new context of the browser, its console watched.
async function open(browser, url, options, seen = true) {
  const context = await browser.newContext(Object.assign({ acceptDownloads: true }, options));
  if (seen) await context.addInitScript(() => localStorage.setItem('nidrel-seen', '1'));
  const page = await context.newPage();
  const log = watchConsole(page);
  await page.goto(url);
  return { context, page, log };
}
const traced = (log, pattern, within) => log.waitFor(new RegExp('^\\d+ ' + pattern + '$'), within);

// The canvas's box on the screen, and whether each of its corners and its
// middle are the canvas itself (nothing of the page lies over it).
function pictureBox(page) {
  return page.evaluate(() => {
    const box = document.getElementById('screen').getBoundingClientRect();
    const inside = [[0.02, 0.02], [0.98, 0.02], [0.02, 0.98], [0.98, 0.98], [0.5, 0.5]].map(([fx, fy]) => {
      const hit = document.elementFromPoint(box.left + fx * box.width, box.top + fy * box.height);
      return hit && hit.id === 'screen';
    });
    return { x: box.left, y: box.top, w: box.width, h: box.height, W: innerWidth, H: innerHeight,
             uncovered: inside.every(Boolean) };
  });
}

function expectWholePicture(box, what) {
  const fits = box.x >= -0.5 && box.y >= -0.5 && box.x + box.w <= box.W + 0.5 && box.y + box.h <= box.H + 0.5;
  if (!fits) fail(what + ': the picture ' + JSON.stringify(box) + ' is cut by the screen');
  if (Math.abs(box.w * HEIGHT - box.h * WIDTH) > 2 * WIDTH) fail(what + ': the picture is not 4:3: ' + JSON.stringify(box));
  if (!box.uncovered) fail(what + ': something of the page lies over the picture');
  ok(what + ': the whole picture shows, ' + Math.round(box.w) + 'x' + Math.round(box.h) + ' at (' +
     Math.round(box.x) + ', ' + Math.round(box.y) + ') of ' + box.W + 'x' + box.H);
}

// The player's centre once it has moved as asked.
const moved = (page, test, what) => support.playerMoved(page, test, what, fail);
async function player(page) {
  const centre = playerCentre(await canvasPixels(page));
  if (!centre) fail('no player on the play screen');
  return centre;
}

// A touch held on the page: down at a point, moved through others, up.
async function touchPath(page, points, stepMs) {
  const cdp = await page.context().newCDPSession(page);
  const at = ([x, y]) => [{ x, y, id: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at(points[0]) });
  for (const p of points.slice(1)) {
    await sleep(stepMs);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: at(p) });
  }
  await sleep(stepMs);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

// The middle of a touch control named by its aria-label.
async function middleOf(page, label) {
  const box = await page.getByRole('button', { name: label, exact: true }).boundingBox();
  if (!box) fail('no visible control named "' + label + '"');
  return [box.x + box.width / 2, box.y + box.height / 2];
}

// Hides the page from its visitor and shows it again, as switching tabs
// does.
const setVisibility = (page, state) => page.evaluate(state => {
  Object.defineProperty(document, 'visibilityState', { value: state, configurable: true });
  Object.defineProperty(document, 'hidden', { value: state === 'hidden', configurable: true });
  document.dispatchEvent(new Event('visibilitychange'));
}, state);

async function phone(browser, base) {
  const phoneOptions = size => ({ viewport: size, isMobile: true, hasTouch: true, deviceScaleFactor: 3 });
  const labels = ['up', 'up right', 'right', 'down right', 'down', 'down left', 'left', 'up left',
                  'enter', 'escape', 'scores', 'instructions'];

  // Portrait, a first visit: the panel says how to play; Play starts a round.
  {
    const { context, page, log } = await open(browser, base + '?seed=' + SEED + '&trace=1', phoneOptions({ width: 390, height: 844 }), false);
    await traced(log, 'screen title');
    if (await page.locator('#help').isHidden()) fail('a first visit does not show how to play');
    await page.screenshot({ path: path.join(outDir, 'phone-portrait-first-visit.png') });
    await page.getByRole('button', { name: 'Play', exact: true }).tap();
    await traced(log, 'room 1');
    if (await page.locator('#help').isVisible()) fail('the panel stays over the round');
    ok('a first visit shows how to play, and Play starts a round');
    await context.close();
  }

  for (const size of [{ width: 390, height: 844 }, { width: 844, height: 390 }]) {
    const name = size.width < size.height ? 'portrait' : 'landscape';
    const { context, page, log } = await open(browser, base + '?seed=' + SEED + '&trace=1', phoneOptions(size));
    await traced(log, 'screen title');
    await sleep(300);
    expectWholePicture(await pictureBox(page), 'phone ' + name);
    for (const label of labels)
      if (!(await page.getByRole('button', { name: label, exact: true }).isVisible())) fail(name + ': no visible control "' + label + '"');
    ok(name + ': every touch control is a button named for what it is');
    await page.screenshot({ path: path.join(outDir, 'phone-' + name + '-title.png') });

    // A tap on the picture starts a round.
    const box = await pictureBox(page);
    await page.touchscreen.tap(box.x + box.w / 2, box.y + box.h / 3);
    await traced(log, 'room 1');
    ok(name + ': a tap on the picture starts a round');
    if (await page.getByRole('button', { name: 'scores', exact: true }).isVisible()) fail(name + ': the title\'s keys show in play');
    await sleep(200);

    // The pad: a tap gives its direction, a touch held and slid turns.
    const start = await player(page);
    await page.getByRole('button', { name: 'right', exact: true }).tap();
    const right = await moved(page, c => c.x > start.x + 20 && Math.abs(c.y - start.y) < 3, name + ': right from ' + JSON.stringify(start));
    ok(name + ': the pad\'s right moves the player right');
    await touchPath(page, [await middleOf(page, 'down'), await middleOf(page, 'down left')], 150);
    const downLeft = await moved(page, c => c.y > right.y + 10 && c.x < right.x - 10, name + ': down left from ' + JSON.stringify(right));
    ok(name + ': a touch slid from down to down left moves the player down and left');
    await page.screenshot({ path: path.join(outDir, 'phone-' + name + '-play.png') });
    await page.getByRole('button', { name: 'up', exact: true }).tap();
    await moved(page, c => c.y < downLeft.y - 20, name + ': up from ' + JSON.stringify(downLeft));
    ok(name + ': the pad\'s up moves the player up');

    // Hidden, the page pauses: the picture dims, the game's clock stands;
    // shown again, a tap goes on and gives nothing to the game.
    const before = await canvasPixels(page);
    await setVisibility(page, 'hidden');
    await sleep(300);
    if (!showsPaused(await canvasPixels(page), before)) fail(name + ': hiding the page does not pause it');
    const linesBefore = log.lines.length;
    await sleep(1500);
    if (log.lines.slice(linesBefore).some(l => /^\d+ (item|take|expire|exit|dead)/.test(l))) fail(name + ': the game went on while hidden');
    await setVisibility(page, 'visible');
    await page.getByRole('button', { name: 'escape', exact: true }).tap();
    await sleep(300);
    if (showsPaused(await canvasPixels(page), before)) fail(name + ': a tap does not resume');
    if (log.lines.slice(linesBefore).some(l => /^\d+ end/.test(l))) fail(name + ': the tap that resumed reached the game');
    ok(name + ': hidden, the page pauses; shown again, a tap goes on and reaches nothing');
    await context.close();
  }

  // Name entry with the phone's keyboard, which types by input events (no
  // key events for letters): the field comes up focused at the table and
  // the name reaches it. A table that a score of 0 enters; the player
  // steers into a wall until the energy is gone.
  {
    const { context, page, log } = await open(browser, base + '?seed=' + SEED + '&trace=1', phoneOptions({ width: 390, height: 844 }));
    await traced(log, 'screen title');
    await page.evaluate(table => nidrelPage.storeTable(table), LOW_TABLE);
    log.clear();
    await page.reload();
    await traced(log, 'screen title');
    const box = await pictureBox(page);
    await page.touchscreen.tap(box.x + box.w / 2, box.y + box.h / 3);
    await traced(log, 'room 1');
    await sleep(200);
    await page.getByRole('button', { name: 'up right', exact: true }).tap();
    await traced(log, 'dead \\d+', 90000);
    for (let tries = 1; ; tries++) {
      await page.touchscreen.tap(box.x + box.w / 2, box.y + box.h / 3);
      try {
        await traced(log, 'screen scores1', 3000);
        break;
      } catch (error) {
        if (tries === 5) throw error;
      }
    }
    await page.waitForFunction(() => document.activeElement && document.activeElement.id === 'name', null, { timeout: 5000 })
      .catch(() => fail('the name field is not focused at name entry'));
    await page.keyboard.insertText('Ada');
    await page.keyboard.insertText('x');
    await page.keyboard.press('Backspace');
    await page.keyboard.insertText(' Ph');
    await sleep(300);
    await page.screenshot({ path: path.join(outDir, 'phone-name-entry.png') });
    await page.keyboard.press('Enter');
    const named = await log.waitFor(/^\d+ name \d+ /);
    if (!named.endsWith(' Ada Ph')) fail('name entry by the phone keyboard stored: ' + named);
    await log.waitFor(/hiscores\.dat kept in the browser/);
    const stored = await page.evaluate(() => nidrelPage.storedTable());
    if (!stored.includes('\nAda Ph\n')) fail('the table kept in the browser lacks the name:\n' + stored);
    ok('a name typed by the phone keyboard\'s input events reaches the table: ' + named);
    await context.close();
  }

  // A tablet, both ways round, for a look.
  for (const size of [{ width: 768, height: 1024 }, { width: 1024, height: 768 }]) {
    const name = size.width < size.height ? 'portrait' : 'landscape';
    const { context, page, log } = await open(browser, base + '?seed=' + SEED + '&trace=1',
      { viewport: size, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
    await traced(log, 'screen title');
    await sleep(300);
    expectWholePicture(await pictureBox(page), 'tablet ' + name);
    await page.screenshot({ path: path.join(outDir, 'tablet-' + name + '.png') });
    await context.close();
  }
}

async function desktop(browser, base) {
  // A wide window of today's desktop: the picture as large as fits.
  {
    const { context, page, log } = await open(browser, base + '?seed=' + SEED + '&trace=1', { viewport: { width: 1920, height: 955 } });
    await traced(log, 'screen title');
    await sleep(300);
    const box = await pictureBox(page);
    expectWholePicture(box, 'desktop 1920x955');
    if (box.w < 1.9 * WIDTH) fail('at 1920x955 the picture is only ' + (box.w / WIDTH).toFixed(2) + ' times its size');
    ok('at 1920x955 the picture is ' + (box.w / WIDTH).toFixed(2) + ' times its size');
    if (await page.locator('#pad').isVisible()) fail('a desktop shows the touch pad');
    await page.screenshot({ path: path.join(outDir, 'desktop-1920x955.png') });
    await context.close();
  }
  // A table that an earlier version of the page kept (in the storage of
  // the file system it mounted at /saved) is the table of the new one.
  {
    const table = '777\nEarlier Player\n' + Array.from({ length: 9 }, (_, i) => 90 - 10 * i + '\nEarlier ' + (i + 2) + '\n').join('');
    const { context, page, log } = await open(browser, base + '?seed=' + SEED + '&trace=1', { viewport: { width: 1024, height: 768 } });
    await traced(log, 'screen title');
    await page.evaluate(table => new Promise((resolve, reject) => {
      const request = indexedDB.open('/saved', 21);
      request.onupgradeneeded = () => request.result.createObjectStore('FILE_DATA');
      request.onerror = () => reject(request.error);
      request.onsuccess = () => {
        const db = request.result;
        const put = db.transaction('FILE_DATA', 'readwrite').objectStore('FILE_DATA')
          .put({ timestamp: new Date(), mode: 33188, contents: new TextEncoder().encode(table) }, '/saved/hiscores.dat');
        put.onsuccess = () => { db.close(); resolve(); };
        put.onerror = () => reject(put.error);
      };
    }), table);
    log.clear();
    await page.reload();
    await traced(log, 'screen title');
    const read = await page.evaluate(() => new TextDecoder().decode(FS.readFile('/game/hiscores.dat')));
    if (read !== table) fail('the table an earlier page kept was read as:\n' + read);
    ok('a table kept by an earlier version of the page is the game\'s table');
    await context.close();
  }
  // Where a whole scale loses little, whole pixels.
  {
    const { context, page, log } = await open(browser, base + '?seed=' + SEED + '&trace=1', { viewport: { width: 1300, height: 1000 } });
    await traced(log, 'screen title');
    const box = await pictureBox(page);
    if (box.w !== 2 * WIDTH || box.h !== 2 * HEIGHT) fail('at 1300x1000 the picture is ' + box.w + 'x' + box.h + ', not twice its size');
    ok('at 1300x1000 the picture is twice its size, in whole pixels');
    await context.close();
  }
  // The settings: chosen in the panel, kept by the browser, given to the
  // game as its options (-d1 -w20: the gentle pace, easy); at the title the
  // game starts again with them.
  {
    const { context, page, log } = await open(browser, base + '?seed=' + SEED + '&trace=1', { viewport: { width: 1280, height: 800 } }, false);
    await traced(log, 'screen title');
    await page.screenshot({ path: path.join(outDir, 'desktop-first-visit.png') });
    await page.check('input[name=pace][value=gentle]');
    await page.selectOption('#difficulty', '1');
    await page.waitForFunction(() => Module.arguments.join(' ') === '-d1 -w20' && Module.nidrel.firstFrameMs !== null, null,
                               { timeout: 10000 })
      .catch(async () => fail('the game was started with ' + JSON.stringify(await page.evaluate(() => Module.arguments))));
    await traced(log, 'screen title');
    await page.click('#help-close');
    log.clear();
    await page.reload();
    await traced(log, 'screen title');
    const kept = await page.evaluate(() => [Module.arguments.join(' '), document.getElementById('help').hidden,
      document.querySelector('input[name=pace]:checked').value, document.getElementById('difficulty').value]);
    if (kept.join('|') !== '-d1 -w20|true|gentle|1') fail('after a reload the settings are ' + JSON.stringify(kept));
    ok('pace and difficulty are kept by the browser and given to the game; the panel shows only at a first visit');

    // Escape ends the game; the page offers another without a reload, which
    // plays.
    await page.keyboard.press('x');
    await traced(log, 'room 1');
    await page.keyboard.press('Escape');
    await traced(log, 'end 0');
    await page.waitForFunction(() => document.getElementById('message').textContent.startsWith('Game over.'), null, { timeout: 10000 });
    await page.screenshot({ path: path.join(outDir, 'desktop-game-over.png') });
    log.clear();
    await page.getByRole('button', { name: 'Play again' }).click();
    await traced(log, 'screen title');
    await page.keyboard.press('x');
    await traced(log, 'room 1');
    ok('after Escape the page offers Play again, and the new game plays without a reload');
    await context.close();
  }
}

async function offline(browser, base, server) {
  const context = await browser.newContext({ viewport: { width: 1024, height: 768 } });
  await context.addInitScript(() => localStorage.setItem('nidrel-seen', '1'));
  const page = await context.newPage();
  const log = watchConsole(page);
  await page.goto(base + '?trace=1');
  await traced(log, 'screen title');
  // The worker has kept every file of the page.
  const kept = await page.evaluate(async () => {
    const registration = await navigator.serviceWorker.ready;
    for (let i = 0; i < 100 && !navigator.serviceWorker.controller; i++) await new Promise(r => setTimeout(r, 100));
    const names = await caches.keys();
    const cache = await caches.open(names.find(n => n.startsWith('nidrel-')));
    return { names, files: (await cache.keys()).map(r => new URL(r.url).pathname), active: !!registration.active };
  });
  if (kept.names.length !== 1 || !kept.active) fail('after a visit the caches are ' + JSON.stringify(kept));
  for (const file of ['nidrel.html', 'nidrel.js', 'nidrel.wasm', 'nidrel.data', 'nidrel.webmanifest', 'icons/nidrel-512.png', 'manual.txt'])
    if (!kept.files.includes('/' + file)) fail('the offline copy lacks ' + file + ': ' + kept.files.join(' '));
  const manifest = await page.evaluate(() => fetch('nidrel.webmanifest').then(r => r.json()));
  if (!manifest.icons.some(i => i.sizes === '512x512') || manifest.start_url !== 'nidrel.html') fail('the manifest: ' + JSON.stringify(manifest));
  ok('one visit keeps the page\'s files (' + kept.files.length + ') in ' + kept.names[0]);

  // Offline, and the server gone too: a reload plays.
  await context.setOffline(true);
  server.offline = true;
  log.clear();
  await page.reload();
  await traced(log, 'screen title');
  await page.keyboard.press('x');
  await traced(log, 'room 1');
  await page.keyboard.press('Numpad6');
  await sleep(500);
  await page.screenshot({ path: path.join(outDir, 'offline-play.png') });
  ok('offline, a reload of the page plays');
  await context.setOffline(false);
  server.offline = false;

  // A new version: its worker keeps the files under a new name, and the old
  // cache goes.
  const worker = fs.readFileSync(path.join(webBuild, 'sw.js'), 'utf8');
  server.extra['sw.js'] = () => worker.replace(/const VERSION = '[0-9a-f]+'/, "const VERSION = 'another'");
  log.clear();
  await page.reload();
  await traced(log, 'screen title');
  const names = await page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    await registration.update();
    for (let i = 0; i < 100; i++) {
      const names = await caches.keys();
      if (names.length === 1 && names[0] === 'nidrel-another') return names;
      await new Promise(r => setTimeout(r, 100));
    }
    return caches.keys();
  });
  if (names.join() !== 'nidrel-another') fail('after a new version the caches are ' + names.join(' '));
  ok('a new version replaces the cache of the old one');
  await context.close();
}

// A copy of the rounds with a recording replayed by nidrel-tool verify
// (what it prints) and by the native game headless (the trace; verify
// writes nothing).
function verify(recording, name) {
  const dir = path.join(outDir, name);
  support.copyRounds(dataDir, dir);
  fs.copyFileSync(recording, path.join(dir, 'run.rec'));
  let printed;
  try {
    printed = execFileSync(tool, ['verify', 'run.rec'], { cwd: dir, timeout: 60000 }).toString();
    execFileSync(nativeBinary, [], {
      cwd: dir, timeout: 60000,
      env: Object.assign({}, process.env, { NIDREL_VIDEO: 'headless', NIDREL_REPLAY: 'run.rec', NIDREL_TRACE: 'trace' }),
    });
  } catch (error) {
    fail('the replay of ' + name + ' ended with status ' + error.status + ':\n' + error.stdout + error.stderr);
  }
  return { printed, trace: fs.readFileSync(path.join(dir, 'trace'), 'utf8') };
}

async function runs(browser, base, server) {
  // 1. A game in the page: start, stand in the first room until the energy
  // is gone, a name at the table, back to the title, Escape.
  const { context, page, log } = await open(browser, base + '?seed=' + SEED + '&trace=1', { viewport: { width: 1024, height: 768 } });
  await traced(log, 'screen title');
  await page.evaluate(table => nidrelPage.storeTable(table), LOW_TABLE);
  log.clear();
  await page.reload();
  await traced(log, 'screen title');
  const pressUntil = async (key, pattern) => {
    for (let tries = 1; ; tries++) {
      await page.keyboard.press(key);
      try {
        return await traced(log, pattern, 3000);
      } catch (error) {
        if (tries === 5) throw error;
      }
    }
  };
  await pressUntil('x', 'room 1');
  await traced(log, 'dead \\d+', 90000);
  await pressUntil('Space', 'screen scores1');
  await sleep(300);
  await page.keyboard.type('Runner', { delay: 30 });
  await page.keyboard.press('Enter');
  await log.waitFor(/^\d+ name \d+ Runner$/);
  await pressUntil('Space', 'screen title');
  await page.keyboard.press('Escape');
  await traced(log, 'end 0');
  const played = log.trace();
  const offer = page.getByRole('button', { name: 'Download this run' }).first();
  await offer.waitFor({ timeout: 10000 });
  const download = page.waitForEvent('download', { timeout: 10000 });
  await offer.click();
  const file = path.join(outDir, 'played.rec');
  const got = await download;
  await got.saveAs(file);
  if (!/^nidrel-\d{8}-\d{6}\.rec$/.test(got.suggestedFilename())) fail('the run downloads as ' + got.suggestedFilename());
  if (!fs.readFileSync(file, 'utf8').startsWith('nidrel-record 1\ndriver web\n')) fail('the download is no recording of the page');
  ok('a game played in the page downloads as ' + got.suggestedFilename());
  await context.close();

  // 2. nidrel-tool verify reproduces it, with the game's trace.
  const verified = verify(file, 'verify-played');
  if (!verified.printed.endsWith('reproduced\n') || !verified.printed.includes('name 0 Runner\n'))
    fail('verify of the downloaded run printed:\n' + verified.printed);
  if (verified.trace !== played) fail('verify gave the trace\n' + verified.trace + 'where the game had\n' + played);
  ok('nidrel-tool verify reproduces the downloaded run with the trace of the game');

  // 3. The page replays it from an address, and from a dropped file, with
  // the same trace; keys do not reach a replayed game.
  server.extra['runs/played.rec'] = file;
  {
    const { context, page, log } = await open(browser, base + '?trace=1&replay=runs/played.rec', { viewport: { width: 1024, height: 768 } });
    await traced(log, 'screen title');
    await page.keyboard.press('Escape');
    await traced(log, 'end \\d+', 120000);
    if (log.trace() !== verified.trace) fail('the page replayed the run as\n' + log.trace());
    await page.waitForFunction(() => document.getElementById('message').textContent.startsWith('The replay has ended.'), null, { timeout: 10000 });
    ok('?replay= of the downloaded run gives the trace that verify gives');

    // Dropped on the page that has just replayed: the same again.
    log.clear();
    const bytes = fs.readFileSync(file).toString('base64');
    await page.evaluate(bytes => {
      const data = new DataTransfer();
      data.items.add(new File([Uint8Array.from(atob(bytes), c => c.charCodeAt(0))], 'played.rec'));
      document.getElementById('game').dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true }));
    }, bytes);
    await traced(log, 'end \\d+', 120000);
    if (log.trace() !== verified.trace) fail('the dropped run replayed as\n' + log.trace());
    ok('a recording dropped on the page replays with the same trace');
    await context.close();
  }

  // 4. Switches that would name files the game writes are not taken: the
  // table kept in the browser stays, and the page records the game under
  // its own name.
  {
    const table = '4321\nKept Player\n' + Array.from({ length: 9 }, (_, i) => 900 - 100 * i + '\nKeeper ' + (i + 2) + '\n').join('');
    const { context, page, log } = await open(browser, base + '?seed=' + SEED + '&trace=1', { viewport: { width: 1024, height: 768 } });
    await traced(log, 'screen title');
    await page.evaluate(table => nidrelPage.storeTable(table), table);
    for (const query of ['record=/saved/hiscores.dat', 'shot=/saved/hiscores.dat', 'NIDREL_RECORD=/game/hiscores.dat',
                         'replay_shots=/saved', 'shot=../evil.png']) {
      log.clear();
      await page.goto(base + '?seed=' + SEED + '&trace=1&video=headless&' + query + '&script=quit.script');
      await traced(log, 'end 0');
      await page.waitForFunction(() => document.getElementById('message').textContent.startsWith('Game over.'), null, { timeout: 10000 });
      if (!log.lines.some(l => / is not taken from the address/.test(l))) fail(query + ' was taken without a word');
      const stored = await page.evaluate(() => nidrelPage.storedTable());
      if (stored !== table) fail('after ?' + query + ' the table kept in the browser is:\n' + stored);
      const files = await page.evaluate(() => ['/saved', '/game/hiscores.dat', '/evil.png'].filter(p => FS.analyzePath(p).exists));
      if (files.join() !== '/game/hiscores.dat') fail('after ?' + query + ' the page\'s files are: ' + files.join(' '));
      const recorded = await page.evaluate(() => new TextDecoder().decode(FS.readFile('/runs/run.rec')));
      if (!recorded.startsWith('nidrel-record 1\n')) fail('after ?' + query + ' the page did not record the game itself');
      ok('?' + query + ' is not taken: the table kept in the browser stays as it was');
    }
    await context.close();
  }
}

async function demoReplay(browser, base) {
  const started = Date.now();
  const { context, page, log } = await open(browser, base + '?trace=1&replay=demo.rec', { viewport: { width: 800, height: 600 } });
  await traced(log, 'end \\d+', 200000);
  const expected = fs.readFileSync(path.join(demo, 'demo.trace'), 'utf8');
  if (log.trace() !== expected) fail('?replay=demo.rec gave:\n' + log.trace());
  const recordedMs = Number(/(\d+) end \d+\n$/.exec(expected)[1]);
  if (Date.now() - started < recordedMs) fail('the replay took less time than was recorded');
  ok('?replay= of the demo\'s recording gives demo.trace, at its pace (' + (Date.now() - started) + ' ms for ' + recordedMs + ' ms)');
  await context.close();
}

async function main() {
  if (!(part in TOTAL_MS)) fail('unknown part ' + part);
  fs.mkdirSync(outDir, { recursive: true });
  const timer = setTimeout(() => fail('did not finish within ' + TOTAL_MS[part] + ' ms'), TOTAL_MS[part]);
  const extra = { 'demo.rec': path.join(demo, 'demo.rec'), 'quit.script': () => 'wait 0.3\nquit\n' };
  const server = await serve(webBuild, extra);
  server.extra = extra;
  const base = 'http://127.0.0.1:' + server.address().port + '/nidrel.html';
  const browser = await support.launch();
  try {
    if (part === 'phone') await phone(browser, base);
    else if (part === 'desktop') await desktop(browser, base);
    else if (part === 'offline') await offline(browser, base, server);
    else if (part === 'runs') await runs(browser, base, server);
    else await demoReplay(browser, base);
  } finally {
    await browser.close();
    server.close();
    clearTimeout(timer);
  }
  console.log('page test (' + part + ') passed');
}

main().catch(error => fail(error.stack || String(error)));
