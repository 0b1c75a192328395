// The module's exported path functions (tolvex3d/path.h), over its one
// path registry.
#include <new>

#include "control/path_registry.h"
#include "tolvex3d/path.h"

extern "C" {

int32_t TolvexCreatePath(const double* xy, int32_t count) {
  // No exception may cross into a C host.
  try {
    return control::Paths().Create(xy, count);
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

void TolvexDestroyPath(int32_t handle) { control::Paths().Destroy(handle); }
}
