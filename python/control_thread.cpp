#include "control_thread.h"

#include <pybind11/pybind11.h>

#include "errors.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include <unistd.h>

namespace tolvex_python {

namespace {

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

  void Run(const std::function<void()>& work) {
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
    wake_.notify_all();
    wake_.wait(lock, [this] { return done_; });
    if (std::exception_ptr error = std::exchange(error_, nullptr)) std::rethrow_exception(error);
  }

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
  const pybind11::gil_scoped_release released;
  RunOnControlThread(work);
}

void ReleaseOnControlThread(const std::function<void()>& work) noexcept {
  if (!TheThread().Forked()) RunReleased(work);
}

}  // namespace tolvex_python
