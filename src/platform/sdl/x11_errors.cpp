#include "platform/sdl/x11_errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace platform {

namespace {

XErrorHandler previousHandler = nullptr;

int FilterError(Display* display, XErrorEvent* error) {
  // SDL wakes its own event wait by sending its window an event from a
  // second connection. Closing the window destroys it on the first one
  // right after, and a busy server may take the destruction first: the
  // event then names a window that is gone, which no one waits for.
  if (error->request_code == X_SendEvent && error->error_code == BadWindow) return 0;
  return previousHandler ? previousHandler(display, error) : 0;
}

}  // namespace

void SurviveEventsSentToGoneWindows() {
  // Set again before each SDL start, so that SDL, which keeps the handler
  // it finds and calls it after its own, keeps this one; the handler before
  // the first is the one that stays behind it.
  const XErrorHandler current = XSetErrorHandler(FilterError);
  if (!previousHandler && current != FilterError) previousHandler = current;
}

}  // namespace platform
