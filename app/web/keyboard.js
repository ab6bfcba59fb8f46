// SPDX-License-Identifier: GPL-2.0-or-later
// The on-screen keyboard: a <button> for each key of the game's table
// (src/platform/web/screen_keys.h), a touch sent as the physical key's
// own keydown, the pressed state, and the "Tipkovnica" switch (shown at
// first where the pointer is coarse, remembered in localStorage).
var Keyboard = (function () {
  'use strict';
  const SETTING = 'pelomir.keyboard';
  const keyboard = document.getElementById('keyboard');
  const toggle = document.getElementById('keys');
  const coarse = window.matchMedia ? window.matchMedia('(pointer: coarse)')
                                   : null;
  let press = null;
  let onChange = () => {};

  function stored() {
    try {
      return window.localStorage.getItem(SETTING);
    } catch (refused) {
      return null;
    }
  }

  let choice = stored();

  function shown() {
    if (choice === 'on' || choice === 'off') {
      return choice === 'on';
    }
    return coarse !== null && coarse.matches;
  }

  function showToggle() {
    toggle.setAttribute('aria-pressed', shown() ? 'true' : 'false');
  }

  function setShown(on) {
    choice = on ? 'on' : 'off';
    try {
      window.localStorage.setItem(SETTING, choice);
    } catch (refused) {
      // Remembered for this visit only.
    }
    showToggle();
    onChange();
  }

  function string(pointer) {
    return pointer === 0 ? null : UTF8ToString(pointer);
  }

  // The module's table: 24 bytes a key, three pointers and three ints.
  function keys() {
    const base = Module['_pelomir_screen_keys']() >> 2;
    const count = Module['_pelomir_screen_key_count']();
    const list = [];
    for (let i = 0; i < count; i++) {
      const at = base + i * 6;
      list.push({label: string(HEAPU32[at]), name: string(HEAPU32[at + 1]),
                 key: string(HEAPU32[at + 2]), row: HEAP32[at + 3],
                 column: HEAP32[at + 4], span: HEAP32[at + 5]});
    }
    return list;
  }

  function release(button) {
    button.classList.remove('pressed');
  }

  function build() {
    for (const key of keys()) {
      const button = document.createElement('button');
      button.type = 'button';
      button.className = key.label.length > 2 ? 'key word' : 'key';
      // A key whose sign is no word (⌫) is named by both, so that its
      // name holds what it shows, and shows the sign from the style sheet
      // (page.css): no text of its own that no voice could say. The space
      // bar shows nothing.
      if (key.name === null) {
        button.textContent = key.label;
      } else if (key.label === '') {
        button.setAttribute('aria-label', key.name);
      } else {
        button.setAttribute('aria-label', key.label + ' ' + key.name);
        button.dataset.sign = key.label;
      }
      button.dataset.key = key.key;
      button.style.gridRow = String(key.row + 1);
      button.style.gridColumn = (key.column + 1) + ' / span ' + key.span;
      // A key acts when it goes down, as a physical key does: a finger,
      // a pen or the mouse on pointerdown (which also keeps the focus
      // off, so the keys stay the game's), with a pressed look until it
      // is lifted. The click that follows is that same press; a click
      // from no pointer (Enter or Space on a focused key, a screen
      // reader's action) presses the key itself.
      button.addEventListener('pointerdown', (event) => {
        if (event.button !== 0) {
          return;
        }
        event.preventDefault();
        button.classList.add('pressed');
        press({key: key.key, timeStamp: event.timeStamp,
               preventDefault: () => {}});
      });
      for (const end of ['pointerup', 'pointercancel', 'pointerleave']) {
        button.addEventListener(end, () => release(button));
      }
      button.addEventListener('click', (event) => {
        release(button);
        const fromPointer = typeof event.pointerType === 'string'
                                ? event.pointerType !== ''
                                : event.detail > 0;
        if (!fromPointer) {
          press({key: key.key, timeStamp: event.timeStamp,
                 preventDefault: () => {}});
        }
      });
      button.addEventListener('contextmenu', (event) => event.preventDefault());
      keyboard.appendChild(button);
    }
  }

  // `deliver` takes a keydown-like object; `changed` lays the page out.
  function start(deliver, changed) {
    press = deliver;
    onChange = changed;
    build();
    showToggle();
    // Clicked with a pointer the switch lets the focus go, worked from the
    // keyboard it keeps it.
    toggle.addEventListener('click', (event) => {
      setShown(!shown());
      if (event.detail > 0) {
        toggle.blur();
      }
    });
    if (coarse !== null && coarse.addEventListener) {
      coarse.addEventListener('change', () => {
        showToggle();
        onChange();
      });
    }
  }

  // A key of the page's keyboard activated from the real keyboard (Enter
  // or Space on a focused key) is the on-screen key's, not the game's.
  function owns(event) {
    return event.target instanceof Element &&
           event.target.classList.contains('key') &&
           (event.key === 'Enter' || event.key === ' ');
  }

  return {start, shown, owns};
})();
