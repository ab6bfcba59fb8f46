// SPDX-License-Identifier: GPL-2.0-or-later
// Build-time tool: asks the build machine's C library (iconv) what each
// byte of the upper halves of ISO-8859-2 and Windows-1250 is in Unicode,
// and writes the two tables as C++, so the game spells an own word in
// those encodings without a character converter of its own at run time
// (in the browser, the C library's converter would bring the tables of
// every encoding it knows).
#include <iconv.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

int fail(const std::string& message) {
  std::fprintf(stderr, "embed_charsets: %s\n", message.c_str());
  return 1;
}

// The code point of `byte` in `charset`, or 0 where the byte is no
// character there.
bool code_point_of(const char* charset, unsigned byte, std::uint32_t& point) {
  const iconv_t converter = ::iconv_open("UTF-32BE", charset);
  if (converter == reinterpret_cast<iconv_t>(-1)) {
    return false;
  }
  char in[1] = {static_cast<char>(byte)};
  unsigned char out[8] = {};
  char* in_at = in;
  std::size_t in_left = 1;
  char* out_at = reinterpret_cast<char*>(out);
  std::size_t out_left = sizeof out;
  const std::size_t result =
      ::iconv(converter, &in_at, &in_left, &out_at, &out_left);
  ::iconv_close(converter);
  point = 0;
  if (result == 0 && in_left == 0 && out_left == sizeof out - 4) {
    point = static_cast<std::uint32_t>(out[0]) << 24 |
            static_cast<std::uint32_t>(out[1]) << 16 |
            static_cast<std::uint32_t>(out[2]) << 8 | out[3];
  }
  return true;
}

bool write_table(std::FILE* file, const char* name, const char* charset) {
  std::fprintf(file, "const std::array<char32_t, 128> %s = {\n", name);
  for (unsigned byte = 0x80; byte < 0x100; ++byte) {
    std::uint32_t point = 0;
    if (!code_point_of(charset, byte, point)) {
      return false;
    }
    std::fprintf(file, "%s0x%04X,%s", byte % 8 == 0 ? "    " : " ",
                 static_cast<unsigned>(point), byte % 8 == 7 ? "\n" : "");
  }
  std::fprintf(file, "};\n");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    return fail("usage: embed_charsets OUTPUT.cpp");
  }
  std::FILE* file = std::fopen(argv[1], "w");
  if (file == nullptr) {
    return fail(std::string("cannot write ") + argv[1]);
  }
  std::fprintf(file,
               "// Made by tools/embed_charsets.cpp from the build machine's "
               "iconv.\n#include \"words/charset_tables.h\"\n\n"
               "namespace pelomir {\n\n");
  const bool written =
      write_table(file, "latin2_upper_half", "ISO-8859-2") &&
      write_table(file, "windows1250_upper_half", "WINDOWS-1250");
  std::fprintf(file, "\n}  // namespace pelomir\n");
  if (std::fclose(file) != 0 || !written) {
    std::remove(argv[1]);
    return fail(written ? std::string("cannot write ") + argv[1]
                        : "the C library knows no ISO-8859-2 or WINDOWS-1250");
  }
  return 0;
}
