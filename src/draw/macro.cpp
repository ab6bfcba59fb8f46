// SPDX-License-Identifier: GPL-2.0-or-later
// The draw-macro language: a colour command and six pen moves, each a
// letter in either case with a decimal number straight after it. The pen
// is the current graphics point; each move draws a line in the macro colour.
#include <string>

#include "draw/plot.h"
#include "draw/screen.h"
#include "machine/fatal_error.h"

namespace pelomir {

namespace {

constexpr long long largest_number = 32767;

[[noreturn]] void bad_macro(std::string_view macro, std::size_t at,
                            const char* what) {
  fatal_error(error_illegal_function_call,
              "Illegal function call: " + std::string(what) + " at " +
                  std::to_string(at + 1) + " in draw macro \"" +
                  std::string(macro) + "\"");
}

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

char to_capital(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// One step of the pen for each move letter: (dx, dy) per unit.
struct Move {
  char letter;
  int dx;
  int dy;
};

constexpr Move moves[] = {
    {'U', 0, -1}, {'D', 0, 1},  {'L', -1, 0},
    {'R', 1, 0},  {'E', 1, -1}, {'F', 1, 1},
};

}  // namespace

void draw_macro(GraphicsScreen& screen, std::string_view macro) {
  std::size_t at = 0;
  while (true) {
    while (at < macro.size() && is_blank(macro[at])) {
      ++at;
    }
    if (at == macro.size()) {
      break;
    }
    const std::size_t command_at = at;
    const char letter = to_capital(macro[at++]);
    const Move* move = nullptr;
    for (const Move& m : moves) {
      if (m.letter == letter) {
        move = &m;
      }
    }
    if (letter != 'C' && move == nullptr) {
      bad_macro(macro, command_at, "unknown command");
    }

    long long n = 0;
    const std::size_t number_at = at;
    while (at < macro.size() && macro[at] >= '0' && macro[at] <= '9') {
      n = n * 10 + (macro[at] - '0');
      if (n > largest_number) {
        bad_macro(macro, number_at, "number out of range");
      }
      ++at;
    }
    if (at == number_at) {
      bad_macro(macro, command_at, "command without a number");
    }

    if (letter == 'C') {
      if (n > 15) {
        bad_macro(macro, number_at, "colour out of range");
      }
      screen.macro_colour = static_cast<std::uint8_t>(n);
      continue;
    }
    const int x2 = clamp_coordinate(screen.point_x + move->dx * n);
    const int y2 = clamp_coordinate(screen.point_y + move->dy * n);
    draw_line(screen, screen.point_x, screen.point_y, x2, y2,
              screen.macro_colour);
  }
}

}  // namespace pelomir
