#include "d3dx/save_surface.h"

#include <png.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "d3dx/pixel_format.h"
#include "d3dx/surface_pixels.h"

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

bool WritePng(FILE* file, const platform::Bitmap& pixels, bool alpha) {
  const std::vector<std::uint8_t> bytes = PackRows(pixels, alpha);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(pixels.width);
  image.height = static_cast<png_uint_32>(pixels.height);
  image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  const bool written = png_image_write_to_stdio(&image, file, 0, bytes.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return written;
}

// The permissions a newly created file gets, which mkstemp does not give.
mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

d3d::HRESULT SaveSurfaceToFileA(const char* fileName, ImageFileFormat format, d3d::Surface* surface,
                                const void* /*palette*/, const d3d::Rect* srcRect) {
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

  std::string temporary = std::string(fileName) + ".XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) return d3d::E_FAIL;
  FILE* file = fdopen(fd, "wb");
  if (!file) {
    close(fd);
    unlink(temporary.c_str());
    return d3d::E_FAIL;
  }
  bool ok = fchmod(fd, NewFileMode()) == 0 && WritePng(file, pixels, alpha);
  ok = fclose(file) == 0 && ok;
  ok = ok && rename(temporary.c_str(), fileName) == 0;
  if (!ok) {
    unlink(temporary.c_str());
    return d3d::E_FAIL;
  }
  return d3d::S_OK;
}

}  // namespace d3dx
