#include "bench/allocation_count.h"

#include <cstdlib>
#include <new>

namespace {

// The suite runs its benchmarks on one thread, but the driver's threads
// may allocate too.
std::uint64_t gAllocations = 0;

void* Allocate(std::size_t size) {
  __atomic_add_fetch(&gAllocations, 1, __ATOMIC_RELAXED);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

}  // namespace

namespace bench {

std::uint64_t AllocationsSoFar() { return __atomic_load_n(&gAllocations, __ATOMIC_RELAXED); }

}  // namespace bench

// The library's operator delete frees with std::free, the nothrow and
// array forms call these, and the aligned forms are left as they are.
void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
