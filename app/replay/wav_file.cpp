// SPDX-License-Identifier: GPL-2.0-or-later
// Writing a WAV file: the RIFF header of mono 16-bit PCM and the samples,
// little-endian whatever the machine.
#include "replay/wav_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "machine/messages.h"

namespace pelomir {

namespace {

void put_u16(std::FILE* file, std::uint32_t value) {
  const unsigned char bytes[2] = {static_cast<unsigned char>(value & 0xff),
                                  static_cast<unsigned char>(value >> 8)};
  std::fwrite(bytes, 1, 2, file);
}

void put_u32(std::FILE* file, std::uint32_t value) {
  put_u16(file, value & 0xffff);
  put_u16(file, value >> 16);
}

}  // namespace

std::string write_wav(const std::string& path,
                      const std::vector<std::int16_t>& samples,
                      int sample_rate) {
  if (sample_rate <= 0) {
    return _("bad sample rate");
  }
  constexpr std::uint64_t largest_data_bytes = 0xffffffffu - 36;
  const std::uint64_t data_bytes = std::uint64_t{samples.size()} * 2;
  if (data_bytes > largest_data_bytes) {
    return _("too many samples for a WAV file");
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    return format_message(_("cannot create %s: %s"), path.c_str(),
                          std::strerror(errno));
  }
  const auto data_size = static_cast<std::uint32_t>(data_bytes);
  const auto rate = static_cast<std::uint32_t>(sample_rate);
  std::fwrite("RIFF", 1, 4, file);
  put_u32(file, 36 + data_size);
  std::fwrite("WAVEfmt ", 1, 8, file);
  put_u32(file, 16);        // size of the format block
  put_u16(file, 1);         // PCM
  put_u16(file, 1);         // mono
  put_u32(file, rate);      // samples per second
  put_u32(file, rate * 2);  // bytes per second
  put_u16(file, 2);         // bytes per sample
  put_u16(file, 16);        // bits per sample
  std::fwrite("data", 1, 4, file);
  put_u32(file, data_size);
  for (const std::int16_t sample : samples) {
    put_u16(file, static_cast<std::uint16_t>(sample));
  }
  const bool write_failed = std::ferror(file) != 0;
  const bool close_failed = std::fclose(file) != 0;
  if (write_failed || close_failed) {
    return format_message(_("cannot write %s: %s"), path.c_str(),
                          std::strerror(errno));
  }
  return "";
}

}  // namespace pelomir
