// One view of a terrain: a control of its own in a headless window, on a
// clock of its own, started at its first use with the options it was made
// with. The region is bound to the control only while the view works, so
// several views live side by side and take turns.
//
// Every method runs on the control thread; pictures are written into
// memory the caller provides, width x height x 3 bytes, RGB, top row
// first.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "automation_call.h"
#include "host/binding/region_binding.h"
#include "host/region/region_data.h"
#include "host/view/flythrough_options.h"
#include "host/view/render_options.h"
#include "host/view/region_setup.h"
#include "host/view/view_settings_file.h"
#include "host/view/time_split.h"
#include "host/view/view_session.h"
#include "host/view/walk_plan.h"

namespace tolvex_python {

// Where the eye is, in the terrain's coordinates and degrees.
struct Eye {
  double x = 0, y = 0;
  double heightAboveGround = 0;
  double bearing = 0, pitch = 0;
};

class ViewCore {
 public:
  // data must outlive the view.
  ViewCore(const host::RegionData& data, host::RenderOptions options);
  ~ViewCore();
  ViewCore(const ViewCore&) = delete;
  ViewCore& operator=(const ViewCore&) = delete;

  const host::RenderOptions& options() const { return options_; }
  // The eye as last placed, or as the control reported it after it moved
  // the eye itself (a call, a flight).
  Eye eye() const;
  void PlaceEye(const Eye& eye);
  void SetSky(const host::Rgb3& sky);
  void SetSun(int degrees);
  void SetInfoMode(int mode);
  void SetExaggeration(double factor);
  // The control's coordinates are the terrain's less this.
  host::MapPoint origin() const;

  // Draws until the view has settled and copies the window's picture.
  // Throws PackageError (Error) when the graphics cannot start, the
  // drawing stops or the terrain fails to read.
  void Render(std::uint8_t* rgb);
  // The same, saved as a PNG file as the host writes pictures; throws
  // host::ImageError naming the file when it cannot be written.
  void Save(const std::string& path);
  // Where the time of the last render went.
  const host::TimeSplit& stats() const { return stats_; }

  CallOutcome Call(const std::string& name, const std::vector<AutomationValue>& args);
  std::vector<std::pair<std::string, std::string>> MethodSignatures();

  // A walk of the plan (in the terrain's coordinates) as the flythrough
  // command walks it with options walk, the track drawn on the ground from
  // now to the next flight; returns its number and sets frames to how many
  // frames it has. A plan without a frame count needs walk.maxFrames.
  int StartFlight(host::WalkPlan plan, const host::FlythroughOptions& walk, std::optional<host::WalkTrack> track,
                  long long& frames);
  // Frame i of the flight, in order from 0. Throws PackageError (Error)
  // once a later flight has replaced it.
  void FlightFrame(int flight, long long i, std::uint8_t* rgb);

 private:
  template <class Work>
  void Bound(Work&& work);
  void Start(const host::RegionBinding& binding);
  ControlAutomation& Automation();
  // Makes a change of the started control and has the view drawn again.
  template <class Change>
  void Redraw(Change&& change);
  // Draws until settled; the window's picture.
  const platform::Bitmap& Settle(const host::RegionBinding& binding);
  // Starts the view if need be, settles it and keeps where the time went.
  const platform::Bitmap& Draw(const host::RegionBinding& binding);

  const host::RegionData& data_;
  host::RenderOptions options_;
  // The settings the control reads, with the view's reach; it outlives the
  // control.
  std::optional<host::ViewReach> reach_;  // chosen when the view is first bound
  std::unique_ptr<host::ViewSettingsFile> settings_;
  std::unique_ptr<host::ViewSession> session_;
  // The control's methods by name, made at the first call; it goes before
  // the control.
  std::unique_ptr<ControlAutomation> automation_;
  bool started_ = false;
  // The control moved the eye itself: its next report is where it is.
  bool moved_ = false;
  host::TimeSplit stats_;
  struct Flight {
    int number = 0;
    host::WalkPlan plan;
    host::FlythroughOptions walk;
    std::unique_ptr<host::TrackOverlay> track;  // over the terrain's map; empty: none
  } flight_;
};

}  // namespace tolvex_python
