// Marks the platform library's C++ interface, which the other modules of
// the process (the control, the graphics module, the host and the tests)
// link against. The library builds with hidden visibility: a class or
// function of its headers is reachable from another module only with this
// mark. These headers are not installed; hosts get the C API of
// tolvex3d/device_context.h.
#pragma once

#define TOLVEX_PLATFORM_API __attribute__((visibility("default")))
