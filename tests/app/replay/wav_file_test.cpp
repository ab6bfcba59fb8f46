// SPDX-License-Identifier: GPL-2.0-or-later
// The replay's sound file: the RIFF header of mono 16-bit PCM with every
// sample in place, and the reason when the file cannot be made.
#include "replay/wav_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/files.h"

namespace pelomir {
namespace {

// Checks a sound file byte by byte: the 44-byte header, then six samples of two bytes, put
// together by hand as little-endian so that the machine's own byte order plays no part. A second
// case names a missing directory and expects a reason that contains the path; an empty string
// means success.
TEST(WriteWav, WritesMono16BitPcm) {
  const std::string path = ::testing::TempDir() + "pelomir_square_wave.wav";
  const std::vector<std::int16_t> samples = {0, 1, -1, 32767, -32768, 9830};
  ASSERT_EQ(write_wav(path, samples, 44100), "");
  const std::string read = read_bytes(path);
  // Plain char may be signed, and a byte from 0x80 up would then spread its sign bits over the
  // number being put together.
  const std::vector<unsigned char> bytes(read.begin(), read.end());
  ASSERT_EQ(bytes.size(), 44U + 12U);
  const auto u16 = [&](std::size_t at) {
    return static_cast<unsigned>(bytes[at] | bytes[at + 1] << 8);
  };
  const auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
  // The RIFF size leaves out its own first eight bytes: 56 - 8 = 48.
  EXPECT_EQ(u32(4), 36U + 12U);
  EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(u32(16), 16U);
  EXPECT_EQ(u16(20), 1U);  // PCM
  EXPECT_EQ(u16(22), 1U);  // mono
  EXPECT_EQ(u32(24), 44100U);
  EXPECT_EQ(u32(28), 88200U);
  EXPECT_EQ(u16(32), 2U);
  EXPECT_EQ(u16(34), 16U);
  EXPECT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 40), "data");
  EXPECT_EQ(u32(40), 12U);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    EXPECT_EQ(static_cast<std::int16_t>(u16(44 + 2 * i)), samples[i]);
  }
  std::remove(path.c_str());
}

TEST(WriteWav, UnwritablePathGivesTheReason) {
  const std::string reason =
      write_wav("/nonexistent-directory/tone.wav", {1, 2, 3});
  EXPECT_NE(reason, "");
  EXPECT_NE(reason.find("/nonexistent-directory/tone.wav"), std::string::npos);
}

}  // namespace
}  // namespace pelomir
