#include "host/cli/interruption.h"

#include <atomic>
#include <cassert>

namespace host {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
// A lock-free atomic is what a handler may touch.
std::atomic<int> caught{0};
std::atomic<bool> active{false};

void Catch(int signal) { caught.store(signal); }

}  // namespace

Interruption::Interruption() {
  [[maybe_unused]] const bool wasActive = active.exchange(true);
  assert(!wasActive && "one Interruption at a time");
  caught.store(0);
  struct sigaction handler {};
  handler.sa_handler = &Catch;
  sigemptyset(&handler.sa_mask);
  // Restarted, so that a signal does not fail a write on the way.
  handler.sa_flags = SA_RESTART;
  for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &handler, &saved_[i]);
}

Interruption::~Interruption() {
  for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &saved_[i], nullptr);
  active.store(false);
}

int Interruption::signal() const { return caught.load(); }

}  // namespace host
