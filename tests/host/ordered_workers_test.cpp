// The stage that runs independent jobs on a few threads and gives their
// results back in order: order whatever finishes first, the window's
// bound on what is held, and a failing job stopping the rest.
#include "host/video/ordered_workers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using Workers = host::OrderedWorkers<int, std::string>;

// Workers that count what they ran, each its own too. Every fifth job
// takes five times as long, so later jobs finish before earlier ones. A
// closed gate holds every job at its start until it opens.
struct Counting {
  std::atomic<int> running{0}, mostRunning{0}, ran{0};
  std::atomic<bool> gateOpen{true};
  std::vector<std::unique_ptr<std::atomic<int>>> perWorker;

  std::vector<Workers::Worker> Make(int count, int failAt = -1) {
    std::vector<Workers::Worker> workers;
    for (int w = 0; w < count; ++w) {
      perWorker.push_back(std::make_unique<std::atomic<int>>(0));
      std::atomic<int>* mine = perWorker.back().get();
      workers.emplace_back([this, mine, failAt](int job) {
        const int now = ++running;
        for (int seen = mostRunning; now > seen && !mostRunning.compare_exchange_weak(seen, now);) {
        }
        ++*mine;
        ++ran;
        while (!gateOpen) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::microseconds(200 * (job % 5 == 0 ? 5 : 1)));
        --running;
        if (job == failAt) throw std::runtime_error("job " + std::to_string(job) + " failed");
        return "result " + std::to_string(job);
      });
    }
    return workers;
  }
};

TEST(OrderedWorkers, ResultsComeInTheOrderGivenAndTheWindowBoundsWhatIsHeld) {
  struct Case {
    int workers;
    std::size_t window;
    int jobs;
  };
  for (const Case c : {Case{1, 1, 7}, Case{1, 3, 9}, Case{3, 3, 20}, Case{4, 6, 31}, Case{4, 2, 10}}) {
    SCOPED_TRACE(testing::Message() << c.workers << " workers, window " << c.window);
    Counting counting;
    Workers workers(counting.Make(c.workers), c.window);
    std::vector<std::string> results;
    std::size_t mostHeld = 0, held = 0;
    for (int job = 0; job < c.jobs; ++job) {
      while (workers.full()) {
        results.push_back(workers.Take());
        --held;
      }
      workers.Submit(job);
      mostHeld = std::max(mostHeld, ++held);
    }
    while (!workers.empty()) results.push_back(workers.Take());
    ASSERT_EQ(results.size(), static_cast<std::size_t>(c.jobs));
    for (int job = 0; job < c.jobs; ++job) EXPECT_EQ(results[static_cast<std::size_t>(job)], "result " + std::to_string(job));
    EXPECT_EQ(mostHeld, c.window);
    EXPECT_LE(counting.mostRunning.load(), std::min<int>(c.workers, static_cast<int>(c.window)));
    EXPECT_EQ(counting.ran.load(), c.jobs);
  }
}

// With the window wider than the workers, more than one works at once: the
// jobs are spread, not run by one thread after another.
TEST(OrderedWorkers, EveryWorkerTakesJobs) {
  Counting counting;
  {
    Workers workers(counting.Make(3), 6);
    for (int round = 0; round < 10; ++round) {
      for (int job = 0; job < 6; ++job) workers.Submit(round * 6 + job);
      for (int job = 0; job < 6; ++job) EXPECT_EQ(workers.Take(), "result " + std::to_string(round * 6 + job));
    }
  }
  for (const auto& ran : counting.perWorker) EXPECT_GT(ran->load(), 0);
}

TEST(OrderedWorkers, AFailedJobStopsTheWorkAndEveryLaterTakeRethrowsIt) {
  struct Case {
    int workers;
    std::size_t window;
    int failAt;
  };
  for (const Case c : {Case{1, 2, 0}, Case{1, 4, 5}, Case{3, 5, 7}, Case{4, 8, 12}}) {
    SCOPED_TRACE(testing::Message() << c.workers << " workers, job " << c.failAt << " fails");
    Counting counting;
    Workers workers(counting.Make(c.workers, c.failAt), c.window);
    std::vector<std::string> results;
    std::string failure;
    int submitted = 0;
    try {
      for (int job = 0; job < 200; ++job) {
        while (workers.full()) results.push_back(workers.Take());
        workers.Submit(job);
        ++submitted;
      }
      while (!workers.empty()) results.push_back(workers.Take());
    } catch (const std::runtime_error& e) {
      failure = e.what();
    }
    EXPECT_EQ(failure, "job " + std::to_string(c.failAt) + " failed");
    // What was taken before the failure came in order and was no later
    // job's; nothing was taken at or after the failed one.
    ASSERT_LE(results.size(), static_cast<std::size_t>(c.failAt));
    for (std::size_t k = 0; k < results.size(); ++k) EXPECT_EQ(results[k], "result " + std::to_string(k));
    EXPECT_LE(submitted, c.failAt + static_cast<int>(c.window)) << "the consumer saw the failure within a window";
    // The jobs held and not started are dropped; those running end.
    EXPECT_THROW(workers.Take(), std::runtime_error);
    EXPECT_LE(counting.ran.load(), submitted);
  }
}

// Ending with jobs still held (a run interrupted) waits for those running
// and drops the rest: the two workers are held in their first jobs while
// the end begins, and run nothing after them.
TEST(OrderedWorkers, EndingWithJobsHeldWaitsForThoseRunningAndDropsTheRest) {
  Counting counting;
  counting.gateOpen = false;
  std::thread opener;
  {
    Workers workers(counting.Make(2), 16);
    for (int job = 0; job < 16; ++job) workers.Submit(job);
    while (counting.ran < 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    opener = std::thread([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      counting.gateOpen = true;
    });
  }
  opener.join();
  EXPECT_EQ(counting.ran.load(), 2);
  EXPECT_EQ(counting.running.load(), 0);
}

}  // namespace
