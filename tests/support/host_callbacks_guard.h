// The module's host callback table for one scope: empty at the start, and
// put back as it was when the guard goes, so the callbacks one test
// registers never reach another.
#pragma once

#include "control/module_globals.h"
#include "process_state/host_callbacks.h"

namespace testing_support {

class ScopedHostCallbacks {
 public:
  ScopedHostCallbacks() : saved_(control::Callbacks()) { control::Callbacks() = {}; }
  ~ScopedHostCallbacks() { control::Callbacks() = saved_; }
  ScopedHostCallbacks(const ScopedHostCallbacks&) = delete;
  ScopedHostCallbacks& operator=(const ScopedHostCallbacks&) = delete;

 private:
  process_state::HostCallbacks saved_;
};

}  // namespace testing_support
