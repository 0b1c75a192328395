/*
 * Reports progress in one of two forms, fixed by terminal_ at construction. Update takes the steps
 * done so far, not an increment, and flushes what it prints. Finish ends the redrawn line, so it
 * belongs after the last Update.
 */
#include "host/cli/progress.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace host {

namespace {

constexpr int kBarWidth = 30;

// 65 s gives "1:05" and 3725 s gives "1:02:05"; negative times count as 0.
std::string Duration(double seconds) {
  const long long s = std::llround(std::max(seconds, 0.0));
  char text[32];
  if (s >= 3600) {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld", s / 60, s % 60);
  }
  return text;
}

}  // namespace

bool IsTerminal(std::FILE* stream) { return isatty(fileno(stream)) == 1; }

Progress::Progress(std::string label, std::string unit, long long total, std::FILE* out, bool terminal)
    : label_(std::move(label)), unit_(std::move(unit)), total_(std::max(total, 1LL)), out_(out), terminal_(terminal) {}

void Progress::Update(long long done) {
  done = std::clamp(done, 0LL, total_);
  if (!terminal_) {
    const int tenths = static_cast<int>(done * 10 / total_);
    // Nothing is printed at 0 %, and a step over several tenths prints one line: with a total of
    // 3, the tenths go 3, 6, 10.
    if (tenths <= tenthsShown_) return;
    tenthsShown_ = tenths;
    // The share of the steps that are done, not the tenth just passed:
    // 1 of 3 is 33 %.
    std::fprintf(out_, "%s: %lld%% (%lld of %lld %s)\n", label_.c_str(), done * 100 / total_, done, total_,
                 unit_.c_str());
    std::fflush(out_);
    return;
  }
  // done lies within 0 to total_, and total_ is at least 1, so this stays within 0 to kBarWidth
  // and the count of dots below cannot go negative.
  const int filled = static_cast<int>(done * kBarWidth / total_);
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  // The average time a step so far, times the steps left: 20 of 100 steps in 10 s leave 40 s. With
  // none done there is no average to divide for.
  const std::string left =
      done > 0 ? Duration(elapsed / static_cast<double>(done) * static_cast<double>(total_ - done)) : "?";
  const std::string bar = std::string(static_cast<std::size_t>(filled), '#') +
                          std::string(static_cast<std::size_t>(kBarWidth - filled), '.');
  std::fprintf(out_, "\r%s: [%s] %lld/%lld %s, %s left ", label_.c_str(), bar.c_str(), done, total_, unit_.c_str(),
               left.c_str());
  std::fflush(out_);
}

void Progress::Finish() {
  if (terminal_) std::fprintf(out_, "\n");
}

}  // namespace host
