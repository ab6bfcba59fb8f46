// SPDX-License-Identifier: GPL-2.0-or-later
// The page around the game, built into the module ahead of it (--pre-js,
// after layout.js, keyboard.js, storage.js, share.js, class_list.js and
// reader.js): the
// canvas, the start prompt and the "Nova igra" button, the keys (the real
// keyboard's and the on-screen one's, one road; a focused button's keys
// are its own), full screen, the sound switch (remembered in
// localStorage) and the Web Audio oscillators; the word file's storage is
// storage.js's, what a screen reader hears reader.js's. The web machine
// (src/platform/web/web_machine.cpp) and the front end (pelomir_web.cpp)
// call the Page functions returned at the end, the one list of them; the
// page calls the machine's exported functions for keys, the layout and
// the key table, share.js the game's word functions and class_list.js its
// list functions (EXPORTED_FUNCTIONS in app/web/CMakeLists.txt).
// start.js loads the module. window.pelomir gives tests and benchmarks a
// read-only look.
var Page = (function () {
  'use strict';
  const WIDTH = 640;
  const HEIGHT = 480;
  const VOLUME = 0.3;  // the desktop's square wave: 9830 of 32767
  const SOUND_SETTING = 'pelomir.sound';

  const element = (id) => document.getElementById(id);
  const canvas = element('screen');
  // A desynchronized canvas goes to the screen without a frame of the
  // page's compositor: the blinking mark at the letter prompt (four small
  // areas a second) costs half the renderer's time it takes otherwise.
  // Nothing reads the canvas back but the tests.
  const context = canvas.getContext('2d', {alpha: false,
                                           desynchronized: true,
                                           willReadFrequently: false});
  const stage = element('stage');
  const prompt = element('prompt');
  const loading = element('loading');
  const newGame = element('new-game');
  const errorLine = element('error');
  const soundButton = element('sound');
  const fullscreenButton = element('fullscreen');
  const bar = element('bar');
  const menu = element('menu');

  let image = null;
  let runtimeReady = false;
  let running = false;
  let started = false;
  let startWaiter = null;
  let waking = null;
  let wakeTimer = 0;
  let currentEvent = null;
  let audio = null;
  let master = null;
  let muted = readSoundSetting() === 'off';
  const tones = new Set();
  let tonesStarted = 0;
  let notes = [];
  const timings = {prompt: 0, startKey: 0, firstPicture: 0, lastKey: 0,
                   lastPicture: 0, sleeps: 0};
  // The last pictures sent to the canvas: when, and which area.
  const PICTURES_KEPT = 64;
  const pictures = [];

  function readSoundSetting() {
    try {
      return window.localStorage.getItem(SOUND_SETTING);
    } catch (refused) {
      return null;
    }
  }

  // --- The canvas ---------------------------------------------------------

  function putArea(pointer, left, top, width, height) {
    if (image === null || image.data.buffer !== HEAPU8.buffer ||
        image.pointer !== pointer) {
      image = new ImageData(
          new Uint8ClampedArray(HEAPU8.buffer, pointer, WIDTH * HEIGHT * 4),
          WIDTH, HEIGHT);
      image.pointer = pointer;
    }
    context.putImageData(image, 0, 0, left, top, width, height);
    if (running) {
      timings.lastPicture = performance.now();
      if (pictures.length === PICTURES_KEPT) {
        pictures.shift();
      }
      pictures.push(Object.freeze({at: timings.lastPicture, left, top, width,
                                   height}));
      if (timings.firstPicture === 0) {
        timings.firstPicture = timings.lastPicture;
      }
    }
  }

  // --- Full screen ----------------------------------------------------------

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
      return;
    }
    if (!stage.requestFullscreen) {
      return;
    }
    stage.requestFullscreen().then(() => {
      // Esc is the game's: with the keyboard locked the browser leaves
      // full screen only when Esc is held.
      if (navigator.keyboard && navigator.keyboard.lock) {
        navigator.keyboard.lock(['Escape']).catch(() => {});
      }
    }).catch(() => {});
  }

  // --- Sound ----------------------------------------------------------------

  function showSound() {
    soundButton.textContent = muted ? 'Zvok: izklopljen' : 'Zvok: vklopljen';
    soundButton.setAttribute('aria-pressed', muted ? 'false' : 'true');
  }

  function setMuted(off) {
    muted = off;
    try {
      window.localStorage.setItem(SOUND_SETTING, off ? 'off' : 'on');
    } catch (refused) {
      // Remembered for this visit only.
    }
    if (master !== null) {
      master.gain.value = off ? 0 : VOLUME;
    }
    if (off) {
      // What sounds stops at once; the next notes start no oscillator.
      stopTones();
    }
    showSound();
  }

  // Browsers let sound start only in a user's gesture: the start key.
  function startAudio() {
    if (audio !== null) {
      audio.resume().catch(() => {});
      return;
    }
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) {
      return;
    }
    try {
      // A start key that came before the module did made its context in
      // its own gesture (start.js).
      audio = Module['earlyAudio'] || new Context({latencyHint: 'interactive'});
      Module['earlyAudio'] = null;
      master = audio.createGain();
      master.gain.value = muted ? 0 : VOLUME;
      master.connect(audio.destination);
      audio.resume().catch(() => {});
      suspendWhenQuiet();
    } catch (refused) {
      audio = null;
      master = null;
    }
  }

  // A running audio context renders silence hundreds of times a second;
  // between the game's sounds it is suspended. Its clock stands still
  // meanwhile, and the notes are pinned to it afresh after every silence
  // (note_schedule.h), so a tune keeps its times.
  const QUIET_MS = 1000;
  let quietTimer = 0;

  function suspendWhenQuiet() {
    clearTimeout(quietTimer);
    quietTimer = setTimeout(() => {
      if (tones.size === 0 && audio.state === 'running') {
        audio.suspend().catch(() => {});
      }
    }, QUIET_MS);
  }

  function audioNow() {
    return audio === null ? -1 : audio.currentTime;
  }

  // Muted, as with --volume 0 on the desktop, a note starts nothing (the
  // audio context stays suspended); the notes are still logged.
  function playTone(start, stop, frequency) {
    if (muted) {
      return;
    }
    clearTimeout(quietTimer);
    if (audio.state === 'suspended') {
      audio.resume().catch(() => {});
    }
    const oscillator = audio.createOscillator();
    oscillator.type = 'square';
    oscillator.frequency.value = frequency;
    oscillator.connect(master);
    oscillator.onended = () => {
      oscillator.disconnect();
      tones.delete(oscillator);
      if (tones.size === 0) {
        suspendWhenQuiet();
      }
    };
    tones.add(oscillator);
    tonesStarted++;
    oscillator.start(start);
    oscillator.stop(stop);
  }

  function stopTones() {
    if (audio === null) {
      return;
    }
    const now = audio.currentTime;
    for (const oscillator of tones) {
      try {
        oscillator.stop(now);
      } catch (stopped) {
        oscillator.disconnect();
      }
    }
  }

  function logNote(start, divisor, tone, gap, queued) {
    notes.push(Object.freeze({start, divisor, tone, gap, queued}));
  }

  // --- Waiting --------------------------------------------------------------

  function sleep(ms) {
    timings.sleeps++;
    return new Promise((resolve) => {
      waking = resolve;
      wakeTimer = setTimeout(wake, ms);
    });
  }

  function wake() {
    if (waking !== null) {
      clearTimeout(wakeTimer);
      const resolve = waking;
      waking = null;
      resolve();
    }
  }

  function waitForStart(first) {
    return new Promise((resolve) => {
      startWaiter = () => {
        startWaiter = null;
        started = true;
        // "Nova igra" had the focus; the keys are the game's now.
        if (document.activeElement === newGame ||
            document.activeElement === document.body) {
          keysToGame();
        }
        prompt.hidden = true;
        newGame.hidden = true;
        errorLine.hidden = true;
        startAudio();
        resolve();
      };
      loading.hidden = true;
      if (first) {
        prompt.hidden = false;
        timings.prompt = performance.now();
        // The prompt stood on the page before the module came, and a key
        // or a tap may have answered it already.
        if (Module['earlyStart']) {
          Module['earlyStart'] = false;
          startWaiter();
        }
      } else {
        newGame.hidden = false;
        newGame.focus();
      }
    });
  }

  function setRunning(on) {
    running = on;
    if (on) {
      Reader.begin();
      notes = [];
      timings.firstPicture = 0;
    }
  }

  // --- Keys -----------------------------------------------------------------

  function eventKey(buffer, size) {
    const event = currentEvent;
    stringToUTF8(event.key || '', buffer, size);
    const altGraph = event.getModifierState &&
                     event.getModifierState('AltGraph');
    return (event.altKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) |
           (event.metaKey ? 4 : 0) | (altGraph ? 8 : 0) |
           (event.repeat ? 16 : 0) | (event.isComposing ? 32 : 0);
  }

  // A key going down: a keydown event, or a tap on the on-screen keyboard
  // as the keydown of the physical key it stands for (keyboard.js). Both
  // reach the machine through the same call with the same `key`.
  function pressKey(event) {
    currentEvent = event;
    try {
      if (startWaiter !== null && prompt.hidden === false) {
        if (Module['_pelomir_starts_game']()) {
          event.preventDefault();
          timings.startKey = event.timeStamp;
          startWaiter();
        }
        return;
      }
      if (!running) {
        return;
      }
      const result = Module['_pelomir_key_down']();
      if (result & 1) {
        event.preventDefault();
      }
      if (result & 2) {
        toggleFullscreen();
      }
      timings.lastKey = event.timeStamp;
      wake();
    } finally {
      currentEvent = null;
    }
  }

  // A button or field with the focus (reached with Tab) has the keys:
  // Enter and Space work it, Tab goes on to the next, and none reaches the
  // game or starts one. Esc, or a click on the picture, gives the keys
  // back to the game: the focus goes to the game's area, which tells a
  // screen reader that it takes the keys itself (role "application"), so
  // that the reader passes every letter, F2, Enter and Esc on rather than
  // taking them for its own commands. The area is out of the Tab order
  // (tabindex -1) and comes first, so the next Tab starts again at the
  // first button.
  function onControl(event) {
    return event.target instanceof Element &&
           event.target.matches('button, input');
  }

  function keysToGame() {
    stage.focus({preventScroll: true});
  }

  function keyDown(event) {
    if (!runtimeReady || Keyboard.owns(event) || Share.owns(event) ||
        ClassList.owns(event)) {
      return;
    }
    if (onControl(event)) {
      if (event.key === 'Escape') {
        event.preventDefault();
        keysToGame();
      }
      return;
    }
    pressKey(event);
  }

  // The word a friend's link brought, once, for the game that starts now:
  // 1 with it written into the buffer (UTF-8), 0 without.
  function takeGivenWord(buffer, size) {
    const word = Share.takeWord();
    if (word === null) {
      return 0;
    }
    stringToUTF8(word, buffer, size);
    return 1;
  }
  function showError(text) {
    errorLine.textContent = text;
    errorLine.hidden = false;
  }

  // --- Wiring ---------------------------------------------------------------

  // A button clicked with a pointer gives the focus back to the game's
  // area: the keys are the game's. One worked from the keyboard (Enter or Space, after Tab, or a
  // screen reader's action, all clicks of no pointer) keeps it for its
  // user's next key; the full-screen button alone gives the keys to the
  // game, since the bar is out of sight in full screen.
  function onClick(button, action) {
    button.addEventListener('click', (event) => {
      action(event);
      if (button === fullscreenButton) {
        keysToGame();
      } else if (button !== newGame && event.detail > 0) {
        keysToGame();
      }
    });
  }

  // A choice from the folded bar's "⋯" menu closes it (layout.js), and
  // the chosen button goes out of sight with it: one made from the
  // keyboard gives the focus back to "⋯" rather than to nothing. The
  // word's dialog and full screen place the focus themselves.
  element('controls').addEventListener('click', (event) => {
    const focused = document.activeElement;
    if (event.detail === 0 && bar.classList.contains('folded') &&
        event.target !== fullscreenButton &&
        (focused === null || focused.offsetParent === null)) {
      menu.focus();
    }
  });

  onClick(soundButton, () => setMuted(!muted));
  onClick(fullscreenButton, toggleFullscreen);
  onClick(newGame, () => {
    if (startWaiter !== null) {
      startWaiter();
    }
  });
  // The focus leaves a button when the picture is clicked (the overlay
  // above it lets the click through).
  canvas.addEventListener('pointerdown', keysToGame);
  stage.addEventListener('click', (event) => {
    if (startWaiter !== null && prompt.hidden === false &&
        event.target !== newGame && !Share.owns(event) &&
        !ClassList.owns(event)) {
      startWaiter();
    }
  });
  window.addEventListener('keydown', keyDown);
  showSound();
  // The game's area has the keys from the start, before the page has
  // finished loading: a screen reader then presents the page from there
  // and hands on the start key, rather than reading the page through and
  // leaving the focus on the last button it read.
  keysToGame();

  Module['onRuntimeInitialized'] = () => {
    runtimeReady = true;
    Module['gameReady'] = true;
    // While the word dialog is open the on-screen keys type into it.
    Keyboard.start((event) => Share.type(event) || ClassList.type(event) ||
                       pressKey(event),
                   Layout.fit);
    Layout.start(Keyboard.shown);
    Share.start(Keyboard.shown);
    ClassList.start();
  };

  window.pelomir = Object.freeze({
    // The notes of the running (or last) game, in fast ticks since it began.
    notes: () => notes.slice(),
    timings: () => Object.assign({}, timings),
    // The page's boxes as last laid out (layout.js), null before.
    layout: () => Layout.last(),
    pictures: () => pictures.slice(),
    // The sentences the live region got in the running (or last) game,
    // each with whether it joined the one before.
    said: () => Reader.said(),
    audioState: () => (audio === null ? 'none' : audio.state),
    // The sound switch: muted, the gain now, oscillators started since
    // the page loaded and sounding now.
    sound: () => Object.freeze({
      muted, gain: master === null ? null : master.gain.value,
      started: tonesStarted, sounding: tones.size}),
  });

  return {
    putArea, sleep, wake, waitForStart, setRunning, audioNow, playTone,
    stopTones, logNote, eventKey, showError, takeGivenWord,
    // The front end's: the class's list for the game that starts now, and
    // the line of a list game's result (class_list.js).
    takeClassList: ClassList.take, listResult: ClassList.showResult,
    // An own word played but not kept: why, on the status line.
    wordNotKept: WordStore.notKept,
    // The front end's: a round's event in words, and the screen in words.
    tell: Reader.tell, describe: Reader.describe,
    // Whether a game has been started on this page, and whether one runs
    // now (from its first picture to its end).
    started: () => started,
    running: () => running,
  };
})();
