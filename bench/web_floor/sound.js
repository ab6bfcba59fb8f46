// SPDX-License-Identifier: GPL-2.0-or-later
// As the game's page: the first key opens the audio context (suspended a
// quiet second later), the second plays the notes given after # as JSON,
// [[hertz, seconds of tone, seconds of silence after it], ...], one
// square oscillator each at the game's volume, and the context is
// suspended a second after the last. floorSound() says how far it got.
'use strict';
(function () {
  const notes = JSON.parse(decodeURIComponent(location.hash.slice(1)) || '[]');
  let audio = null;
  let played = 0;
  window.floorSound = () => ({state: audio === null ? 'none' : audio.state,
                              played});
  let gain = null;
  let quietTimer = 0;
  const quiet = () => {
    clearTimeout(quietTimer);
    quietTimer = setTimeout(() => audio.suspend().catch(() => {}), 1000);
  };
  window.addEventListener('keydown', () => {
    if (audio === null) {
      audio = new AudioContext({latencyHint: 'interactive'});
      gain = audio.createGain();
      gain.gain.value = 0.3;
      gain.connect(audio.destination);
      audio.resume().catch(() => {});
      quiet();
      return;
    }
    if (played > 0 || notes.length === 0) {
      return;
    }
    clearTimeout(quietTimer);
    audio.resume().catch(() => {});
    let at = audio.currentTime + 0.02;
    notes.forEach(([hertz, tone, silence], index) => {
      const oscillator = audio.createOscillator();
      oscillator.type = 'square';
      oscillator.frequency.value = hertz;
      oscillator.connect(gain);
      oscillator.onended = () => {
        played++;
        if (index === notes.length - 1) {
          quiet();
        }
      };
      oscillator.start(at);
      oscillator.stop(at + tone);
      at += tone + silence;
    });
  });
})();
