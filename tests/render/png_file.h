// Reads a PNG file back for tests, as 8-bit RGBA rows top first.
#pragma once

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

namespace render_testing {

struct PngPicture {
  bool read = false;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;

  // The pixel at (x, y) as 0xAARRGGBB.
  std::uint32_t At(std::uint32_t x, std::uint32_t y) const {
    const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    return (static_cast<std::uint32_t>(p[3]) << 24) | (static_cast<std::uint32_t>(p[0]) << 16) |
           (static_cast<std::uint32_t>(p[1]) << 8) | p[2];
  }
};

inline PngPicture ReadPng(const std::string& path) {
  PngPicture picture;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
  image.format = PNG_FORMAT_RGBA;
  picture.width = image.width;
  picture.height = image.height;
  picture.rgba.resize(PNG_IMAGE_SIZE(image));
  picture.read = png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr) != 0;
  return picture;
}

}  // namespace render_testing
