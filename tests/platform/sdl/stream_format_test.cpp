// SPDX-License-Identifier: GPL-2.0-or-later
// The speaker's samples in every format a sound device may be opened in.
#include "platform/sdl/stream_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace pelomir {
namespace {

// The bytes two mono samples become in a device format.
std::vector<std::uint8_t> stream_bytes(const StreamFormat& format,
                                       std::int16_t first,
                                       std::int16_t second) {
  const std::int16_t mono[] = {first, second};
  // Two frames, so a 16-bit mono format gets 2 * 2 = 4 bytes and a stereo float one 2 * 8 = 16. No
  // expected row contains the 0xEE filler, so a byte left unwritten fails the comparison.
  std::vector<std::uint8_t> out(2 * bytes_per_frame(format), 0xEE);
  write_stream(format, mono, 2, out.data());
  return out;
}

TEST(StreamFormat, SamplesTakeEveryDeviceFormat) {
  struct Case {
    const char* name;
    StreamFormat format;
    std::int16_t first;
    std::int16_t second;
    std::vector<std::uint8_t> bytes;
  };
  // The format's fields run rate, channels, bits, float, signed, big-endian. 8-bit formats keep
  // the sample's high byte, and 32-bit integers hold the sample in their upper half. Unsigned
  // formats first add 32768, so 0 in u16le becomes 0x8000, stored as 00 80. Floats divide by
  // 32768: 16384 gives 0.5, which is 0x3F000000. With two channels each sample is written twice.
  const Case cases[] = {
      {"s16le",
       {44100, 1, 16, false, true, false},
       0x1234,
       -2,
       {0x34, 0x12, 0xFE, 0xFF}},
      {"s16be",
       {44100, 2, 16, false, true, true},
       0x1234,
       0,
       {0x12, 0x34, 0x12, 0x34, 0, 0, 0, 0}},
      {"u8", {22050, 1, 8, false, false, false}, -32768, 32767, {0x00, 0xFF}},
      {"s8", {22050, 1, 8, false, true, false}, 0x1234, -1, {0x12, 0xFF}},
      {"u16le",
       {48000, 1, 16, false, false, false},
       0,
       -32768,
       {0x00, 0x80, 0x00, 0x00}},
      {"s32le",
       {48000, 1, 32, false, true, false},
       0x1234,
       -1,
       {0, 0, 0x34, 0x12, 0, 0, 0xFF, 0xFF}},
      {"f32le",
       {48000, 1, 32, true, true, false},
       16384,
       -32768,
       {0, 0, 0, 0x3F, 0, 0, 0x80, 0xBF}},
      {"f32be",
       {48000, 2, 32, true, true, true},
       16384,
       0,
       {0x3F, 0, 0, 0, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format_name(c.format), c.name);
    EXPECT_EQ(stream_bytes(c.format, c.first, c.second), c.bytes) << c.name;
  }
}

}  // namespace
}  // namespace pelomir
