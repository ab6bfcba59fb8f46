// SPDX-License-Identifier: GPL-2.0-or-later
// The round's events as the replay report lists them: each event with the
// moment it happened, and each one's Slovene sentence.
#pragma once

#include <nlohmann/json.hpp>

#include "game/round_events.h"

namespace pelomir {

// {"at", "type", then the event's fields in their order}; `at` is in
// simulated seconds since the run began.
nlohmann::ordered_json event_json(double at, const RoundEvent& event);

// {"at", "text", "heard", "ssml"}: the event's sentence, the same with
// its letters by their names (as the page's screen reader gets it), and
// in SSML (as pelomir --speak sends it).
nlohmann::ordered_json spoken_json(double at, const RoundEvent& event);

}  // namespace pelomir
