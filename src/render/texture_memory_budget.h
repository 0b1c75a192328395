// The texture memory the chunks may use, from what the device reports.
#pragma once

#include <cstdint>

#include "settings/display_settings.h"

namespace render {

// available × VideoMemoryMultiplier, capped at MaxTextureMemory when that
// is positive, then raised to MinTextureMemory: the floor is applied after
// the cap, so a cap below the floor yields the floor.
double TextureMemoryBudget(std::uint32_t availableTextureMem, const settings::DisplaySettings& display);

}  // namespace render
