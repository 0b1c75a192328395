// Makes the process's writes past a size fail as a full disk does (with
// EFBIG instead of ENOSPC) for the life of the object: RLIMIT_FSIZE is
// lowered and SIGXFSZ ignored, so a write past the limit fails instead of
// ending the process. Both are put back by Lift() or at the end of the
// scope, so a failed assertion in between leaves no limit on later tests.
#pragma once

#include <signal.h>
#include <sys/resource.h>

class ScopedFileSizeLimit {
 public:
  explicit ScopedFileSizeLimit(rlim_t bytes) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &savedAction_);
    getrlimit(RLIMIT_FSIZE, &savedLimit_);
    rlimit limit = savedLimit_;
    limit.rlim_cur = bytes;
    set_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~ScopedFileSizeLimit() { Lift(); }
  ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
  ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

  // Whether the limit took effect.
  bool set() const { return set_; }
  // Puts the old limit and signal disposition back; later calls do nothing.
  void Lift() {
    if (lifted_) return;
    lifted_ = true;
    setrlimit(RLIMIT_FSIZE, &savedLimit_);
    sigaction(SIGXFSZ, &savedAction_, nullptr);
  }

 private:
  struct sigaction savedAction_ {};
  rlimit savedLimit_{};
  bool set_ = false;
  bool lifted_ = false;
};
