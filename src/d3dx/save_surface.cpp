#include "d3dx/save_surface.h"

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

#include "d3dx/pixel_format.h"
#include "d3dx/surface_pixels.h"
#include "platform/file_output.h"

namespace d3dx {

namespace {

// Rows of 8-bit R, G, B (and A) bytes, top row first.
std::vector<std::uint8_t> PackRows(const platform::Bitmap& pixels, bool alpha) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(pixels.pixels.size() * (alpha ? 4 : 3));
  for (std::uint32_t argb : pixels.pixels) {
    bytes.push_back(static_cast<std::uint8_t>(argb >> 16));
    bytes.push_back(static_cast<std::uint8_t>(argb >> 8));
    bytes.push_back(static_cast<std::uint8_t>(argb));
    if (alpha) bytes.push_back(static_cast<std::uint8_t>(argb >> 24));
  }
  return bytes;
}

// The whole PNG file in memory, so that it reaches the disk through the one
// writer that knows how to replace files safely. Empty when encoding fails.
std::vector<std::uint8_t> EncodePng(const platform::Bitmap& pixels, bool alpha) {
  const std::vector<std::uint8_t> bytes = PackRows(pixels, alpha);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(pixels.width);
  image.height = static_cast<png_uint_32>(pixels.height);
  image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  std::vector<std::uint8_t> png(PNG_IMAGE_PNG_SIZE_MAX(image));
  png_alloc_size_t size = png.size();
  if (!png_image_write_to_memory(&image, png.data(), &size, 0, bytes.data(), 0, nullptr)) size = 0;
  png_image_free(&image);
  png.resize(size);
  return png;
}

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
  d3d::HRESULT hr = surface->GetDesc(&desc);
  if (d3d::Failed(hr)) return hr;
  platform::Bitmap pixels;
  hr = ReadSurfacePixels(surface, srcRect, &pixels);
  if (d3d::Failed(hr)) return hr;
  const bool alpha = LayoutOf(desc.format).alphaBits != 0;

  const std::vector<std::uint8_t> png = EncodePng(pixels, alpha);
  if (png.empty()) {
    *error = std::string("the picture for ") + fileName + " cannot be encoded as PNG";
    return d3d::E_FAIL;
  }
  return platform::WriteOutputFile(fileName, png.data(), png.size(), error) ? d3d::S_OK : d3d::E_FAIL;
}

}  // namespace d3dx
