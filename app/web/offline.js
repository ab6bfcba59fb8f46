// SPDX-License-Identifier: GPL-2.0-or-later
// The page kept for play without the network: registers the service
// worker (service_worker.js, made at build time with the site's file list
// and named by its content), tells the workers whether a game runs here
// (a new build waits while one runs in any tab), and when a new build's
// worker has come while no game has started on this page, lets it take
// over and reloads into the new build. A first visit whose site could not
// be kept (a file not of the build, a file missing) says so in the status
// line. Built into the module after page.js (--pre-js). A refused or
// failed registration leaves the page as it is: it plays on.
(function () {
  'use strict';
  let container = null;
  try {
    if (window.isSecureContext && 'serviceWorker' in navigator) {
      container = navigator.serviceWorker;
    }
  } catch (refused) {
    // A browser that keeps no storage for the site refuses workers too.
  }
  if (container === null) {
    return;
  }
  // Only a page that a worker served has an old build to leave; the
  // first visit's worker waits for the next one.
  const servedByWorker = container.controller !== null;
  let reloading = false;

  function notPlaying() {
    return typeof Page === 'undefined' || !Page.started();
  }

  // Whether a game runs here, for the workers: one that has ended (the
  // statistics, "Nova igra") holds no new build back. A page being left
  // (reloaded, or another address) plays no more, so a waiting build may
  // take over the load that follows; one that lives on after all (the
  // user is still here) plays as before.
  let leaving = false;
  window.addEventListener('beforeunload', () => {
    leaving = true;
  });
  window.addEventListener('pagehide', () => {
    leaving = true;
  });
  for (const type of ['keydown', 'pointerdown', 'pageshow']) {
    window.addEventListener(type, () => {
      leaving = false;
    }, true);
  }

  const NOT_KEPT = 'Igra ni shranjena za igranje brez povezave: ';
  let toldNotKept = false;

  function sayNotKept(reason) {
    if (servedByWorker || toldNotKept) {
      return;  // a build is kept already, and plays offline as before
    }
    toldNotKept = true;
    document.getElementById('status').textContent = NOT_KEPT + reason;
  }

  container.addEventListener('message', (event) => {
    const data = event.data;
    if (data === 'playing?' && event.ports.length === 1) {
      event.ports[0].postMessage(!leaving && typeof Page !== 'undefined' &&
                                 Page.running());
    } else if (data !== null && typeof data === 'object' &&
               typeof data.notKept === 'string') {
      sayNotKept(data.notKept);
    }
  });
  container.startMessages();

  function takeOver(worker) {
    if (servedByWorker && worker !== null && notPlaying()) {
      worker.postMessage('take-over');
    }
  }

  // The new worker has taken over the site: a page that no game runs on
  // yet starts again on the new build; a game that runs keeps its build,
  // which it holds whole by now, until the next visit.
  container.addEventListener('controllerchange', () => {
    if (servedByWorker && !reloading && notPlaying()) {
      reloading = true;
      window.location.reload();
    }
  });

  // The page and the worker in charge now must be one build. A new build
  // that took over while this page loaded (another tab let it) may have
  // served part of its files, before the listener above was there to see
  // it: a page that no game runs on yet loads again, once for that build.
  const RELOADED = 'pelomir.reloaded-for';
  function checkOneBuild() {
    const controller = container.controller;
    if (!servedByWorker || controller === null) {
      return;
    }
    const channel = new MessageChannel();
    channel.port1.onmessage = (event) => {
      const build = event.data;
      const served = document.documentElement.dataset.servedBy;
      let reloadedFor = null;
      try {
        reloadedFor = window.sessionStorage.getItem(RELOADED);
        window.sessionStorage.removeItem(RELOADED);
      } catch (refused) {
        return;  // without the note a second load could follow the first
      }
      if (served === build || reloadedFor === build || reloading ||
          !notPlaying()) {
        return;
      }
      try {
        window.sessionStorage.setItem(RELOADED, build);
      } catch (refused) {
        return;
      }
      reloading = true;
      window.location.reload();
    };
    // The build in charge of the site now: the newest active worker,
    // which may have taken over before this page's controller followed.
    container.ready.then((registration) => {
      (registration.active || controller)
          .postMessage('which-build', [channel.port2]);
    }, () => controller.postMessage('which-build', [channel.port2]));
  }
  checkOneBuild();

  function whenInstalled(worker) {
    if (worker === null) {
      return;
    }
    let installed = false;
    worker.addEventListener('statechange', () => {
      if (worker.state === 'installed') {
        installed = true;
        takeOver(worker);
      } else if (worker.state === 'redundant' && !installed) {
        // A failed install: its own word on why is on its way, and this
        // one stands only where none comes.
        setTimeout(() => sayNotKept('shranjevanje ni uspelo.'), 2000);
      }
    });
  }

  // A new worker may be waiting already, still installing (its
  // updatefound came before the registration's answer), or yet to come.
  function watch(registration) {
    takeOver(registration.waiting);
    whenInstalled(registration.installing);
    registration.addEventListener('updatefound', () => {
      whenInstalled(registration.installing);
    });
  }

  try {
    container.register('service_worker.js', {scope: './'})
        .then(watch, () => {});
  } catch (refused) {
    // Plays as without a worker.
  }
})();
