// Coordinate systems as OGR holds them, behind the region's
// CoordinateSystem handle.
#pragma once

#include <optional>

#include "host/region/coordinate_system.h"

class OGRSpatialReference;

namespace host {

// A copy of srs; empty when srs is null or defines nothing.
std::optional<CoordinateSystem> SystemOf(const OGRSpatialReference* srs);
// The system as OGR holds it; system is one this module made.
const OGRSpatialReference& SrsOf(const CoordinateSystem& system);

// What CoordinateSystem's own factories make.
CoordinateSystem GdalSystemFromDefinition(const std::string& text);
CoordinateSystem GdalWgs84();

}  // namespace host
