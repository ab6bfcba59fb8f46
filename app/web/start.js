// SPDX-License-Identifier: GPL-2.0-or-later
// The page's start: loads the game's module (pelomir.js, which holds the
// rest of the page) and, when the game cannot start, says why on the page
// in Slovene instead of leaving it black: no WebAssembly in the browser,
// a file that did not come, or a policy of the host that refuses the wasm.
(function () {
  'use strict';
  const STARTS_NOT = 'Igre ni mogoče zagnati: ';
  const NO_WASM = STARTS_NOT + 'ta brskalnik ne podpira WebAssemblyja.';
  const NOT_LOADED = STARTS_NOT + 'datoteke igre ni bilo mogoče naložiti. ' +
                     'Preveri omrežno povezavo in znova naloži stran.';
  const REFUSED = STARTS_NOT + 'pravilnik varnosti vsebine ' +
                  '(Content-Security-Policy) strežnika ne dovoli ' +
                  'WebAssemblyja; dovoliti mora \'wasm-unsafe-eval\'.';
  const FAILED = STARTS_NOT + 'napaka pri zagonu.';

  let refused = false;
  let failed = false;

  function fail(text, detail) {
    if (failed) {
      return;
    }
    failed = true;
    const loading = document.getElementById('loading');
    const line = document.getElementById('error');
    loading.hidden = true;
    line.textContent = text;
    line.hidden = false;
    document.documentElement.dataset.failed = detail || text;
  }

  // A policy that forbids compiling the wasm reports it here first; the
  // module's own failure (its abort) follows.
  document.addEventListener('securitypolicyviolation', (event) => {
    if (event.blockedURI === 'wasm-eval' || event.blockedURI === 'eval') {
      refused = true;
      fail(REFUSED, 'policy');
    }
  });

  if (typeof WebAssembly !== 'object' ||
      typeof WebAssembly.instantiate !== 'function') {
    fail(NO_WASM, 'no-wasm');
    return;
  }

  // The module picks these up when it starts (page.js adds its own).
  window.Module = {
    onAbort: (what) => {
      const reason = String(what === undefined ? '' : what);
      if (refused || /CompileError|Refused|unsafe-eval|CSP/i.test(reason)) {
        fail(REFUSED, 'policy');
      } else if (/fetch|load|404|network|binary/i.test(reason)) {
        fail(NOT_LOADED, 'download');
      } else {
        fail(FAILED, reason);
      }
    },
  };

  window.addEventListener('error', (event) => {
    if (event.filename && /pelomir\.js/.test(event.filename)) {
      fail(FAILED, String(event.message));
    }
  });

  // The prompt stands on the page before the module has come: a key, or a
  // tap or click on the picture's place, that answers it then is kept, and
  // starts the game as soon as it is ready (page.js). Its sound is made
  // ready in the gesture itself, where browsers let it start. Tab, a key
  // with Ctrl, Alt or Meta, and Esc do not start a game, as later.
  function earlyStart(event) {
    const module = window.Module;
    if (module.gameReady || module.earlyStart || failed) {
      return;
    }
    if (event.type === 'keydown') {
      if (event.ctrlKey || event.metaKey || event.altKey ||
          !(event.key.length === 1 || event.key === 'Enter')) {
        return;
      }
    } else if (event.button !== 0 ||
               !document.getElementById('stage').contains(event.target)) {
      return;
    }
    module.earlyStart = true;
    const Context = window.AudioContext || window.webkitAudioContext;
    if (Context) {
      try {
        module.earlyAudio = new Context({latencyHint: 'interactive'});
      } catch (refused) {
        module.earlyAudio = null;
      }
    }
  }
  window.addEventListener('keydown', earlyStart);
  window.addEventListener('pointerdown', earlyStart);

  const script = document.createElement('script');
  script.src = 'pelomir.js';
  script.onerror = () => fail(NOT_LOADED, 'download');
  document.body.appendChild(script);
})();
