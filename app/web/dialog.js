// SPDX-License-Identifier: GPL-2.0-or-later
// A dialog of the page over the game (the word to send, the class's list):
// shown, not modal, since a modal dialog would make the on-screen keys
// inert too. The rest of the page is inert instead and the focus is kept
// inside by hand: Tab and Shift+Tab go round the dialog's controls, Esc
// closes it and goes no further. Closed, the focus goes back to its
// button for a keyboard's user; after a click or a tap to the game's
// area, which a screen reader hands the keys. Built into the module ahead
// of share.js and class_list.js, which use it.
var PageDialog = function (dialog, opener) {  // eslint-disable-line no-unused-vars
  'use strict';

  const shut = ['bar', 'overlay', 'screen'].map(
      (id) => document.getElementById(id));
  let openedByPointer = false;

  function isOpen() {
    return dialog.open;
  }

  function focusable() {
    return Array.from(dialog.querySelectorAll('input, textarea, button'))
        .filter((node) => !node.disabled && node.offsetParent !== null);
  }

  // Shows the dialog with the focus on `first`; false when it was open.
  function show(byPointer, first) {
    if (isOpen()) {
      return false;
    }
    openedByPointer = byPointer;
    for (const part of shut) {
      part.inert = true;
    }
    dialog.show();
    first.focus();
    return true;
  }

  function close() {
    if (!isOpen()) {
      return;
    }
    // What had the focus in the dialog lets it go: a browser may leave it
    // on the field of the closed dialog, where typed keys would be lost.
    const focused = dialog.contains(document.activeElement) ?
                        document.activeElement : null;
    dialog.close();
    for (const part of shut) {
      part.inert = false;
    }
    if (openedByPointer) {
      if (focused !== null) {
        focused.blur();
      }
      document.getElementById('stage').focus({preventScroll: true});
    } else {
      opener.focus();
    }
  }

  function keep(event) {
    if (event.key === 'Escape') {
      event.preventDefault();
      close();
      return;
    }
    if (event.key !== 'Tab') {
      return;
    }
    const nodes = focusable();
    if (nodes.length === 0) {
      return;
    }
    const at = nodes.indexOf(document.activeElement);
    const next = event.shiftKey ? (at <= 0 ? nodes.length - 1 : at - 1)
                                : (at + 1) % nodes.length;
    event.preventDefault();
    nodes[next].focus();
  }

  // Copies `link` to the clipboard, telling how it went; where the browser
  // refuses the clipboard, the link stands selected in its field for the
  // player to copy.
  function copyLink(link, linkField, tell) {
    const refused = () => {
      tell('Brskalnik ne dovoli kopiranja: povezava je označena, kopiraj ' +
           'jo s Ctrl+C ali z dolgim dotikom.', true);
      linkField.focus();
      linkField.select();
    };
    if (!navigator.clipboard || !navigator.clipboard.writeText) {
      refused();
      return;
    }
    navigator.clipboard.writeText(link).then(() => {
      tell('Povezava je kopirana.');
    }, refused);
  }

  return {isOpen, show, close, keep, copyLink};
};
