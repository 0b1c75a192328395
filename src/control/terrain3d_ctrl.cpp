/*
 * Forwards the world limit and its check to the terrain code, and creates the implementation
 * behind the abstract control, owned by the caller.
 */
#include "control/terrain3d_ctrl.h"

#include "control/terrain3d_ctrl_impl.h"
#include "terrain/terrain_chunk.h"

namespace control {

double WorldLimitMetres() { return terrain::kWorldLimitMetres; }

bool InWorldRange(double metres) { return terrain::InWorldRange(metres); }

std::unique_ptr<CTerrain3DCtrl> CTerrain3DCtrl::Create(const platform::Services& services, int width, int height) {
  return std::make_unique<Terrain3DCtrlImpl>(services, width, height);
}

}  // namespace control
