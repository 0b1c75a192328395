// How many C++ allocations the process has made: the suite's executable
// replaces the global operator new, which every library it loads uses too,
// so that a benchmark can tell what a piece of work allocates. The
// graphics driver's own allocations (C's malloc) are not counted.
#pragma once

#include <cstdint>

namespace bench {

std::uint64_t AllocationsSoFar();

}  // namespace bench
