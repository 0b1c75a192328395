#include "region/image_map.h"

#include <png.h>

#include <algorithm>
#include <cmath>

namespace host {

platform::Bitmap LoadPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    throw ImageError(path + ": cannot read as PNG: " + image.message);
  }
  image.format = PNG_FORMAT_BGRA;
  if (image.width == 0 || image.height == 0 || image.width > 32768 || image.height > 32768) {
    png_image_free(&image);
    throw ImageError(path + ": the image size is not usable");
  }
  platform::Bitmap bitmap(static_cast<int>(image.width), static_cast<int>(image.height));
  // BGRA bytes are 0xAARRGGBB words on a little-endian machine.
  if (!png_image_finish_read(&image, nullptr, bitmap.pixels.data(), 0, nullptr)) {
    const std::string message = image.message;
    png_image_free(&image);
    throw ImageError(path + ": the PNG data is damaged: " + message);
  }
  for (std::uint32_t& p : bitmap.pixels) p |= 0xFF000000u;
  return bitmap;
}

void ImageMap::Paint(platform::Bitmap& target, const PixelRect& rect, double metresPerPixel) const {
  const int width = std::min(rect.width, target.width);
  const int height = std::min(rect.height, target.height);
  for (int r = 0; r < height; ++r) {
    const double y = TileNorthing(rect, r, metresPerPixel);
    const double row = (extent_.north - y) / extent_.Height() * image_.height;
    for (int c = 0; c < width; ++c) {
      const double x = TileEasting(rect, c, metresPerPixel);
      const double column = (x - extent_.west) / extent_.Width() * image_.width;
      const bool inside = row >= 0 && column >= 0 && row < image_.height && column < image_.width;
      target.At(c, r) =
          inside ? image_.At(static_cast<int>(column), static_cast<int>(row)) : kOutsideColour;
    }
  }
}

}  // namespace host
