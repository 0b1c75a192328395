#include "view/region_binding.h"

#include <algorithm>

#include "control/host_callbacks.h"
#include "platform/dc_api.h"

namespace host {

namespace {

struct Bound {
  const HeightSource* heights = nullptr;
  const MapPainter* map = nullptr;
  double metresPerPixel = 1;
  long long heightCalls = 0;
  long long tileCalls = 0;
};

Bound g_bound;

double Height(double x, double y) {
  ++g_bound.heightCalls;
  return g_bound.heights ? g_bound.heights->HeightAt(x, y) : 0.0;
}

// Draws through the C API a host in any language would use: paint the
// rectangle into a buffer of our own, then blit it into the context.
void MapTile(TolvexDC* dc, std::int32_t, std::int32_t, const char*, std::int32_t left, std::int32_t top,
             std::int32_t width, std::int32_t height) {
  ++g_bound.tileCalls;
  if (!g_bound.map || width <= 0 || height <= 0) return;
  const int w = std::min(width, TolvexDcWidth(dc));
  const int h = std::min(height, TolvexDcHeight(dc));
  if (w <= 0 || h <= 0) return;
  platform::Bitmap tile(w, h);
  g_bound.map->Paint(tile, PixelRect{left, top, w, h}, g_bound.metresPerPixel);
  TolvexDcBlit(dc, 0, 0, w, h, tile.pixels.data(), w * 4);
}

}  // namespace

RegionBinding::RegionBinding(const HeightSource& heights, const MapPainter& map, double metresPerPixel) {
  g_bound = Bound{&heights, &map, metresPerPixel, 0, 0};
  SetCallBackPointerHeight(&Height);
  SetCallBackPointerMapTile(&MapTile);
}

RegionBinding::~RegionBinding() { g_bound = Bound{}; }

long long RegionBinding::heightCalls() const { return g_bound.heightCalls; }
long long RegionBinding::tileCalls() const { return g_bound.tileCalls; }

}  // namespace host
