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

namespace {

// libpng reports a fatal error by calling this, which must not return; the
// exception passes through libpng's frames (built with unwind tables).
[[noreturn]] void ThrowPngError(png_structp, png_const_charp message) { throw ImageError(message); }

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* bytes = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  bytes->insert(bytes->end(), data, data + length);
}

// Owns the write structures, so that a thrown error frees them.
class PngWriter {
 public:
  PngWriter() {
    png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, &ThrowPngError, nullptr);
    if (png_) info_ = png_create_info_struct(png_);
    if (!png_ || !info_) throw ImageError("out of memory");
  }
  ~PngWriter() { png_destroy_write_struct(&png_, &info_); }
  PngWriter(const PngWriter&) = delete;
  PngWriter& operator=(const PngWriter&) = delete;
  png_structp png() const { return png_; }
  png_infop info() const { return info_; }

 private:
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

// The picture as a PNG in memory, converted one row at a time.
std::vector<std::uint8_t> EncodePng(const platform::Bitmap& picture, int level) {
  std::vector<std::uint8_t> bytes;
  const PngWriter writer;
  png_structp png = writer.png();
  png_set_write_fn(png, &bytes, &AppendBytes, nullptr);
  // Below the default level, one fixed filter (Sub made the smallest files
  // of the three tried on rendered views): libpng's choice among all five
  // for every row costs as much again as the fast level's compression. From
  // the default level on, the files are to be small: libpng chooses, which
  // halves a rendered view's file.
  if (level < kAdaptiveFilterPngLevel) png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_set_compression_level(png, level);
  png_set_IHDR(png, writer.info(), static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height),
               8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  png_write_info(png, writer.info());
  std::vector<png_byte> row(static_cast<std::size_t>(picture.width) * 3);
  for (int y = 0; y < picture.height; ++y) {
    const std::uint32_t* from = &picture.At(0, y);
    png_byte* to = row.data();
    for (int x = 0; x < picture.width; ++x, to += 3) {
      // 0xAARRGGBB words; the alpha byte of a window picture means nothing.
      to[0] = static_cast<png_byte>(from[x] >> 16);
      to[1] = static_cast<png_byte>(from[x] >> 8);
      to[2] = static_cast<png_byte>(from[x]);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  return bytes;
}

}  // namespace

void SavePng(const std::string& path, const platform::Bitmap& picture, int level) {
  std::vector<std::uint8_t> png;
  try {
    png = EncodePng(picture, level);
  } catch (const ImageError& e) {
    throw ImageError(path + ": cannot encode the PNG file: " + e.what());
  }
  std::string error;
  if (!platform::WriteOutputFile(path, png.data(), png.size(), &error)) throw ImageError(error);
}

}  // namespace host
