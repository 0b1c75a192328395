// What an X error may do to a process whose windows are SDL's.
#pragma once

namespace platform {

// From here on, an X server's BadWindow for an event sent to a window that
// is gone no longer ends the process; every other X error goes to the
// handler that was in effect before, Xlib's own (which prints it and exits)
// unless someone set another. To be called before SDL opens its X
// connections, whose errors it covers; harmless where X is not used.
void SurviveEventsSentToGoneWindows();

}  // namespace platform
