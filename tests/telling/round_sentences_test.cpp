// SPDX-License-Identifier: GPL-2.0-or-later
// The round's events in Slovene words: nouns after a number, the pattern
// read letter by letter, the letters by their names and in SSML, every form
// of every sentence, and which sentence follows the one before at once.
#include "telling/round_sentences.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pelomir {
namespace {

// The number and the noun must agree: both nouns are feminine, so 1 is "ena" and 2 is "dve", and
// the noun's form follows the last two digits. Thus 101 gives "sto ena črka" and 102 "sto dve
// črki", but 111 gives "sto enajst črk".
TEST(RoundSentences, CountedNounsTakeTheirForm) {
  const struct {
    int count;
    const char* letters;
    const char* mistakes;
  } cases[] = {
      {1, "ena črka", "ena napaka"},
      {2, "dve črki", "dve napaki"},
      {3, "tri črke", "tri napake"},
      {4, "štiri črke", "štiri napake"},
      {5, "pet črk", "pet napak"},
      {8, "osem črk", "osem napak"},
      {101, "sto ena črka", "sto ena napaka"},
      {102, "sto dve črki", "sto dve napaki"},
      {111, "sto enajst črk", "sto enajst napak"},
  };
  for (const auto& c : cases) {
    // The four forms go in the order one, two, few, many. Swapping two of them would still
    // compile, as they are all plain strings.
    EXPECT_EQ(counted(c.count, "črka", "črki", "črke", "črk"), c.letters);
    EXPECT_EQ(counted(c.count, "napaka", "napaki", "napake", "napak"),
              c.mistakes);
  }
}

// An underscore reads as "prazno", a space as "presledek", and other characters stand for
// themselves, joined by commas with none at the end. The pattern has to be walked by character,
// not by byte: "Č_ŠŽ" is four items although three of its letters take two bytes each in UTF-8. An
// empty pattern reads as nothing.
TEST(RoundSentences, PatternIsReadLetterByLetter) {
  const struct {
    const char* pattern;
    const char* reading;
    // The spoken form opens with a capital even where the written one does not: "___" is written
    // "prazno, ..." but heard "Prazno, ...". Later letters keep their lower-case names, so the
    // last A of "____A ___A" is "á".
    const char* heard;
  } cases[] = {
      {"", "", ""},
      {"___", "prazno, prazno, prazno", "Prazno, prazno, prazno"},
      {"K__", "K, prazno, prazno", "Ka, prazno, prazno"},
      {"____A ___A",
       "prazno, prazno, prazno, prazno, A, presledek, prazno, prazno, "
       "prazno, A",
       "Prazno, prazno, prazno, prazno, á, presledek, prazno, prazno, "
       "prazno, á"},
      {"Č_ŠŽ", "Č, prazno, Š, Ž", "Čé, prazno, eš, že"},
      {" A-", "presledek, A, -", "Presledek, á, -"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read_pattern(c.pattern).text(), c.reading) << c.pattern;
    EXPECT_EQ(read_pattern(c.pattern).heard(), c.heard) << c.pattern;
  }
}

// Letters are passed as strings, since Č, Š and Ž need more than one byte. A character with no
// name of its own, such as "-", comes back unchanged.
TEST(RoundSentences, LettersByTheirNames) {
  const struct {
    const char* letter;
    const char* name;
  } cases[] = {
      {"A", "á"},  {"B", "be"}, {"C", "ce"},        {"Č", "čé"}, {"H", "ha"},
      {"J", "jé"}, {"K", "ka"}, {"L", "el"},        {"R", "er"}, {"S", "es"},
      {"Š", "eš"}, {"V", "ve"}, {"W", "dvojni ve"}, {"Z", "ze"}, {"Ž", "že"},
      {"O", "ó"},  {"-", "-"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(letter_name(c.letter), c.name) << c.letter;
  }
}

// One `Said` gives three forms of the same content. The written form keeps the letter V, the
// spoken one puts its name "ve" there, and SSML keeps the V but marks it to be read as a
// character. SSML also wraps each sentence in its own element, splitting after "ni." and dropping
// the space there, and escapes the five characters special to XML.
TEST(RoundSentences, SsmlMarksEachLetterAndEscapesTheRest) {
  Said said("Črke ");
  // The letter is added by its own call because plain text appended with `+=` gets no name and no
  // mark.
  said.letter("V");
  said += " ni. <&> \"'";
  EXPECT_EQ(said.text(), "Črke V ni. <&> \"'");
  EXPECT_EQ(said.heard(), "Črke ve ni. <&> \"'");
  EXPECT_EQ(said.ssml(),
            "<speak><s>Črke <say-as interpret-as=\"characters\">V</say-as> "
            "ni.</s> <s>&lt;&amp;&gt; &quot;&apos;</s></speak>");
  // A letter that opens a sentence is heard with a capital name.
  Said opening;
  // Nothing stands before this letter, so its name "že" must become "Že", which means raising a
  // two-byte character and not just the first byte.
  opening.letter("Ž");
  opening += " je na prvem mestu.";
  EXPECT_EQ(opening.heard(), "Že je na prvem mestu.");
}

// The vowel lock is a parameter here because the opening sentence spells it out: 0 allows vowels
// at once, 1 gives "Prva črka", 2 "Prvi dve črki", 3 and 4 "Prve ...", and 5 "Prvih pet črk", each
// with its own verb form.
RoundEvent round_of(int length, const char* pattern, int vowel_lock) {
  return RoundStarted{length, pattern, vowel_lock, 200, 17};
}
// Positions count from 1, so {1} is read as "na prvem mestu". `mistakes` is the total after the
// letter. `vowels_allowed` is set for the letter that ends the vowel lock, which adds the sentence
// "Zdaj lahko izbereš tudi samoglasnike." even after a miss or a repeat.
RoundEvent letter_of(const char* letter, LetterResult result,
                     std::vector<int> positions, const char* pattern,
                     int mistakes, bool vowels_allowed = false) {
  return LetterJudged{letter,  result,   std::move(positions),
                      pattern, mistakes, vowels_allowed};
}
// The last member of `RoundEnded` is left at its default, which gives the usual closing about a
// new round. The row that sets it to true is therefore written out in full and expects the
// sentence that no words are left.
RoundEvent won(const char* word, int mistakes) {
  return RoundEnded{RoundOutcome::won, word, mistakes};
}

// It begins with a space because it is appended to a finished sentence. Being a plain pointer, it
// needs a std::string on its left in the rows below, as two literals cannot be added.
constexpr const char* next =
    " Za nov krog pritisni katero koli tipko, za konec igre pa Esc.";

// The rows cover the places where grammar changes the wording. Several positions are joined by
// commas with "in" before the last: {1, 3, 39} gives "prvem, tretjem in devetintridesetem". A win
// takes "brez napake" for 0, "z eno samo napako" for 1, then "z dvema" but "s tremi", as the
// preposition follows the sound after it. In the statistics a whole rate inflects the noun (1
// "odstotek", 2 "odstotka", 4 "odstotki", 5 "odstotkov"), while a rate with decimals takes
// "odstotka".
TEST(RoundSentences, EverySentenceOfARound) {
  const struct {
    RoundEvent event;
    // An owning string, because many rows build the sentence by concatenation; a pointer into such
    // a temporary would dangle once the table is built.
    std::string sentence;
  } cases[] = {
      // A round starts: the letters, the pattern, the rule of the first
      // letters chosen.
      {round_of(3, "___", 2),
       "Nova beseda, tri črke: prazno, prazno, prazno. Prvi dve črki, ki ju "
       "izbereš, ne smeta biti samoglasnika."},
      {round_of(1, "_", 0),
       "Nova beseda, ena črka: prazno. Izbereš lahko tudi samoglasnike."},
      {round_of(2, "__", 1),
       "Nova beseda, dve črki: prazno, prazno. Prva črka, ki jo izbereš, ne "
       "sme biti samoglasnik."},
      {round_of(4, "____", 3),
       "Nova beseda, štiri črke: prazno, prazno, prazno, prazno. Prve tri "
       "črke, ki jih izbereš, ne smejo biti samoglasniki."},
      {round_of(9, "_____ ____", 4),
       "Nova beseda, devet črk: prazno, prazno, prazno, prazno, prazno, "
       "presledek, prazno, prazno, prazno, prazno. Prve štiri črke, ki jih "
       "izbereš, ne smejo biti samoglasniki."},
      {round_of(7, "_______", 5),
       "Nova beseda, sedem črk: prazno, prazno, prazno, prazno, prazno, "
       "prazno, prazno. Prvih pet črk, ki jih izbereš, ne sme biti "
       "samoglasnikov."},
      // Letters: a hit in one, two and three places, a miss, a repeat, a
      // refused vowel, the letter after which vowels are allowed.
      {letter_of("K", LetterResult::hit, {1}, "K__", 0),
       "K je na prvem mestu. K, prazno, prazno."},
      {letter_of("A", LetterResult::hit, {4, 6}, "___A_A", 0),
       "A je na četrtem in šestem mestu. Prazno, prazno, prazno, A, prazno, "
       "A."},
      {letter_of("Č", LetterResult::hit, {1, 3, 39}, "Č_Č", 2),
       "Č je na prvem, tretjem in devetintridesetem mestu. Č, prazno, Č."},
      {letter_of("T", LetterResult::hit, {2}, " T", 0),
       "T je na drugem mestu. Presledek, T."},
      {letter_of("B", LetterResult::miss, {}, "K__", 1),
       "Črke B ni. Ena napaka od osmih."},
      {letter_of("Š", LetterResult::miss, {}, "K__", 2),
       "Črke Š ni. Dve napaki od osmih."},
      {letter_of("D", LetterResult::miss, {}, "K__", 4),
       "Črke D ni. Štiri napake od osmih."},
      {letter_of("F", LetterResult::miss, {}, "K__", 5),
       "Črke F ni. Pet napak od osmih."},
      {letter_of("Q", LetterResult::miss, {}, "K__", 8),
       "Črke Q ni. Osem napak od osmih."},
      {letter_of("K", LetterResult::repeat, {}, "K__", 0),
       "Črka K je že izbrana."},
      {letter_of("A", LetterResult::vowel_refused, {}, "___", 1),
       "Samoglasniki niso še dovoljeni! Črka A šteje za napako. Ena napaka "
       "od osmih."},
      {letter_of("E", LetterResult::vowel_refused, {}, "___", 3),
       "Samoglasniki niso še dovoljeni! Črka E šteje za napako. Tri napake "
       "od osmih."},
      {letter_of("R", LetterResult::miss, {}, "___", 1, true),
       "Črke R ni. Ena napaka od osmih. Zdaj lahko izbereš tudi "
       "samoglasnike."},
      {letter_of("R", LetterResult::repeat, {}, "R__", 0, true),
       "Črka R je že izbrana. Zdaj lahko izbereš tudi samoglasnike."},
      // The own word: its entry opens, and ends; the word is never said.
      {OwnWordOpened{},
       "Vnos lastne besede. Vpiši besedo, ki jo bo treba uganiti, in "
       "pritisni Enter ali Esc."},
      {OwnWordEntered{"ŽIČNICA", OwnWordResult::added},
       "Vnos je končan. Lastna beseda je dodana na seznam besed."},
      {OwnWordEntered{"MIZA", OwnWordResult::present},
       "Vnos je končan. Lastna beseda je že na seznamu besed."},
      {OwnWordEntered{"NOVA", OwnWordResult::full},
       "Vnos je končan. Seznam besed je poln, zato lastna beseda ni "
       "shranjena."},
      {OwnWordEntered{"NOVA", OwnWordResult::not_kept,
                      NotKept::read_only_file_system},
       "Vnos je končan. Lastna beseda se igra, a ni shranjena v datoteko z "
       "besedami."},
      {OwnWordEntered{"AB", OwnWordResult::withdrawn},
       "Vnos je končan. Lastna beseda je prekratka."},
      {OwnWordEntered{"", OwnWordResult::withdrawn},
       "Vnos je končan brez besede."},
      {OwnWordEntered{"   ", OwnWordResult::withdrawn},
       "Vnos je končan. Lastna beseda nima nobene črke."},
      // The end of a round: each result line of a win, the lost word, and
      // what the interlude's keys do.
      {won("KRT", 0),
       std::string("Čestitke, beseda KRT je uganjena brez napake!") + next},
      {won("ŽIRAFA", 1),
       std::string("Čestitke, beseda ŽIRAFA je uganjena z eno samo napako!") +
           next},
      {won("ŽIČNICA", 2),
       std::string("Čestitke, beseda ŽIČNICA je uganjena z dvema napakama!") +
           next},
      {won("KRT", 3),
       std::string("Čestitke, beseda KRT je uganjena s tremi napakami!") +
           next},
      {won("KRT", 4),
       std::string("Čestitke, beseda KRT je uganjena s štirimi napakami!") +
           next},
      {won("PITNA VODA", 5),
       std::string("Čestitke, beseda PITNA VODA je uganjena s petimi "
                   "napakami!") +
           next},
      {won("KRT", 7),
       std::string("Čestitke, beseda KRT je uganjena s sedmimi napakami!") +
           next},
      {RoundEnded{RoundOutcome::lost, "ŽIRAFA", 8},
       std::string("Beseda je bila ŽIRAFA.") + next},
      {RoundEnded{RoundOutcome::refused,
                  "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMN", 0},
       std::string("Beseda je predolga za zaslon, zato je krog končan.") +
           next},
      {RoundEnded{RoundOutcome::withdrawn, "AB", 0},
       std::string("Krog ne šteje.") + next},
      {RoundEnded{RoundOutcome::won, "KRT", 0, true},
       "Čestitke, beseda KRT je uganjena brez napake! Besed za nov krog ni "
       "več: katera koli tipka konča igro."},
      // The statistics: the words guessed, the rate in words with the
      // screen's rounding.
      {StatisticsShown{1, 1, 100.0},
       "Uganjenih besed: ena od ene. Uspešnost: sto odstotkov."},
      {StatisticsShown{2, 0, 0.0},
       "Uganjenih besed: nič od dveh. Uspešnost: nič odstotkov."},
      {StatisticsShown{4, 3, 75.0},
       "Uganjenih besed: tri od štirih. Uspešnost: petinsedemdeset "
       "odstotkov."},
      {StatisticsShown{3, 1, 33.33},
       "Uganjenih besed: ena od treh. Uspešnost: triintrideset celih "
       "triintrideset odstotka."},
      {StatisticsShown{3, 2, 66.67},
       "Uganjenih besed: dve od treh. Uspešnost: šestinšestdeset celih "
       "sedeminšestdeset odstotka."},
      {StatisticsShown{8, 1, 12.5},
       "Uganjenih besed: ena od osmih. Uspešnost: dvanajst celih pet "
       "odstotka."},
      {StatisticsShown{101, 1, 0.99},
       "Uganjenih besed: ena od sto ene. Uspešnost: nič celih "
       "devetindevetdeset odstotka."},
      {StatisticsShown{20, 1, 5.0},
       "Uganjenih besed: ena od dvajsetih. Uspešnost: pet odstotkov."},
      {StatisticsShown{50, 1, 2.0},
       "Uganjenih besed: ena od petdesetih. Uspešnost: dva odstotka."},
      {StatisticsShown{100, 1, 1.0},
       "Uganjenih besed: ena od stotih. Uspešnost: en odstotek."},
      {StatisticsShown{25, 1, 4.0},
       "Uganjenih besed: ena od petindvajsetih. Uspešnost: štirje "
       "odstotki."},
      {StatisticsShown{1234, 1000, 81.04},
       "Uganjenih besed: tisoč od tisoč dvesto štiriintridesetih. "
       "Uspešnost: enainosemdeset celih nič štiri odstotka."},
      {StatisticsShown{0, 0, 0.0}, "Noben krog ni odigran."},
  };
  for (const auto& c : cases) {
    // Kept in a variable because both checks below read the same sentence.
    const std::string sentence = sentence_of(c.event);
    EXPECT_EQ(sentence, c.sentence);
    // Numbers are words: a voice cannot decline a digit.
    EXPECT_EQ(sentence.find_first_of("0123456789%"), std::string::npos)
        << sentence;
  }
}

// A letter's name takes a capital only where it opens a sentence. A hit shows both: K in "_K"
// opens with "Ka je na drugem mestu." and ends the pattern as "ka", whereas "Ž_" gives "Že" twice,
// as the pattern is a sentence of its own. A miss has "Črke" in front, so V stays "ve". The last
// row has no guessed letter and is heard as it is written.
TEST(RoundSentences, GuessedLettersAreHeardByName) {
  const struct {
    RoundEvent event;
    const char* heard;
  } cases[] = {
      {letter_of("K", LetterResult::hit, {2}, "_K", 0),
       "Ka je na drugem mestu. Prazno, ka."},
      {letter_of("Ž", LetterResult::hit, {1}, "Ž_", 0),
       "Že je na prvem mestu. Že, prazno."},
      {letter_of("A", LetterResult::hit, {1}, "A_", 0),
       "Á je na prvem mestu. Á, prazno."},
      {letter_of("V", LetterResult::miss, {}, "__", 1),
       "Črke ve ni. Ena napaka od osmih."},
      {letter_of("S", LetterResult::repeat, {}, "S_", 0),
       "Črka es je že izbrana."},
      {letter_of("O", LetterResult::vowel_refused, {}, "__", 1),
       "Samoglasniki niso še dovoljeni! Črka ó šteje za napako. Ena napaka "
       "od osmih."},
      {round_of(2, "__", 1),
       "Nova beseda, dve črki: prazno, prazno. Prva črka, ki jo izbereš, ne "
       "sme biti samoglasnik."},
  };
  for (const auto& c : cases) {
    // `said_of` is used instead of `sentence_of` because the spoken form has to be asked of the
    // `Said` object; the sentence is already a plain string.
    EXPECT_EQ(said_of(c.event).heard(), c.heard);
  }
}

// The answer depends on the ordered pair, not on either event alone. An own word followed by a
// round is true, the same two the other way round false; an end is true after a letter, while a
// round after that end is false because the interlude lies between them. A sentence that follows
// at once belongs to the same key press as the one before, so a new pair needs its place in the
// play settled first.
TEST(RoundSentences, WhatFollowsTheSentenceBeforeAtOnce) {
  const RoundEvent round = round_of(3, "___", 2);
  const RoundEvent letter = letter_of("K", LetterResult::hit, {1}, "K__", 0);
  const RoundEvent own = OwnWordEntered{"KRT", OwnWordResult::added};
  const RoundEvent end = won("KRT", 0);
  // The outcome alone marks this word as refused: "X" is short, so the rows that use it do not
  // rest on the word's length.
  const RoundEvent refused = RoundEnded{RoundOutcome::refused, "X", 0};
  const RoundEvent statistics = StatisticsShown{1, 1, 100.0};
  const struct {
    const char* what;
    // `before` is the event already told and `next` the one that comes after it, the order in
    // which `follows_at_once` takes them.
    RoundEvent before;
    RoundEvent next;
    bool follows;
  } cases[] = {
      {"the end after the last letter", letter, end, true},
      {"the end after a withdrawn own word", own, end, true},
      {"the new round on an own word", own, round, true},
      {"an own word too long for the screen", own, refused, true},
      {"the next letter", letter, letter, false},
      {"the first letter of a round", round, letter, false},
      {"a round after the interlude", end, round, false},
      {"a word refused after the interlude", end, refused, false},
      {"the statistics after Esc", end, statistics, false},
      {"the statistics after Esc at the prompt", letter, statistics, false},
      {"an own word after F2", round, own, false},
      {"the own-word entry after F2", letter, OwnWordOpened{}, false},
  };
  for (const auto& c : cases) {
    // The streamed description identifies the pair, since a failed comparison of two bools would
    // print only true and false.
    EXPECT_EQ(follows_at_once(c.before, c.next), c.follows) << c.what;
  }
}

// Unlike the spoken sentences, this line keeps digits and the percent sign. The rate has a decimal
// comma and no padding zeros: 62.5 becomes "62,5 %" and 33.33 becomes "33,33 %".
TEST(RoundSentences, TheResultLineNamesTheListTheWordsAndTheRate) {
  // The statistics hold the words played first and the guessed ones second, so {8, 5, 62.5} reads
  // "5 od 8". The escapes are the UTF-8 bytes of Ž, š and the quotation marks. A hex escape runs
  // on over any hex digit after it, so text starting with a digit or a letter from a to f would
  // need a separate literal.
  EXPECT_EQ(list_result_line("\xC5\xBDivali", StatisticsShown{8, 5, 62.5}),
            "Seznam \xC2\xBB\xC5\xBDivali\xC2\xAB: uganjene besede 5 od 8, "
            "uspe\xC5\xA1nost 62,5 %.");
  // One word of three gives a rate with two decimals, and the list's name stands unchanged between
  // the quotation marks.
  EXPECT_EQ(
      list_result_line("Sadje", StatisticsShown{3, 1, 33.33}),
      "Seznam \xC2\xBBSadje\xC2\xAB: uganjene besede 1 od 3, uspe\xC5\xA1nost 33,33 %.");
}

}  // namespace
}  // namespace pelomir
