// SPDX-License-Identifier: GPL-2.0-or-later
// The sound of a replay as a WAV file: mono 16-bit PCM samples rendered
// from the note timeline (machine/square_wave.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "machine/square_wave.h"

namespace pelomir {

// Writes mono 16-bit samples as a WAV file; "" on success, else the reason.
std::string write_wav(const std::string& path,
                      const std::vector<std::int16_t>& samples,
                      int sample_rate = default_sample_rate);

}  // namespace pelomir
