// SPDX-License-Identifier: GPL-2.0-or-later
// The loudness of --volume: the speaker's samples scaled linearly in
// amplitude, before they are written into the device's format
// (stream_format.h). Pure, so that its arithmetic has a test of its own.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace pelomir {

inline constexpr int full_volume_percent = 100;

// Each sample times volume_percent / 100, rounded toward zero, so that a
// tone and its mirror image stay equally loud. 100 leaves the samples as
// they are; a volume outside 0..100 counts as the nearer end.
inline void scale_samples(std::int16_t* samples, std::size_t count,
                          int volume_percent) {
  const int percent = std::clamp(volume_percent, 0, full_volume_percent);
  if (percent == full_volume_percent) {
    return;
  }
  for (std::size_t i = 0; i < count; ++i) {
    samples[i] =
        static_cast<std::int16_t>(samples[i] * percent / full_volume_percent);
  }
}

}  // namespace pelomir
