// Build-time tool: draws the little man with the game's own image set-up
// and writes him as square PNG icons (head and shoulders on a transparent
// ground) for the desktop entry.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "draw/images.h"
#include "draw/screen.h"
#include "machine/palette.h"

namespace {

using pelomir::GraphicsScreen;

// The square of the figure that becomes the icon: hair, face, collar and
// shoulders.
constexpr int crop_width = 78;
constexpr int crop_height = 78;

struct Rgba {
  double r = 0, g = 0, b = 0, a = 0;
};

bool write_rgba_png(const std::string& path, int size,
                    const std::vector<unsigned char>& rgba) {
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
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_icon OUTPUT_PREFIX SIZE...\n");
    return 1;
  }
  GraphicsScreen screen;
  pelomir::open_screen(screen);
  pelomir::ImageBank images;
  pelomir::prepare_images(screen, images);
  const pelomir::Image& figure = images.figure_image;

  // The crop, centred on the figure's middle line, from its top.
  const int left = (figure.width - crop_width) / 2;
  for (int i = 2; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size < 8 || size > 1024) {
      std::fprintf(stderr, "make_icon: bad size %s\n", argv[i]);
      return 1;
    }
    std::vector<unsigned char> rgba(static_cast<std::size_t>(size) * size * 4);
    // Each icon pixel averages the figure pixels it covers; black is the
    // ground and becomes transparent.
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const double x0 = x * double(crop_width) / size;
        const double x1 = (x + 1) * double(crop_width) / size;
        const double y0 = y * double(crop_height) / size;
        const double y1 = (y + 1) * double(crop_height) / size;
        Rgba sum;
        double area = 0;
        for (int fy = int(y0); fy < y1 && fy < crop_height; ++fy) {
          for (int fx = int(x0); fx < x1 && fx < crop_width; ++fx) {
            const double w =
                (std::min<double>(fx + 1, x1) - std::max<double>(fx, x0)) *
                (std::min<double>(fy + 1, y1) - std::max<double>(fy, y0));
            const int index =
                figure.pixels[static_cast<std::size_t>(fy) * figure.width +
                              left + fx];
            const std::uint32_t c = pelomir::palette_rgb[index];
            const double alpha = index == 0 ? 0.0 : 1.0;
            sum.r += w * alpha * ((c >> 16) & 0xFF);
            sum.g += w * alpha * ((c >> 8) & 0xFF);
            sum.b += w * alpha * (c & 0xFF);
            sum.a += w * alpha;
            area += w;
          }
        }
        unsigned char* out =
            rgba.data() + (static_cast<std::size_t>(y) * size + x) * 4;
        if (sum.a > 0) {
          out[0] = static_cast<unsigned char>(sum.r / sum.a + 0.5);
          out[1] = static_cast<unsigned char>(sum.g / sum.a + 0.5);
          out[2] = static_cast<unsigned char>(sum.b / sum.a + 0.5);
        }
        out[3] = static_cast<unsigned char>(255.0 * sum.a / area + 0.5);
      }
    }
    const std::string path =
        std::string(argv[1]) + "-" + std::to_string(size) + ".png";
    if (!write_rgba_png(path, size, rgba)) {
      std::fprintf(stderr, "make_icon: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
