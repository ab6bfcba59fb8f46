// SPDX-License-Identifier: GPL-2.0-or-later
// The word file in the browser's storage (IndexedDB under the game's
// working directory, through IDBFS): mounting it, the import and export
// buttons, and every change made under one lock for the whole site, so
// that two tabs of the page never write over each other's words.
// Built into the module ahead of page.js (--pre-js); the web machine
// (src/platform/web/web_machine.cpp) calls the WordStore functions, and
// the game's own reader, exported from C++, counts an import's words; a
// KDE .kvtml list is imported as the word file of its entries, read by
// class_list.js.
var WordStore = (function () {
  'use strict';
  const DIRECTORY = '/pelomir';
  const FILE_NAME = 'BESEDE.TXT';
  const WORD_FILE = DIRECTORY + '/' + FILE_NAME;
  // One name for the site: every tab's changes of the stored file queue
  // for it (Web Locks), as the desktop's appends queue for the file's lock.
  const LOCK = 'pelomir-word-file';
  // A count of words in Slovene: 1 (and 101) beseda, 2 besedi, 3 and 4
  // besede, 5 and on besed, by the language's own plural rules.
  const SLOVENE_PLURAL = new Intl.PluralRules('sl');
  const WORDS_TO_PLAY =
      {one: 'beseda', two: 'besedi', few: 'besede', other: 'besed'};

  const element = (id) => document.getElementById(id);
  const statusLine = element('status');
  const importButton = element('import');
  const importFile = element('import-file');
  const exportButton = element('export');

  let works = true;
  let syncing = Promise.resolve();
  let withoutLocks = Promise.resolve();
  let releaseChange = null;
  // The word file as it was before an own word's change (null: none), so
  // that a word the store refuses leaves the game's file as it was too.
  let beforeChange = null;
  // The stored file's time when it was last read from the store.
  let storedTime = 0;

  function say(text) {
    statusLine.textContent = text;
  }

  // Runs `task` (it returns a promise) under the site's lock, `mode`
  // 'exclusive' for a change and 'shared' for a read. A browser without
  // Web Locks (or a page where they are refused) runs one task at a time
  // in this tab, which is all it can do.
  function locked(mode, task) {
    const inTab = () => {
      const run = withoutLocks.then(task, task);
      withoutLocks = run.catch(() => {});
      return run;
    };
    if (!navigator.locks || !navigator.locks.request) {
      return inTab();
    }
    let started = false;
    return navigator.locks.request(LOCK, {mode}, () => {
      started = true;
      return task();
    }).catch((failure) => {
      if (started) {
        throw failure;
      }
      return inTab();
    });
  }

  // One IDBFS sync at a time, in order; resolves to null or the failure.
  function sync(populate) {
    const done = syncing.then(() => new Promise((resolve) => {
      try {
        FS.syncfs(populate, (failure) => resolve(failure || null));
      } catch (failure) {
        resolve(failure);
      }
    }));
    syncing = done.then(() => {}, () => {});
    return done;
  }

  function fileTime() {
    try {
      return FS.stat(WORD_FILE).mtime.getTime();
    } catch (missing) {
      return 0;
    }
  }

  function storedWordFile() {
    try {
      return FS.readFile(WORD_FILE);
    } catch (missing) {
      return null;
    }
  }

  // The working directory's files as the store holds them now: what
  // another tab stored since comes in, whatever its time. IDBFS copies
  // an entry only when the times differ, so ours is set to the epoch.
  async function refresh() {
    if (!works) {
      return null;
    }
    if (fileTime() !== 0) {
      FS.utime(WORD_FILE, 0, 0);
    }
    const failure = await sync(true);
    storedTime = fileTime();
    return failure;
  }

  // Our files into the store. A change made within the millisecond of
  // the stored time would look unchanged to IDBFS: its time moves on.
  async function store() {
    if (!works) {
      return 'no storage';
    }
    const time = fileTime();
    if (time !== 0 && time <= storedTime) {
      const later = new Date(storedTime + 1);
      FS.utime(WORD_FILE, later, later);
    }
    const failure = await sync(false);
    storedTime = fileTime();
    return failure;
  }

  async function mount() {
    FS.mkdir(DIRECTORY);
    try {
      FS.mount(IDBFS, {}, DIRECTORY);
    } catch (failure) {
      works = false;
    }
    if (works && await locked('shared', refresh) !== null) {
      works = false;
    }
    FS.chdir(DIRECTORY);
    if (!works) {
      say('Shramba brskalnika ni na voljo: lastne besede ne bodo ohranjene.');
    }
  }

  // --- The game's own words ------------------------------------------------

  // Before a game reads its list: the file as stored now.
  function refreshForGame() {
    return locked('shared', refresh);
  }

  // Before an own word is appended: the lock, held until endChange, and
  // the file as stored now, so that the word goes behind every other
  // tab's.
  function beginChange() {
    endChange();
    const keepBefore = () => {
      beforeChange = storedWordFile();
    };
    return new Promise((acquired) => {
      locked('exclusive', () => new Promise((release) => {
        releaseChange = release;
        refresh().then(keepBefore, keepBefore).then(acquired);
      })).catch(() => {
        keepBefore();
        acquired();
      });
    });
  }

  function endChange() {
    if (releaseChange !== null) {
      const release = releaseChange;
      releaseChange = null;
      release();
    }
  }

  // After an append: 0 once the store holds the file, else 1, and the
  // file is as it was: the word is played but not kept (the game says so
  // on the status line, notKept).
  async function storeChange() {
    const failure = await store();
    if (failure === null) {
      return 0;
    }
    try {
      if (beforeChange === null) {
        FS.unlink(WORD_FILE);
      } else {
        FS.writeFile(WORD_FILE, beforeChange);
      }
    } catch (gone) {
      // Nothing was there to take back.
    }
    return 1;
  }

  // Why an own word is played but not kept (the game's NotKept numbers,
  // src/words/not_kept.h), as the status line says it.
  const NOT_KEPT = {
    1: 'datoteka z besedami ima 2999 vnosov, kolikor jih igra prebere',
    2: 'kodiranje datoteke z besedami nima znaka za eno od njenih črk',
    3: 'datoteka z besedami se konča s polovico znaka',
    8: 'prostora ni več',
    14: 'shramba brskalnika jo je zavrnila ali ni na voljo',
  };

  function notKept(reason) {
    const why = NOT_KEPT[reason] || 'datoteke z besedami ni mogoče pisati';
    say('Lastna beseda se igra, a ni shranjena: ' + why + '.');
  }

  // A change of the stored file made in the page (a class's list kept):
  // under the site's lock, on the file as stored now, stored after.
  // `task` gets the stored file's bytes (null for none) and returns
  // {bytes, result}: the new bytes (null for no change) and what to
  // resolve to; null when the store refused the change.
  function changeStored(task) {
    return locked('exclusive', async () => {
      await refresh();
      const before = storedWordFile();
      const done = task(before);
      if (done.bytes === null) {
        return done.result;
      }
      FS.writeFile(WORD_FILE, done.bytes);
      if (await store() === null) {
        return done.result;
      }
      if (before === null) {
        FS.unlink(WORD_FILE);
      } else {
        FS.writeFile(WORD_FILE, before);
      }
      return null;
    });
  }

  // --- Import and export ---------------------------------------------------

  // How many entries of these bytes a round can be played on, counted by
  // the game's own reader.
  function playableEntries(bytes) {
    const buffer = Module['_pelomir_word_bytes_buffer'](bytes.length);
    if (buffer === 0) {
      return 0;
    }
    HEAPU8.set(bytes, buffer);
    return Module['_pelomir_playable_entries'](bytes.length);
  }

  // A KDE .kvtml list (class_list.js reads it) as the word file it gives:
  // its entries in capitals, one a line, in UTF-8; {error} for none.
  function kvtmlWordFile(file, bytes) {
    if (bytes.length > ClassList.kvtmlBytes) {
      return {error: 'Datoteka ' + file.name + ' je prevelika za seznam ' +
                     'besed .kvtml.'};
    }
    const read = ClassList.readKvtml(bytes, file.name);
    if (read.error) {
      return read;
    }
    const lines = read.words.map((word) => word.toLocaleUpperCase('sl'));
    return {bytes: new TextEncoder().encode(
                lines.map((line) => line + '\r\n').join(''))};
  }

  async function importWords(file) {
    if (/\.kvtml$/i.test(file.name) && file.size > ClassList.kvtmlBytes) {
      say('Datoteka ' + file.name + ' je prevelika za seznam besed .kvtml.');
      return;
    }
    let bytes;
    try {
      bytes = new Uint8Array(await file.arrayBuffer());
    } catch (failure) {
      say('Datoteke ' + file.name + ' ni mogoče prebrati.');
      return;
    }
    if (ClassList.isKvtml(file.name, bytes)) {
      const list = kvtmlWordFile(file, bytes);
      if (list.error) {
        say(list.error + ' Ni uvožena, shranjene besede ostanejo.');
        return;
      }
      bytes = list.bytes;
    }
    const playable = playableEntries(bytes);
    if (playable === 0) {
      say('V datoteki ' + file.name + ' ni besede, ki bi jo bilo mogoče ' +
          'igrati: ni uvožena, shranjene besede ostanejo.');
      return;
    }
    const stored = await locked('exclusive', async () => {
      await refresh();
      const before = storedWordFile();
      FS.writeFile(WORD_FILE, bytes);
      if (await store() === null) {
        return true;
      }
      // Nothing changes when the store refuses it.
      if (before === null) {
        FS.unlink(WORD_FILE);
      } else {
        FS.writeFile(WORD_FILE, before);
      }
      return false;
    });
    if (!stored) {
      say('Shramba brskalnika je polna ali zavrnjena: datoteka ' +
          file.name + ' ni uvožena.');
      return;
    }
    say('Uvožena je datoteka ' + file.name + ': ' + playable + ' ' +
        WORDS_TO_PLAY[SLOVENE_PLURAL.select(playable)] +
        ' za igro. Velja od naslednje igre.');
  }

  async function exportWords() {
    const bytes = await locked('shared', async () => {
      await refresh();
      return storedWordFile();
    });
    if (bytes === null) {
      say('Ni shranjene datoteke ' + FILE_NAME +
          ': igra uporablja vgrajeni seznam besed.');
      return;
    }
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], {type: 'text/plain'}));
    link.download = FILE_NAME;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }

  // A button clicked with a pointer gives the focus to the game's area:
  // the keys are the game's. Worked from the keyboard (a click of no
  // pointer) it keeps it.
  function onClick(button, action) {
    button.addEventListener('click', (event) => {
      action();
      if (event.detail > 0) {
        document.getElementById('stage').focus({preventScroll: true});
      }
    });
  }

  onClick(importButton, () => importFile.click());
  onClick(exportButton, exportWords);
  importFile.addEventListener('change', () => {
    const file = importFile.files[0];
    importFile.value = '';
    if (file) {
      importWords(file);
    }
  });

  return {mount, refreshForGame, beginChange, endChange, storeChange,
          changeStored, notKept};
})();
