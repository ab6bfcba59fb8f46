// SPDX-License-Identifier: GPL-2.0-or-later
// What a screen reader hears of the game: a live region that gets each
// sentence of the round's events as it happens, and the canvas's label,
// the screen in words; in both, each letter is written as its Slovene
// name ("ka", "ve"), so that the reader's voice says the letter. The game's front end (app/web/pelomir_web.cpp)
// writes both through Page.tell and Page.describe. Built into the module
// ahead of page.js.
var Reader = (function () {
  'use strict';
  const region = document.getElementById('said');
  const canvas = document.getElementById('screen');
  // What the live region got, for tests: the running (or last) game's.
  const SAID_KEPT = 256;
  let said = [];

  function describe(label) {
    canvas.setAttribute('aria-label', label);
  }

  // A sentence that comes at once after the one before (a round's end
  // after its last letter) joins it; any other takes the place of what
  // the region held, so that a reader says only the news, and the same
  // sentence again (a second repeat of a letter) is news again.
  function tell(sentence, follows, label) {
    const line = document.createElement('p');
    line.textContent = sentence;
    if (follows) {
      region.appendChild(line);
    } else {
      region.replaceChildren(line);
    }
    if (said.length === SAID_KEPT) {
      said.shift();
    }
    said.push(Object.freeze({sentence, follows}));
    describe(label);
  }

  // A new game: nothing said yet.
  function begin() {
    said = [];
    region.replaceChildren();
  }

  return {tell, describe, begin, said: () => said.slice()};
})();
