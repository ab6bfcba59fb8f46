// SPDX-License-Identifier: GPL-2.0-or-later
// The events and sentences of a replay's report. The fields keep the order
// the README lists them in, so a reader can hold one against the other.
#include "replay/event_report.h"

#include "telling/round_sentences.h"

namespace pelomir {
namespace {

using Json = nlohmann::ordered_json;

// Visitor for std::visit that adds an event's own fields to an object already begun. An event kind
// that no overload accepts stops the build, so a new one needs its overload here.
struct Fields {
  // A reference, so the const call operators can still write into the caller's object.
  Json& json;
  void operator()(const RoundStarted& round) const {
    json["length"] = round.length;
    json["pattern"] = round.pattern;
    json["vowel_lock"] = round.vowel_lock;
    json["word_count"] = round.word_count;
    json["word_index"] = round.word_index;
  }
  void operator()(const LetterJudged& letter) const {
    json["letter"] = letter.letter;
    json["result"] = result_name(letter.result);
    json["positions"] = letter.positions;
    json["pattern"] = letter.pattern;
    json["mistakes"] = letter.mistakes;
    // Written only when true; a reader must take a missing key as false.
    if (letter.vowels_allowed) {
      json["vowels_allowed"] = true;
    }
  }
  // Has no fields to add, but std::visit still needs the overload.
  void operator()(const OwnWordOpened&) const {}
  void operator()(const OwnWordEntered& own) const {
    json["text"] = own.text;
    json["result"] = result_name(own.result);
  }
  void operator()(const RoundEnded& end) const {
    json["outcome"] = round_outcome_name(end.outcome);
    json["word"] = end.word;
    json["mistakes"] = end.mistakes;
    if (end.no_word_left) {
      json["no_word_left"] = true;
    }
  }
  void operator()(const StatisticsShown& shown) const {
    json["rounds_played"] = shown.rounds_played;
    json["words_guessed"] = shown.words_guessed;
    json["percent"] = shown.percent;
  }
};

}  // namespace

Json event_json(double at, const RoundEvent& event) {
  Json json;
  json["at"] = at;
  json["type"] = event_type(event);
  // Runs after "at" and "type" are set, because ordered_json keeps keys in insertion order.
  std::visit(Fields{json}, event);
  return json;
}

Json spoken_json(double at, const RoundEvent& event) {
  const Said said = said_of(event);
  // Each inner pair starts with a string, which makes nlohmann build an object, not an array.
  return Json{{"at", at},
              {"text", said.text()},
              {"heard", said.heard()},
              {"ssml", said.ssml()}};
}

}  // namespace pelomir
