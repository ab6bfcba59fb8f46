// SPDX-License-Identifier: GPL-2.0-or-later
// The question mark's area of the letter prompt, yellow for 0.2 s and red
// for 0.3 s, as the game blinks it, one putImageData each change.
'use strict';
(function () {
  const area = (red, green, blue) => {
    const image = floorContext.createImageData(16, 16);
    for (let i = 0; i < image.data.length; i += 4) {
      image.data.set([red, green, blue, 255], i);
    }
    return image;
  };
  const yellow = area(0xff, 0xff, 0x55);
  const red = area(0xaa, 0x00, 0x00);
  let lit = false;
  function blink() {
    lit = !lit;
    floorContext.putImageData(lit ? yellow : red, 328, 209);
    setTimeout(blink, lit ? 200 : 300);
  }
  blink();
})();
