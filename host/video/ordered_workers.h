// Runs independent jobs on a few threads and gives their results back in
// the order the jobs were given: for a stage whose pieces need no one
// another but whose consumer needs them in order (a GIF's per-picture
// palettes before its encoder). Each thread has a worker of its own, made
// by the caller, so state that may not be shared across threads (an FFmpeg
// filter graph) is one thread's alone. At most `window` jobs are held at
// once, given and not yet taken, which bounds the memory.
//
// A worker that throws stops the work: jobs not yet started are dropped,
// and Take rethrows the first failure from then on, whichever job it was.
//
// Submit, Take and the queries are called from one thread, the consumer;
// each worker runs on its own thread, one job at a time.
#pragma once

#include <cassert>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace host {

template <typename Job, typename Result>
class OrderedWorkers {
 public:
  using Worker = std::function<Result(Job)>;

  // One thread for each worker given (at least one); window at least 1.
  OrderedWorkers(std::vector<Worker> workers, std::size_t window) : workers_(std::move(workers)), window_(window) {
    assert(!workers_.empty() && window_ >= 1);
    try {
      for (Worker& worker : workers_) threads_.emplace_back([this, &worker] { Run(worker); });
    } catch (...) {
      Stop();
      throw;
    }
  }
  // Drops the jobs not started and waits for those running.
  ~OrderedWorkers() { Stop(); }
  OrderedWorkers(const OrderedWorkers&) = delete;
  OrderedWorkers& operator=(const OrderedWorkers&) = delete;

  // Whether window jobs are held, so that Take must come before Submit.
  bool full() const {
    const std::lock_guard lock(mutex_);
    return slots_.size() >= window_;
  }
  bool empty() const {
    const std::lock_guard lock(mutex_);
    return slots_.empty();
  }

  // Gives the next job; not when full.
  void Submit(Job job) {
    {
      const std::lock_guard lock(mutex_);
      assert(slots_.size() < window_);
      slots_.push_back(Slot{std::move(job), std::nullopt});
    }
    changed_.notify_all();
  }

  // Waits for the oldest job held and gives its result, or rethrows the
  // first failure of any job. Not when empty.
  Result Take() {
    std::unique_lock lock(mutex_);
    assert(!slots_.empty());
    changed_.wait(lock, [&] { return failure_ || slots_.front().result; });
    if (failure_) std::rethrow_exception(failure_);
    Result result = std::move(*slots_.front().result);
    slots_.pop_front();
    --started_;
    return result;
  }

 private:
  struct Slot {
    Job job;
    std::optional<Result> result;
  };

  void Run(Worker& worker) {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [&] { return stopping_ || failure_ || started_ < slots_.size(); });
      if (stopping_ || failure_) return;
      // A deque keeps its elements in place as others are added at its
      // back and taken from its front, and this one is not taken before
      // its result is in.
      Slot& slot = slots_[started_++];
      Job job = std::move(slot.job);
      lock.unlock();
      std::optional<Result> result;
      std::exception_ptr failed;
      try {
        result.emplace(worker(std::move(job)));
      } catch (...) {
        failed = std::current_exception();
      }
      lock.lock();
      if (failed) {
        if (!failure_) failure_ = failed;
      } else {
        slot.result = std::move(result);
      }
      changed_.notify_all();
    }
  }

  void Stop() {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
  }

  std::vector<Worker> workers_;
  const std::size_t window_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Slot> slots_;      // oldest first
  std::size_t started_ = 0;     // slots_ before this one are taken by a worker
  bool stopping_ = false;
  std::exception_ptr failure_;
  std::vector<std::thread> threads_;
};

}  // namespace host
