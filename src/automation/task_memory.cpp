// Task memory: what one side allocates and the other frees.
#include <cstdlib>

#include "tolvex3d/automation.h"

extern "C" {

void* CoTaskMemAlloc(std::size_t size) { return std::malloc(size == 0 ? 1 : size); }

void CoTaskMemFree(void* p) { std::free(p); }

}  // extern "C"
