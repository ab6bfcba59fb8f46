// SPDX-License-Identifier: GPL-2.0-or-later
// The guess loop: every accepted letter sounds, vowels are refused during
// the first letters of a round, a repeated letter costs nothing, a wrong
// one adds a gallows stage, and the last hidden letter wins the round.
#include "game/guesses.h"

#include <string_view>

#include "draw/caron.h"
#include "draw/text.h"
#include "game/gallows.h"
#include "game/game.h"
#include "game/letter_input.h"
#include "game/round.h"
#include "game/round_events.h"
#include "game/round_layout.h"
#include "game/round_rules.h"
#include "services/music.h"
#include "services/system.h"

namespace pelomir {
namespace {

constexpr std::string_view letter_tone = "O5E32";
constexpr std::string_view vowel_tone = "O0L64CC+CC+CC+CC+O6C";
constexpr std::string_view repeat_tone = "O1L64GG+GG+GG+GG+";

// The F2 hint of row 29 goes after the first letter.
constexpr int hint_box_x1 = 100;
constexpr int hint_box_y1 = 445;
constexpr int hint_box_x2 = 450;
constexpr int hint_box_y2 = 460;

// The vowel warning on row 23, with the caron of SE drawn over its s.
constexpr int warning_colour = 12;
constexpr int warning_row = 23;
constexpr int warning_column = 3;
// The s of sE is character 19 of the text, so with the text starting in column 3 it stands in
// column 21. At 8 pixels a column its left edge is x = 160, the value of warning_caron_x; moving
// or rewording the warning means moving the caron too.
constexpr std::string_view warning_text = "SAMOGLASNIKI NISO sE DOVOLJENI!";
// Must be at least as wide as the 31 characters of the warning, or its tail stays on the screen.
constexpr std::string_view warning_blanks = "                               ";
constexpr int warning_caron_x = 160;
constexpr int warning_caron_y = 353;
constexpr std::string_view warning_caron_macro = "C12F2E3";

// The win: the congratulation, the speech balloon, the result line and
// its frame.
constexpr int congratulation_row = 18;
constexpr int congratulation_column = 10;
constexpr std::string_view congratulation = "CESTITAM!";
constexpr int win_colour = 14;
constexpr int standing_text_row = 14;
constexpr int standing_text_column = 41;
constexpr std::string_view standing_text = "*!#";
constexpr int gallows_text_row = 9;
constexpr int gallows_text_column = 71;
constexpr std::string_view gallows_text = "UH!";
constexpr int result_row = 20;
constexpr int result_column = 3;
constexpr std::string_view no_mistakes_text = "  UGANIL SI BREZ NAPAKE!";
constexpr std::string_view one_mistake_text = "UGANIL SI Z ENO SAMO NAPAKO";
// The mask has two fields, # for the count and ! for a one-character string, so a literal
// exclamation mark has to be passed as an argument.
constexpr std::string_view two_mistakes_mask = " UGANIL SI Z <#> NAPAKAMI!";
constexpr std::string_view more_mistakes_mask = " UGANIL SI S <#> NAPAKAMI!";
// Sits on the <#> of the result line: the < is character 14 of the mask, printed from column 3, so
// it falls in column 16, whose left edge is x = 120.
constexpr int count_highlight_x = 120;
constexpr int count_highlight_y = 303;
constexpr int win_frame_colour = 14;

// Only sounds and shows the refusal. The mistake itself is already in the round through
// apply_judgement, and play_guesses draws its gallows stage afterwards.
void refuse_vowel(Game& game) {
  GraphicsScreen& screen = game.system.screen;
  play_music(game.system, vowel_tone);
  set_text_colour(screen, warning_colour);
  locate(screen, warning_row, warning_column);
  print_text(screen, warning_text);
  set_pixel(screen, warning_caron_x, warning_caron_y, 2);
  draw_macro(screen, warning_caron_macro);
  // Later printing relies on the current text colour, so the warning colour must not outlast this
  // function.
  set_text_colour(screen, letter_colour);
}

void show_result_line(GraphicsScreen& screen, int mistakes) {
  locate(screen, result_row, result_column);
  if (mistakes == 0) {
    print_text(screen, no_mistakes_text);
  } else if (mistakes == 1) {
    print_text(screen, one_mistake_text);
  } else {
    // Two takes the Z form (Z DVEMA), three and more the S form.
    print_formatted(screen,
                    mistakes == 2 ? two_mistakes_mask : more_mistakes_mask,
                    {static_cast<double>(mistakes), std::string("!")});
    end_line(screen);
  }
}

// Draws the win in one of two places, depending on whether the little man still stands, and adds
// the word to the tally. It must run once per won round, since the tally grows with each call.
void show_win(Game& game) {
  GraphicsScreen& screen = game.system.screen;
  const int mistakes = game.round.mistakes;
  locate(screen, congratulation_row, congratulation_column);
  print_text(screen, congratulation);
  set_text_colour(screen, win_colour);
  stamp_caron_cyan(screen, game.images, congratulation_row,
                   congratulation_column);
  // Below figure_gone_mistakes the man is still at his place and the balloon there is used; from
  // that count on he speaks from the gallows, with a balloon and pointer of their own.
  if (mistakes < figure_gone_mistakes) {
    locate(screen, standing_text_row, standing_text_column);
    print_text(screen, standing_text);
    draw_ellipse(screen, balloon_x, balloon_y, balloon_radius, balloon_colour,
                 std::nullopt, balloon_aspect);
  } else {
    // This colour also carries over to the result line below, which is therefore printed in
    // win_colour only while the man still stands.
    set_text_colour(screen, letter_colour);
    locate(screen, gallows_text_row, gallows_text_column);
    print_text(screen, gallows_text);
    draw_ellipse(screen, 570, 134, balloon_radius, balloon_colour, std::nullopt,
                 balloon_aspect);
    draw_line(screen, 569, 146, 557, 151, balloon_colour);
  }
  show_result_line(screen, mistakes);
  // The same limit as in show_result_line: only the masks for two or more mistakes contain a <#>
  // to highlight.
  if (mistakes >= 2) {
    put_image(screen, count_highlight_x, count_highlight_y,
              game.images.highlight_block, PutMode::Xor);
  }
  draw_box(screen, 3, 260, 238, 332, win_frame_colour);
  ++game.tally.words_guessed;
}

// Miss leaves the switch to share the final return, which also gives a result for a value outside
// the enumeration.
LetterResult result_of(LetterVerdict verdict) {
  switch (verdict) {
    case LetterVerdict::RefusedVowel:
      return LetterResult::vowel_refused;
    case LetterVerdict::Repeat:
      return LetterResult::repeat;
    case LetterVerdict::Hit:
      return LetterResult::hit;
    case LetterVerdict::Miss:
      break;
  }
  return LetterResult::miss;
}

// Told as soon as the letter is judged, before it is drawn and sounded.
void tell_letter(Game& game, char letter, const LetterJudgement& judgement) {
  if (!game.observer) {
    return;
  }
  const RoundState& round = game.round;
  // Reads the round after apply_judgement, so the pattern and the mistakes already include this
  // letter.
  LetterJudged judged{letter_code_to_utf8(std::string_view(&letter, 1)),
                      result_of(judgement.verdict), judgement.positions,
                      word_pattern(round.hidden_word, round.used_letters),
                      round.mistakes};
  // True at the exact count where the prompt changes its hint: with a vowel_lock of 3 it holds
  // when letters_entered is 3, not at 2 or 4. A lock of 0 never reports it, and neither does a
  // letter that ends the round.
  judged.vowels_allowed = round.vowel_lock > 0 &&
                          round.letters_entered == round.vowel_lock &&
                          !judgement.won && !judgement.lost;
  tell(game, judged);
}

}  // namespace

// Each pass reads a letter, judges it, applies the judgement to the round, tells the observer and
// then draws the result. The order matters, as the events and the drawing both read the updated
// round. After OwnWordRequested, play_round takes the new word, rebuilds the screen and calls this
// again.
GuessOutcome play_guesses(Game& game) {
  GraphicsScreen& screen = game.system.screen;
  RoundState& round = game.round;
  for (;;) {
    // F2 is recognised only while no letter has been entered, so its hint is wiped before the
    // second prompt.
    if (round.letters_entered == 1) {
      fill_box(screen, hint_box_x1, hint_box_y1, hint_box_x2, hint_box_y2, 0);
    }
    const std::string letter_text = read_letter(game);
    const char letter = letter_text[0];
    // Checked before the tone and the judgement, because the marker is not a letter and must leave
    // the round unchanged.
    if (letter == own_word_marker) {
      return GuessOutcome::OwnWordRequested;
    }
    play_music(game.system, letter_tone);
    const LetterJudgement judgement = judge_letter(round, letter);
    apply_judgement(round, letter, judgement);
    tell_letter(game, letter, judgement);
    switch (judgement.verdict) {
      case LetterVerdict::RefusedVowel:
        refuse_vowel(game);
        break;
      case LetterVerdict::Hit:
      case LetterVerdict::Miss:
        // Any accepted hit or miss wipes an earlier vowel warning; a repeat leaves it standing.
        locate(screen, warning_row, warning_column);
        print_text(screen, warning_blanks);
        for (const int position : judgement.positions) {
          // Positions count from 1 and places are two columns apart: position 1 goes to column 3,
          // position 4 to column 9.
          show_word_letter(screen, game.images, word_row, 2 * position + 1,
                           letter);
        }
        if (judgement.won) {
          show_win(game);
          return GuessOutcome::Won;
        }
        break;
      case LetterVerdict::Repeat:
        play_music(game.system, repeat_tone);
        break;
    }
    // A refused vowel is charged like a miss, so it too can lose the round.
    if (judgement.verdict == LetterVerdict::RefusedVowel ||
        judgement.verdict == LetterVerdict::Miss) {
      // The report takes the new count of mistakes before the drawing starts.
      note_round(game);
      // With 1 mistake the letter goes to column 12, with 2 to column 14, so the wrong letters
      // line up with a gap between them.
      show_word_letter(screen, game.images, mistakes_row,
                       2 * round.mistakes + 10, letter);
      draw_gallows_stage(game.system, game.images, round, round.mistakes);
      // Tested after the drawing so that the final gallows stage is seen before the round ends.
      if (judgement.lost) {
        return GuessOutcome::Lost;
      }
    }
  }
}

}  // namespace pelomir
