// SPDX-License-Identifier: GPL-2.0-or-later
// Screenshots: a picture written and read back is the same screen; the
// file is an indexed PNG of the sixteen colours; anything else read back
// is refused, and a file that cannot be written is reported, not fatal.
#include "replay/screenshot.h"

#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "machine/palette.h"

namespace pelomir {
namespace {

// Writes screens with write_screen_png and reads them back with read_screen_png, with libpng as a
// second opinion: header_of inspects what was written, and write_other_png makes files that
// write_screen_png did not. The tests put their files in one shared directory, made on demand but
// not emptied, so file names must stay distinct between tests. Refusals are checked by spoiling
// one property of a picture at a time, or by giving a path with no picture behind it.
std::filesystem::path output_dir() {
  const std::filesystem::path dir =
      std::filesystem::path(PELOMIR_TEST_OUTPUT) / "screenshot";
  std::filesystem::create_directories(dir);
  return dir;
}

// The fixed seed gives the same picture on each call, so a failure can be repeated. The remainder
// by 16 keeps each pixel a palette index from 0 to 15.
std::unique_ptr<Pixels> scattered_pixels() {
  auto pixels = std::make_unique<Pixels>();
  std::mt19937 random(11);
  for (std::uint8_t& p : *pixels) {
    p = static_cast<std::uint8_t>(random() % 16);
  }
  return pixels;
}

// What libpng says about a file's header and palette.
struct PngHeader {
  // Stays false when the file cannot be opened or libpng gives up; the other fields then prove
  // nothing.
  bool read = false;
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int depth = 0;
  int colour_type = 0;
  // Colours in file order, packed as 0xRRGGBB like palette_rgb, so that the two can be compared
  // directly.
  std::vector<std::uint32_t> palette;
};

// The caller keeps ownership of `file`; libpng's two structures are released on both ways out.
bool read_header(std::FILE* file, PngHeader& header) {
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // Without an error handler of its own, libpng reports a failure by jumping back here, where
  // setjmp then returns non-zero. Both pointers are set before this point and not changed after
  // it, so they still hold their values for the clean-up.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  // Reads the chunks up to the first image data, the palette among them. No pixel is decoded, so
  // success says nothing about the picture itself.
  png_read_info(png, info);
  png_get_IHDR(png, info, &header.width, &header.height, &header.depth,
               &header.colour_type, nullptr, nullptr, nullptr);
  png_colorp colours = nullptr;
  int count = 0;
  // Gives zero for a file without a palette, which leaves header.palette empty. The colours belong
  // to libpng's structures and must be copied before those are destroyed.
  if (png_get_PLTE(png, info, &colours, &count) != 0) {
    for (int i = 0; i < count; ++i) {
      // Red 0x55, green 0xFF and blue 0xFF become 0x55FFFF.
      header.palette.push_back((std::uint32_t{colours[i].red} << 16) |
                               (std::uint32_t{colours[i].green} << 8) |
                               colours[i].blue);
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

PngHeader header_of(const std::string& path) {
  PngHeader header;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file != nullptr) {
    header.read = read_header(file, header);
    std::fclose(file);
  }
  return header;
}

// Writes a PNG through libpng's simple interface: `format` and, for a
// colour-mapped one, `colours` as RGB triples.
void write_other_png(const std::string& path, png_uint_32 width,
                     png_uint_32 height, png_uint_32 format,
                     const std::vector<png_byte>& pixels,
                     const std::vector<png_byte>& colours = {}) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = format;
  // Three bytes make a colour: 51 bytes are 17 entries, and an empty list gives 0.
  image.colormap_entries = static_cast<png_uint_32>(colours.size() / 3);
  // The second 0 is the row stride and means rows packed without gaps. A fatal assertion leaves
  // only this helper; the calling test goes on.
  ASSERT_NE(png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0,
                                    colours.empty() ? nullptr : colours.data()),
            0)
      << image.message;
}

std::vector<png_byte> standard_colours() {
  std::vector<png_byte> colours;
  for (const std::uint32_t rgb : palette_rgb) {
    // The cast keeps the low eight bits: 0xFF5555 shifted by 8 is 0xFF55, which leaves 0x55 for
    // green.
    colours.push_back(static_cast<png_byte>(rgb >> 16));
    colours.push_back(static_cast<png_byte>(rgb >> 8));
    colours.push_back(static_cast<png_byte>(rgb));
  }
  return colours;
}

TEST(Screenshot, RoundTripGivesTheSameScreen) {
  const auto pixels = scattered_pixels();
  const std::string path = (output_dir() / "round_trip.png").string();
  ASSERT_EQ(write_screen_png(*pixels, path), "");
  const auto back = read_screen_png(path);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, *pixels);
}

TEST(Screenshot, FileIsAnIndexedPngOfTheSixteenColours) {
  const auto pixels = scattered_pixels();
  const std::string path = (output_dir() / "indexed.png").string();
  ASSERT_EQ(write_screen_png(*pixels, path), "");
  const PngHeader header = header_of(path);
  ASSERT_TRUE(header.read);
  EXPECT_EQ(header.width, 640u);
  EXPECT_EQ(header.height, 480u);
  EXPECT_EQ(header.colour_type, PNG_COLOR_TYPE_PALETTE);
  // Either depth can hold the indices 0 to 15.
  EXPECT_TRUE(header.depth == 4 || header.depth == 8) << header.depth;
  // Number and order count as well: a palette padded with further entries would fail here.
  EXPECT_EQ(header.palette,
            std::vector<std::uint32_t>(palette_rgb.begin(), palette_rgb.end()));
}

TEST(Screenshot, ReadsAnEightBitIndexedScreenFromAnotherWriter) {
  const auto pixels = scattered_pixels();
  const std::string path = (output_dir() / "other_writer.png").string();
  // A seventeenth, unused colour makes the writer take eight bits.
  std::vector<png_byte> colours = standard_colours();
  colours.insert(colours.end(), {1, 2, 3});
  write_other_png(path, 640, 480, PNG_FORMAT_RGB_COLORMAP,
                  std::vector<png_byte>(pixels->begin(), pixels->end()),
                  colours);
  // Makes sure the file really has eight bits; with four, the test would pass without trying the
  // other depth.
  ASSERT_EQ(header_of(path).depth, 8);
  const auto back = read_screen_png(path);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, *pixels);
}

TEST(Screenshot, RefusesAnythingButAScreenOfTheSixteenColours) {
  const std::filesystem::path dir = output_dir();
  const std::string rgb = (dir / "rgb.png").string();
  // The right size, but without a palette.
  write_other_png(rgb, 640, 480, PNG_FORMAT_RGB,
                  std::vector<png_byte>(640 * 480 * 3, 0x55));
  const std::string small = (dir / "small.png").string();
  // The right colours and valid indices; only the size is wrong.
  write_other_png(small, 320, 200, PNG_FORMAT_RGB_COLORMAP,
                  std::vector<png_byte>(320 * 200, 1), standard_colours());
  std::vector<png_byte> other_colours = standard_colours();
  // Byte 3 is the red part of colour 1, the one colour that all pixels of this picture use.
  other_colours[3] = 0x12;
  const std::string repainted = (dir / "repainted.png").string();
  write_other_png(repainted, 640, 480, PNG_FORMAT_RGB_COLORMAP,
                  std::vector<png_byte>(640 * 480, 1), other_colours);
  std::vector<png_byte> more_colours = standard_colours();
  more_colours.insert(more_colours.end(), {1, 2, 3});
  std::vector<png_byte> high(640 * 480, 2);
  // One pixel uses index 16, the extra colour. The same palette is accepted when no pixel uses
  // that entry, so it is the use that must be refused.
  high[1000] = 16;
  const std::string seventeen = (dir / "seventeen.png").string();
  write_other_png(seventeen, 640, 480, PNG_FORMAT_RGB_COLORMAP, high,
                  more_colours);
  const std::string text = (dir / "text.png").string();
  std::ofstream(text) << "not a picture\n";
  const std::string cut = (dir / "cut.png").string();
  {
    ASSERT_EQ(write_screen_png(*scattered_pixels(), cut), "");
    const auto size = std::filesystem::file_size(cut);
    // Scattered pixels hardly compress, so the first half still holds a whole header and palette,
    // and reading fails only when the image data runs out.
    std::filesystem::resize_file(cut, size / 2);
  }
  const std::string empty = (dir / "empty.png").string();
  // The braces create a temporary that makes an empty file and closes it at once. With parentheses
  // this would declare a second variable named `empty`.
  std::ofstream{empty};

  for (const std::string& path :
       {rgb, small, repainted, seventeen, text, cut, empty,
        (dir / "missing.png").string(), dir.string()}) {
    EXPECT_FALSE(read_screen_png(path).has_value()) << path;
  }
}

TEST(Screenshot, WriteFailureIsReportedAsText) {
  const auto pixels = scattered_pixels();
  // output_dir makes only its own directory, so the one below it is missing and the file cannot be
  // opened.
  const std::string path =
      (output_dir() / "no such directory" / "shot.png").string();
  const std::string error = write_screen_png(*pixels, path);
  EXPECT_NE(error, "");
  EXPECT_NE(error.find("shot.png"), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace pelomir
