// SPDX-License-Identifier: GPL-2.0-or-later
// Screenshots as indexed PNGs through libpng: four bits a pixel, the
// pixel values being the palette numbers and PLTE the sixteen colours.
// libpng reports errors by longjmp, so everything it may jump across is
// kept in plain structs of the functions that call setjmp.
#include "replay/screenshot.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#include "machine/messages.h"
#include "machine/palette.h"

namespace pelomir {

namespace {

constexpr int bits_per_pixel = 4;
constexpr std::size_t row_bytes = screen_width / 2;
constexpr int palette_size = 16;

// Where libpng's error text lands before it jumps back.
struct PngTrouble {
  char message[256] = {};
};

void on_png_error(png_structp png, png_const_charp message) {
  auto* trouble = static_cast<PngTrouble*>(png_get_error_ptr(png));
  std::snprintf(trouble->message, sizeof trouble->message, "%s", message);
  png_longjmp(png, 1);
}

void on_png_warning(png_structp, png_const_charp) {}

std::string reason_of(int error_number) {
  return format_message(_("%s (error %d)"), std::strerror(error_number),
                        error_number);
}

// Two pixels a byte, the left one in the high half.
using PackedRows = std::array<std::array<png_byte, row_bytes>, screen_height>;

void pack_rows(const Pixels& pixels, PackedRows& rows) {
  for (int y = 0; y < screen_height; ++y) {
    for (std::size_t i = 0; i < row_bytes; ++i) {
      const std::size_t at = static_cast<std::size_t>(y) * screen_width + 2 * i;
      rows[y][i] = static_cast<png_byte>(((pixels[at] & 0x0F) << 4) |
                                         (pixels[at + 1] & 0x0F));
    }
  }
}

// Returns false with trouble filled in when libpng gave up.
bool write_png(std::FILE* file, PackedRows& rows, PngTrouble& trouble) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &trouble,
                                            on_png_error, on_png_warning);
  if (png == nullptr) {
    std::snprintf(trouble.message, sizeof trouble.message, "%s",
                  _("out of memory"));
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_color colours[palette_size];
  for (int i = 0; i < palette_size; ++i) {
    colours[i].red = static_cast<png_byte>(palette_rgb[i] >> 16);
    colours[i].green = static_cast<png_byte>(palette_rgb[i] >> 8);
    colours[i].blue = static_cast<png_byte>(palette_rgb[i]);
  }
  png_bytep row_pointers[screen_height];
  for (int y = 0; y < screen_height; ++y) {
    row_pointers[y] = rows[y].data();
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, screen_width, screen_height, bits_per_pixel,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, colours, palette_size);
  png_set_rows(png, info, row_pointers);
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// Reads a 640x480 palette PNG of depth 4 or 8 with the standard colours
// into pixels; false for anything else or a damaged file.
bool read_png(std::FILE* file, Pixels& pixels, PngTrouble& trouble) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &trouble,
                                           on_png_error, on_png_warning);
  if (png == nullptr) {
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int depth = 0;
  int colour_type = 0;
  int interlace = 0;
  png_get_IHDR(png, info, &width, &height, &depth, &colour_type, &interlace,
               nullptr, nullptr);
  png_colorp colours = nullptr;
  int colour_count = 0;
  bool fits = width == screen_width && height == screen_height &&
              colour_type == PNG_COLOR_TYPE_PALETTE &&
              (depth == 4 || depth == 8) &&
              png_get_PLTE(png, info, &colours, &colour_count) != 0 &&
              colour_count >= palette_size;
  for (int i = 0; fits && i < palette_size; ++i) {
    const std::uint32_t rgb = (std::uint32_t{colours[i].red} << 16) |
                              (std::uint32_t{colours[i].green} << 8) |
                              colours[i].blue;
    fits = rgb == palette_rgb[i];
  }
  if (!fits) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  // One byte a pixel whatever the depth, each the palette number.
  png_set_packing(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != screen_width) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_bytep row_pointers[screen_height];
  for (int y = 0; y < screen_height; ++y) {
    row_pointers[y] =
        pixels.data() + static_cast<std::size_t>(y) * screen_width;
  }
  png_read_image(png, row_pointers);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  for (const std::uint8_t p : pixels) {
    if (p >= palette_size) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string write_screen_png(const Pixels& pixels, const std::string& path) {
  // Whether the file is new decides what a failure may clean up: a
  // half-written picture of ours is worse than none, but what stood at the
  // path before (a file, a device) is not ours to remove.
  bool created = true;
  int descriptor =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (descriptor < 0 && errno == EEXIST) {
    created = false;
    descriptor = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  }
  if (descriptor < 0) {
    return format_message(_("cannot create %s: %s"), path.c_str(),
                          reason_of(errno).c_str());
  }
  std::FILE* file = ::fdopen(descriptor, "wb");
  if (file == nullptr) {
    const int error_number = errno;
    ::close(descriptor);
    if (created) {
      ::unlink(path.c_str());
    }
    return format_message(_("cannot write %s: %s"), path.c_str(),
                          reason_of(error_number).c_str());
  }
  auto rows = std::make_unique<PackedRows>();
  pack_rows(pixels, *rows);
  PngTrouble trouble;
  errno = 0;
  const bool written = write_png(file, *rows, trouble);
  const int write_error = errno;
  const bool closed = std::fclose(file) == 0;
  if (written && closed) {
    return "";
  }
  std::string why;
  if (!written) {
    why = trouble.message;
    if (write_error != 0) {
      why += ": " + reason_of(write_error);
    }
  } else {
    why = reason_of(errno);
  }
  if (created) {
    ::unlink(path.c_str());
  }
  return format_message(_("cannot write %s: %s"), path.c_str(), why.c_str());
}

std::optional<Pixels> read_screen_png(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    return std::nullopt;
  }
  std::array<png_byte, 8> signature{};
  const bool is_png = std::fread(signature.data(), 1, signature.size(), file) ==
                          signature.size() &&
                      png_sig_cmp(signature.data(), 0, signature.size()) == 0;
  auto pixels = std::make_unique<Pixels>();
  PngTrouble trouble;
  bool read = false;
  if (is_png && std::fseek(file, 0, SEEK_SET) == 0) {
    read = read_png(file, *pixels, trouble);
  }
  std::fclose(file);
  if (!read) {
    return std::nullopt;
  }
  return *pixels;
}

}  // namespace pelomir
