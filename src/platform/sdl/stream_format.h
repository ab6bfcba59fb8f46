// SPDX-License-Identifier: GPL-2.0-or-later
// The sample format of the sound device as it was opened, and the
// conversion of the speaker's mono 16-bit samples into it (any width,
// sign, byte order and number of channels SDL may hand us).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace pelomir {

struct StreamFormat {
  int rate_hz = 44100;
  int channels = 1;
  int bits = 16;  // 8, 16 or 32
  bool is_float = false;
  bool is_signed = true;
  bool big_endian = false;
};

inline int bytes_per_frame(const StreamFormat& format) {
  return format.channels * (format.bits / 8);
}

// "s16le", "f32le", "u8" ... as the tests and the probe name formats.
inline std::string format_name(const StreamFormat& format) {
  std::string name = format.is_float ? "f" : (format.is_signed ? "s" : "u");
  name += std::to_string(format.bits);
  if (format.bits > 8) {
    name += format.big_endian ? "be" : "le";
  }
  return name;
}

// Writes every mono sample into each channel of `frames` interleaved
// frames of `format`.
inline void write_stream(const StreamFormat& format, const std::int16_t* mono,
                         std::size_t frames, std::uint8_t* out) {
  const bool native_big_endian = std::endian::native == std::endian::big;
  if (format.channels == 1 && format.bits == 16 && format.is_signed &&
      !format.is_float && format.big_endian == native_big_endian) {
    std::memcpy(out, mono, frames * sizeof(std::int16_t));
    return;
  }
  const int bytes = format.bits / 8;
  for (std::size_t i = 0; i < frames; ++i) {
    std::uint32_t word = 0;
    if (format.is_float) {
      const float value = static_cast<float>(mono[i]) / 32768.0f;
      std::memcpy(&word, &value, sizeof word);
    } else {
      // The sample's top bits, widened or narrowed to the width; an
      // unsigned format has its zero in the middle.
      const std::int32_t wide = static_cast<std::int32_t>(mono[i]) * 65536;
      std::uint32_t bits = static_cast<std::uint32_t>(wide);
      if (!format.is_signed) {
        bits ^= 0x80000000u;
      }
      word = bits >> (32 - format.bits);
    }
    for (int c = 0; c < format.channels; ++c) {
      for (int b = 0; b < bytes; ++b) {
        const int shift = format.big_endian ? 8 * (bytes - 1 - b) : 8 * b;
        *out++ = static_cast<std::uint8_t>(word >> shift);
      }
    }
  }
}

}  // namespace pelomir
