// The dispatch table of _DTerrain3D: the 47 methods a host calls by name or
// identifier, bound to the control's member functions with the parameter
// types the type library declares.
#pragma once

#include "automation/dispatch_table.h"
#include "control/terrain3d_ctrl_impl.h"

namespace control {

const automation::DispatchTable<Terrain3DCtrlImpl>& Terrain3DDispatchTable();

}  // namespace control
