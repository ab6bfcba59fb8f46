// SPDX-License-Identifier: GPL-2.0-or-later
// A word to send: the "Pošlji besedo" dialog, which turns a typed word
// into a link to this page (#beseda=CODE, made and checked by the game's
// own code, src/words/word_link_c.h), and the word such a link brings: read
// and taken out of the address at load, kept for the next game, never
// stored. Built into the module ahead of page.js, which wires it in.
var Share = (function () {
  'use strict';
  const FRAGMENT = 'beseda=';
  // Room for the longest word (39 characters of at most two bytes) and
  // its code, with plenty to spare.
  const TEXT_BYTES = 512;
  const OK = 0;
  const NOT_LINK_CODE = 1;
  // The game's reasons (word_link_c.h: PELOMIR_WORD_*) in Slovene.
  const REASONS = {
    1: 'koda v povezavi ni cela ali se ne ujema s svojim preizkusom',
    2: 'besedilo ni pravilno zapisano',
    3: 'dovoljene so le črke (tudi Č, Š in Ž) in presledki',
    4: 'beseda mora imeti vsaj 3 znake',
    5: 'beseda ima lahko največ 39 znakov (s presledki)',
    6: 'v besedi mora biti vsaj ena črka',
  };
  const element = (id) => document.getElementById(id);
  const opener = element('send');
  const dialog = element('send-word');
  const form = element('send-word-form');
  const field = element('send-word-text');
  const reason = element('send-word-reason');
  const result = element('send-word-result');
  const linkField = element('send-word-link');
  const copyButton = element('send-word-copy');
  const shareButton = element('send-word-share');
  const closeButton = element('send-word-close');
  const note = element('link-word');

  let givenWord = null;
  let keysShown = () => false;
  let link = '';
  // The on-screen key that closed the dialog is still down: the click its
  // tap ends in is the dialog's too, not a start of the game.
  let closedByTap = false;

  // What the dialog says: a refusal in red, the rest as plain news.
  function tell(text, bad) {
    reason.textContent = text;
    reason.classList.toggle('bad', bad === true);
  }

  function reasonText(code) {
    return REASONS[code] || 'neznan razlog (' + code + ')';
  }

  // One of the game's word functions on a UTF-8 copy of `text`: its
  // result number and the text it wrote.
  function callGame(name, text) {
    const size = lengthBytesUTF8(text) + 1;
    const input = Module['_malloc'](size);
    const output = Module['_malloc'](TEXT_BYTES);
    try {
      stringToUTF8(text, input, size);
      const code = Module[name](input, output, TEXT_BYTES);
      return {code, text: code === OK ? UTF8ToString(output) : ''};
    } finally {
      Module['_free'](input);
      Module['_free'](output);
    }
  }

  // --- The link that brought the page --------------------------------------

  function showNote(text, bad) {
    note.textContent = text;
    note.classList.toggle('bad', bad);
    note.hidden = false;
  }

  // The fragment goes from the address at once, so that a reload or a
  // bookmark is an ordinary game and the word stays off the screen.
  function readLink() {
    const hash = location.hash.slice(1);
    if (!hash.startsWith(FRAGMENT)) {
      return;
    }
    history.replaceState(history.state, '',
                         location.pathname + location.search);
    const word = callGame('_pelomir_word_from_link_code',
                          hash.slice(FRAGMENT.length));
    if (word.code !== OK) {
      givenWord = null;
      // A code whose check fails says no more: what it would carry is not
      // the friend's word.
      const why = word.code === NOT_LINK_CODE ? '' :
                                                ' (' + reasonText(word.code) + ')';
      showNote('Povezava je poškodovana' + why + '; začne se običajna igra.',
               true);
      return;
    }
    givenWord = word.text;
    showNote('Poslana beseda čaka: ugani jo v prvem krogu.', false);
  }

  // The word for the game that starts now (null for a word of its own
  // choice); a link brings a word for one game only.
  function takeWord() {
    const word = givenWord;
    givenWord = null;
    note.hidden = true;
    return word;
  }

  // --- The dialog -----------------------------------------------------------

  const frame = PageDialog(dialog, opener);
  const isOpen = frame.isOpen;

  function showResult(shown) {
    result.hidden = !shown;
    if (!shown) {
      link = '';
      linkField.value = '';
    }
  }

  function makeLink() {
    const made = callGame('_pelomir_word_link_code', field.value);
    if (made.code !== OK) {
      tell('Te besede ni mogoče poslati: ' + reasonText(made.code) + '.',
           true);
      showResult(false);
      field.focus();
      return;
    }
    const address = new URL(location.href);
    address.hash = FRAGMENT + made.text;
    link = address.href;
    linkField.value = link;
    tell('Povezava je pripravljena. Beseda v njej ni skrivnost, le na ' +
         'prvi pogled se ne vidi.');
    shareButton.hidden = typeof navigator.share !== 'function';
    showResult(true);
  }

  function copyLink() {
    frame.copyLink(link, linkField, tell);
  }

  function shareLink() {
    navigator.share({title: 'Pelomir', text: 'Uganeš mojo besedo?',
                     url: link}).catch((failure) => {
      // The player closing the share sheet is no failure.
      if (!failure || failure.name !== 'AbortError') {
        tell('Deljenje ni uspelo; kopiraj povezavo.', true);
      }
    });
  }

  function open(byPointer) {
    if (isOpen()) {
      return;
    }
    field.value = '';
    tell('');
    showResult(false);
    // With the page's own keys at hand the system's keyboard would only
    // cover them.
    if (keysShown()) {
      field.setAttribute('inputmode', 'none');
    } else {
      field.removeAttribute('inputmode');
    }
    frame.show(byPointer, field);
  }

  const close = frame.close;

  // A tap on an on-screen key while the dialog is open types into the
  // word's field as the physical key would. Returns whether it took it.
  function type(event) {
    if (!isOpen()) {
      return false;
    }
    const key = event.key;
    if (key === 'Escape') {
      close();
      closedByTap = true;
    } else if (key === 'Enter') {
      makeLink();
    } else if (key === 'Backspace' || [...key].length === 1) {
      let from = field.selectionStart;
      const to = field.selectionEnd;
      if (key === 'Backspace' && from === to) {
        // The character before the caret, a pair of surrogates or one.
        const before = [...field.value.slice(0, from)];
        from -= before.length === 0 ? 0 : before[before.length - 1].length;
      }
      field.setRangeText(key === 'Backspace' ? '' : key, from, to, 'end');
      field.dispatchEvent(new Event('input', {bubbles: true}));
    }
    return true;
  }

  // Whether a key or a click belongs to the dialog, not to the game: all
  // of them while it is open, the Esc that closed it and the click of the
  // tap that did.
  function owns(event) {
    if (closedByTap && event.type === 'click') {
      closedByTap = false;
      return true;
    }
    return isOpen() ||
           (event.target instanceof Node && dialog.contains(event.target));
  }

  function start(shown) {
    keysShown = shown;
    opener.addEventListener('click', (event) => open(event.detail > 0));
    form.addEventListener('submit', (event) => {
      event.preventDefault();
      makeLink();
    });
    field.addEventListener('input', () => {
      tell('');
      showResult(false);
    });
    copyButton.addEventListener('click', copyLink);
    shareButton.addEventListener('click', shareLink);
    closeButton.addEventListener('click', close);
    dialog.addEventListener('keydown', frame.keep);
    window.addEventListener('pointerdown', () => {
      closedByTap = false;
    }, true);
    // A link opened in this tab while the page is open (only its fragment
    // differs, so no reload) brings its word for the next game.
    window.addEventListener('hashchange', readLink);
    readLink();
  }

  return {start, takeWord, isOpen, owns, type};
})();
