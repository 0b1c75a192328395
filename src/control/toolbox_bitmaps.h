// The bitmaps the module carries for a container's toolbox, by the numbers
// its registration names: each a device-independent bitmap of 16 x 15
// pixels in 16 colours, as a bitmap resource holds it (the info header,
// the colour table, the rows from the bottom up).
//
// Built once, on first use; the bytes live as long as the module.
#pragma once

#include <cstdint>
#include <span>

namespace control {

constexpr std::uint32_t kRasterMapToolboxBitmap = 1;
constexpr std::uint32_t kTerrain3DToolboxBitmap = 224;

// The bitmap of that number; empty for a number the module has none of.
std::span<const std::uint8_t> ToolboxBitmap(std::uint32_t id);

}  // namespace control
