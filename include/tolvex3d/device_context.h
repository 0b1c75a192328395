/* What a host needs of the device context it draws a map tile into, as a C
 * API of the platform library: the size, the pixel layout and the pixels,
 * and a blit from a buffer of the host's. Pixels are 32-bit X8R8G8B8 values
 * (0xAARRGGBB; the alpha byte is ignored), rows top first. A context handed
 * to a callback is valid only until the callback returns. */
#pragma once

#include <stdint.h>

#include "tolvex3d/export.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TolvexDC TolvexDC;

/* The D3DFORMAT value of the pixels: X8R8G8B8. */
#define TOLVEX_DC_FORMAT_X8R8G8B8 22

TOLVEX3D_API int32_t TolvexDcWidth(const TolvexDC* dc);
TOLVEX3D_API int32_t TolvexDcHeight(const TolvexDC* dc);
TOLVEX3D_API int32_t TolvexDcFormat(const TolvexDC* dc);
/* Bytes from one row to the next. */
TOLVEX3D_API int32_t TolvexDcStride(const TolvexDC* dc);
/* The first pixel of the top row. */
TOLVEX3D_API uint32_t* TolvexDcPixels(TolvexDC* dc);
/* Copies a width x height block of pixels, rows top first and strideBytes
 * apart, to (x, y), clipped to the context. Returns the number of pixels
 * written. */
TOLVEX3D_API int32_t TolvexDcBlit(TolvexDC* dc, int32_t x, int32_t y, int32_t width, int32_t height,
                                  const uint32_t* pixels, int32_t strideBytes);

#ifdef __cplusplus
}
#endif
