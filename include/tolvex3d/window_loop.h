/* The process's headless window loop, for a host that has no message loop
 * of its own: the control's timer ticks, messages and paints happen only
 * while the host lets time pass here. Exported with C linkage by
 * libtolvex-platform. Call from the thread that runs the control. */
#ifndef TOLVEX3D_WINDOW_LOOP_H
#define TOLVEX3D_WINDOW_LOOP_H

#include <stdint.h>

#include "tolvex3d/export.h"
#ifdef __cplusplus
extern "C" {
#endif

/* Lets milliseconds pass in the process's window system, one at a time:
 * after each, pending messages and paints, then every timer that falls
 * due. */
TOLVEX3D_API void TolvexPumpMessages(uint32_t milliseconds);

/* Gives the window hwnd a client area of width x height pixels (1 to
 * 8192 each) and has it repainted. 1 on success, 0 for a window the
 * process's window system does not hold or a size outside that range. */
TOLVEX3D_API int32_t TolvexResizeWindow(uint32_t hwnd, int32_t width, int32_t height);

#ifdef __cplusplus
}
#endif

#endif /* TOLVEX3D_WINDOW_LOOP_H */
