// Marks the automation runtime's C++ interface, which the control links
// against. The library builds with hidden visibility: a class or function
// of its headers is reachable from another module only with this mark.
// These headers are not installed; hosts get the C API of
// tolvex3d/automation.h.
#pragma once

#define TOLVEX_AUTOMATION_API __attribute__((visibility("default")))
