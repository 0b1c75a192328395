// A font that draws text onto a device's back buffer through the surface's
// device context and the platform text engine.
#pragma once

#include <cstdint>

#include "d3d/d3d.h"

namespace d3dx {

// Reference counted like the d3d objects: CreateFont hands out one
// reference and the font keeps its device alive until the last Release.
class Font : public d3d::Unknown {
 public:
  // Draws count bytes of Windows-1252 text (count -1: up to the terminating
  // 0) into rect with the DT_* format and colour (0xAARRGGBB; alpha is
  // ignored, the glyphs' coverage blends them), clipped to rect unless
  // DT_NOCLIP; the background is left as it is. With DT_CALCRECT nothing is
  // drawn and rect's right and bottom are set to the text's extent. A null
  // rect draws at (0, 0) without clipping. sprite must be null.
  // Returns the text's height in pixels, 0 when nothing could be drawn or
  // measured (null text, a sprite given, no back buffer or DC).
  virtual int DrawTextA(void* sprite, const char* text, int count, d3d::Rect* rect, std::uint32_t format,
                        d3d::Color colour) = 0;
  // The font holds nothing that a device reset loses; both return S_OK.
  virtual d3d::HRESULT OnLostDevice() = 0;
  virtual d3d::HRESULT OnResetDevice() = 0;
};

// Finds a face through the platform text engine: height as LogFont takes
// it (negative: character height in pixels), weight 0 as normal, faceName
// null or empty as "Arial". width, mipLevels, charSet, outputPrecision,
// quality and pitchAndFamily are accepted and not used: the engine lays
// out Windows-1252 text at its natural width.
// Returns S_OK with *font set; D3DERR_INVALIDCALL for a null device or
// out-parameter; E_FAIL when no face can be loaded (*font null then).
d3d::HRESULT CreateFont(d3d::Device* device, int height, std::uint32_t width, std::uint32_t weight,
                        std::uint32_t mipLevels, d3d::BOOL italic, std::uint32_t charSet, std::uint32_t outputPrecision,
                        std::uint32_t quality, std::uint32_t pitchAndFamily, const char* faceName, Font** font);

}  // namespace d3dx
