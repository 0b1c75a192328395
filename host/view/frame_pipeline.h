// Writes pictures off the frame thread: the thread that draws hands each
// picture to a bounded queue, and writer threads encode and write them
// while the next frame is drawn. Memory is bounded by the queue: Add waits
// while it is full.
//
// With one writer the pictures are written in the order they were added
// (what a video encoder needs); with more, each is written once, in any
// order (PNG files of their own).
//
// A write that throws stops the pipeline: pictures still queued are
// dropped unwritten, Add refuses the rest, and Finish reports the first
// failure. What a failed write leaves behind is the write's own concern
// (the host's files are replaced whole or not at all).
//
// Add and Finish are called from one thread, the one that draws; the write
// function runs on the writer threads, one call per picture.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/bitmap.h"

namespace host {

class FramePipeline {
 public:
  // index is the count of the picture, from 0, as Add was given it. A
  // failure is thrown as an exception derived from std::exception.
  using Write = std::function<void(long long index, const platform::Bitmap& picture)>;

  // writers and capacity are at least 1.
  FramePipeline(int writers, std::size_t capacity, Write write);
  // Finishes what is queued, as Finish does.
  ~FramePipeline();
  FramePipeline(const FramePipeline&) = delete;
  FramePipeline& operator=(const FramePipeline&) = delete;

  // Queues a copy of the picture as the next one, waiting while the queue
  // is full. False, queueing nothing, once a write has failed.
  bool Add(const platform::Bitmap& picture);
  // Waits until every queued picture is written (or dropped after a
  // failure) and the writers have ended. The first failure's message, or
  // nothing when every write succeeded. Add may not be called after it.
  std::optional<std::string> Finish();

  // The most pictures ever held at once (queued or being written).
  std::size_t mostHeld() const;

 private:
  struct Job {
    long long index;
    platform::Bitmap picture;
  };
  void RunWriter();

  const std::size_t capacity_;
  const Write write_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> queue_;
  std::size_t writing_ = 0;
  std::size_t mostHeld_ = 0;
  long long added_ = 0;
  bool finishing_ = false;
  std::optional<std::string> failure_;
  std::vector<std::thread> writers_;
};

// How many writer threads PNG frames get: the cores beside the drawing
// thread, at most 4 (enough to keep up with the drawing at every size
// measured), at least 1.
int PngWriterCount();

}  // namespace host
