// SPDX-License-Identifier: GPL-2.0-or-later
// The floor pages' canvas, painted black once.
'use strict';
const floorCanvas = document.getElementById('screen');
const floorContext = floorCanvas.getContext('2d', {alpha: false});
floorContext.fillStyle = '#000';
floorContext.fillRect(0, 0, 640, 480);
