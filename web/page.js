// The page's side of the web driver: the canvas scaled by whole numbers, the
// key queue the driver reads, waits that give the browser its turn, the
// switches from the URL, hiscores.dat kept in the browser's IndexedDB, and
// the sound.
'use strict';

(function () {
  const WIDTH = 640, HEIGHT = 480, ROW_BYTES = WIDTH * 4;
  // Arrow keys held, as the driver reads them with each key.
  const ARROW_BITS = { ArrowUp: 1, ArrowDown: 2, ArrowLeft: 4, ArrowRight: 8 };
  const GAME_DIR = '/game', SAVED_DIR = '/saved', TABLE = 'hiscores.dat';
  // Switches whose value is the address of a file that the page fetches.
  // Each is kept under a fixed name of its own outside the game's folder,
  // so that no address can put a file where the rounds or the table are.
  const FETCHED_DIR = '/fetched';
  const FETCHED = { NIDREL_SCRIPT: 'script' };

  const page = {
    keys: [],
    arrows: 0,
    wakeUp: null,
    timer: 0,
    context: null,
    image: null,
    firstFrameMs: null,
    pendingSyncs: 0,
    ended: null,
  };
  Module.nidrel = page;
  Module.canvas = document.getElementById('screen');

  const canvas = Module.canvas;
  const message = document.getElementById('message');

  function show(text, withReload) {
    message.textContent = text;
    if (withReload) {
      message.append(' ');
      const link = document.createElement('a');
      link.href = location.href;
      link.textContent = 'Reload';
      message.append(link);
    }
  }

  // The largest whole scale that fits, at least 1.
  function fit() {
    const box = document.getElementById('game');
    const scale = Math.max(1, Math.floor(Math.min(box.clientWidth / WIDTH, box.clientHeight / HEIGHT)));
    canvas.style.width = WIDTH * scale + 'px';
    canvas.style.height = HEIGHT * scale + 'px';
  }
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', () => { fit(); canvas.focus(); });
  fit();

  // The button does not take the focus, so pressing it does not pause.
  document.getElementById('fullscreen').addEventListener('mousedown', event => event.preventDefault());
  // The game alone on the screen, or back in the page.
  function toggleFullscreen() {
    const box = document.getElementById('game');
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else if (box.requestFullscreen) box.requestFullscreen().catch(() => {});
    canvas.focus();
  }
  document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);
  canvas.addEventListener('mousedown', () => canvas.focus());

  function wake() {
    if (page.wakeUp) page.wakeUp();
  }

  // Keys go to the game while the canvas has focus; Alt+Enter toggles the
  // fullscreen of the game, as in the window. Reload (F5, Ctrl+R),
  // the browser's fullscreen (F11) and its tools (F12, which also takes a
  // snapshot) keep their meaning; every other key the browser would act on
  // is held back from it.
  canvas.addEventListener('keydown', event => {
    const code = event.code;
    const control = event.ctrlKey || event.metaKey;
    if (code === 'F5' || (control && code === 'KeyR') || code === 'F11') return;
    if (event.altKey && (code === 'Enter' || code === 'NumpadEnter')) {
      event.preventDefault();
      toggleFullscreen();
      return;
    }
    if (code !== 'F12') event.preventDefault();
    if (code in ARROW_BITS) page.arrows |= ARROW_BITS[code];
    const plain = event.key.length === 1 && !control && !event.altKey;
    const mods = (event.shiftKey ? 1 : 0) | (control ? 2 : 0) | (event.altKey ? 4 : 0);
    page.keys.push({ code: code, text: plain ? event.key.charCodeAt(0) & 0xFF : 0, arrows: page.arrows,
                     repeat: event.repeat, mods: mods });
    wake();
  });
  canvas.addEventListener('keyup', event => {
    if (event.code in ARROW_BITS) page.arrows &= ~ARROW_BITS[event.code];
  });
  // Focus and clicks reach the driver in the same queue, for its pause.
  const pageEvent = code => {
    page.keys.push({ code: code, text: 0, arrows: 0 });
    wake();
  };
  canvas.addEventListener('blur', () => {
    page.arrows = 0;
    pageEvent('nidrel-blur');
  });
  canvas.addEventListener('focus', () => pageEvent('nidrel-focus'));
  canvas.addEventListener('mousedown', () => pageEvent('nidrel-click'));

  // Game controllers, read by the driver once the browser has told of one
  // (browsers show them only after a button has been pressed). The page
  // listens for them from the player's first key or click: while a page
  // listens, the browser polls its input devices all the time (about 3 % of
  // a core), which a page left at its title should not cost.
  page.padsSeen = false;
  page.listeningForPads = false;
  function listenForPads() {
    if (page.listeningForPads) return;
    page.listeningForPads = true;
    window.addEventListener('gamepadconnected', () => {
      page.padsSeen = true;
      wake();
    });
  }
  canvas.addEventListener('keydown', listenForPads);
  canvas.addEventListener('mousedown', listenForPads);
  page.readPads = function (buttons, sticks, count) {
    if (!page.padsSeen || !navigator.getGamepads) return 0;
    const pads = navigator.getGamepads();
    const slots = Math.min(count, pads.length);
    for (let i = 0; i < slots; i++) {
      const pad = pads[i];
      let bits = -1;
      if (pad && pad.connected) {
        bits = 0;
        pad.buttons.forEach((button, b) => { if (b < 31 && button.pressed) bits |= 1 << b; });
      }
      HEAP32[(buttons >> 2) + i] = bits;
      HEAPF64[(sticks >> 3) + 2 * i] = pad && pad.axes.length > 0 ? pad.axes[0] : 0;
      HEAPF64[(sticks >> 3) + 2 * i + 1] = pad && pad.axes.length > 1 ? pad.axes[1] : 0;
    }
    return slots;
  };

  // --- Sound ---
  // The game's effects through Web Audio. A browser lets a page make sound
  // only after the player's first key, click or touch, which starts it; the
  // driver hands each effect's samples over the first time it plays and the
  // page keeps them. The sound button turns sound on and off, as M does in
  // play, and the page keeps the player's choice for the next visit.
  const SOUND_CHOICE = 'nidrel-sound';
  const SOUND_FADE_S = 0.008;
  page.sound = { context: null, output: null, analyser: null, buffers: [], playing: new Set() };
  function startSound() {
    const AudioContextOf = window.AudioContext || window.webkitAudioContext;
    if (page.sound.context || !AudioContextOf) return;
    try {
      const context = new AudioContextOf();
      const output = context.createGain();
      const analyser = context.createAnalyser();
      output.connect(analyser);
      analyser.connect(context.destination);
      page.sound.context = context;
      page.sound.output = output;
      page.sound.analyser = analyser;
      if (page.soundOn === false) context.suspend().catch(() => {});
    } catch (error) {
      console.error('nidrel: no sound: ' + (error.message || error));
    }
  }
  for (const type of ['keydown', 'mousedown', 'touchstart'])
    document.addEventListener(type, startSound, { capture: true, passive: true });
  page.soundRate = () => (page.sound.context ? page.sound.context.sampleRate : 0);
  page.playSound = function (effect, samples, count, rate, delay) {
    const sound = page.sound;
    if (!sound.context) return;
    if (sound.context.state === 'suspended') sound.context.resume().catch(() => {});
    let buffer = sound.buffers[effect];
    if (!buffer || buffer.sampleRate !== rate || buffer.length !== count) {
      buffer = sound.context.createBuffer(1, count, rate);
      buffer.copyToChannel(HEAPF32.subarray(samples >> 2, (samples >> 2) + count), 0);
      sound.buffers[effect] = buffer;
    }
    const source = sound.context.createBufferSource();
    source.buffer = buffer;
    source.connect(sound.output);
    source.onended = () => sound.playing.delete(source);
    sound.playing.add(source);
    source.start(sound.context.currentTime + delay / rate);
  };
  // What plays fades out at once; the output is open again after.
  page.silenceSound = function () {
    const sound = page.sound;
    if (!sound.context) return;
    const now = sound.context.currentTime;
    sound.output.gain.cancelScheduledValues(now);
    sound.output.gain.setValueAtTime(1, now);
    sound.output.gain.linearRampToValueAtTime(0, now + SOUND_FADE_S);
    const stopping = Array.from(sound.playing);
    sound.playing.clear();
    for (const source of stopping) source.stop(now + SOUND_FADE_S);
    sound.output.gain.setValueAtTime(1, now + SOUND_FADE_S + 0.002);
  };
  const soundButton = document.getElementById('sound');
  // A running context costs the browser its audio thread even in silence:
  // with the sound off it is suspended, once what played has faded.
  page.soundState = function (on, chosen) {
    page.soundOn = !!on;
    const context = page.sound.context;
    if (context && on) context.resume().catch(() => {});
    if (context && !on) {
      // Once the audio's own clock is past the fade (a busy machine renders
      // late).
      const faded = context.currentTime + SOUND_FADE_S + 0.01;
      const suspendWhenFaded = () => {
        if (page.soundOn) return;
        if (context.currentTime < faded) setTimeout(suspendWhenFaded, 50);
        else context.suspend().catch(() => {});
      };
      setTimeout(suspendWhenFaded, 50);
    }
    if (soundButton) {
      soundButton.textContent = on ? 'Sound: on' : 'Sound: off';
      soundButton.setAttribute('aria-pressed', on ? 'true' : 'false');
    }
    if (chosen) {
      try {
        localStorage.setItem(SOUND_CHOICE, on ? '1' : '0');
      } catch (error) {
        // A browser that keeps nothing starts with sound on next time.
      }
    }
  };
  // The choice of an earlier visit, unless the address gives one.
  function keptSoundChoice() {
    try {
      const kept = localStorage.getItem(SOUND_CHOICE);
      return kept === '0' || kept === '1' ? kept : null;
    } catch (error) {
      return null;
    }
  }
  if (soundButton) {
    soundButton.addEventListener('mousedown', event => event.preventDefault());
    soundButton.addEventListener('click', () => {
      page.keys.push({ code: 'nidrel-sound', text: 0, arrows: 0 });
      wake();
      canvas.focus();
    });
  }

  // --- Where the player is, beside the picture and in the tab's title ---
  page.showPlace = function (text) {
    const line = text ? 'Nidrel - ' + text : 'Nidrel';
    const place = document.getElementById('place');
    if (place) place.textContent = line;
    document.title = line;
  };

  page.open = function () {
    page.context = canvas.getContext('2d', { alpha: false });
    if (!page.context) return 0;
    page.image = page.context.createImageData(WIDTH, HEIGHT);
    canvas.focus();
    return 1;
  };

  page.close = function () {};

  page.putRows = function (pixels, first, last) {
    const from = pixels + first * ROW_BYTES, to = pixels + (last + 1) * ROW_BYTES;
    page.image.data.set(HEAPU8.subarray(from, to), first * ROW_BYTES);
    page.context.putImageData(page.image, 0, 0, 0, first, WIDTH, last - first + 1);
    if (page.firstFrameMs === null) {
      page.firstFrameMs = performance.now();
      show('');
      console.log('nidrel: first frame at ' + Math.round(page.firstFrameMs) + ' ms');
    }
  };

  // While paused, the picture dimmed with "Paused" over it; the page's
  // picture itself comes back after.
  page.showPaused = function (paused) {
    if (!page.image) return;
    if (!paused) {
      page.context.putImageData(page.image, 0, 0);
      return;
    }
    const dim = page.context.createImageData(WIDTH, HEIGHT);
    for (let i = 0; i < dim.data.length; i += 4) {
      dim.data[i] = page.image.data[i] >> 1;
      dim.data[i + 1] = page.image.data[i + 1] >> 1;
      dim.data[i + 2] = page.image.data[i + 2] >> 1;
      dim.data[i + 3] = 255;
    }
    page.context.putImageData(dim, 0, 0);
    page.context.font = 'bold 48px sans-serif';
    page.context.textAlign = 'center';
    page.context.textBaseline = 'middle';
    page.context.fillStyle = '#000';
    page.context.fillText('Paused', WIDTH / 2 + 2, HEIGHT / 2 + 2);
    page.context.fillStyle = '#fff';
    page.context.fillText('Paused', WIDTH / 2, HEIGHT / 2);
  };

  // Gives the browser its turn until ms pass or a key comes. The timer is
  // set from a message task: one set from a timer's own callback counts as
  // nested, and the browser makes such chains wait at least 4 ms, which
  // would stretch every tick of play. A timer that fires early is followed
  // by message hops to the moment.
  const hop = new MessageChannel();
  let onHop = null;
  hop.port1.onmessage = () => {
    if (onHop) onHop();
  };
  page.wait = function (ms, wakeUp) {
    const until = performance.now() + ms;
    const done = () => {
      clearTimeout(page.timer);
      onHop = null;
      page.wakeUp = null;
      wakeUp();
    };
    page.wakeUp = done;
    let timerSet = false;
    onHop = () => {
      const left = until - performance.now();
      if (left <= 0) return done();
      if (timerSet) return hop.port2.postMessage(0);
      timerSet = true;
      page.timer = setTimeout(() => hop.port2.postMessage(0), left);
    };
    hop.port2.postMessage(0);
  };

  page.download = function (path) {
    const bytes = FS.readFile(path);
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'image/png' }));
    link.download = path.split('/').pop();
    document.body.append(link);
    link.click();
    link.remove();
    FS.unlink(path);
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  };

  function showEnd() {
    if (page.ended === null || page.pendingSyncs > 0) return;
    if (page.ended === 0) show('Game over - reload to play again', true);
    else show('The game ended (status ' + page.ended + ') - reload to play again', true);
  }

  // After every save the browser's copy of the table is brought up to date;
  // a failure is told as the game tells a save that failed.
  page.saved = function (path) {
    page.pendingSyncs++;
    FS.syncfs(false, error => {
      if (error) console.error('nidrel: ' + TABLE + ': not saved: ' + (error.message || error));
      else if (path === TABLE) console.log('nidrel: ' + TABLE + ' kept in the browser');
      page.pendingSyncs--;
      showEnd();
    });
  };

  // A main that ended before its first wait exits as usual; one that waited
  // returns into the last wake-up, whose result Asyncify hands to these.
  Module.onExit = function (status) {
    page.ended = status;
    showEnd();
  };
  Module.onRuntimeInitialized = function () {
    Asyncify.asyncPromiseHandlers = {
      resolve: status => Module.onExit(status),
      reject: error => Module.onAbort(error),
    };
  };
  Module.onAbort = function (what) {
    show('The game stopped: ' + what + ' - reload to play again', true);
  };

  // URL switches: ?seed=5&trace=1 or the environment's own names
  // (?NIDREL_SEED=5). trace goes to the console; script is fetched from the
  // server; args are the game's command-line options.
  function switches() {
    const found = { env: {}, fetched: {}, args: [] };
    new URLSearchParams(location.search).forEach((value, key) => {
      const name = key.startsWith('NIDREL_') ? key : 'NIDREL_' + key.toUpperCase();
      if (key === 'args') found.args = value.split(/\s+/).filter(a => a !== '');
      else if (name === 'NIDREL_TRACE') { if (value !== '' && value !== '0') found.env[name] = '/dev/stdout'; }
      else if (name in FETCHED) found.fetched[name] = value;
      else found.env[name] = value;
    });
    return found;
  }

  const given = switches();
  if (!('NIDREL_SOUND' in given.env) && keptSoundChoice() !== null) given.env.NIDREL_SOUND = keptSoundChoice();
  if (given.env.NIDREL_SOUND === '0') page.soundState(0, 0);
  Module.arguments = given.args;
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    Object.assign(ENV, given.env);
    FS.mkdirTree(GAME_DIR);
    FS.mkdirTree(SAVED_DIR);
    FS.mount(IDBFS, {}, SAVED_DIR);
    FS.symlink(SAVED_DIR + '/' + TABLE, GAME_DIR + '/' + TABLE);
    FS.chdir(GAME_DIR);
    addRunDependency('nidrel-saved');
    FS.syncfs(true, error => {
      if (error) console.error('nidrel: ' + TABLE + ': not read from the browser: ' + (error.message || error));
      removeRunDependency('nidrel-saved');
    });
    // The game starts once every fetch has ended; one that failed leaves
    // no file, which the game then reports as it reports a missing one.
    FS.mkdirTree(FETCHED_DIR);
    Object.keys(given.fetched).forEach(name => {
      const address = given.fetched[name];
      const file = FETCHED_DIR + '/' + FETCHED[name];
      ENV[name] = file;
      addRunDependency('nidrel-' + name);
      fetch(address)
        .then(response => (response.ok ? response.arrayBuffer() : Promise.reject(response.status)))
        .then(bytes => FS.writeFile(file, new Uint8Array(bytes)))
        .catch(why => console.error('nidrel: ' + address + ': not fetched: ' + why))
        .finally(() => removeRunDependency('nidrel-' + name));
    });
  });
})();
