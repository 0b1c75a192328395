// What a host needs of the device context it draws a map tile into, as a C
// API: the size, the pixel layout and the pixels, and a blit from a buffer
// of the host's. Pixels are 32-bit X8R8G8B8 values (0xAARRGGBB; the alpha
// byte is ignored), rows top first.
#pragma once

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TolvexDC TolvexDC;

// The D3DFORMAT value of the pixels: X8R8G8B8.
#define TOLVEX_DC_FORMAT_X8R8G8B8 22

std::int32_t TolvexDcWidth(const TolvexDC* dc);
std::int32_t TolvexDcHeight(const TolvexDC* dc);
std::int32_t TolvexDcFormat(const TolvexDC* dc);
// Bytes from one row to the next.
std::int32_t TolvexDcStride(const TolvexDC* dc);
// The first pixel of the top row; valid until the callback returns.
std::uint32_t* TolvexDcPixels(TolvexDC* dc);
// Copies a width x height block of pixels, rows top first and strideBytes
// apart, to (x, y), clipped to the context. Returns the number of pixels
// written.
std::int32_t TolvexDcBlit(TolvexDC* dc, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                          const std::uint32_t* pixels, std::int32_t strideBytes);

#ifdef __cplusplus
}
#endif

namespace platform {

class DeviceContext;

inline TolvexDC* ToTolvexDC(DeviceContext* dc) { return reinterpret_cast<TolvexDC*>(dc); }
inline DeviceContext* FromTolvexDC(TolvexDC* dc) { return reinterpret_cast<DeviceContext*>(dc); }
inline const DeviceContext* FromTolvexDC(const TolvexDC* dc) { return reinterpret_cast<const DeviceContext*>(dc); }

}  // namespace platform
