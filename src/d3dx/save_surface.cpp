#include "d3dx/save_surface.h"

#include <png.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "d3dx/pixel_format.h"
#include "d3dx/surface_pixels.h"
#include "platform/file_output.h"

namespace d3dx {

namespace {

// The picture is read from the surface in bands of about this many bytes
// and encoded straight into the file, so that a large picture is never
// held whole, neither as pixels nor as the PNG: a device's surface is then
// read back a band at a time as well.
constexpr std::size_t kBandBytes = std::size_t{1} << 20;

class PngFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// libpng reports a fatal error by calling this, which must not return; the
// exception passes through libpng's frames (built with unwind tables).
[[noreturn]] void ThrowPngError(png_structp, png_const_charp message) { throw PngFailure(message); }

// A failed write is remembered by the file and reported by its Commit.
void WriteToFile(png_structp png, png_bytep data, png_size_t length) {
  static_cast<platform::OutputFile*>(png_get_io_ptr(png))->Write(data, length);
}
void FlushNothing(png_structp) {}

// An 8-bit RGB or RGBA stream into a file, written as libpng's simplified
// writer writes one (an sRGB chunk, libpng's default compression and row
// filters), so that the files are the ones whole pictures made.
class PngStream {
 public:
  PngStream(platform::OutputFile& file, int width, int height, bool alpha) : alpha_(alpha) {
    png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, &ThrowPngError, nullptr);
    if (png_) info_ = png_create_info_struct(png_);
    if (!png_ || !info_) {
      png_destroy_write_struct(&png_, &info_);
      throw PngFailure("out of memory");
    }
    try {
      png_set_write_fn(png_, &file, &WriteToFile, &FlushNothing);
      png_set_IHDR(png_, info_, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                   alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                   PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
      png_set_sRGB(png_, info_, PNG_sRGB_INTENT_PERCEPTUAL);
      png_write_info(png_, info_);
    } catch (...) {
      png_destroy_write_struct(&png_, &info_);
      throw;
    }
    row_.resize(static_cast<std::size_t>(width) * (alpha ? 4 : 3));
  }
  ~PngStream() { png_destroy_write_struct(&png_, &info_); }
  PngStream(const PngStream&) = delete;
  PngStream& operator=(const PngStream&) = delete;

  // One row of 0xAARRGGBB pixels, as wide as the picture.
  void WriteRow(const std::uint32_t* argb) {
    png_byte* to = row_.data();
    for (std::size_t x = 0, n = row_.size() / (alpha_ ? 4 : 3); x < n; ++x) {
      *to++ = static_cast<png_byte>(argb[x] >> 16);
      *to++ = static_cast<png_byte>(argb[x] >> 8);
      *to++ = static_cast<png_byte>(argb[x]);
      if (alpha_) *to++ = static_cast<png_byte>(argb[x] >> 24);
    }
    png_write_row(png_, row_.data());
  }
  void End() { png_write_end(png_, info_); }

 private:
  const bool alpha_;
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
  std::vector<png_byte> row_;
};

}  // namespace

d3d::HRESULT SaveSurfaceToFileA(const char* fileName, ImageFileFormat format, d3d::Surface* surface,
                                const void* palette, const d3d::Rect* srcRect) {
  std::string error;
  return SaveSurfaceToFileA(fileName, format, surface, palette, srcRect, &error);
}

d3d::HRESULT SaveSurfaceToFileA(const char* fileName, ImageFileFormat format, d3d::Surface* surface,
                                const void* /*palette*/, const d3d::Rect* srcRect, std::string* error) {
  if (!fileName || !*fileName || !surface) return d3d::D3DERR_INVALIDCALL;
  if (format < D3DXIFF_BMP || format > D3DXIFF_PFM) return d3d::D3DERR_INVALIDCALL;
  if (format != D3DXIFF_PNG) return d3d::E_NOTIMPL;

  d3d::SurfaceDesc desc;
  d3d::Rect area;
  d3d::HRESULT hr = ResolveRect(surface, srcRect, &desc, &area);
  if (d3d::Failed(hr)) return hr;
  const bool alpha = LayoutOf(desc.format).alphaBits != 0;
  const int width = area.Width();
  const int bandRows = static_cast<int>(std::max<std::size_t>(1, kBandBytes / (static_cast<std::size_t>(width) * 4)));

  platform::Bitmap band;
  const auto readBand = [&](int top) {
    const d3d::Rect rows{area.left, top, area.right, std::min(top + bandRows, area.bottom)};
    return ReadSurfacePixels(surface, &rows, &band);
  };
  // A surface that cannot be read is told before anything is written.
  hr = readBand(area.top);
  if (d3d::Failed(hr)) return hr;

  std::optional<platform::OutputFile> file = platform::OutputFile::Open(fileName, error);
  if (!file) return d3d::E_FAIL;
  try {
    PngStream png(*file, width, area.Height(), alpha);
    for (int top = area.top;;) {
      for (int y = 0; y < band.height; ++y) png.WriteRow(&band.At(0, y));
      top += band.height;
      if (top >= area.bottom) break;
      // Left unfinished, the file is discarded (a device or pipe keeps the
      // bytes it was given).
      hr = readBand(top);
      if (d3d::Failed(hr)) return hr;
    }
    png.End();
  } catch (const PngFailure&) {
    *error = std::string("the picture for ") + fileName + " cannot be encoded as PNG";
    return d3d::E_FAIL;
  }
  if (file->Commit()) return d3d::S_OK;
  *error = file->error();
  return d3d::E_FAIL;
}

}  // namespace d3dx
