// Reading and writing PNG files for the host: map images in, pictures out.
#pragma once

#include <stdexcept>
#include <string>

#include "platform/bitmap.h"

namespace host {

class ImageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// zlib's levels: 1 is fast, 6 zlib's default, 9 the smallest. From
// kAdaptiveFilterPngLevel on, each row's filter is chosen (slow, small).
constexpr int kFastPngLevel = 1;
constexpr int kAdaptiveFilterPngLevel = 6;
constexpr int kSmallestPngLevel = 9;

// Throws ImageError, naming the file, when it cannot be read as a PNG.
platform::Bitmap LoadPng(const std::string& path);
// Writes the picture as 8-bit RGB, as platform::OutputFile writes files, at
// the given zlib level (0 to 9), converted a row at a time; throws
// ImageError naming the file. Safe to call from several
// threads at once.
void SavePng(const std::string& path, const platform::Bitmap& picture, int level = kFastPngLevel);

}  // namespace host
