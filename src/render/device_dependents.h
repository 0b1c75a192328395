// What device creation asks of its neighbours: the chunk geometry, which
// depends on the device's capabilities and texture memory, the chunks made
// on the device, the information font made with it, and the report of a
// fatal failure. The control wires these to the terrain, the information
// display and its own error window.
#pragma once

#include <cstdint>
#include <string>

#include "d3d/d3d.h"

namespace render {

class DeviceDependents {
 public:
  virtual ~DeviceDependents() = default;

  // Derives the chunk geometry (tile texture size among it) from the
  // current capabilities, budget and settings; discards every chunk.
  virtual void RecomputeChunkGeometry() = 0;
  // Discards every chunk with its Direct3D resources.
  virtual void ClearChunks() = 0;
  // The tile surface size from the last RecomputeChunkGeometry.
  virtual std::uint32_t TileTextureWidth() const = 0;
  virtual std::uint32_t TileTextureHeight() const = 0;

  // The information font lives and dies with the device.
  virtual void ReleaseInfoFont() = 0;
  virtual void CreateInfoFont(d3d::Device& device) = 0;

  // A fatal failure: the text is shown and the control reset, which
  // releases the device and the Direct3D object.
  virtual void ShowError(const std::string& text) = 0;
};

}  // namespace render
