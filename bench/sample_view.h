// The built-in sample's view as "tolvex3d render" draws it by default
// (1200 x 600, the region's centre, 300 m above the ground, pitch -10
// degrees), through the same region setup, on a clock that moves only when
// the session advances it.
//
// Binds the host callbacks for its lifetime: one view at a time.
#pragma once

#include <chrono>

#include "host/binding/region_binding.h"
#include "host/view/region_setup.h"
#include "host/view/render_options.h"
#include "host/view/view_session.h"

namespace bench {

class SampleView {
 public:
  // The control is started (loading every visible chunk at once, as
  // render does, when asked); throws std::runtime_error when it cannot be.
  // The binding times its callbacks when the options ask for statistics,
  // and paints map tiles ahead of the control's requests when asked, as
  // render does.
  enum class Tiles { kWhenAsked, kAhead };
  explicit SampleView(const host::RenderOptions& options = {}, bool visibleChunksAtOnce = false,
                      Tiles tiles = Tiles::kWhenAsked);

  // Draws until nothing is pending; the frames drawn.
  long long Settle();
  // Asks for one more frame of the same view and draws it.
  void Redraw();

  control::CTerrain3DCtrl& control() { return session_.control(); }
  host::ViewSession& session() { return session_; }
  const platform::Bitmap& picture() const { return *session_.WindowPicture(); }
  const host::RegionBinding& binding() const { return binding_; }
  const host::RenderOptions& options() const { return options_; }
  // Just before Init.
  std::chrono::steady_clock::time_point started() const { return started_; }

 private:
  host::RenderOptions options_;
  host::Region region_;
  host::RegionBinding binding_;
  host::ViewSession session_;
  std::chrono::steady_clock::time_point started_;
};

}  // namespace bench
