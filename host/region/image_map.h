// A map image (PNG) stretched over an extent and sampled for map tiles.
#pragma once

#include <stdexcept>
#include <string>

#include "region/height_source.h"
#include "region/map_painter.h"

namespace host {

class ImageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws ImageError, naming the file, when it cannot be read as a PNG.
platform::Bitmap LoadPng(const std::string& path);

class ImageMap final : public MapPainter {
 public:
  ImageMap(platform::Bitmap image, Extent extent) : image_(std::move(image)), extent_(extent) {}
  // Pixels outside the extent are drawn in kOutsideColour.
  void Paint(platform::Bitmap& target, const PixelRect& rect, double metresPerPixel) const override;

  static constexpr std::uint32_t kOutsideColour = 0xFFD8D8D8u;

 private:
  platform::Bitmap image_;
  Extent extent_;
};

}  // namespace host
