// SPDX-License-Identifier: GPL-2.0-or-later
// Whole games through the replay tool: wins with each result line, a
// loss, repeats, the vowel rule, the letter prompt's keys, F2 and own
// words, Esc at the prompt and in the interlude, and the statistics.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "draw/caron.h"
#include "game/round_layout.h"
#include "services/program_end.h"
#include "support/game_test_support.h"

namespace pelomir {
namespace {

// Plays scripted games and checks what the player would see and hear. A test puts a word file in
// place, builds a script from start, keys() and key(), and hands it to replay(), whose result
// gives the screen at the end of the script, the tones and a JSON report of the rounds. The file
// must be there before the replay, and a replay that stores an own word changes it, so the next
// one may need it written afresh. Text is read by row and column, counted from 1, in cells 8
// pixels wide and 16 high; single pixels are read where a frame, mark or balloon crosses a cell. A
// list of one word makes the draw certain, and tests with longer lists use scripts that do not
// depend on the order.
constexpr std::string_view start = "wait 1\n";

// Each character as a key press, with time to react between them.
std::string keys(std::string_view characters, double seconds = 1.5) {
  std::string script;
  // The loop goes byte by byte, so a letter of several bytes in UTF-8, such as č, has to go
  // through key() instead.
  for (const char c : characters) {
    // std::to_string writes six decimals: b with the default wait becomes "key b" and, on the next
    // line, "wait 1.500000".
    script +=
        "key " + std::string(1, c) + "\nwait " + std::to_string(seconds) + "\n";
  }
  return script;
}
// One key by its script name, for keys that are not a single byte: F2, Enter, Esc, or č in UTF-8.
// The wait after it gives the game time to act before the next line of the script.
std::string key(std::string_view name, double seconds = 1.5) {
  return "key " + std::string(name) + "\nwait " + std::to_string(seconds) +
         "\n";
}

// Pixels hold colour numbers, and 0 is black. One other pixel is enough to fail, so this shows
// that the game left neither a round nor the statistics on the screen.
bool screen_is_black(const Pixels& pixels) {
  for (const std::uint8_t pixel : pixels) {
    if (pixel != 0) {
      return false;
    }
  }
  return true;
}

class GamePlay : public GameDirTest {
 protected:
  // The reference points into run.report, so the Replay must outlive it. The index is not checked:
  // the run must have started at least one round.
  const nlohmann::json& first_round(const Replay& run) {
    return run.report["rounds"][0];
  }
};

// One finished game on the word KRT and the result line it must show. With fewer than two mistakes
// line_before_count holds the whole line and line_after_count is unused.
struct WinCase {
  int mistakes;
  // Different consonants outside KRT, so each costs exactly one mistake and the vowel rule stays
  // out of it; the length equals mistakes.
  std::string wrong_letters;
  std::string line_before_count;  // columns 3 to 15, or the whole line
  std::string line_after_count;   // columns 19 on
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const WinCase& c, std::ostream* os) {
  *os << c.mistakes << " mistakes";
}

class WinTexts : public GamePlay,
                 public ::testing::WithParamInterface<WinCase> {};

// Types the wrong letters first and then the word, so the win always comes last and the mistakes
// are complete when the result line is drawn.
TEST_P(WinTexts, ShowTheResultLineForTheMistakes) {
  const WinCase& c = GetParam();
  write_words("KRT\r\n");
  const Replay run =
      replay(std::string(start) + keys(c.wrong_letters) + keys("krt"));
  ASSERT_EQ(run.result.exit_status, 0) << run.result.message;
  EXPECT_EQ(first_round(run)["outcome"], "won");
  EXPECT_EQ(first_round(run)["mistakes"], c.mistakes);
  EXPECT_EQ(run.report["words_guessed"], 1);
  EXPECT_EQ(run.report["rounds_played"], 1);

  const Pixels& p = run.screen();
  // Letters stand in every other cell: K, R and T in columns 3, 5 and 7, which makes five cells
  // with the blanks between.
  EXPECT_EQ(cell_text(p, 10, 3, 5), "K R T");
  EXPECT_EQ(cell_text(p, 18, 10, 9), "CESTITAM!");
  EXPECT_EQ(cell_colour(p, 18, 11), 11);
  // The caron over the C of CESTITAM is drawn as pixels, not as part of the glyph, so it needs its
  // own check.
  EXPECT_EQ(pixel_of(p, caron_mark_x(10), caron_mark_y(18) + 1), 11);
  const int result_colour = c.mistakes < figure_gone_mistakes ? 14 : 11;
  if (c.mistakes < 2) {
    EXPECT_EQ(cell_text(p, 20, 3, static_cast<int>(c.line_before_count.size())),
              c.line_before_count);
    // Without a number in the line there is no block behind it: the pixel that is 5 from two
    // mistakes on stays black here.
    EXPECT_EQ(pixel_of(p, 120, 303), 0);
  } else {
    // Columns 3 to 15 come before the number and column 19 on after it. The three cells of "<n>"
    // between them lie on the block and are checked by its colour only.
    EXPECT_EQ(cell_text(p, 20, 3, 13), c.line_before_count);
    EXPECT_EQ(cell_text(p, 20, 19, 10), c.line_after_count);
    // The magenta block over "<n>": background 5, letters 14 xor 5.
    EXPECT_EQ(pixel_of(p, 120, 303), 5);
    EXPECT_EQ(pixel_of(p, 143, 318), 5);
  }
  EXPECT_EQ(cell_colour(p, 20, 5), result_colour);
  EXPECT_EQ(pixel_of(p, 3, 300), 14);  // the frame round the win
  if (c.mistakes < figure_gone_mistakes) {
    // The balloon drawn again runs through the outer two cells.
    EXPECT_EQ(cell_text(p, 14, 42, 1), "!");
    EXPECT_EQ(cell_colour(p, 14, 42), 14);
  } else {
    // The balloon runs through the cells' bottom lines and the "!".
    EXPECT_EQ(cell_text(p, 9, 71, 2, 13), "UH");
    // The "!" follows UH in column 73 of row 9, whose cell starts at x 8 * 72 = 576 and y 16 * 8 =
    // 128; the stem is looked for 3 pixels right and 4 down.
    EXPECT_EQ(pixel_of(p, 8 * 72 + 3, 16 * 8 + 4), 11);  // the "!" stem
    EXPECT_EQ(cell_colour(p, 9, 71), 11);
    EXPECT_EQ(pixel_of(p, 557, 151), 7);  // the tail of the balloon
    EXPECT_NE(cell_text(p, 14, 41, 3), "*!#");
  }
}

// The counts sit where the line changes: 0 and 1 have wordings of their own, 2 takes Z, 3 and
// above take S, and 7 is the last count that can still win, since the eighth mistake loses.
INSTANTIATE_TEST_SUITE_P(
    Mistakes, WinTexts,
    ::testing::Values(WinCase{0, "", "  UGANIL SI BREZ NAPAKE!", ""},
                      WinCase{1, "b", "UGANIL SI Z ENO SAMO NAPAKO", ""},
                      WinCase{2, "bd", " UGANIL SI Z ", " NAPAKAMI!"},
                      WinCase{3, "bdf", " UGANIL SI S ", " NAPAKAMI!"},
                      WinCase{6, "bdfghj", " UGANIL SI S ", " NAPAKAMI!"},
                      WinCase{7, "bdfghjl", " UGANIL SI S ", " NAPAKAMI!"}),
    [](const ::testing::TestParamInfo<WinCase>& param) {
      // GoogleTest needs a different name for each case of a suite; the counts differ, so m0 to m7
      // do not clash.
      return "m" + std::to_string(param.param.mistakes);
    });

// Eight different consonants, none of them in KRT, give eight mistakes without a repeat or a
// refused vowel.
TEST_F(GamePlay, EighthMistakeLosesAndShowsTheWord) {
  write_words("KRT\r\n");
  const Replay run = replay(std::string(start) + keys("bdfghjlm"));
  EXPECT_EQ(first_round(run)["outcome"], "lost");
  EXPECT_EQ(first_round(run)["mistakes"], 8);
  EXPECT_EQ(run.report["words_guessed"], 0);
  EXPECT_EQ(run.report["mistakes"], 8);
  const Pixels& p = run.screen();
  // The message with its closing blank is 19 characters from column 3, so the word starts in
  // column 22, where the colour changes from 12 to 11.
  EXPECT_EQ(cell_text(p, 20, 3, 22), "NISI UGANIL BESEDE KRT");
  EXPECT_EQ(cell_colour(p, 20, 3), 12);
  EXPECT_EQ(cell_colour(p, 20, 22), 11);
  // The letters stand in every other cell; the cell walls run between.
  std::string wrong;
  for (int column = 12; column <= 26; column += 2) {
    wrong += cell_text(p, 15, column, 1);
  }
  EXPECT_EQ(wrong, "BDFGHJLM");
  // The word panel keeps its dashes after a loss; the word is told only in the line below.
  EXPECT_EQ(cell_text(p, 10, 3, 5), "- - -");
}

// Of the six keys the second b and the second k are repeats. All six sound the letter tone, and
// each repeat adds four notes of its own, hence 6 and 8; only the first b is a mistake.
TEST_F(GamePlay, RepeatedLettersCostNothingAndSoundTheirTone) {
  write_words("KRT\r\n");
  const Replay run = replay(std::string(start) + keys("bbkkrt"));
  EXPECT_EQ(first_round(run)["outcome"], "won");
  EXPECT_EQ(first_round(run)["mistakes"], 1);
  EXPECT_EQ(run.count_divisor(letter_tone_divisor), 6);
  EXPECT_EQ(run.count_divisor(repeat_tone_divisor), 8);
  EXPECT_EQ(cell_text(run.screen(), 15, 12, 1), "B");
  // The repeated b must not take a second cell in the row of mistakes.
  EXPECT_EQ(cell_text(run.screen(), 15, 14, 1), " ");
}

TEST_F(GamePlay, VowelAmongTheFirstLettersIsRefusedAsAMistake) {
  write_words("KAT\r\n");
  const Replay refused = replay(std::string(start) + keys("a"));
  const Pixels& p = refused.screen();
  EXPECT_EQ(cell_text(p, 23, 3, 18), "SAMOGLASNIKI NISO ");
  // The first part ends in column 20 and this one starts in column 22. Column 21 holds the S whose
  // caron crosses the glyph, so it is checked by pixels below.
  EXPECT_EQ(cell_text(p, 23, 22, 12), "E DOVOLJENI!");
  EXPECT_EQ(cell_colour(p, 23, 3), 12);
  // The caron over the s of SE: down two to the right, up three.
  EXPECT_EQ(pixel_of(p, 160, 353), 12);
  EXPECT_EQ(pixel_of(p, 162, 355), 12);
  EXPECT_EQ(pixel_of(p, 165, 352), 12);
  EXPECT_EQ(cell_text(p, 15, 12, 1), "A");
  // The refused vowel uses up one locked letter, but KAT locks two, so the hint still forbids
  // vowels for the next one.
  EXPECT_EQ(cell_text(p, 8, 24, 12), "ne A E I O U");
  EXPECT_EQ(cell_text(p, 10, 5, 1), "-");
  EXPECT_EQ(refused.count_divisor(vowel_tone_divisor), 4);
  EXPECT_EQ(refused.count_divisor(17016), 4);
  EXPECT_EQ(refused.count_divisor(file_signal_divisor), 2);

  // The third letter may be a vowel: the same A is then found.
  const Replay won = replay(std::string(start) + keys("akat"));
  // The refused a counts as the first letter and k as the second, so the second a is the third and
  // is allowed. It is not taken as a repeat either: the A is found, and the one mistake is the
  // refusal.
  EXPECT_EQ(first_round(won)["outcome"], "won");
  EXPECT_EQ(first_round(won)["mistakes"], 1);
  // The warning is wiped once the game goes on: 18 cells, the S and 12 more make the 31 that must
  // be blank.
  EXPECT_EQ(cell_text(won.screen(), 23, 3, 31), std::string(31, ' '));
  EXPECT_EQ(cell_text(won.screen(), 8, 24, 12), " LAHKO VSE! ");
}

// One letter fewer than the word has is locked here: none for A, so the vowel wins at once, and
// one for AB, where the first a is refused and the second found.
TEST_F(GamePlay, ShortWordsLockFewerVowels) {
  write_words("A\r\n");
  const Replay one = replay(std::string(start) + keys("a"));
  EXPECT_EQ(first_round(one)["outcome"], "won");
  EXPECT_EQ(first_round(one)["mistakes"], 0);

  write_words("AB\r\n");
  const Replay waiting = replay(std::string(start));
  EXPECT_EQ(cell_text(waiting.screen(), 8, 24, 12), "ne A E I O U");
  const Replay two = replay(std::string(start) + keys("aab"));
  EXPECT_EQ(first_round(two)["outcome"], "won");
  EXPECT_EQ(first_round(two)["mistakes"], 1);
}

// A word, the letters already typed and the hint that must then stand at the prompt.
struct HintCase {
  std::string word;
  std::string letters;  // typed before the prompt is read
  std::string hint;
};

void PrintTo(const HintCase& c, std::ostream* os) {
  *os << c.word << " after \"" << c.letters << "\"";
}

class VowelHint : public GamePlay,
                  public ::testing::WithParamInterface<HintCase> {};

// The hint tells the rule for the letter about to be read: vowels are
// allowed from the letter right after the last locked one.
TEST_P(VowelHint, TellsWhetherTheNextLetterMayBeAVowel) {
  const HintCase& c = GetParam();
  write_words(c.word + "\r\n");
  const Replay run = replay(std::string(start) + keys(c.letters));
  // The round must still be waiting for a letter; after a win or a loss the hint would say nothing
  // about the next one.
  EXPECT_EQ(first_round(run)["outcome"], "unfinished");
  EXPECT_EQ(cell_text(run.screen(), 8, 24, 12), c.hint);
}

// The cases pin both limits of the rule. KRTOLA locks four letters, not five, so the fifth is
// free; KRTA locks three, one fewer than its length. Wrong letters use up locked places too, as
// the b does in "krb".
INSTANTIATE_TEST_SUITE_P(
    Letters, VowelHint,
    ::testing::Values(HintCase{"KRTOLA", "", "ne A E I O U"},
                      HintCase{"KRTOLA", "krt", "ne A E I O U"},
                      HintCase{"KRTOLA", "krtl", " LAHKO VSE! "},
                      HintCase{"KRTA", "k", "ne A E I O U"},
                      HintCase{"KRTA", "kr", "ne A E I O U"},
                      HintCase{"KRTA", "krb", " LAHKO VSE! "},
                      HintCase{"AB", "b", " LAHKO VSE! "},
                      HintCase{"A", "", " LAHKO VSE! "}),
    [](const ::testing::TestParamInfo<HintCase>& param) {
      // The word and the number of typed letters together make the name, such as KRTA_after2,
      // since neither alone is unique.
      return param.param.word + "_after" +
             std::to_string(param.param.letters.size());
    });

struct PromptKeyCase {
  std::string name;
  std::string key;    // as a script names it
  std::string shown;  // in the mistakes row; "" when the key is ignored
};

void PrintTo(const PromptKeyCase& c, std::ostream* os) {
  *os << c.name;
}

class PromptKeys : public GamePlay,
                   public ::testing::WithParamInterface<PromptKeyCase> {};

// The codes the prompt accepts run from ! (33) to | (124).
TEST_P(PromptKeys, AcceptTheCodesFromExclamationToBar) {
  const PromptKeyCase& c = GetParam();
  write_words("KRT\r\n");
  const Replay run = replay(std::string(start) + key(c.key));
  const bool accepted = !c.shown.empty();
  // None of these characters is in KRT, so an accepted key is one letter tone and one mistake, and
  // an ignored key leaves both counts at zero.
  EXPECT_EQ(run.count_divisor(letter_tone_divisor), accepted ? 1 : 0);
  EXPECT_EQ(first_round(run)["mistakes"], accepted ? 1 : 0);
  EXPECT_EQ(cell_text(run.screen(), 15, 12, 1), accepted ? c.shown : " ");
}

// ! and | are the two ends of the range and must be taken. Space, code 32, lies just below it and
// must be ignored, as must Tab.
INSTANTIATE_TEST_SUITE_P(
    Codes, PromptKeys,
    ::testing::Values(PromptKeyCase{"Exclamation", "!", "!"},
                      PromptKeyCase{"Quote", "\"", "\""},
                      PromptKeyCase{"Digit", "7", "7"},
                      PromptKeyCase{"Bar", "|", "|"},
                      PromptKeyCase{"Space", "Space", ""},
                      PromptKeyCase{"Tab", "Tab", ""}),
    [](const ::testing::TestParamInfo<PromptKeyCase>& param) {
      return param.param.name;
    });

// The six keys before the 1 must leave no trace: the four letter tones belong to 1, k, r and t,
// and the only mistake is the digit.
TEST_F(GamePlay, PromptIgnoresKeysThatCannotBeLettersAndTakesDigits) {
  write_words("KRT\r\n");
  const Replay run =
      replay(std::string(start) + key("Space") + key("Tab") + key("Enter") +
             key("Backspace") + key("F1") + key("Left") + keys("1krt"));
  EXPECT_EQ(first_round(run)["outcome"], "won");
  EXPECT_EQ(first_round(run)["mistakes"], 1);
  EXPECT_EQ(run.count_divisor(letter_tone_divisor), 4);
  EXPECT_EQ(cell_text(run.screen(), 15, 12, 1), "1");
}

TEST_F(GamePlay, CaronLettersInEitherSpellingFindOnlyTheirLetter) {
  write_words("\xACRT\r\n");  // CRT with a caron, in code page 852
  // Plain c is another letter and costs the mistake; č finds the first letter. ^ is the second
  // spelling of č, so it counts as a repeat, which its four notes show, and not as a mistake.
  const Replay run =
      replay(std::string(start) + keys("c") + key("č") + keys("^rt"));
  EXPECT_EQ(first_round(run)["outcome"], "won");
  EXPECT_EQ(first_round(run)["mistakes"], 1);
  EXPECT_EQ(run.count_divisor(repeat_tone_divisor), 4);
  const Pixels& p = run.screen();
  EXPECT_EQ(cell_text(p, 10, 3, 5), "C R T");
  // The glyph is a plain C in both places, so only the mark tells the letters apart: it stands
  // over column 3 of the word, and neither over the R nor over the wrong C in column 12.
  EXPECT_EQ(pixel_of(p, caron_mark_x(3), caron_mark_y(10) + 1), 11);
  EXPECT_EQ(pixel_of(p, caron_mark_x(5), caron_mark_y(10) + 1), 0);
  EXPECT_EQ(cell_text(p, 15, 12, 1), "C");
  EXPECT_EQ(pixel_of(p, caron_mark_x(12), caron_mark_y(15) + 1), 0);
}

TEST_F(GamePlay, KeysTypedDuringTheWalkAreThrownAway) {
  write_words("KRT\r\n");
  const Replay run = replay(std::string(start) + keys("bdfgh") +
                            keys("j", 0.2) + keys("k", 2.0));
  EXPECT_EQ(first_round(run)["mistakes"], 6);
  EXPECT_EQ(cell_text(run.screen(), 10, 3, 1), "-");
}

TEST_F(GamePlay, NewOwnWordIsAddedPlayedAndNeverDrawnAgain) {
  write_words("KRT\r\n");
  const std::string own =
      std::string(start) + key("F2") + "type VOL\n" + key("Enter");
  const Replay typed = replay(own);
  // The own word is added at the end of the file, after the entries that were there.
  EXPECT_EQ(words_on_disk(), "KRT\r\nVOL\r\n");
  const Pixels& p = typed.screen();
  EXPECT_EQ(cell_text(p, 13, 2, 9), "  2 besed");
  // The bottom of the screen frame runs through row 27.
  EXPECT_EQ(cell_text(p, 27, 50, 4, 12), "   1");
  EXPECT_EQ(cell_text(p, 10, 3, 5), "- - -");
  EXPECT_EQ(cell_text(p, 29, 20, 4), "<F2>");

  // The first replay stored VOL, so the file is reset; otherwise VOL would be found as an old
  // entry and not added as a new one.
  write_words("KRT\r\n");
  const Replay played = replay(own + keys("vlo") + keys("x"));
  EXPECT_EQ(first_round(played)["word"], "VOL");
  // The number is not the line in the file: VOL is written second, yet as a new word it is entry
  // 1.
  EXPECT_EQ(first_round(played)["word_index"], 1);
  EXPECT_EQ(first_round(played)["outcome"], "won");
  EXPECT_EQ(played.report["word_count"], 2);
  EXPECT_EQ(played.report["rounds_played"], 1);
  // KRT was given before F2 and VOL by the second player: no word is
  // left, and the game ends as after Esc.
  EXPECT_EQ(cell_text(played.screen(), 10, 10, 23), "UGANIL SI 1 OD 1 BESEDE");
}

// Blanks alone leave nothing to guess and withdraw the round too.
TEST_F(GamePlay, OwnWordOfTwoCharactersOrNoneOrBlanksWithdrawsTheRound) {
  const std::string blanks =
      key("Space", 1) + key("Space", 1) + key("Space", 1);
  // Two characters are one too few, the empty string means Enter in an empty field, and three
  // blanks are long enough but have no letter.
  for (const std::string& typed :
       {std::string("type AB\n"), std::string(), blanks}) {
    write_words("KRT\r\n");
    const Replay run = replay(std::string(start) + key("F2") + typed +
                              key("Enter") + key("Esc"));
    // A withdrawn round does not count as played, so there are no statistics and the game ends on
    // a black screen.
    EXPECT_EQ(run.report["rounds_played"], 0);
    EXPECT_EQ(first_round(run)["outcome"], "withdrawn");
    EXPECT_EQ(run.report["ended"], true);
    EXPECT_TRUE(run.report["error"].is_null());
    EXPECT_TRUE(screen_is_black(run.screen()));
    EXPECT_EQ(words_on_disk(), "KRT\r\n");
  }
}

// The word is not stored twice: the file and the count stay the same, and the round takes the
// number of the entry that was there.
TEST_F(GamePlay, OwnWordEqualToAnEntryPlaysThatEntry) {
  write_words("KRT\r\nVOL\r\n");
  const Replay run =
      replay(std::string(start) + key("F2") + "type VOL\n" + key("Enter"));
  EXPECT_EQ(words_on_disk(), "KRT\r\nVOL\r\n");
  EXPECT_EQ(run.report["word_count"], 2);
  EXPECT_EQ(first_round(run)["word_index"], 2);
  EXPECT_EQ(first_round(run)["word"], "VOL");
  EXPECT_EQ(cell_text(run.screen(), 27, 50, 4, 12), "   2");
}

TEST_F(GamePlay, OwnWordFieldTakesCaronLettersBackspaceAndNoDigits) {
  write_words("KRT\r\n");
  // Small letters become capitals, ^ becomes Č, the 1 is dropped, the z is taken back by
  // Backspace, and \x7c is the bar. What remains is S, Č, E, F and |, with the cursor in the sixth
  // cell.
  const std::string typing = std::string(start) + key("F2") + keys("s^E1f") +
                             keys("z") + key("Backspace") + keys("\x7c");
  const Replay field = replay(typing);
  const Pixels& p = field.screen();
  EXPECT_EQ(cell_text(p, 6, 41, 26), "VPIS BESEDE ZA UGANJEVANJE");
  EXPECT_EQ(cell_text(p, 8, 40, 7), "SCEF|_ ");
  EXPECT_EQ(pixel_of(p, caron_mark_x(41), caron_mark_y(8) + 1), 11);
  EXPECT_EQ(pixel_of(p, caron_mark_x(40), caron_mark_y(8) + 1), 0);
  EXPECT_EQ(pixel_of(p, 305, 120), 14);
  EXPECT_EQ(pixel_of(p, 303, 120), 14);

  // The file of plain capitals is the user's: Č goes in as UTF-8.
  const Replay stored = replay(typing + key("Esc"));
  // Esc closes the field with the word kept, as Enter does. The literal is split after \x8C
  // because E and F are hexadecimal digits and would be read as part of the escape.
  EXPECT_EQ(words_on_disk(),
            "KRT\r\nS\xC4\x8C"
            "EF|\r\n");
  // In the game's own spelling a small c stands for Č, so this is the same word as in the file.
  EXPECT_EQ(first_round(stored)["word"], "ScEF|");
}

// The field holds what the word panel can show, and only characters the
// letter prompt can give.
TEST_F(GamePlay, OwnWordFieldStopsAt39AndIgnoresUnguessableCharacters) {
  write_words("KRT\r\n");
  const std::string many(45, 'b');
  // The ä is dropped. A, B, C and the first 36 of the 45 b fill the 39 places, and the other nine
  // are ignored.
  const Replay run = replay(std::string(start) + key("F2") + "type A" +
                            "\xC3\xA4" + "BC" + many + "\n" + key("Enter"));
  EXPECT_EQ(words_on_disk(), "KRT\r\nABC" + std::string(36, 'B') + "\r\n");
  EXPECT_EQ(first_round(run)["outcome"], "unfinished");
  // Letter 39 stands in column 3 + 2 * 38 = 79, so the longest word still fits on the line.
  EXPECT_EQ(cell_text(run.screen(), 10, 79, 1), "-");
}

TEST_F(GamePlay, F2AfterTheFirstLetterIsIgnored) {
  write_words("KRT\r\n");
  const Replay run =
      replay(std::string(start) + keys("k") + key("F2") + keys("rt"));
  EXPECT_EQ(first_round(run)["outcome"], "won");
  EXPECT_EQ(first_round(run)["mistakes"], 0);
  EXPECT_EQ(run.count_divisor(letter_tone_divisor), 3);
  EXPECT_NE(cell_text(run.screen(), 6, 41, 4), "VPIS");
  EXPECT_EQ(words_on_disk(), "KRT\r\n");
}

// The field must be open 0.02 seconds after the key: F2 may not wait for the blink to run out.
TEST_F(GamePlay, F2EndsTheBlinkAtOnce) {
  write_words("KRT\r\n");
  const Replay run = replay("wait 1.05\nkey F2\nwait 0.02\n");
  EXPECT_EQ(cell_text(run.screen(), 6, 41, 26), "VPIS BESEDE ZA UGANJEVANJE");
  EXPECT_EQ(cell_text(run.screen(), 8, 40, 1), "_");
}

TEST_F(GamePlay, EscAtTheFirstPromptEndsWithoutStatistics) {
  write_words("KRT\r\n");
  const Replay run = replay(std::string(start) + key("Esc"));
  EXPECT_EQ(run.report["ended"], true);
  EXPECT_EQ(run.report["rounds_played"], 0);
  EXPECT_EQ(first_round(run)["outcome"], "unfinished");
  EXPECT_TRUE(screen_is_black(run.screen()));
}

// Both words have the same letters, so "krt" wins whichever is drawn first. The x leaves the
// interlude and Esc comes at the second prompt; that round was begun but is not counted.
TEST_F(GamePlay, EscAtALaterPromptCountsOnlyTheRoundsPlayed) {
  write_words("KRT\r\nTRK\r\n");
  const Replay run =
      replay(std::string(start) + keys("krt") + keys("x") + key("Esc"));
  EXPECT_EQ(run.report["ended"], false);  // the statistics wait for a key
  EXPECT_EQ(run.report["rounds_played"], 1);
  const Pixels& p = run.screen();
  EXPECT_EQ(cell_text(p, 10, 10, 23), "UGANIL SI 1 OD 1 BESEDE");
  EXPECT_EQ(cell_colour(p, 10, 10), 11);  // left by the letter prompt
  EXPECT_EQ(cell_text(p, 12, 12, 19), " TO JE 100 % USPEH ");
  EXPECT_EQ(cell_colour(p, 12, 14), 14);
  EXPECT_EQ(pixel_of(p, 60, 150), 14);
  EXPECT_EQ(pixel_of(p, 275, 200), 14);
}

TEST_F(GamePlay, EscInTheInterludeShowsTheStatisticsUntilAKey) {
  write_words("KRT\r\n");
  const std::string won = std::string(start) + keys("krt") + key("Esc");
  const Replay shown = replay(won);
  EXPECT_EQ(shown.report["ended"], false);
  EXPECT_EQ(cell_text(shown.screen(), 10, 10, 23), "UGANIL SI 1 OD 1 BESEDE");
  // Here the statistics come in colour 2, not in the 11 they have after Esc at the letter prompt.
  EXPECT_EQ(cell_colour(shown.screen(), 10, 10), 2);

  // A replay starts a new game, so the whole script is run again with one more key; that key
  // closes the statistics and ends the game.
  const Replay ended = replay(won + keys("a"));
  EXPECT_EQ(ended.report["ended"], true);
  EXPECT_TRUE(ended.report["error"].is_null());
  EXPECT_EQ(ended.result.exit_status, 0);
}

struct StatisticsCase {
  int rounds;
  std::string tally_line;
  std::string rate_line;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const StatisticsCase& c, std::ostream* os) {
  *os << c.tally_line;
}

class Statistics : public GamePlay,
                   public ::testing::WithParamInterface<StatisticsCase> {};

// One word B that "b" wins and words too long to play: whatever the
// order, each "b" wins B or leaves an interlude.
TEST_P(Statistics, ShowTheTallyAndTheRate) {
  const StatisticsCase& c = GetParam();
  std::string words = "B\r\n";
  const std::string letters = "CDFGHJK";
  // One of the words is B, so only rounds - 1 long ones are added. There are seven letters for
  // them, which limits rounds to eight.
  for (int i = 1; i < c.rounds; ++i) {
    words += std::string(40, letters[static_cast<std::size_t>(i - 1)]) + "\r\n";
  }
  write_words(words);
  // As many b as rounds are enough: one wins B and the others leave the interludes between rounds.
  // With three rounds that is one win and two interludes, and Esc then comes in the last
  // interlude.
  const Replay run = replay(
      std::string(start) +
      keys(std::string(static_cast<std::size_t>(c.rounds), 'b')) + key("Esc"));
  EXPECT_EQ(run.report["rounds_played"], c.rounds);
  EXPECT_EQ(run.report["words_guessed"], 1);
  const Pixels& p = run.screen();
  EXPECT_EQ(cell_text(p, 10, 10, static_cast<int>(c.tally_line.size())),
            c.tally_line);
  EXPECT_EQ(cell_text(p, 12, 12, static_cast<int>(c.rate_line.size())),
            c.rate_line);
}

// The cases cover BESEDE for one word and BESED for more, a whole percentage without decimals, a
// rounded one (1 of 3 is 33.33) and one whose last zero is kept (1 of 8 is 12.50).
INSTANTIATE_TEST_SUITE_P(
    Rounds, Statistics,
    ::testing::Values(
        StatisticsCase{1, "UGANIL SI 1 OD 1 BESEDE ", " TO JE 100 % USPEH "},
        StatisticsCase{3, "UGANIL SI 1 OD 3 BESED ", "TO JE 33.33 % USPEH "},
        StatisticsCase{8, "UGANIL SI 1 OD 8 BESED ", "TO JE 12.50 % USPEH "}),
    [](const ::testing::TestParamInfo<StatisticsCase>& param) {
      return "of" + std::to_string(param.param.rounds);
    });

// Refused words count as rounds played, so the tally says 0 of 2. The x leaves the first interlude
// and Esc the second.
TEST_F(GamePlay, NoWordGuessedOfTwo) {
  write_words(std::string(40, 'C') + "\r\n" + std::string(40, 'D') + "\r\n");
  const Replay run = replay(std::string(start) + keys("x") + key("Esc"));
  EXPECT_EQ(run.report["rounds"][0]["outcome"], "refused");
  EXPECT_EQ(run.report["rounds"][1]["outcome"], "refused");
  EXPECT_EQ(cell_text(run.screen(), 10, 10, 23), "UGANIL SI 0 OD 2 BESED ");
  EXPECT_EQ(cell_text(run.screen(), 12, 12, 19), " TO JE   0 % USPEH ");
}

// Forty characters are one more than a round can show. The refusal tone comes second, right after
// the file signal.
TEST_F(GamePlay, WordTooLongIsRefusedWithItsTone) {
  write_words(std::string(40, 'B') + "\r\n");
  const Replay run = replay(std::string(start));
  EXPECT_EQ(first_round(run)["outcome"], "refused");
  EXPECT_EQ(run.report["rounds_played"], 1);
  EXPECT_EQ(run.divisors()[0], file_signal_divisor);
  EXPECT_EQ(run.divisors()[1], too_long_divisor);
  // Away from the highlights, which come and go.
  EXPECT_EQ(cell_text(run.screen(), 25, 8, 8), " KONEC, ");
  EXPECT_EQ(cell_text(run.screen(), 25, 24, 9), "NADALJUJE");
  EXPECT_EQ(pixel_of(run.screen(), 11, 390), 2);
}

TEST_F(GamePlay, WordFileWithoutPlayableWordsPlaysTheBuiltInList) {
  write_words("hello wörld\r\n\r\n");
  const std::string before = words_on_disk();
  const Replay run =
      replay(std::string(start) + key("F2") + "type PELOMIR\n" + key("Enter"));
  // Neither line of the file is playable, so the 201 built-in words are used and the own word
  // makes 202. The file keeps its old lines and gets the new one after them.
  EXPECT_EQ(run.report["word_count"], 202);
  EXPECT_EQ(words_on_disk(), before + "PELOMIR\r\n");
}

// A word file that cannot take the own word: the round is played on the
// word all the same, the game goes on, the player hears that it is not
// kept, and one line on standard error says why.
TEST_F(GamePlay, OwnWordTheFileRefusesIsPlayedAndToldOnce) {
  namespace fs = std::filesystem;
  // make puts the obstacle in place of the word file, and reason is the text that standard error
  // must give for it.
  struct Case {
    const char* name;
    std::function<void(const fs::path& folder, const fs::path& file)> make;
    const char* reason;
    int word_count;  // with the own word
  };
  const Case cases[] = {
      {"device",
       [](const fs::path&, const fs::path& file) {
         // The link leads to a device that answers writes with "no space left", but the reason
         // expected is the kind of file, not a failed write.
         fs::create_symlink("/dev/full", file);
       },
       "it is not an ordinary file", 202},
      {"read_only_file",
       [](const fs::path&, const fs::path& file) {
         write_bytes(file, "KRT\r\n");
         fs::permissions(file, fs::perms::owner_read);
       },
       "the file is read-only", 2},
      {"link_to_nothing",
       [](const fs::path& folder, const fs::path& file) {
         fs::create_symlink(folder / "gone" / "x", file);
       },
       "it is a symbolic link to a file that does not exist", 202},
  };
  for (const Case& c : cases) {
    // The folder is emptied for each case, because create_symlink fails when the name is already
    // taken.
    fs::remove_all(dir);
    fs::create_directories(dir);
    c.make(dir, word_file());
    const std::string before =
        fs::is_regular_file(word_file()) ? words_on_disk() : "";
    ::testing::internal::CaptureStderr();
    // P, L and M are typed after the word is refused by the file, to show that the round goes on.
    const Replay run = replay(std::string(start) + key("F2") +
                              "type PELOMIR\n" + key("Enter") + keys("PLM"));
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(run.result.exit_status, 0)
        << c.name << ": " << run.result.message;
    // The own word counts in the game even though it is not stored: 201 built-in words and one
    // more, or KRT and one more.
    EXPECT_EQ(run.report["word_count"], c.word_count) << c.name;
    EXPECT_EQ(first_round(run)["word"], "PELOMIR") << c.name;
    // Exactly one line, so the message is not repeated later in the game.
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
    EXPECT_NE(
        told.find("BESEDE.TXT: the word PELOMIR is played but not kept: " +
                  std::string(c.reason)),
        std::string::npos)
        << c.name << ": " << told;
    bool heard = false;
    for (const auto& spoken : run.report["spoken"]) {
      heard = heard || spoken["text"] ==
                           "Vnos je končan. Lastna beseda se igra, a ni "
                           "shranjena v datoteko z besedami.";
    }
    EXPECT_TRUE(heard) << c.name << ": " << run.report["spoken"].dump();
    // is_regular_file follows links, so the device and the link to nothing are skipped, as they
    // were for before; the file that could be read must be unchanged.
    if (fs::is_regular_file(word_file())) {
      EXPECT_EQ(words_on_disk(), before) << c.name;
    }
  }
}

}  // namespace
}  // namespace pelomir
