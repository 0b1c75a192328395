/*
 * Starts a view of the sample region and draws it through a ViewSession. The members are built in
 * declared order, which matters: the region reads options_, and the binding reads both.
 */
#include "bench/sample_view.h"

#include <optional>
#include <stdexcept>

namespace bench {

namespace {
constexpr long long kMostFrames = 100000;
}  // namespace

SampleView::SampleView(const host::RenderOptions& options, bool visibleChunksAtOnce, Tiles tiles)
    : options_(options),
      region_(host::LoadRegion(options_, "tolvex-bench")),
      binding_(region_.heights(), region_.map(), 1000.0 / region_.pixelsPerKm,
               options_.stats ? host::RegionBinding::Timing::On : host::RegionBinding::Timing::Off,
               tiles == Tiles::kAhead ? std::optional(host::LookAheadFor(options_, region_)) : std::nullopt),
      session_(options_.width, options_.height) {
  if (visibleChunksAtOnce) session_.control().LoadVisibleChunksAtOnce();
  // Taken before StartView, so times measured from it include the start-up.
  started_ = std::chrono::steady_clock::now();
  // A returned value is the failure's message, which becomes the exception's text.
  if (const auto failure = host::StartView(session_.control(), options_, region_, binding_, "bench"))
    throw std::runtime_error(*failure);
}

long long SampleView::Settle() { return session_.DrawUntilSettled(kMostFrames); }

void SampleView::Redraw() {
  session_.control().NeedUpdate();
  // The request settles at the next tick and draws at the one after.
  session_.DrawUntilSettled(1);
}

}  // namespace bench
