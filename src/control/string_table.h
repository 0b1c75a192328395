// The module's string table: the classes' type names and the property
// pages' names and captions.
#pragma once

#include <cstdint>

namespace control {

constexpr std::uint32_t IDS_RASTERMAP = 1;
constexpr std::uint32_t IDS_RASTERMAP_PPG = 2;
constexpr std::uint32_t IDS_RASTERMAP_PPG_CAPTION = 200;
constexpr std::uint32_t IDS_TERRAIN3D = 202;
constexpr std::uint32_t IDS_TERRAIN3D_PPG = 204;
constexpr std::uint32_t IDS_TERRAIN3D_PPG_CAPTION = 205;

// The text of a string number; "" for a number the table does not hold.
const char* ModuleString(std::uint32_t id);

}  // namespace control
