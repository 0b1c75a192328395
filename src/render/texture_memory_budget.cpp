/*
 * Scales the reported memory, then applies cap and floor.
 */
#include "render/texture_memory_budget.h"

namespace render {

double TextureMemoryBudget(std::uint32_t availableTextureMem, const settings::DisplaySettings& display) {
  double budget = static_cast<double>(availableTextureMem) * display.VideoMemoryMultiplier;
  // With cap 100 and floor 128, a product of 256 becomes 100, then 128.
  if (display.MaxTextureMemory > 0 && budget >= display.MaxTextureMemory) budget = display.MaxTextureMemory;
  if (budget < display.MinTextureMemory) budget = display.MinTextureMemory;
  return budget;
}

}  // namespace render
