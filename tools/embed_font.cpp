// SPDX-License-Identifier: GPL-2.0-or-later
// Build-time tool: turns the console font (a gzip-packed PSF1 file with 256
// glyphs of 8x16) into a C++ table, so the game carries the glyphs without
// the font bytes ever being kept in the source tree.
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr unsigned char psf1_magic0 = 0x36;
constexpr unsigned char psf1_magic1 = 0x04;
constexpr int glyph_count = 256;
constexpr int glyph_height = 16;

int fail(const std::string& message) {
  std::fprintf(stderr, "embed_font: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    return fail("usage: embed_font FONT.psf.gz OUTPUT.cpp");
  }
  gzFile in = gzopen(argv[1], "rb");
  if (in == nullptr) {
    return fail(std::string("cannot open ") + argv[1] +
                " (it comes with the Debian package console-data)");
  }
  std::vector<unsigned char> bytes(4 + glyph_count * glyph_height);
  const int got = gzread(in, bytes.data(), static_cast<unsigned>(bytes.size()));
  gzclose(in);
  if (got != static_cast<int>(bytes.size())) {
    return fail(std::string(argv[1]) + " is too short for a 256-glyph font");
  }
  if (bytes[0] != psf1_magic0 || bytes[1] != psf1_magic1) {
    return fail(std::string(argv[1]) + " is not a PSF1 font");
  }
  if ((bytes[2] & 0x01) != 0) {
    return fail(std::string(argv[1]) + " has 512 glyphs, 256 are expected");
  }
  if (bytes[3] != glyph_height) {
    return fail(std::string(argv[1]) + " is not an 8x16 font");
  }
  FILE* out = std::fopen(argv[2], "w");
  if (out == nullptr) {
    return fail(std::string("cannot write ") + argv[2]);
  }
  std::fprintf(out,
               "// Generated at build time from the console font; "
               "do not edit.\n#include \"draw/font.h\"\n\n"
               "namespace pelomir {\n\n"
               "const std::array<Glyph, 256> font_8x16 = {{\n");
  for (int g = 0; g < glyph_count; ++g) {
    std::fprintf(out, "    {{");
    for (int row = 0; row < glyph_height; ++row) {
      std::fprintf(out, "0x%02X%s", bytes[4 + g * glyph_height + row],
                   row + 1 < glyph_height ? ", " : "");
    }
    std::fprintf(out, "}},\n");
  }
  std::fprintf(out, "}};\n\n}  // namespace pelomir\n");
  if (std::fclose(out) != 0) {
    return fail(std::string("cannot write ") + argv[2]);
  }
  return 0;
}
