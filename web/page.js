// The page around the game (appended to nidrel.js, outside the game's
// instances): the picture scaled to fit, the keys, the touch controls, the
// panel that says how to play with the pace and difficulty, the table kept
// in the browser, the games themselves (each a new instance of the game,
// recorded, offered for download after it ends), replays from an address or
// a dropped file, the offline copy, and the sound.
'use strict';

(function () {
  const WIDTH = 640, HEIGHT = 480;
  const GAME_DIR = '/game', TABLE = 'hiscores.dat';
  // The files the page names itself, outside the game's folder: a fetched
  // script or recording, and the recording of the game under way. No name
  // is ever taken from the address.
  const FETCHED_DIR = '/fetched', RUN_FILE = '/runs/run.rec', TRACE_DEVICE = 'nidrel-trace';
  const ARROW_BITS = { ArrowUp: 1, ArrowDown: 2, ArrowLeft: 4, ArrowRight: 8 };
  const KEY_ENTER = 13;

  const el = id => document.getElementById(id);
  const root = el('game'), canvas = el('screen'), message = el('message'), help = el('help');
  const nameField = el('name'), pad = el('pad'), keysBox = el('keys');

  // --- remembered settings ---

  function remembered(name, fallback) {
    try {
      const value = localStorage.getItem('nidrel-' + name);
      return value === null ? fallback : value;
    } catch (error) {
      return fallback;
    }
  }
  function remember(name, value) {
    try {
      localStorage.setItem('nidrel-' + name, value);
    } catch (error) {
      // A browser that keeps nothing: the choice holds for this visit.
    }
  }
  const settings = {
    pace: remembered('pace', 'classic') === 'gentle' ? 'gentle' : 'classic',
    difficulty: /^[1-5]$/.test(remembered('difficulty', '')) ? remembered('difficulty', '') : '3',
  };
  // The options the settings give, unless the address gives its own.
  function settingsArgs() {
    const args = ['-d' + settings.difficulty];
    if (settings.pace === 'gentle') args.push('-w20');
    return args;
  }

  // --- the switches of the address ---
  // ?seed=5&trace=1, or the environment's own names (?NIDREL_SEED=5). trace
  // goes to the console; script and replay are fetched, each under a name of
  // the page's; args are the game's options. A switch that would name a file
  // the game writes is not taken.
  const AS_GIVEN = ['SEED', 'TIME_LIMIT', 'VIDEO', 'SOUND'];
  const FETCHED = { SCRIPT: 'script', REPLAY: 'replay' };
  function switches() {
    const found = { env: {}, fetched: {}, args: null, trace: false };
    new URLSearchParams(location.search).forEach((value, key) => {
      const name = key.startsWith('NIDREL_') ? key.slice(7) : key.toUpperCase();
      if (name === 'ARGS') found.args = value.split(/\s+/).filter(a => a !== '');
      else if (name === 'TRACE') found.trace = value !== '' && value !== '0';
      else if (name in FETCHED) { if (value !== '') found.fetched[name] = value; }
      else if (AS_GIVEN.includes(name)) found.env['NIDREL_' + name] = value;
      else console.error('nidrel: ' + key + '= is not taken from the address' +
                         (/^(RECORD|SHOT|REPLAY_SHOTS)$/.test(name) ? ': the page names the files the game writes' : ''));
    });
    return found;
  }
  const given = switches();

  // --- the table, kept in the browser's IndexedDB ---
  // Only the table the game itself saved is kept, never another file.

  function openStore() {
    return new Promise((resolve, reject) => {
      const request = indexedDB.open('nidrel', 1);
      request.onupgradeneeded = () => request.result.createObjectStore('files');
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
  }
  function inStore(mode, act) {
    return openStore().then(db => new Promise((resolve, reject) => {
      let result;
      try {
        const transaction = db.transaction('files', mode);
        const request = act(transaction.objectStore('files'));
        request.onsuccess = () => { result = request.result; };
        transaction.oncomplete = () => { db.close(); resolve(result); };
        transaction.onerror = transaction.onabort = () => { db.close(); reject(transaction.error || request.error); };
      } catch (error) {
        db.close();
        reject(error);
      }
    }));
  }
  // A table kept by earlier versions of the page, in the storage of the
  // emscripten file system they mounted at /saved.
  function earlierTable() {
    return new Promise(resolve => {
      let request;
      try {
        request = indexedDB.open('/saved');
      } catch (error) {
        return resolve(null);
      }
      request.onupgradeneeded = () => request.transaction.abort();
      request.onerror = () => resolve(null);
      request.onsuccess = () => {
        const db = request.result;
        if (!db.objectStoreNames.contains('FILE_DATA')) {
          db.close();
          return resolve(null);
        }
        const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get('/saved/' + TABLE);
        get.onsuccess = () => {
          db.close();
          resolve(get.result && get.result.contents ? new Uint8Array(get.result.contents) : null);
        };
        get.onerror = () => { db.close(); resolve(null); };
      };
    });
  }
  function storedTable() {
    return inStore('readonly', store => store.get(TABLE)).then(bytes => bytes || earlierTable());
  }
  function storeTable(bytes) {
    return inStore('readwrite', store => store.put(bytes, TABLE));
  }

  // --- what the page shows ---

  const state = {
    touch: window.matchMedia && matchMedia('(pointer: coarse)').matches,
    atTitle: false,
    inPlay: false,
    textInput: false,
  };
  function setClasses() {
    const body = document.body.classList;
    body.toggle('touch', state.touch);
    body.toggle('at-title', state.atTitle);
    body.toggle('in-play', state.inPlay);
    body.toggle('text-input', state.textInput);
    body.toggle('replay', !!(current && current.replay));
  }

  function show(text, actions) {
    message.replaceChildren();
    message.classList.toggle('offer', !!(actions && actions.length));
    if (text) {
      const span = document.createElement('span');
      span.className = 'text';
      span.textContent = text;
      message.append(span);
    }
    for (const action of actions || []) {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = action.label;
      button.addEventListener('click', action.act);
      message.append(button);
    }
    // The first offer takes the keys: Enter plays again.
    const first = message.querySelector('button');
    if (first) first.focus();
  }

  // The largest 4:3 box that fits, in whole device pixels a game pixel where
  // that loses little of it, else at any scale, below 1 too.
  function pictureScale(width, height) {
    const ratio = window.devicePixelRatio || 1;
    const fit = Math.min(width / WIDTH, height / HEIGHT) * ratio;
    const whole = Math.floor(fit);
    return (whole >= 1 && whole >= 0.9 * fit ? whole : fit) / ratio;
  }

  // On touch screens the controls take a column on each side (landscape) or
  // the space below the picture (portrait), and the picture the rest.
  const GAP = 8, SIDE_MIN = 150, BELOW_MIN = 210, CELL_MIN = 40, CELL_MAX = 76;
  const clamp = (v, low, high) => Math.max(low, Math.min(high, v));
  function layout() {
    const width = root.clientWidth, height = root.clientHeight;
    let box = { x: 0, y: 0, w: width, h: height };
    if (state.touch) {
      let padArea, keysArea;
      if (width >= height) {
        const side = Math.min(width / 3, Math.max(SIDE_MIN, (width - height * 4 / 3) / 2));
        box = { x: side, y: 0, w: width - 2 * side, h: height };
        padArea = { x: 0, y: 0, w: side, h: height };
        keysArea = { x: width - side, y: 0, w: side, h: height };
      } else {
        // The picture at the top, as wide as the screen where it can be.
        const below = Math.min(height / 2, Math.max(BELOW_MIN, height - width * 3 / 4));
        box = { x: 0, y: 0, w: width, h: Math.min(height - below, width * 3 / 4) };
        padArea = { x: 0, y: box.h, w: width / 2, h: height - box.h };
        keysArea = { x: width / 2, y: box.h, w: width / 2, h: height - box.h };
      }
      const cell = clamp(Math.min((padArea.w - 2 * GAP) / 3, (padArea.h - 2 * GAP) / 3), CELL_MIN, CELL_MAX);
      const padSize = 3 * cell + 2 * 4;
      Object.assign(pad.style, {
        width: padSize + 'px', height: padSize + 'px',
        left: padArea.x + (padArea.w - padSize) / 2 + 'px',
        top: padArea.y + Math.max(GAP, Math.min(padArea.h - padSize - GAP, (padArea.h - padSize) * 0.6)) + 'px',
      });
      const keyWidth = clamp((keysArea.w - 3 * GAP) / 2, CELL_MIN, 2 * CELL_MAX);
      const keyHeight = clamp(cell * 0.8, CELL_MIN, CELL_MAX);
      Object.assign(keysBox.style, {
        gridTemplateColumns: 'repeat(2, ' + keyWidth + 'px)', gridAutoRows: keyHeight + 'px',
        left: keysArea.x + (keysArea.w - 2 * keyWidth - GAP) / 2 + 'px',
        top: keysArea.y + Math.max(GAP, Math.min(keysArea.h - 4 * keyHeight - 4 * GAP, (keysArea.h - 4 * keyHeight - 3 * GAP) * 0.5)) + 'px',
      });
    }
    const scale = pictureScale(box.w, box.h);
    const w = WIDTH * scale, h = HEIGHT * scale;
    Object.assign(canvas.style, {
      width: w + 'px', height: h + 'px',
      left: box.x + (box.w - w) / 2 + 'px', top: box.y + (box.h - h) / 2 + 'px',
    });
  }
  window.addEventListener('resize', layout);
  if (window.visualViewport) visualViewport.addEventListener('resize', layout);
  document.addEventListener('fullscreenchange', layout);

  function useTouch() {
    if (state.touch) return;
    state.touch = true;
    setClasses();
    layout();
  }

  // The game alone on the screen, or back in the page.
  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else if (root.requestFullscreen) root.requestFullscreen().catch(() => {});
  }
  for (const button of document.querySelectorAll('.fullscreen-button')) {
    button.addEventListener('mousedown', event => event.preventDefault());
    button.addEventListener('click', toggleFullscreen);
  }

  // --- the game under way, and the queue of events its driver reads ---

  let current = null;

  function wake() {
    if (current && current.wakeUp) current.wakeUp();
  }
  function queue(event) {
    if (!current || current.ended !== null) return;
    current.keys.push(Object.assign({ text: 0, arrows: 0, repeat: false, mods: 0 }, event));
    wake();
  }
  const pageEvent = code => queue({ code: code });

  // --- keys ---
  // Keys from anywhere on the page go to the game, except those typed into
  // the page's own controls (the panel, the name field). Alt+Enter toggles
  // the fullscreen of the game, as in the window. Reload (F5, Ctrl+R), the
  // browser's fullscreen (F11) and its tools (F12, which also takes a
  // snapshot) keep their meaning; every other key the browser would act on
  // is held back from it.
  const inPageControl = target => target instanceof Element && !!target.closest('#help, #name-form, #message');
  window.addEventListener('keydown', event => {
    if (inPageControl(event.target)) return;
    const code = event.code;
    const control = event.ctrlKey || event.metaKey;
    if (code === 'F5' || (control && code === 'KeyR') || code === 'F11') return;
    if (event.altKey && (code === 'Enter' || code === 'NumpadEnter')) {
      event.preventDefault();
      toggleFullscreen();
      return;
    }
    if (code !== 'F12') event.preventDefault();
    if (!current) return;
    if (code in ARROW_BITS) current.arrows |= ARROW_BITS[code];
    const plain = event.key.length === 1 && !control && !event.altKey;
    const mods = (event.shiftKey ? 1 : 0) | (control ? 2 : 0) | (event.altKey ? 4 : 0);
    queue({ code: code, text: plain ? event.key.charCodeAt(0) & 0xFF : 0, arrows: current.arrows,
            repeat: event.repeat, mods: mods });
  });
  window.addEventListener('keyup', event => {
    if (current && event.code in ARROW_BITS) current.arrows &= ~ARROW_BITS[event.code];
  });

  // The game pauses when the page is hidden or the browser's window loses
  // the focus; once back, any key, click or touch goes on.
  function focusLost() {
    if (current) current.arrows = 0;
    pageEvent('nidrel-blur');
  }
  window.addEventListener('blur', focusLost);
  window.addEventListener('focus', () => pageEvent('nidrel-focus'));
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') focusLost();
    else pageEvent('nidrel-focus');
  });

  // --- game controllers ---
  // Read by the driver once the browser has told of one (browsers show them
  // only after a button has been pressed). The page listens for them from
  // the player's first key or touch: while a page listens, the browser polls
  // its input devices all the time (about 3 % of a core), which a page left
  // at its title should not cost.
  const pads = { seen: false, listening: false };
  function listenForPads() {
    if (pads.listening) return;
    pads.listening = true;
    window.addEventListener('gamepadconnected', () => {
      pads.seen = true;
      wake();
    });
  }
  window.addEventListener('keydown', listenForPads);
  root.addEventListener('pointerdown', listenForPads);
  function readPads(count) {
    if (!pads.seen || !navigator.getGamepads) return [];
    const found = navigator.getGamepads();
    const slots = [];
    for (let i = 0; i < Math.min(count, found.length); i++) {
      const one = found[i];
      let bits = -1;
      if (one && one.connected) {
        bits = 0;
        one.buttons.forEach((button, b) => { if (b < 31 && button.pressed) bits |= 1 << b; });
      }
      slots.push({ buttons: bits, x: one && one.axes.length > 0 ? one.axes[0] : 0,
                   y: one && one.axes.length > 1 ? one.axes[1] : 0 });
    }
    return slots;
  }

  // --- sound ---
  // The game's effects through Web Audio, one output for every game of the
  // visit. A browser lets a page make sound only after the player's first
  // key, click or touch, which starts it; the driver hands each effect's
  // samples over the first time it plays and the page keeps them. The sound
  // buttons turn sound on and off, as M does in play, and the page keeps the
  // player's choice for the next visit and the next game.
  const SOUND_FADE_S = 0.008;
  const sound = { context: null, output: null, analyser: null, buffers: [], playing: new Set(), on: true };
  function startSound() {
    const AudioContextOf = window.AudioContext || window.webkitAudioContext;
    if (sound.context || !AudioContextOf) return;
    try {
      const context = new AudioContextOf();
      const output = context.createGain();
      const analyser = context.createAnalyser();
      output.connect(analyser);
      analyser.connect(context.destination);
      sound.context = context;
      sound.output = output;
      sound.analyser = analyser;
      if (!sound.on) context.suspend().catch(() => {});
    } catch (error) {
      console.error('nidrel: no sound: ' + (error.message || error));
    }
  }
  for (const type of ['keydown', 'pointerdown', 'touchstart'])
    document.addEventListener(type, startSound, { capture: true, passive: true });
  const soundRate = () => (sound.context ? sound.context.sampleRate : 0);
  // samples: the effect's samples, read only when the effect is new.
  function playSound(effect, samples, rate, delay) {
    if (!sound.context) return;
    if (sound.context.state === 'suspended') sound.context.resume().catch(() => {});
    let buffer = sound.buffers[effect];
    if (!buffer || buffer.sampleRate !== rate || buffer.length !== samples.length) {
      buffer = sound.context.createBuffer(1, samples.length, rate);
      buffer.copyToChannel(samples, 0);
      sound.buffers[effect] = buffer;
    }
    const source = sound.context.createBufferSource();
    source.buffer = buffer;
    source.connect(sound.output);
    source.onended = () => sound.playing.delete(source);
    sound.playing.add(source);
    source.start(sound.context.currentTime + delay / rate);
  }
  // What plays fades out at once; the output is open again after.
  function silenceSound() {
    if (!sound.context) return;
    const now = sound.context.currentTime;
    sound.output.gain.cancelScheduledValues(now);
    sound.output.gain.setValueAtTime(1, now);
    sound.output.gain.linearRampToValueAtTime(0, now + SOUND_FADE_S);
    const stopping = Array.from(sound.playing);
    sound.playing.clear();
    for (const source of stopping) source.stop(now + SOUND_FADE_S);
    sound.output.gain.setValueAtTime(1, now + SOUND_FADE_S + 0.002);
  }
  const soundButtons = document.querySelectorAll('.sound-button');
  // A running context costs the browser its audio thread even in silence:
  // with the sound off it is suspended, once what played has faded.
  function soundState(on, chosen) {
    sound.on = !!on;
    const context = sound.context;
    if (context && on) context.resume().catch(() => {});
    if (context && !on) {
      // Once the audio's own clock is past the fade (a busy machine renders
      // late).
      const faded = context.currentTime + SOUND_FADE_S + 0.01;
      const suspendWhenFaded = () => {
        if (sound.on) return;
        if (context.currentTime < faded) setTimeout(suspendWhenFaded, 50);
        else context.suspend().catch(() => {});
      };
      setTimeout(suspendWhenFaded, 50);
    }
    for (const button of soundButtons) {
      button.setAttribute('aria-pressed', on ? 'true' : 'false');
      if (button.id === 'sound') button.textContent = on ? 'Sound: on' : 'Sound: off';
      else button.classList.toggle('off', !on);
    }
    if (chosen) remember('sound', on ? '1' : '0');
  }
  // The address's choice, else that of an earlier visit; each game after
  // the first starts as the sound is then. A value the game refuses is
  // passed on as the address gave it, for the game to say so.
  const kept = remembered('sound', '1');
  const soundGiven = given.env.NIDREL_SOUND !== undefined ? given.env.NIDREL_SOUND : kept === '0' ? '0' : '1';
  if (soundGiven === '0') soundState(0, 0);
  const soundSwitch = () => (soundGiven === '0' || soundGiven === '1' ? (sound.on ? '1' : '0') : soundGiven);
  for (const button of soundButtons) {
    button.addEventListener('mousedown', event => event.preventDefault());
    button.addEventListener('click', () => {
      pageEvent('nidrel-sound');
      canvas.focus();
    });
  }

  // --- where the player is, beside the picture and in the tab's title ---
  function showPlace(text) {
    const line = text ? 'Nidrel - ' + text : 'Nidrel';
    const place = document.getElementById('place');
    if (place) place.textContent = line;
    document.title = line;
  }

  // --- touch ---
  // A touch that begins while the game is paused resumes it (once the page
  // is back) and does nothing else.
  let resumingTouch = false;
  root.addEventListener('pointerdown', event => {
    if (event.pointerType === 'touch' || event.pointerType === 'pen') useTouch();
    if (inPageControl(event.target)) return;
    resumingTouch = !!(current && current.paused);
    pageEvent('nidrel-click');
  }, true);

  function touchKey(character) {
    queue({ code: 'nidrel-key', text: character });
  }
  function touchDirection(digit) {
    if (!current || current.touchDigit === digit) return;
    current.touchDigit = digit;
    for (const button of pad.querySelectorAll('button'))
      button.classList.toggle('held', digit !== 0 && button.dataset.digit === String.fromCharCode(digit));
    queue({ code: 'nidrel-touch', text: digit });
  }

  // The pad: the direction of the touch from the pad's centre, in eight
  // sectors, past a dead zone in its middle; it follows the thumb until it
  // lets go.
  const SECTOR_DIGITS = '63214789';
  let padPointer = null;
  function padAt(event) {
    const box = pad.getBoundingClientRect();
    const dx = event.clientX - (box.left + box.width / 2), dy = event.clientY - (box.top + box.height / 2);
    if (dx * dx + dy * dy < (box.width / 6) * (box.width / 6)) return touchDirection(0);
    const sector = Math.round(Math.atan2(dy, dx) / (Math.PI / 4)) & 7;
    touchDirection(SECTOR_DIGITS.charCodeAt(sector));
  }
  pad.addEventListener('pointerdown', event => {
    event.preventDefault();
    if (resumingTouch) return;
    pad.setPointerCapture(event.pointerId);
    padPointer = event.pointerId;
    padAt(event);
  });
  pad.addEventListener('pointermove', event => {
    if (event.pointerId === padPointer) padAt(event);
  });
  const padReleased = event => {
    if (event.pointerId !== padPointer) return;
    padPointer = null;
    touchDirection(0);
  };
  pad.addEventListener('pointerup', padReleased);
  pad.addEventListener('pointercancel', padReleased);
  // A button of the pad pressed without a pointer (a screen reader, a
  // keyboard) gives its direction once.
  pad.addEventListener('click', event => {
    const button = event.target.closest('button[data-digit]');
    if (!button || ['mouse', 'touch', 'pen'].includes(event.pointerType)) return;
    touchDirection(button.dataset.digit.charCodeAt(0));
    setTimeout(() => touchDirection(0), 150);
  });

  keysBox.addEventListener('pointerdown', event => event.preventDefault());
  keysBox.addEventListener('click', event => {
    const button = event.target.closest('button[data-key]');
    if (!button || resumingTouch) return;
    touchKey(Number(button.dataset.key));
  });

  // A tap on the picture is a key where the game waits for one; at name
  // entry it brings up the keyboard; in play it does nothing.
  let tapStart = null;
  canvas.addEventListener('pointerdown', event => {
    // No mouse events follow, whose default would take the focus back from
    // the name field that the tap may bring up.
    event.preventDefault();
    canvas.focus();
    tapStart = resumingTouch ? null : { x: event.clientX, y: event.clientY, at: performance.now(), type: event.pointerType };
  });
  canvas.addEventListener('pointerup', event => {
    const tap = tapStart;
    tapStart = null;
    if (!tap || tap.type === 'mouse' || !current || current.replay) return;
    if (Math.hypot(event.clientX - tap.x, event.clientY - tap.y) > 24 || performance.now() - tap.at > 600) return;
    if (state.textInput) nameField.focus();
    else if (!state.inPlay) touchKey(KEY_ENTER);
  });

  // --- name entry on a touch screen ---
  // The field holds the name as typed; each change of it is given to the
  // game as the backspaces and letters that make it, so that a phone's
  // keyboard, which types by its input events, reaches the game as keys do.
  // Only what the game takes (letters and blanks) stays in the field.
  let nameGiven = '';
  nameField.addEventListener('input', () => {
    const typed = nameField.value.replace(/[^A-Za-z ]/g, '');
    if (typed !== nameField.value) nameField.value = typed;
    let same = 0;
    while (same < nameGiven.length && same < typed.length && nameGiven[same] === typed[same]) same++;
    for (let i = same; i < nameGiven.length; i++) queue({ code: 'Backspace' });
    for (const c of typed.slice(same)) queue({ code: '', text: c.charCodeAt(0) });
    nameGiven = typed;
  });
  const nameDone = event => {
    event.preventDefault();
    queue({ code: 'Enter' });
  };
  nameField.addEventListener('keydown', event => {
    if (event.key === 'Enter') nameDone(event);
  });
  el('name-form').addEventListener('submit', nameDone);
  function nameEntry(on) {
    if (on) {
      nameField.value = nameGiven = '';
      if (state.touch) nameField.focus();
    } else if (document.activeElement === nameField) {
      nameField.blur();
      canvas.focus();
    }
  }

  // --- the panel ---

  for (const radio of document.querySelectorAll('input[name=pace]')) {
    radio.checked = radio.value === settings.pace;
    radio.addEventListener('change', () => settingsChanged('pace', radio.value));
  }
  el('difficulty').value = settings.difficulty;
  el('difficulty').addEventListener('change', () => settingsChanged('difficulty', el('difficulty').value));

  // New settings apply at once while the game has not left its title (it
  // starts again with them), else from the next game.
  function settingsChanged(name, value) {
    settings[name] = value;
    remember(name, value);
    const note = el('settings-note');
    const game = current;
    if (!game || game.replay || given.args !== null || game.leftTitle) {
      note.textContent = 'They apply to the next game.';
      return;
    }
    note.textContent = 'They apply from the title on.';
    // A game already ending starts the next with what is chosen then.
    if (game.ended === null && !game.stopping) restart();
  }

  let pausedForHelp = false;
  function openHelp() {
    help.hidden = false;
    if (state.inPlay) {
      pausedForHelp = true;
      pageEvent('nidrel-blur');
    }
  }
  function closeHelp() {
    help.hidden = true;
    remember('seen', '1');
    canvas.focus();
    if (pausedForHelp) {
      pausedForHelp = false;
      pageEvent('nidrel-focus');
    }
  }
  for (const button of document.querySelectorAll('.help-button')) {
    button.addEventListener('mousedown', event => event.preventDefault());
    button.addEventListener('click', openHelp);
  }
  el('help-close').addEventListener('click', closeHelp);
  el('help-play').addEventListener('click', () => {
    closeHelp();
    if (!current || current.ended !== null) startGame({});
    else if (state.atTitle) touchKey(KEY_ENTER);
  });

  // --- the trace: what the game is doing, for the page's controls ---

  function traced(side, line) {
    if (side.trace) console.log(line);
    if (side !== current) return;
    const event = line.slice(line.indexOf(' ') + 1);
    if (event === 'screen title') state.atTitle = true;
    else if (event !== 'room 0' && !event.startsWith('round ')) state.atTitle = false;
    // Once a round has been played, new settings wait for the next game.
    if (/^room [1-9]/.test(event)) side.leftTitle = true;
    if (/^room [1-9]/.test(event) && !help.hidden && !pausedForHelp) closeHelp();
    setClasses();
  }

  // --- downloads ---

  function offer(bytes, name, type) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: type }));
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }
  function stamp() {
    const d = new Date(), two = n => String(n).padStart(2, '0');
    return d.getFullYear() + two(d.getMonth() + 1) + two(d.getDate()) + '-' + two(d.getHours()) +
           two(d.getMinutes()) + two(d.getSeconds());
  }
  let lastRun = null;
  const downloadRun = () => { if (lastRun) offer(lastRun, 'nidrel-' + stamp() + '.rec', 'text/plain'); };
  el('download-run').addEventListener('click', downloadRun);

  // --- the games ---
  // Each game is a new instance of the game, with the driver's side of it
  // below; a game that has ended leaves the page to start another.

  // One compiled game for every instance.
  let compiled = null;
  function instantiateWasm(imports, done) {
    const made = compiled
      ? WebAssembly.instantiate(compiled, imports).then(instance => ({ instance: instance, module: compiled }))
      : WebAssembly.instantiateStreaming(fetch('nidrel.wasm'), imports)
        .catch(() => fetch('nidrel.wasm').then(r => r.arrayBuffer()).then(bytes => WebAssembly.instantiate(bytes, imports)));
    made.then(result => {
      compiled = result.module;
      done(result.instance, result.module);
    }, error => console.error('nidrel: nidrel.wasm: ' + error));
    return {};
  }

  function newSide(how) {
    const side = {
      keys: [], arrows: 0, wakeUp: null, touchDigit: 0, paused: false,
      context: null, image: null, firstFrameMs: null,
      ended: null, pendingSaves: 0, replay: !!how.replay, trace: given.trace,
      FS: null, run: null, stopping: false, told: false, stoppedBy: null, leftTitle: false,
    };
    Object.defineProperty(side, 'listeningForPads', { get: () => pads.listening });

    side.prepare = function (runtime) {
      const FS = side.FS = runtime.FS;
      window.FS = FS;
      const env = Object.assign({}, given.env);
      env.NIDREL_SOUND = soundSwitch();
      if (!side.replay) env.NIDREL_RECORD = RUN_FILE;
      else delete env.NIDREL_SEED;
      Object.assign(runtime.ENV, env);
      FS.mkdirTree(GAME_DIR);
      FS.mkdirTree(FETCHED_DIR);
      FS.mkdirTree(RUN_FILE.slice(0, RUN_FILE.lastIndexOf('/')));
      FS.chdir(GAME_DIR);
      // The trace, a line at a time, to the page (and the console).
      let line = [];
      FS.createDevice('/dev', TRACE_DEVICE, null, byte => {
        if (byte === null || byte === undefined) return;
        if (byte !== 10) return void line.push(byte);
        traced(side, String.fromCharCode.apply(null, line));
        line = [];
      });
      runtime.ENV.NIDREL_TRACE = '/dev/' + TRACE_DEVICE;
      const waitFor = (name, promise) => {
        runtime.addRunDependency('nidrel-' + name);
        promise.finally(() => runtime.removeRunDependency('nidrel-' + name));
      };
      if (!side.replay)
        waitFor('table', storedTable().then(bytes => {
          if (bytes) FS.writeFile(GAME_DIR + '/' + TABLE, bytes);
        }).catch(error => console.error('nidrel: ' + TABLE + ': not read from the browser: ' + (error.message || error))));
      // The game starts once every fetch has ended; one that failed leaves
      // no file, which the game then reports as it reports a missing one.
      const fetches = how.replay ? { REPLAY: how.replay } : given.fetched.SCRIPT ? { SCRIPT: given.fetched.SCRIPT } : {};
      for (const name of Object.keys(fetches)) {
        const file = FETCHED_DIR + '/' + FETCHED[name];
        runtime.ENV['NIDREL_' + name] = file;
        const source = fetches[name];
        waitFor(name, (source instanceof Uint8Array ? Promise.resolve(source)
          : fetch(source).then(response => (response.ok ? response.arrayBuffer() : Promise.reject(response.status))))
          .then(bytes => FS.writeFile(file, new Uint8Array(bytes)))
          .catch(why => console.error('nidrel: ' + source + ': not fetched: ' + why)));
      }
    };

    side.open = function () {
      side.context = canvas.getContext('2d', { alpha: false, desynchronized: true });
      return side.context ? 1 : 0;
    };
    side.close = function () {};

    // The picture is shown straight from the game's memory, through an
    // image made anew whenever that memory has grown.
    side.putRows = function (memory, at, first, last) {
      if (!side.image || side.image.data.buffer !== memory)
        side.image = new ImageData(new Uint8ClampedArray(memory, at, WIDTH * HEIGHT * 4), WIDTH, HEIGHT);
      side.context.putImageData(side.image, 0, 0, 0, first, WIDTH, last - first + 1);
      if (side.firstFrameMs === null) {
        side.firstFrameMs = performance.now();
        if (side === current) show(side.replay ? 'A recorded game' : '');
        console.log('nidrel: first frame at ' + Math.round(side.firstFrameMs) + ' ms');
        keepOffline();
      }
    };

    // While paused, the picture dimmed with "Paused" over it; the page's
    // picture itself comes back after.
    side.showPaused = function (paused) {
      side.paused = paused;
      if (!side.image) return;
      if (!paused) {
        side.context.putImageData(side.image, 0, 0);
        return;
      }
      const dim = side.context.createImageData(WIDTH, HEIGHT);
      for (let i = 0; i < dim.data.length; i += 4) {
        dim.data[i] = side.image.data[i] >> 1;
        dim.data[i + 1] = side.image.data[i + 1] >> 1;
        dim.data[i + 2] = side.image.data[i + 2] >> 1;
        dim.data[i + 3] = 255;
      }
      const c = side.context;
      c.putImageData(dim, 0, 0);
      c.font = 'bold 48px sans-serif';
      c.textAlign = 'center';
      c.textBaseline = 'middle';
      c.fillStyle = '#000';
      c.fillText('Paused', WIDTH / 2 + 2, HEIGHT / 2 + 2);
      c.fillStyle = '#fff';
      c.fillText('Paused', WIDTH / 2, HEIGHT / 2);
    };

    // Gives the browser its turn until ms pass or a key comes: a plain
    // timer (of whole milliseconds, which the browser would otherwise cut
    // short), or for no time a message, which the browser does not hold back
    // as it holds back timers set from timers.
    const turn = new MessageChannel();
    let onTurn = null;
    turn.port1.onmessage = () => {
      if (onTurn) onTurn();
    };
    let timer = 0;
    // Once the game has ended: nothing of it is kept alive.
    side.release = function () {
      clearTimeout(timer);
      onTurn = null;
      turn.port1.close();
      turn.port2.close();
    };
    side.wait = function (ms, wakeUp) {
      const done = () => {
        if (side.wakeUp !== done) return;
        clearTimeout(timer);
        onTurn = null;
        side.wakeUp = null;
        wakeUp();
      };
      side.wakeUp = done;
      if (ms > 0) {
        timer = setTimeout(done, Math.ceil(ms));
      } else {
        onTurn = done;
        turn.port2.postMessage(0);
      }
    };

    side.readPads = readPads;
    side.sound = sound;
    Object.defineProperty(side, 'soundOn', { get: () => sound.on });
    side.soundRate = soundRate;
    side.playSound = playSound;
    side.silenceSound = silenceSound;
    side.soundState = soundState;
    side.showPlace = text => { if (side === current) showPlace(text); };

    side.download = function (path) {
      offer(side.FS.readFile(path), path.split('/').pop(), 'image/png');
      side.FS.unlink(path);
    };

    // The table the game saved is kept in the browser at once; a failure is
    // told as the game tells a save that failed.
    side.saved = function (path) {
      if (path !== TABLE) return;
      side.pendingSaves++;
      let bytes;
      try {
        bytes = side.FS.readFile(GAME_DIR + '/' + TABLE);
      } catch (error) {
        bytes = null;
      }
      (bytes ? storeTable(bytes) : Promise.reject(new Error('the saved table cannot be read')))
        .then(() => console.log('nidrel: ' + TABLE + ' kept in the browser'),
              error => console.error('nidrel: ' + TABLE + ': not saved: ' + ((error && error.message) || error)))
        .finally(() => {
          side.pendingSaves--;
          afterEnd(side);
        });
    };

    side.gameState = function (flags) {
      if (side !== current) return;
      const textInput = (flags & 2) !== 0;
      const changed = textInput !== state.textInput;
      state.inPlay = (flags & 1) !== 0;
      state.textInput = textInput;
      // The field shows before it takes the focus.
      setClasses();
      if (changed) nameEntry(textInput);
    };

    side.exited = new Promise(resolve => { side.whenExited = resolve; });
    return side;
  }

  function ended(side, status) {
    if (side.ended !== null) return;
    side.ended = status;
    side.wakeUp = null;
    side.release();
    if (!side.replay && side.FS) {
      try {
        side.run = side.FS.readFile(RUN_FILE);
      } catch (error) {
        side.run = null;
      }
    }
    afterEnd(side);
  }

  // Once the game has ended and the browser has answered every save: the
  // next game, or what the page offers.
  function afterEnd(side) {
    if (side.ended === null || side.pendingSaves > 0 || side.told) return;
    side.told = true;
    side.whenExited();
    if (side !== current || side.stopping) return;
    state.atTitle = state.inPlay = state.textInput = false;
    nameEntry(false);
    setClasses();
    if (side.run) lastRun = side.run;
    // Offered in the message now; in the bar while the next game runs.
    el('download-run').hidden = true;
    const again = { label: side.replay ? 'Play' : 'Play again', act: () => startGame({}) };
    const download = { label: 'Download this run', act: downloadRun };
    const offers = side.run ? [again, download] : [again];
    if (side.stoppedBy) show('The game stopped: ' + side.stoppedBy, offers);
    else if (side.replay) show(side.ended === 0 ? 'The replay has ended.' : 'The replay ended (status ' + side.ended + ').', [again]);
    else if (side.ended === 0) show('Game over.', offers);
    else show('The game ended (status ' + side.ended + ').', offers);
  }

  function startGame(how) {
    if (current && current.ended === null) return stop().then(() => startGame(how));
    const side = newSide(how);
    current = side;
    el('download-run').hidden = !lastRun;
    state.atTitle = state.inPlay = state.textInput = false;
    setClasses();
    show('Loading...');
    const args = side.replay ? [] : given.args !== null ? given.args : settingsArgs();
    const game = {
      nidrel: side,
      arguments: args,
      print: text => console.log(text),
      printErr: text => console.error(text),
      instantiateWasm: instantiateWasm,
      onExit: status => ended(side, status),
      onAbort: what => {
        side.stoppedBy = String(what);
        ended(side, -1);
      },
    };
    window.Module = game;
    canvas.focus();
    createNidrel(game).catch(() => {});
  }

  // Ends the game under way in order, as the window's close button does.
  function stop() {
    const side = current;
    side.stopping = true;
    queue({ code: 'nidrel-close' });
    return side.exited;
  }
  function restart() {
    stop().then(() => startGame({}));
  }

  // --- replays: from the address, or a recording dropped on the page ---

  document.addEventListener('dragover', event => event.preventDefault());
  document.addEventListener('drop', event => {
    event.preventDefault();
    const file = event.dataTransfer && event.dataTransfer.files[0];
    if (!file) return;
    file.arrayBuffer().then(bytes => startGame({ replay: new Uint8Array(bytes) }));
  });

  // --- offline ---
  // Once the game has shown its first frame, the page's files are kept by a
  // service worker (sw.js), so that the page plays offline and installs.
  let offlineAsked = false;
  function keepOffline() {
    if (offlineAsked || !('serviceWorker' in navigator) || !/^https?:$/.test(location.protocol)) return;
    offlineAsked = true;
    navigator.serviceWorker.register('sw.js').catch(error => console.error('nidrel: no offline copy: ' + error));
  }

  // For tests and the console.
  window.nidrelPage = {
    storedTable: () => storedTable().then(bytes => (bytes ? new TextDecoder().decode(bytes) : null)),
    storeTable: text => storeTable(new TextEncoder().encode(text)),
    game: () => current,
  };

  setClasses();
  layout();
  if (remembered('seen', '') !== '1' && !given.fetched.REPLAY && !given.fetched.SCRIPT) help.hidden = false;
  startGame(given.fetched.REPLAY ? { replay: given.fetched.REPLAY } : {});
})();
