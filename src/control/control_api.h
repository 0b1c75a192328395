// Marks the control module's C++ face: the control's class, its factory and
// the few helpers the reference host calls. The module builds with hidden
// visibility and exports, besides the C interface of include/tolvex3d, only
// what carries this mark, so the host's program reaches the very module that
// its script container loads. These headers are not installed: a host of
// its own uses the C interface.
#pragma once

#define TOLVEX_CONTROL_API __attribute__((visibility("default")))
