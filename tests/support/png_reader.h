// Reads a PNG file back for tests, as 8-bit RGBA rows top first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct PngPicture {
  bool read = false;   // false when the file is missing or no PNG
  bool alpha = false;  // whether the file itself has an alpha channel
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;  // 4 bytes a pixel whatever the file holds

  // The pixel at (x, y) as 0xAARRGGBB.
  std::uint32_t At(std::uint32_t x, std::uint32_t y) const;
};

PngPicture ReadPng(const std::string& path);

}  // namespace testing_support
