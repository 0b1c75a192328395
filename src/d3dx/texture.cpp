/*
 * Turns a texture request into one that fits the device's caps and formats. The caps, display mode
 * and Direct3D object are fetched first, then the format is settled, then the size, and the level
 * count last because it depends on the final size. The caller's values are written only after the
 * last step that can fail, so an error leaves the request as it was.
 */
#include "d3dx/texture.h"

#include <algorithm>
#include <bit>

#include "d3d/d3d_ref.h"
#include "d3dx/pixel_format.h"

namespace d3dx {

namespace {

constexpr std::uint32_t kDefaultSize = 256;

constexpr d3d::Format kFallbackOrder[] = {
    d3d::D3DFMT_X8R8G8B8, d3d::D3DFMT_A8R8G8B8, d3d::D3DFMT_R5G6B5,   d3d::D3DFMT_X1R5G5B5,
    d3d::D3DFMT_A1R5G5B5, d3d::D3DFMT_A4R4G4B4, d3d::D3DFMT_X4R4G4B4, d3d::D3DFMT_R8G8B8,
};

std::uint32_t RequestedSize(const std::uint32_t* size) {
  return size && *size != 0 && *size != D3DX_DEFAULT ? *size : kDefaultSize;
}

// Expects size to be a power of two already when powerOfTwo is set, since a size within the limit
// is returned as is. A limit of 3000 cuts a larger size to 2048 then, to 3000 otherwise.
std::uint32_t ClampSize(std::uint32_t size, std::uint32_t limit, bool powerOfTwo) {
  if (limit == 0 || size <= limit) return size;
  return powerOfTwo ? std::bit_floor(limit) : limit;
}

int LostBits(std::uint32_t wanted, std::uint32_t had) { return wanted > had ? static_cast<int>(wanted - had) : 0; }

// Channel bits of wanted that candidate cannot hold; formats outside
// pixel_format.h count as losing everything.
int LostBits(d3d::Format wanted, d3d::Format candidate) {
  const PixelLayout a = LayoutOf(wanted);
  const PixelLayout b = LayoutOf(candidate);
  // The same loss for each candidate, so the first accepted one in kFallbackOrder wins.
  if (a.bytes == 0) return 1000;
  return LostBits(a.alphaBits, b.alphaBits) + LostBits(a.redBits, b.redBits) + LostBits(a.greenBits, b.greenBits) +
         LostBits(a.blueBits, b.blueBits);
}

}  // namespace

d3d::HRESULT CheckTextureRequirements(d3d::Device* device, std::uint32_t* width, std::uint32_t* height,
                                      std::uint32_t* levels, std::uint32_t usage, d3d::Format* format,
                                      d3d::Pool /*pool*/) {
  if (!device) return d3d::D3DERR_INVALIDCALL;
  d3d::Caps caps;
  d3d::HRESULT hr = device->GetDeviceCaps(&caps);
  if (d3d::Failed(hr)) return hr;
  d3d::DisplayMode mode;
  hr = device->GetDisplayMode(0, &mode);
  if (d3d::Failed(hr)) return hr;
  d3d::Ref<d3d::Direct3D> direct3d;
  hr = device->GetDirect3D(direct3d.Receive());
  if (d3d::Failed(hr)) return hr;
  if (!direct3d) return d3d::D3DERR_INVALIDCALL;

  const d3d::Format requested =
      format && *format != d3d::D3DFMT_UNKNOWN && *format != D3DX_DEFAULT ? *format : d3d::D3DFMT_A8R8G8B8;
  const auto accepted = [&](d3d::Format f) {
    return d3d::Succeeded(direct3d->CheckDeviceFormat(caps.adapterOrdinal, caps.deviceType, mode.format, usage,
                                                      d3d::D3DRTYPE_TEXTURE, f));
  };
  d3d::Format chosen = requested;
  if (!accepted(requested)) {
    chosen = d3d::D3DFMT_UNKNOWN;
    int chosenLoss = 0;
    for (d3d::Format candidate : kFallbackOrder) {
      if (candidate == requested || !accepted(candidate)) continue;
      const int loss = LostBits(requested, candidate);
      // Strictly less keeps the earlier of two equals. For A4R4G4B4 with only X8R8G8B8, R5G6B5 and
      // A1R5G5B5 accepted, the losses are 4, 4 and 3 bits, so A1R5G5B5 is chosen.
      if (chosen == d3d::D3DFMT_UNKNOWN || loss < chosenLoss) {
        chosen = candidate;
        chosenLoss = loss;
      }
    }
    if (chosen == d3d::D3DFMT_UNKNOWN) return d3d::D3DERR_NOTAVAILABLE;
  }

  std::uint32_t w = RequestedSize(width);
  std::uint32_t h = RequestedSize(height);
  const bool squareOnly = (caps.textureCaps & d3d::D3DPTEXTURECAPS_SQUAREONLY) != 0;
  const bool powerOfTwo = (caps.textureCaps & d3d::D3DPTEXTURECAPS_POW2) != 0 &&
                          (caps.textureCaps & d3d::D3DPTEXTURECAPS_NONPOW2CONDITIONAL) == 0;
  // Squared before rounding and clamping, so the sides can part again only where the two limits
  // differ.
  if (squareOnly) w = h = std::max(w, h);
  if (powerOfTwo) {
    // Beyond 2^31 no power of two fits in 32 bits.
    constexpr std::uint32_t kLargest = 1u << 31;
    w = std::bit_ceil(std::min(w, kLargest));
    h = std::bit_ceil(std::min(h, kLargest));
  }
  // Clamping follows rounding, which may have gone over the limit: 3000 becomes 4096, and a limit
  // of 2048 brings it down to 2048.
  w = ClampSize(w, caps.maxTextureWidth, powerOfTwo);
  h = ClampSize(h, caps.maxTextureHeight, powerOfTwo);
  // Clamping may have cut one side only.
  if (squareOnly) w = h = std::min(w, h);

  // One level for each halving down to 1, the top level included: 256 gives 9, and so does 300
  // (300, 150, 75, 37, 18, 9, 4, 2, 1).
  const std::uint32_t chain = static_cast<std::uint32_t>(std::bit_width(std::max(w, h)));
  const std::uint32_t wantedLevels = levels && *levels != 0 && *levels != D3DX_DEFAULT ? *levels : chain;

  if (width) *width = w;
  if (height) *height = h;
  if (levels) *levels = std::min(wantedLevels, chain);
  if (format) *format = chosen;
  return d3d::S_OK;
}

}  // namespace d3dx
