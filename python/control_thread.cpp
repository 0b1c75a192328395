#include "control_thread.h"

#include <pybind11/pybind11.h>

#include "errors.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

#include <unistd.h>

namespace tolvex_python {

namespace {

// How often a waiting caller looks for signals: well within what a person
// waits for after Ctrl-C, and rarely enough to cost nothing.
constexpr auto kSignalPoll = std::chrono::milliseconds(20);

class ControlThread {
 public:
  ControlThread() : process_(getpid()), thread_([this] { Loop(); }) {}
  ~ControlThread() {
    if (Forked()) {
      // The thread is the parent's: nothing here to stop or join.
      thread_.detach();
      return;
    }
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  ControlThread(const ControlThread&) = delete;
  ControlThread& operator=(const ControlThread&) = delete;

  bool Forked() const { return getpid() != process_; }

  // poll (when given) is asked every kSignalPoll while the work runs,
  // until it answers true: the work is then told it is interrupted.
  void Run(const std::function<void()>& work, const std::function<bool()>& poll = {}) {
    // A process forked from this one has the thread's memory but not the
    // thread (nor a GL context it can use): waiting would be for ever.
    if (Forked()) {
      throw PackageError(PackageError::Kind::kError,
                         "this process was forked from one that had drawn, and cannot draw itself; start worker "
                         "processes with multiprocessing's \"spawn\" or \"forkserver\" method");
    }
    if (std::this_thread::get_id() == thread_.get_id()) {
      work();
      return;
    }
    // One caller's work at a time; the others wait here.
    const std::lock_guard<std::mutex> turn(callers_);
    std::unique_lock<std::mutex> lock(mutex_);
    work_ = &work;
    done_ = false;
    interrupted_ = false;
    wake_.notify_all();
    bool polling = static_cast<bool>(poll);
    while (!wake_.wait_for(lock, kSignalPoll, [this] { return done_; })) {
      if (!polling) continue;
      // Not under the lock: the poll may take the interpreter's.
      lock.unlock();
      const bool interrupt = poll();
      lock.lock();
      if (interrupt) {
        interrupted_ = true;
        polling = false;
      }
    }
    if (std::exception_ptr error = std::exchange(error_, nullptr)) std::rethrow_exception(error);
  }

  bool interrupted() const { return interrupted_; }

 private:
  void Loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
      wake_.wait(lock, [this] { return work_ != nullptr || stop_; });
      if (!work_) return;
      const std::function<void()>* work = std::exchange(work_, nullptr);
      lock.unlock();
      std::exception_ptr error;
      try {
        (*work)();
      } catch (...) {
        error = std::current_exception();
      }
      lock.lock();
      error_ = error;
      done_ = true;
      wake_.notify_all();
    }
  }

  std::mutex callers_;
  std::mutex mutex_;
  std::condition_variable wake_;
  const std::function<void()>* work_ = nullptr;
  std::exception_ptr error_;
  bool done_ = false;
  bool stop_ = false;
  // Read by the work without the lock.
  std::atomic<bool> interrupted_ = false;
  const pid_t process_;
  std::thread thread_;
};

ControlThread& TheThread() {
  // Made on first use; joined when the process ends, after the interpreter.
  static ControlThread thread;
  return thread;
}

}  // namespace

void RunOnControlThread(const std::function<void()>& work) { TheThread().Run(work); }

void RunReleased(const std::function<void()>& work) {
  std::optional<pybind11::error_already_set> interrupt;
  try {
    const pybind11::gil_scoped_release released;
    TheThread().Run(work, [&] {
      const pybind11::gil_scoped_acquire held;
      if (PyErr_CheckSignals() == 0) return false;
      interrupt.emplace();  // takes the handler's exception
      return true;
    });
  } catch (...) {
    // What the work threw on its way out is the interrupt's doing.
    if (!interrupt) throw;
  }
  if (interrupt) throw std::move(*interrupt);
}

bool Interrupted() { return TheThread().interrupted(); }

void ReleaseOnControlThread(const std::function<void()>& work) noexcept {
  if (TheThread().Forked()) return;
  // No signal is looked for: a destructor cannot raise it.
  const pybind11::gil_scoped_release released;
  RunOnControlThread(work);
}

}  // namespace tolvex_python
