// Ctrl-C, a hang-up or a termination request turned into a question a long
// run asks between its steps, so that it stops at a step's end and cleans
// up after itself (a video half written is removed) instead of dying with
// a temporary file left behind.
//
// While an object lives, SIGINT, SIGTERM and SIGHUP only raise its flag;
// the earlier handlers come back when it goes. One at a time in a process;
// the flag may be asked from any thread.
#pragma once

#include <signal.h>

namespace host {

class Interruption {
 public:
  Interruption();
  ~Interruption();
  Interruption(const Interruption&) = delete;
  Interruption& operator=(const Interruption&) = delete;

  // The signal that came since the object was made, or 0.
  int signal() const;
  // The exit status a shell gives a process that signal ended: 128 + its
  // number.
  static int ExitStatus(int signal) { return 128 + signal; }

 private:
  struct sigaction saved_[3];
};

}  // namespace host
