/* Paths a host hands to the control for walking, by handle: the host
 * copies its points into the module once and passes the handle to the
 * automation method SetPathToWalk, which copies them again into the walk.
 * Destroying a handle never changes a walk that already copied it.
 *
 * Plain C, so any host can call it. The functions may be called from any
 * thread. */
#pragma once

#include <stdint.h>

#include "tolvex3d/export.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Copies count points, given as count (x, y) pairs of doubles in map
 * metres (as UpdatePosition takes them), and returns a non-zero handle for
 * the copy. Returns 0 and keeps nothing for a null pointer, a count below 1,
 * a coordinate that is not finite, or when memory runs out. */
TOLVEX3D_API int32_t TolvexCreatePath(const double* xy, int32_t count);

/* Frees the copy behind handle. Unknown handles (0 among them) are ignored. */
TOLVEX3D_API void TolvexDestroyPath(int32_t handle);

#ifdef __cplusplus
}
#endif
