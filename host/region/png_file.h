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

// Throws ImageError, naming the file, when it cannot be read as a PNG.
platform::Bitmap LoadPng(const std::string& path);
// Writes the picture as 8-bit RGB, as platform::OutputFile writes files;
// throws ImageError naming the file.
void SavePng(const std::string& path, const platform::Bitmap& picture);

}  // namespace host
