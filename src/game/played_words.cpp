// SPDX-License-Identifier: GPL-2.0-or-later
// The words already given in this run, kept in order with a count of each
// text for quick look-ups.
#include "game/round_state.h"

namespace pelomir {

bool was_played(const PlayedWords& played, const std::string& word) {
  return played.counts.find(word) != played.counts.end();
}

void add_played(PlayedWords& played, const std::string& word) {
  played.words.push_back(word);
  ++played.counts[word];
}

void remove_last_played(PlayedWords& played) {
  if (played.words.empty()) {
    return;
  }
  const auto found = played.counts.find(played.words.back());
  if (found != played.counts.end() && --found->second <= 0) {
    played.counts.erase(found);
  }
  played.words.pop_back();
}

}  // namespace pelomir
