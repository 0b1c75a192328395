// Rows of pixels converted at once, with code made for each format and
// each pair of formats of pixel_format.h: the surface copy's inner loops.
// Each gives exactly what ReadPixel and WritePixel give pixel by pixel.
//
// Rows are count pixels packed without gaps; source and destination must
// not overlap.
#pragma once

#include <cstdint>

#include "d3d/d3d_types.h"

namespace d3dx {

using RowRead = void (*)(const std::uint8_t* from, std::uint32_t* argb, int count);
using RowWrite = void (*)(const std::uint32_t* argb, std::uint8_t* to, int count);
using RowConversion = void (*)(const std::uint8_t* from, std::uint8_t* to, int count);

// Null for a format that IsConvertible refuses.
RowRead RowReadFor(d3d::Format format);
RowWrite RowWriteFor(d3d::Format format);
RowConversion RowConversionFor(d3d::Format from, d3d::Format to);

}  // namespace d3dx
