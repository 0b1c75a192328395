#include "interruptible_load.h"

#include "control_thread.h"

namespace tolvex_python {

namespace {

control::CTerrain3DCtrl* g_loading = nullptr;
TolvexMapTileCallback g_regionMapTile = nullptr;

// A chunk's load begins with its map tile: the one in hand is drawn and
// built whole, and the frame loads no other.
void MapTile(TolvexDC* dc, std::int32_t showUserData, std::int32_t showUserData2, const char* mapTypeName,
             std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) {
  if (g_regionMapTile) g_regionMapTile(dc, showUserData, showUserData2, mapTypeName, left, top, width, height);
  if (g_loading && Interrupted()) g_loading->CutLoadShort();
}

}  // namespace

InterruptibleLoad::InterruptibleLoad(control::CTerrain3DCtrl& control, TolvexMapTileCallback mapTile) {
  g_loading = &control;
  g_regionMapTile = mapTile;
  SetCallBackPointerMapTile(&MapTile);
}

InterruptibleLoad::~InterruptibleLoad() {
  SetCallBackPointerMapTile(g_regionMapTile);
  g_regionMapTile = nullptr;
  g_loading = nullptr;
}

}  // namespace tolvex_python
