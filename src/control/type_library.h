// The module's type library RASTERMAPLib 1.0: the raster map control's
// interfaces and class, then the 3D control's, in that order.
#pragma once

#include "automation/type_library.h"

namespace control {

const automation::TypeLibraryData& RasterMapTypeLibrary();

}  // namespace control
