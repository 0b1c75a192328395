/*
 * Passes pictures from the drawing thread to the writers through one queue under one mutex. A
 * single condition variable serves both directions, room for Add and work for RunWriter, so each
 * change wakes all waiters, which test their own condition again. The first failure is kept in
 * failure_ and ends both sides.
 */
#include "host/view/frame_pipeline.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace host {

FramePipeline::FramePipeline(int writers, std::size_t capacity, Write write)
    : capacity_(std::max<std::size_t>(capacity, 1)), write_(std::move(write)) {
  for (int i = 0; i < std::max(writers, 1); ++i) writers_.emplace_back([this] { RunWriter(); });
}

FramePipeline::~FramePipeline() { Finish(); }

bool FramePipeline::Add(const platform::Bitmap& picture) {
  std::unique_lock lock(mutex_);
  // Pictures being written count too: with capacity 3 and one being written, two queued ones make
  // Add wait.
  changed_.wait(lock, [&] { return failure_ || queue_.size() + writing_ < capacity_; });
  if (failure_) return false;
  queue_.push_back(Job{added_++, picture});
  mostHeld_ = std::max(mostHeld_, queue_.size() + writing_);
  changed_.notify_all();
  return true;
}

std::optional<std::string> FramePipeline::Finish() {
  {
    const std::lock_guard lock(mutex_);
    finishing_ = true;
  }
  changed_.notify_all();
  for (std::thread& writer : writers_)
    if (writer.joinable()) writer.join();
  const std::lock_guard lock(mutex_);
  return failure_;
}

std::size_t FramePipeline::mostHeld() const {
  const std::lock_guard lock(mutex_);
  return mostHeld_;
}

void FramePipeline::RunWriter() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return !queue_.empty() || finishing_ || failure_; });
    if (failure_) queue_.clear();
    if (queue_.empty()) {
      if (finishing_ || failure_) return;
      continue;
    }
    Job job = std::move(queue_.front());
    queue_.pop_front();
    ++writing_;
    lock.unlock();
    std::optional<std::string> failed;
    try {
      write_(job.index, job.picture);
    } catch (const std::exception& e) {
      failed = e.what();
    }
    // Frees the pixels before writing_ drops, so that Add never makes room for memory still in
    // use.
    job.picture = {};
    lock.lock();
    --writing_;
    if (failed && !failure_) failure_ = std::move(failed);
    changed_.notify_all();
  }
}

int PngWriterCount() {
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  // 8 cores give 4 writers; a count of 0, meaning unknown, gives 1.
  return std::clamp(cores - 1, 1, 4);
}

}  // namespace host
