// SPDX-License-Identifier: GPL-2.0-or-later
// The images drawn and captured once at start: the caron marks, the two
// question marks of the speech balloon, the highlight block and the
// little man.
#pragma once

#include "draw/screen.h"

namespace pelomir {

struct ImageBank {
  Image caron_blank;      // CaronBlank, 6x4
  Image caron_cyan;       // CaronCyan, 6x4
  Image caron_red;        // CaronRed, 6x4
  Image question_red;     // QuestionRed, 8x14
  Image question_yellow;  // QuestionYellow, 8x14
  Image highlight_block;  // HighlightBlock, 24x16
  Image figure_image;     // FigureImage, 78x210
};

// Draws and captures the seven images; leaves the screen black, text
// colour 14 and the cursor at row 1, column 1.
void prepare_images(GraphicsScreen& screen, ImageBank& images);

}  // namespace pelomir
