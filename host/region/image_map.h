// A map image (PNG) stretched over an extent and sampled for map tiles.
#pragma once

#include <utility>

#include "region/height_source.h"
#include "region/map_painter.h"

namespace host {

class ImageMap final : public MapPainter {
 public:
  ImageMap(platform::Bitmap image, Extent extent) : image_(std::move(image)), extent_(extent) {}
  // Pixels outside the extent are drawn in kOutsideColour.
  void Paint(platform::Bitmap& target, const PixelRect& rect, const PixelGrid& grid) const override;

  static constexpr std::uint32_t kOutsideColour = 0xFFD8D8D8u;

 private:
  platform::Bitmap image_;
  Extent extent_;
};

}  // namespace host
