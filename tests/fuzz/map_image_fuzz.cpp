// The host's map image reader, as `render --map` uses it: the input is the
// image file. A map it reads is stretched over an extent and painted into
// tiles of several shapes, partly outside the image, as map-tile requests
// ask for them.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "fuzz_files.h"
#include "region/image_map.h"
#include "region/png_file.h"

namespace {

// The reader under test; a host reader reports a bad file by throwing.
platform::Bitmap LoadMapImage(const std::string& path) { return host::LoadPng(path); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path =
      fuzzing::WriteScratchFile("map.png", std::string_view(reinterpret_cast<const char*>(data), size));
  platform::Bitmap image;
  try {
    image = LoadMapImage(path);
  } catch (const std::exception&) {
    return 0;
  }
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
    __builtin_trap();

  const host::ImageMap map(image, {0, 0, 1000, 800});
  const host::PixelGrid grid{10, 0, 0};
  for (const host::PixelRect rect : {host::PixelRect{0, 0, 100, 80}, host::PixelRect{-20, -20, 40, 40},
                                     host::PixelRect{95, 75, 30, 30}, host::PixelRect{3, 7, 1, 1}}) {
    platform::Bitmap tile(24, 16);  // smaller than some rectangles: painting clips
    map.Paint(tile, rect, grid);
  }
  return 0;
}
