// The process's resident memory, as /proc/self/statm gives it, for tests
// that hold memory flat over many repetitions. Under AddressSanitizer freed
// blocks wait in a quarantine, so it is emptied and unused memory handed
// back first: what remains is memory still in use.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <fstream>

#if defined(__SANITIZE_ADDRESS__)
#define TOLVEX_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOLVEX_ASAN 1
#endif
#endif

#ifdef TOLVEX_ASAN
// The sanitizer runtime's own; g++ ships no header for it.
extern "C" void __sanitizer_purge_allocator();
#endif

namespace reliability {

// Bytes resident now; 0 when statm cannot be read.
inline std::int64_t ResidentBytes() {
#ifdef TOLVEX_ASAN
  __sanitizer_purge_allocator();
#endif
  std::ifstream statm("/proc/self/statm");
  std::int64_t sizePages = 0, residentPages = 0;
  if (!(statm >> sizePages >> residentPages)) return 0;
  return residentPages * sysconf(_SC_PAGESIZE);
}

}  // namespace reliability
