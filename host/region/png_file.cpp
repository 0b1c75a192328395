#include "host/region/png_file.h"

#include <png.h>

#include <cstdint>
#include <vector>

#include "platform/file_output.h"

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

void SavePng(const std::string& path, const platform::Bitmap& picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.width);
  image.height = static_cast<png_uint_32>(picture.height);
  image.format = PNG_FORMAT_BGRA;
  // Written as RGB: the alpha byte of a window picture means nothing.
  platform::Bitmap opaque = picture;
  for (std::uint32_t& p : opaque.pixels) p |= 0xFF000000u;
  std::vector<std::uint8_t> png(PNG_IMAGE_PNG_SIZE_MAX(image));
  png_alloc_size_t size = png.size();
  if (!png_image_write_to_memory(&image, png.data(), &size, 0, opaque.pixels.data(), 0, nullptr)) {
    throw ImageError(path + ": cannot encode the PNG file: " + image.message);
  }
  std::string error;
  if (!platform::WriteOutputFile(path, png.data(), size, &error)) throw ImageError(error);
}

}  // namespace host
