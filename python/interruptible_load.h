// While an InterruptibleLoad lives, a frame of its control that loads
// chunks over the bound region stops loading after the chunk in hand once
// the caller waiting for the control thread is interrupted (Ctrl-C): a
// view far and wide loads every visible chunk in one frame, which may take
// long. The chunks loaded are whole, so the view stays usable and goes on
// loading at its next render.
//
// On the control thread, after the view has started (its start registers
// the region's callbacks afresh); one at a time.
#pragma once

#include "control/terrain3d_ctrl.h"
#include "tolvex3d/host_callbacks.h"

namespace tolvex_python {

class InterruptibleLoad {
 public:
  // control must outlive the object; mapTile, the callback registered
  // now, goes on drawing the tiles.
  InterruptibleLoad(control::CTerrain3DCtrl& control, TolvexMapTileCallback mapTile);
  // mapTile is registered again.
  ~InterruptibleLoad();
  InterruptibleLoad(const InterruptibleLoad&) = delete;
  InterruptibleLoad& operator=(const InterruptibleLoad&) = delete;
};

}  // namespace tolvex_python
