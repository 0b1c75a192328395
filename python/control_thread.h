// The one thread that runs every control of the package, with the region
// data they draw: the control and the graphics module are single-threaded,
// and the process's GL context can be current on one thread only. Python
// threads hand their work to this thread and wait for it, one at a time,
// without holding the interpreter's lock, so several views work from any
// threads, one after another.
//
// Work run here must not touch Python objects: the caller holds no lock of
// the interpreter while it waits.
#pragma once

#include <functional>

namespace tolvex_python {

// Runs work on the control thread and returns once it is done, rethrowing
// what it threw. Work from the control thread itself runs at once.
void RunOnControlThread(const std::function<void()>& work);

// The same, for a caller that holds the interpreter's lock: it is let go
// while the work runs, and taken every few milliseconds to run the
// interpreter's signal handlers. When one raises (KeyboardInterrupt for
// Ctrl-C), the work is told to stop (Interrupted below) and, once it has
// returned, that exception is raised instead of the work's result.
void RunReleased(const std::function<void()>& work);

// For work on the control thread: whether its caller has been
// interrupted, so that long work stops at its next chance (between frames,
// between chunk loads) and leaves what it works on usable.
bool Interrupted();

// For destructors, which must not throw: lets go of what the work lets go
// of, on the control thread; in a process forked from one that drew, where
// there is no such thread, it leaves it be.
void ReleaseOnControlThread(const std::function<void()>& work) noexcept;

}  // namespace tolvex_python
