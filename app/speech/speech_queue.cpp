// SPDX-License-Identifier: GPL-2.0-or-later
// The sentences waiting to be said, and which of them cut short the one
// before.
#include "speech/speech_queue.h"

#include <utility>

#include "telling/round_sentences.h"

namespace pelomir {

Utterance utterance_of(const RoundEvent* before, const RoundEvent& next) {
  return Utterance{said_of(next).ssml(),
                   before == nullptr || !follows_at_once(*before, next)};
}

void SpeechQueue::add(Utterance utterance) {
  if (utterance.cut) {
    waiting_.clear();
  }
  waiting_.push_back(std::move(utterance));
}

std::optional<Utterance> SpeechQueue::take() {
  if (waiting_.empty()) {
    return std::nullopt;
  }
  Utterance next = std::move(waiting_.front());
  waiting_.pop_front();
  return next;
}

}  // namespace pelomir
