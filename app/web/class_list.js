// SPDX-License-Identifier: GPL-2.0-or-later
// A list for the class: the "Seznam za razred" dialog, which turns a title
// and words (typed, pasted, or taken from a word file or a KDE .kvtml file)
// into a link to this page (#seznam=CODE, made and checked by the game's
// own code, src/game/class_list_c.h) and shows it as a QR code to project,
// copy, share or print; and the list such a link brings: taken out of the
// address at load, played by every game in this tab instead of the stored
// word file until "Moje besede", kept in the stored file only by "Shrani
// seznam", and a game's result shared by "Pošlji rezultat". Built into the
// module ahead of page.js, which wires it in; the QR code is drawn by
// qrcode-generator (qrcode.js, loaded by the page before the module).
var ClassList = (function () {
  'use strict';
  const FRAGMENT = 'seznam=';
  const WORD_LIMIT = 60;  // class_list.h: class_list_word_limit
  // Room for a list's code or text and its refusals, with plenty to spare.
  const TEXT_BYTES = 16384;
  // A word file's words for the dialog: more than a list ever holds.
  const FILE_WORDS_BYTES = 65536;
  // The biggest files the dialog reads, as the desktop's --words does
  // (options/kvtml_file.h, options/word_lists.cpp).
  const KVTML_BYTES = 2 * 1024 * 1024;
  const WORD_FILE_BYTES = 16 * 1024 * 1024;
  const OK = 0;
  // Where "Shrani seznam" works on a copy of the stored file.
  const SCRATCH = '/tmp/pelomir-list';
  // The game's reasons for a list (class_list_c.h: PELOMIR_LIST_*).
  const LIST_REASONS = {
    1: 'seznam potrebuje naslov',
    2: 'naslov ima lahko največ 40 znakov',
    3: 'v naslovu je nedovoljen znak',
    4: 'na seznamu ni nobene besede, ki bi jo bilo mogoče igrati',
    7: 'seznam je predolg',
  };
  // Why one line is not on the list (class_list.h: ListLineProblem), and
  // the own-word rule's reasons (word_link_c.h: PELOMIR_WORD_*).
  const LINE_REASONS = {
    2: 'je že na seznamu',
    3: 'na seznamu je lahko največ ' + WORD_LIMIT + ' besed',
    4: 'seznam bi bil predolg za kodo QR',
  };
  const WORD_REASONS = {
    2: 'besedilo ni pravilno zapisano',
    3: (detail) => 'znak »' + String.fromCodePoint(detail) +
                   '« ni dovoljen (le črke, tudi Č, Š in Ž, in presledki)',
    4: 'beseda mora imeti vsaj 3 znake',
    5: 'beseda ima lahko največ 39 znakov (s presledki)',
    6: 'v besedi mora biti vsaj ena črka',
  };

  const element = (id) => document.getElementById(id);
  const opener = element('class-list');
  const dialog = element('class-dialog');
  const form = element('class-form');
  const titleField = element('class-title');
  const wordsField = element('class-words');
  const fileButton = element('class-file-button');
  const fileInput = element('class-file');
  const reason = element('class-reason');
  const refusalList = element('class-refusals');
  const result = element('class-result');
  const qrCanvas = element('class-qr');
  const linkField = element('class-link');
  const copyButton = element('class-copy');
  const shareButton = element('class-share');
  const printButton = element('class-print');
  const printTitle = element('class-print-title');
  const printLink = element('class-print-link');
  const closeButton = element('class-close');
  const note = element('list-note');
  const statusLine = element('status');
  const saveButton = element('save-list');
  const ownButton = element('my-words');
  const resultLine = element('list-result');
  const sendButton = element('send-result');

  // The list this tab plays: {title, words (UTF-8 capitals)}, or null.
  let current = null;
  let link = '';
  let shared = '';

  function tell(text, bad) {
    reason.textContent = text;
    reason.classList.toggle('bad', bad === true);
  }

  // A C function of the game on UTF-8 copies of `texts`: its number and
  // the text it wrote.
  function callGame(name, texts) {
    const inputs = texts.map((text) => {
      const size = lengthBytesUTF8(text) + 1;
      const pointer = Module['_malloc'](size);
      stringToUTF8(text, pointer, size);
      return pointer;
    });
    const output = Module['_malloc'](TEXT_BYTES);
    try {
      const code = Module[name](...inputs, output, TEXT_BYTES);
      return {code, text: UTF8ToString(output)};
    } finally {
      inputs.forEach((pointer) => Module['_free'](pointer));
      Module['_free'](output);
    }
  }

  // 1 beseda, 2 besedi, 3 besede, 5 besed (and 101 beseda), by the
  // browser's own Slovene plural rules.
  const SLOVENE_PLURAL = new Intl.PluralRules('sl');
  const WORD_FORMS =
      {one: 'beseda', two: 'besedi', few: 'besede', other: 'besed'};
  function counted(count) {
    return count + ' ' + WORD_FORMS[SLOVENE_PLURAL.select(count)];
  }

  // --- The list this tab plays -----------------------------------------------

  function showNote(text, bad) {
    note.textContent = text;
    note.classList.toggle('bad', bad);
    note.hidden = false;
  }

  function showCurrent() {
    saveButton.hidden = current === null;
    ownButton.hidden = current === null;
    if (current !== null) {
      statusLine.textContent = 'Seznam: ' + current.title + ', ' +
                               counted(current.words.length);
    }
  }

  // The fragment goes from the address at once: a reload or a bookmark is
  // then an ordinary game, and the words stay off the screen.
  function readLink() {
    const hash = location.hash.slice(1);
    if (!hash.startsWith(FRAGMENT)) {
      return;
    }
    history.replaceState(history.state, '',
                         location.pathname + location.search);
    const read = callGame('_pelomir_class_list_from_code',
                          [hash.slice(FRAGMENT.length)]);
    if (read.code !== OK) {
      current = null;
      showCurrent();
      showNote('Povezava s seznamom je poškodovana (prirezana ali ' +
               'spremenjena); začne se običajna igra.', true);
      return;
    }
    const lines = read.text.split('\n');
    current = {title: lines[0], words: lines.slice(1)};
    note.hidden = true;
    showCurrent();
  }

  // For the game that starts now: the list as the game reads it (the
  // title, then a word a line) written into the buffer, 1; 0 for none.
  function take(buffer, size) {
    resultLine.hidden = true;
    sendButton.hidden = true;
    if (current === null) {
      return 0;
    }
    stringToUTF8([current.title, ...current.words].join('\n'), buffer, size);
    return 1;
  }

  // The statistics of a list game: its line to share.
  function showResult(line) {
    shared = line;
    resultLine.textContent = line;
    resultLine.hidden = false;
    sendButton.hidden = false;
  }

  function sendResult() {
    const copy = () => {
      if (!navigator.clipboard || !navigator.clipboard.writeText) {
        return Promise.reject(new Error('no clipboard'));
      }
      return navigator.clipboard.writeText(shared);
    };
    const copied = () => {
      statusLine.textContent = 'Rezultat je kopiran.';
    };
    const refused = () => {
      statusLine.textContent = 'Brskalnik ne dovoli kopiranja; prepiši ' +
                               'rezultat s strani.';
    };
    if (typeof navigator.share === 'function') {
      navigator.share({title: 'Pelomir', text: shared}).catch((failure) => {
        if (!failure || failure.name !== 'AbortError') {
          copy().then(copied, refused);
        }
      });
      return;
    }
    copy().then(copied, refused);
  }

  async function saveList() {
    if (current === null) {
      return;
    }
    const list = current;
    const written = await WordStore.changeStored((before) => {
      // The words go into a copy in memory, then back to the store.
      const scratch = SCRATCH + '/BESEDE.TXT';
      try {
        FS.mkdir(SCRATCH);
      } catch (there) {
        // Made by an earlier save.
      }
      try {
        FS.unlink(scratch);
      } catch (missing) {
        // None left.
      }
      if (before !== null) {
        FS.writeFile(scratch, before);
      }
      const text = list.words.join('\n');
      const pointers = [scratch, text].map((value) => {
        const size = lengthBytesUTF8(value) + 1;
        const pointer = Module['_malloc'](size);
        stringToUTF8(value, pointer, size);
        return pointer;
      });
      try {
        const result = Module['_pelomir_keep_list_words'](...pointers);
        return {bytes: result > 0 ? FS.readFile(scratch) : null, result};
      } finally {
        pointers.forEach((pointer) => Module['_free'](pointer));
      }
    });
    if (written === null) {
      statusLine.textContent = 'Shramba brskalnika je polna ali ' +
                               'zavrnjena: seznam ni shranjen.';
    } else if (written < 0) {
      statusLine.textContent = 'Seznama ni bilo mogoče zapisati v ' +
                               'BESEDE.TXT; datoteka je ostala, kot je bila.';
    } else if (written === 0) {
      statusLine.textContent = 'Vse besede seznama »' + list.title +
                               '« so že med shranjenimi.';
    } else {
      statusLine.textContent = 'Shranjene nove besede seznama »' +
                               list.title + '«: ' + written + '.';
    }
  }

  function ownWords() {
    current = null;
    showCurrent();
    statusLine.textContent = 'Igre igrajo shranjene besede.';
  }

  // --- The dialog -------------------------------------------------------------

  const frame = PageDialog(dialog, opener);
  const isOpen = frame.isOpen;

  function showLink(shown) {
    result.hidden = !shown;
    if (!shown) {
      link = '';
      linkField.value = '';
    }
  }

  // The QR code: dark modules on white with the quiet zone of four
  // modules, each a whole number of the canvas's pixels, so that a
  // projector and a phone's camera see sharp edges.
  function drawCode(text) {
    const code = qrcode(0, 'L');
    code.addData(text, 'Byte');
    code.make();
    const modules = code.getModuleCount();
    const scale = Math.max(4, Math.floor(720 / (modules + 8)));
    const size = (modules + 8) * scale;
    qrCanvas.width = size;
    qrCanvas.height = size;
    const context = qrCanvas.getContext('2d');
    context.fillStyle = '#ffffff';
    context.fillRect(0, 0, size, size);
    context.fillStyle = '#000000';
    for (let row = 0; row < modules; row++) {
      for (let column = 0; column < modules; column++) {
        if (code.isDark(row, column)) {
          context.fillRect((column + 4) * scale, (row + 4) * scale, scale,
                           scale);
        }
      }
    }
    qrCanvas.dataset.modules = String(modules);
  }

  function refusalText(fields) {
    const [line, problem, word, detail] = fields.map(Number);
    let why = LINE_REASONS[problem];
    if (problem === 1) {
      const wordReason = WORD_REASONS[word];
      why = typeof wordReason === 'function' ? wordReason(detail) :
                                               wordReason;
    }
    return 'Vrstica ' + line + ': ' + (why || 'neznan razlog') + '.';
  }

  function makeLink() {
    const made = callGame('_pelomir_class_list_code',
                          [titleField.value, wordsField.value]);
    const lines = made.text.split('\n');
    refusalList.replaceChildren(...lines.slice(1).map((fields) => {
      const item = document.createElement('li');
      item.textContent = refusalText(fields.split('\t'));
      return item;
    }));
    if (made.code !== OK) {
      tell('Seznama ni mogoče narediti: ' +
           (LIST_REASONS[made.code] || 'neznan razlog') + '.', true);
      showLink(false);
      return;
    }
    const address = new URL(location.href);
    address.hash = FRAGMENT + lines[0];
    link = address.href;
    linkField.value = link;
    printTitle.textContent = titleField.value.trim();
    printLink.textContent = link;
    drawCode(link);
    const words = callGame('_pelomir_class_list_from_code', [lines[0]])
                      .text.split('\n').length - 1;
    const left = lines.length - 1;
    tell('Povezava je pripravljena: ' + counted(words) + '.' +
         (left > 0 ? ' Izpuščene vrstice so naštete spodaj.' : ''));
    shareButton.hidden = typeof navigator.share !== 'function';
    showLink(true);
  }

  function copyLink() {
    frame.copyLink(link, linkField, tell);
  }

  function shareLink() {
    navigator.share({title: 'Pelomir: ' + titleField.value.trim(),
                     text: 'Besede za igro Pelomir', url: link})
        .catch((failure) => {
          if (!failure || failure.name !== 'AbortError') {
            tell('Deljenje ni uspelo; kopiraj povezavo.', true);
          }
        });
  }

  // Whether a chosen file is a KDE .kvtml list: by its name, or by its
  // first characters for an XML document of another name.
  function isKvtml(name, bytes) {
    const start = new TextDecoder('utf-8').decode(bytes.subarray(0, 512));
    return /\.kvtml$/i.test(name) || /^\s*</.test(start.replace(/^\uFEFF/,
                                                                   ''));
  }

  // A .kvtml file's title and the texts of its entries in Slovene (the
  // file's first language when it has none), read by the browser's own
  // XML parser, which fetches nothing; {error} when it is no such list.
  function readKvtml(bytes, name) {
    const source = new TextDecoder('utf-8').decode(bytes);
    // A word list declares nothing: a file that does may be a billion
    // laughs, which one engine's parser expands until the tab hangs.
    if (source.includes('<!ENTITY')) {
      return {error: 'Datoteka ' + name + ' ni seznam besed .kvtml: ' +
                     'določa entitete, ki se ne berejo.'};
    }
    const xml = new DOMParser().parseFromString(source, 'application/xml');
    if (xml.getElementsByTagName('parsererror').length > 0 ||
        xml.documentElement.nodeName !== 'kvtml') {
      return {error: 'Datoteka ' + name + ' ni seznam besed .kvtml.'};
    }
    const titles = xml.querySelector('information > title');
    let title = titles ? titles.textContent.trim() : '';
    if (/\.kvtml$/i.test(title)) {
      title = '';
    }
    const identifier = xml.querySelector('identifiers > identifier');
    let id = identifier ? identifier.getAttribute('id') : '0';
    for (const each of xml.querySelectorAll('identifiers > identifier')) {
      const locale = each.querySelector('locale');
      if (locale && locale.textContent.trim() === 'sl') {
        id = each.getAttribute('id');
      }
    }
    const words = [];
    for (const entry of xml.querySelectorAll('entries > entry')) {
      for (const translation of entry.children) {
        if (translation.nodeName === 'translation' &&
            translation.getAttribute('id') === id) {
          const found = translation.querySelector('text');
          const word = found ? found.textContent.trim() : '';
          if (word !== '') {
            words.push(word);
          }
          break;
        }
      }
    }
    return {title, words};
  }

  // The words of a chosen file into the field: a .kvtml file through the
  // browser's own XML parser (no entity of it is ever fetched), any other
  // through the game's reader of word files, in any of their encodings.
  async function takeFile(file) {
    // As the desktop's --words: no list of a class's words is this big.
    const limit = /\.kvtml$/i.test(file.name) ? KVTML_BYTES : WORD_FILE_BYTES;
    if (file.size > limit) {
      tell('Datoteka ' + file.name + ' je prevelika za seznam besed (več ' +
           'kot ' + Math.round(limit / 1048576) + ' MiB).', true);
      return;
    }
    let bytes;
    try {
      bytes = new Uint8Array(await file.arrayBuffer());
    } catch (failure) {
      tell('Datoteke ' + file.name + ' ni mogoče prebrati.', true);
      return;
    }
    let words = [];
    let title = '';
    if (isKvtml(file.name, bytes)) {
      const read = readKvtml(bytes, file.name);
      if (read.error) {
        tell(read.error, true);
        return;
      }
      ({title, words} = read);
    } else {
      const buffer = Module['_pelomir_word_bytes_buffer'](bytes.length);
      if (buffer === 0) {
        tell('Datoteka ' + file.name + ' je prevelika.', true);
        return;
      }
      HEAPU8.set(bytes, buffer);
      const output = Module['_malloc'](FILE_WORDS_BYTES);
      try {
        Module['_pelomir_word_file_words'](bytes.length, output,
                                           FILE_WORDS_BYTES);
        words = UTF8ToString(output).split('\n').filter((w) => w !== '');
      } finally {
        Module['_free'](output);
      }
    }
    if (words.length === 0) {
      tell('V datoteki ' + file.name + ' ni besede, ki bi jo bilo mogoče ' +
           'igrati.', true);
      return;
    }
    if (titleField.value.trim() === '' && title !== '') {
      titleField.value = title;
    }
    wordsField.value = words.join('\n');
    tell('Iz datoteke ' + file.name + ': ' + counted(words.length) +
         (words.length > WORD_LIMIT ? '; na seznam jih gre največ ' +
                                      WORD_LIMIT : '') + '.');
    showLink(false);
  }

  function open(byPointer) {
    if (isOpen()) {
      return;
    }
    tell('');
    refusalList.replaceChildren();
    showLink(false);
    frame.show(byPointer, titleField);
  }

  const close = frame.close;

  // Keys and clicks that belong to the dialog, not to the game.
  function owns(event) {
    return isOpen() ||
           (event.target instanceof Node && dialog.contains(event.target));
  }

  // A tap on an on-screen key while the dialog is open: the teacher types
  // with the system's keyboard, so the game's keys do nothing here.
  function type() {
    return isOpen();
  }

  function onClick(button, action) {
    button.addEventListener('click', (event) => {
      action(event);
      if (event.detail > 0) {
        button.blur();
      }
    });
  }

  function start() {
    opener.addEventListener('click', (event) => open(event.detail > 0));
    form.addEventListener('submit', (event) => {
      event.preventDefault();
      makeLink();
    });
    for (const field of [titleField, wordsField]) {
      field.addEventListener('input', () => {
        tell('');
        showLink(false);
      });
    }
    fileButton.addEventListener('click', () => fileInput.click());
    fileInput.addEventListener('change', () => {
      const file = fileInput.files[0];
      fileInput.value = '';
      if (file) {
        takeFile(file);
      }
    });
    copyButton.addEventListener('click', copyLink);
    shareButton.addEventListener('click', shareLink);
    printButton.addEventListener('click', () => window.print());
    closeButton.addEventListener('click', close);
    dialog.addEventListener('keydown', frame.keep);
    onClick(saveButton, saveList);
    onClick(ownButton, ownWords);
    onClick(sendButton, sendResult);
    window.addEventListener('hashchange', readLink);
    readLink();
  }

  return {start, take, showResult, isOpen, owns, type,
          // For the import of a word file (storage.js).
          isKvtml, readKvtml, kvtmlBytes: KVTML_BYTES,
          // For tests: the list this tab plays.
          current: () => (current === null ? null :
                          {title: current.title, words: current.words.slice()})};
})();
