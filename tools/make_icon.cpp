// SPDX-License-Identifier: GPL-2.0-or-later
// Build-time tool: writes the game's icon (draw/icon.h, the little man's
// head on an opaque tile) as square RGBA PNGs for the desktop and the web
// page, one file OUTPUT_PREFIX-SIZE.png for each size asked for; with
// --maskable the home screens' variant that a mask may cut round.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "draw/icon.h"

namespace {

bool write_rgba_png(const std::string& path, int size,
                    const std::vector<std::uint8_t>& rgba) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    return false;
  }
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(size),
               static_cast<png_uint_32>(size), 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < size; ++y) {
    png_write_row(png, rgba.data() + static_cast<std::size_t>(y) * size * 4);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool maskable = argc > 1 && std::string(argv[1]) == "--maskable";
  const int first = maskable ? 2 : 1;
  if (argc < first + 2) {
    std::fprintf(stderr,
                 "usage: make_icon [--maskable] OUTPUT_PREFIX SIZE...\n");
    return 1;
  }
  for (int i = first + 1; i < argc; ++i) {
    char* end = nullptr;
    const long size = std::strtol(argv[i], &end, 10);
    const std::vector<std::uint8_t> rgba =
        *end == '\0' && size >= pelomir::smallest_icon_size &&
                size <= pelomir::largest_icon_size
            ? (maskable
                   ? pelomir::draw_maskable_icon_rgba(static_cast<int>(size))
                   : pelomir::draw_icon_rgba(static_cast<int>(size)))
            : std::vector<std::uint8_t>{};
    if (rgba.empty()) {
      std::fprintf(stderr, "make_icon: bad size %s\n", argv[i]);
      return 1;
    }
    const std::string path =
        std::string(argv[first]) + "-" + std::to_string(size) + ".png";
    if (!write_rgba_png(path, static_cast<int>(size), rgba)) {
      std::fprintf(stderr, "make_icon: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
