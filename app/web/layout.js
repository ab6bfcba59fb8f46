// SPDX-License-Identifier: GPL-2.0-or-later
// Where the page's parts go: measures the viewport, its safe area and the
// bar (its buttons on two lines, or folded into its "⋯" menu, when they
// do not fit one), asks the game's module for the layout
// (src/platform/web/page_layout.h) and sets the boxes of the bar, the
// stage, the canvas and the keyboard.
var Layout = (function () {
  'use strict';
  const element = (id) => document.getElementById(id);
  const stage = element('stage');
  const canvas = element('screen');
  const overlay = element('overlay');
  const keyboard = element('keyboard');
  const bar = element('bar');
  const controls = element('controls');
  const menu = element('menu');
  const safeArea = element('safe-area');
  const page = element('page');

  let ready = false;
  let keyboardShown = () => false;
  let last = null;

  function px(value) {
    return value + 'px';
  }

  function place(node, left, top, width, height) {
    node.style.left = px(left);
    node.style.top = px(top);
    node.style.width = px(width);
    node.style.height = px(height);
  }

  function insets() {
    const style = getComputedStyle(safeArea);
    const read = (name) => parseFloat(style[name]) || 0;
    return {top: read('paddingTop'), right: read('paddingRight'),
            bottom: read('paddingBottom'), left: read('paddingLeft')};
  }

  // The bar's buttons stay in sight: on one line where they fit, on two
  // where one is too short but the page is high enough to give a bar of
  // two lines (at most a fifth of its height), and only on a narrow or
  // low screen folded into the "⋯" menu: also wherever the style sheet
  // folds it before the module has come (its --folds), so that the first
  // paint's bar is the bar that stays.
  function foldBar(width, height) {
    bar.style.width = px(width);
    const wasOpen = bar.classList.contains('open');
    bar.classList.remove('folded', 'wrapped');
    const style = getComputedStyle(bar);
    const room = bar.clientWidth - parseFloat(style.paddingLeft) -
                 parseFloat(style.paddingRight);
    let folds = style.getPropertyValue('--folds').trim() === '1';
    if (!folds && controls.scrollWidth > room) {
      bar.classList.add('wrapped');
      const lines = new Set(Array.from(controls.children)
                                .filter((node) => !node.hidden)
                                .map((node) => Math.round(node.offsetTop)));
      const high = controls.offsetHeight + parseFloat(style.paddingTop) +
                   parseFloat(style.paddingBottom);
      folds = lines.size > 2 || high > height / 5;
      bar.classList.toggle('wrapped', !folds);
    }
    bar.classList.toggle('folded', folds);
    if (!folds) {
      bar.classList.remove('open');
      menu.setAttribute('aria-expanded', 'false');
    } else if (wasOpen) {
      bar.classList.add('open');
    }
  }

  function openMenu(open) {
    bar.classList.toggle('open', open);
    menu.setAttribute('aria-expanded', open ? 'true' : 'false');
  }

  // Lays the page out again; before the module is ready the style sheet's
  // own layout stands, and nothing here may fail. The first call takes
  // the parts from the sheet's flow to boxes of their own, all in the one
  // task, so that no frame shows them between the two.
  function fit() {
    if (!ready) {
      return;
    }
    page.classList.add('laid-out');
    const full = document.fullscreenElement === stage;
    const safe = insets();
    const width = full ? stage.clientWidth : document.body.clientWidth;
    const height = full ? stage.clientHeight : document.body.clientHeight;
    let barHeight = 0;
    if (!full) {
      bar.style.left = px(safe.left);
      bar.style.right = 'auto';
      foldBar(Math.max(0, width - safe.left - safe.right),
              height - safe.top - safe.bottom);
      barHeight = bar.offsetHeight;
    }
    const shown = keyboardShown();
    const at = Module['_pelomir_lay_out_page'](
        width, height, window.devicePixelRatio || 1, safe.top, safe.right,
        safe.bottom, safe.left, barHeight, shown ? 1 : 0) >> 3;
    const t = HEAPF64.subarray(at, at + 28);
    const box = (i) => ({left: t[i * 4], top: t[i * 4 + 1],
                         width: t[i * 4 + 2], height: t[i * 4 + 3]});
    const layout = {bar: box(0), stage: box(1), picture: box(2),
                    canvas: box(3), keyboard: box(4), deviceScale: t[20],
                    smooth: t[21] !== 0, keyboardShown: t[22] !== 0,
                    keyboardBeside: t[23] !== 0, keyWidth: t[24],
                    keyHeight: t[25]};
    if (!full) {
      bar.style.top = px(layout.bar.top);
      bar.style.bottom = 'auto';
      place(stage, layout.stage.left, layout.stage.top, layout.stage.width,
            layout.stage.height);
    }
    // The stage's children are placed from its own corner.
    const originLeft = full ? 0 : layout.stage.left;
    const originTop = full ? 0 : layout.stage.top;
    const inStage = (node, b) => place(node, b.left - originLeft,
                                       b.top - originTop, b.width, b.height);
    canvas.style.maxWidth = 'none';
    canvas.style.maxHeight = 'none';
    inStage(canvas, layout.canvas);
    canvas.classList.toggle('smooth', layout.smooth);
    inStage(overlay, layout.picture);
    overlay.style.right = 'auto';
    overlay.style.bottom = 'auto';
    keyboard.hidden = !layout.keyboardShown;
    if (layout.keyboardShown) {
      inStage(keyboard, layout.keyboard);
      keyboard.style.setProperty('--key-width', px(t[24]));
      keyboard.style.setProperty('--key-height', px(t[25]));
      keyboard.style.setProperty('--key-gap', px(t[26]));
      keyboard.style.setProperty('--key-padding', px(t[27]));
      keyboard.classList.toggle('beside', layout.keyboardBeside);
    }
    last = Object.freeze(layout);
  }

  function start(shown) {
    keyboardShown = shown;
    ready = true;
    fit();
  }

  menu.addEventListener('click', () => {
    openMenu(!bar.classList.contains('open'));
  });
  // A choice from the menu, or a tap elsewhere, closes it.
  document.addEventListener('click', (event) => {
    if (bar.classList.contains('open') && event.target !== menu &&
        (!controls.contains(event.target) || event.target.tagName ===
                                                 'BUTTON')) {
      openMenu(false);
    }
  }, true);

  window.addEventListener('resize', fit);
  window.addEventListener('orientationchange', fit);
  document.addEventListener('fullscreenchange', fit);
  if (window.visualViewport) {
    window.visualViewport.addEventListener('resize', fit);
  }
  // The status line may take a second line of the bar.
  if (window.ResizeObserver) {
    let height = 0;
    new ResizeObserver(() => {
      if (bar.offsetHeight !== height) {
        height = bar.offsetHeight;
        fit();
      }
    }).observe(bar);
  }

  return {start, fit, last: () => last};
})();
