/*
 * Draws a region through one control session that is created on first need and kept between calls.
 * Work that draws or talks to the running control goes through Bound, which makes a fresh binding,
 * registers the callbacks for it and runs the work. Start sets the view up once, and Settle draws
 * until the picture is final. options_ is the shared record of the view's state: setters write it
 * even before the view has started, and the eye is read back into it after the control has moved.
 */
#include "view_core.h"

#include <algorithm>
#include <chrono>
#include <numbers>
#include <utility>

#include "control_thread.h"
#include "errors.h"
#include "interruptible_load.h"
#include "host/region/png_file.h"
#include "host/view/region_setup.h"

namespace tolvex_python {

namespace {

constexpr double kDegrees = std::numbers::pi / 180.0;
// How long a call waits for the control to report the eye it moved.
constexpr int kReportWaitMs = 1000;

using FrameTimes = control::ControlStats::FrameTimes;

// The control's times add up over its life, so one render's share is the difference of two
// readings.
FrameTimes Less(const FrameTimes& after, const FrameTimes& before) {
  FrameTimes d;
  d.frames = after.frames - before.frames;
  d.frameSeconds = after.frameSeconds - before.frameSeconds;
  d.loadSeconds = after.loadSeconds - before.loadSeconds;
  d.drawSeconds = after.drawSeconds - before.drawSeconds;
  d.presentSeconds = after.presentSeconds - before.presentSeconds;
  return d;
}

// Writes three bytes a pixel in red, green, blue order and drops the top byte: 0x00102030 becomes
// 0x10, 0x20, 0x30. The target must hold three times the pixel count; Settle checks that the
// picture has the view's size.
void CopyRgb(const platform::Bitmap& picture, std::uint8_t* rgb) {
  for (const std::uint32_t pixel : picture.pixels) {
    *rgb++ = static_cast<std::uint8_t>(pixel >> 16);
    *rgb++ = static_cast<std::uint8_t>(pixel >> 8);
    *rgb++ = static_cast<std::uint8_t>(pixel);
  }
}

// Being noreturn, it lets callers use a value right after the check that would have failed.
[[noreturn]] void Failed(const std::string& message) { throw PackageError(PackageError::Kind::kError, message); }

}  // namespace

// Leaves eyeX and eyeY set, which the other methods dereference without asking. The extent's
// centre is the default, and a longitude and latitude replace it.
ViewCore::ViewCore(const host::RegionData& data, host::RenderOptions options)
    : data_(data), options_(std::move(options)) {
  const host::Extent extent = data_.heights().extent();
  if (!options_.eyeX) {
    options_.eyeX = extent.CentreX();
    options_.eyeY = extent.CentreY();
  }
  if (options_.eyeLon) {
    const host::MapPoint eye = data_.FromLonLat(*options_.eyeLon, *options_.eyeLat);
    options_.eyeX = eye.x;
    options_.eyeY = eye.y;
    // Cleared so that the position lives in eyeX and eyeY alone; later moves update just those
    // two.
    options_.eyeLon.reset();
    options_.eyeLat.reset();
  }
}

ViewCore::~ViewCore() = default;

// Runs work with the callbacks answering for this view, creating what is missing first. The
// binding lives for this call alone, so work must not keep it, and the eye's report has to be read
// before it goes.
template <class Work>
void ViewCore::Bound(Work&& work) {
  // The view reaches as far as the command line's would, at the map
  // resolution it would take.
  if (!reach_) {
    // Chosen at the first call and kept, so later moves of the eye do not change the reach or the
    // map's resolution.
    const double pixelsPerKm = host::ChosenPixelsPerKm(options_, data_);
    try {
      reach_ = host::ChooseReach(options_, data_, {*options_.eyeX, *options_.eyeY}, pixelsPerKm);
    } catch (const std::exception& e) {
      Failed(e.what());
    }
    if (!reach_->pixelsPerKm) reach_->pixelsPerKm = pixelsPerKm;
  }
  // Tiles and heights read ahead as the command line's render reads them:
  // over the built-in sample, and over rasters from files (not arrays)
  // where no track is drawn over the map.
  host::LookAhead ahead = host::LookAheadFor(options_, {*options_.eyeX, *options_.eyeY}, reach_->far);
  if (!flight_.track) host::ReadAheadFromCopies(ahead, data_);
  // The map is the track's overlay while a flight draws one. Pixels per kilometre become metres
  // per pixel: 50 gives 1000 / 50 = 20.
  const host::RegionBinding binding(
      data_.heights(), flight_.track ? *flight_.track : data_.map(), 1000.0 / *reach_->pixelsPerKm,
      options_.stats ? host::RegionBinding::Timing::On : host::RegionBinding::Timing::Off, std::move(ahead));
  // The callbacks answer from whichever region is bound: this view's, now.
  host::RegisterCallbacks(binding);
  // Created after the callbacks are registered, and once: the session outlives the bindings.
  if (!session_) {
    session_ = std::make_unique<host::ViewSession>(options_.width, options_.height);
    // Only settled pictures are taken: the frames on the way need not fill
    // in.
    session_->control().LoadVisibleChunksAtOnce();
  }
  work(binding);
  // A report counts when a call or a walk may have moved the eye. Otherwise it is ignored, and the
  // eye keeps the exact numbers it was given. The control reports radians, so a bearing of pi / 2
  // is stored as 90 degrees. Without a report moved_ stays true, and a later call picks it up.
  if (const std::optional<host::EyeReport> report = binding.lastReport(); report && moved_) {
    options_.eyeX = report->eye.x;
    options_.eyeY = report->eye.y;
    options_.heightAboveGround = report->heightAboveGround;
    options_.bearingDegrees = report->bearing / kDegrees;
    options_.pitchDegrees = report->pitch / kDegrees;
    moved_ = false;
  }
}

// Needs the reach and the session, so it has to be called from work that Bound runs. started_ is
// set last, which means a failed start is tried again by the next call.
void ViewCore::Start(const host::RegionBinding& binding) {
  if (started_) return;
  const host::MapPoint eye{*options_.eyeX, *options_.eyeY};
  try {
    settings_ = std::make_unique<host::ViewSettingsFile>(options_.ini, options_.mapType, reach_->written);
  } catch (const std::exception& e) {
    Failed(e.what());
  }
  if (const std::optional<std::string> failure =
          host::StartView(session_->control(), options_, eye, *settings_, binding)) {
    Failed(*failure);
  }
  started_ = true;
}

Eye ViewCore::eye() const {
  return Eye{*options_.eyeX, *options_.eyeY, options_.heightAboveGround, options_.bearingDegrees,
             options_.pitchDegrees};
}

// Records the eye first, which is all that is needed before the start, as Start reads it from
// options_.
void ViewCore::PlaceEye(const Eye& eye) {
  options_.eyeX = eye.x;
  options_.eyeY = eye.y;
  options_.heightAboveGround = eye.heightAboveGround;
  options_.bearingDegrees = eye.bearing;
  options_.pitchDegrees = eye.pitch;
  // Drops any report still awaited, which would otherwise overwrite the eye just placed.
  moved_ = false;
  if (!started_) return;
  Bound([&](const host::RegionBinding& binding) {
    host::PlaceEye(session_->control(), options_, host::MapPoint{eye.x, eye.y}, binding);
  });
}

// Does nothing before the start, since StartView receives options_ with the change already in it.
// Afterwards it passes the change to the control and marks the view for drawing, which happens at
// the next render.
template <class Change>
void ViewCore::Redraw(Change&& change) {
  if (!started_) return;
  change(session_->control());
  // A settled view draws again only when asked.
  session_->control().NeedUpdate();
}

void ViewCore::SetSky(const host::Rgb3& sky) {
  options_.sky = sky;
  Redraw([&](control::CTerrain3DCtrl& c) { c.SetSkyColour(sky.red, sky.green, sky.blue); });
}

void ViewCore::SetSun(int degrees) {
  options_.sunDegrees = degrees;
  Redraw([&](control::CTerrain3DCtrl& c) { c.SetSunAngle(degrees); });
}

void ViewCore::SetInfoMode(int mode) {
  options_.infoMode = mode;
  Redraw([&](control::CTerrain3DCtrl& c) { c.SetInfoDisplayMode(mode); });
}

void ViewCore::SetExaggeration(double factor) {
  options_.exaggeration = factor;
  Redraw([&](control::CTerrain3DCtrl& c) { c.SetVertExageration(factor); });
}

host::MapPoint ViewCore::origin() const { return host::RegionBinding::OriginFor(data_.heights().extent()); }

// Draws until the picture is final and returns the one in the window. The bitmap stays with the
// session, so callers use it at once instead of keeping the reference. The checks run from an
// interrupt and a callback's failure to the control's own state, so the most direct cause is the
// one told.
const platform::Bitmap& ViewCore::Settle(const host::RegionBinding& binding) {
  control::CTerrain3DCtrl& c = session_->control();
  {
    const InterruptibleLoad interruptible(c, &host::RegionBinding::MapTile);
    session_->DrawUntilSettled(options_.frames, &Interrupted);
  }
  // The caller raises the interrupt; the view goes on at its next render.
  if (Interrupted()) Failed("interrupted");
  if (const std::optional<std::string> failure = binding.failure()) Failed(*failure);
  if (!c.IsInitialised()) Failed("drawing stopped: " + c.LastErrorText());
  // Only a frame that reached the window leaves a picture there.
  if (c.Stats().framesPresented == 0) Failed("the graphics device was lost and did not come back");
  const platform::Bitmap* picture = session_->WindowPicture();
  // CopyRgb writes as many pixels as the bitmap has into an array made for the view's size, so a
  // different size must not pass.
  if (!picture || picture->width != options_.width || picture->height != options_.height) {
    Failed("the control's window is gone");
  }
  return *picture;
}

const platform::Bitmap& ViewCore::Draw(const host::RegionBinding& binding) {
  const control::ControlStats statsBefore = session_->control().Stats();
  // Read before Start, so that a first render's times include setting the view up; for that render
  // they are counted from zero.
  const FrameTimes before = started_ ? statsBefore.times : FrameTimes{};
  const std::int32_t framesBefore = statsBefore.framesDrawn;
  const auto begun = std::chrono::steady_clock::now();
  Start(binding);
  const platform::Bitmap& picture = Settle(binding);
  // Taken right after settling, so neither copying the pixels nor writing the PNG is part of the
  // time.
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
  control::CTerrain3DCtrl& c = session_->control();
  if (!options_.stats) return picture;
  const control::ControlStats after = c.Stats();
  stats_ = host::SplitTime(Less(after.times, before), binding, seconds, after.framesDrawn - framesBefore,
                           after.chunksLoaded);
  return picture;
}

void ViewCore::Render(std::uint8_t* rgb) {
  Bound([&](const host::RegionBinding& binding) { CopyRgb(Draw(binding), rgb); });
}

void ViewCore::Save(const std::string& path) {
  Bound([&](const host::RegionBinding& binding) { host::SavePng(path, Draw(binding)); });
}

// Made on first use from the session's control, so it needs a session and is called inside Bound.
ControlAutomation& ViewCore::Automation() {
  if (!automation_) automation_ = std::make_unique<ControlAutomation>(session_->control());
  return *automation_;
}

// Creates the session if there is none but does not start the view, so listing the methods draws
// nothing.
std::vector<std::pair<std::string, std::string>> ViewCore::MethodSignatures() {
  std::vector<std::pair<std::string, std::string>> signatures;
  Bound([&](const host::RegionBinding&) { signatures = Automation().Signatures(); });
  return signatures;
}

CallOutcome ViewCore::Call(const std::string& name, const std::vector<AutomationValue>& args) {
  CallOutcome outcome;
  Bound([&](const host::RegionBinding& binding) {
    Start(binding);
    outcome = Automation().Call(name, args);
    // The control tells where the eye went on a tick, once its report
    // interval has passed; a call that moved nothing is not reported.
    const InterruptibleLoad interruptible(session_->control(), &host::RegionBinding::MapTile);
    // Lets the control's time pass in steps of 1 ms, up to 1000 of them, and stops early on a
    // report or an interrupt.
    for (int ms = 0; ms < kReportWaitMs && !binding.lastReport() && !Interrupted(); ++ms) session_->PassTime(1);
    moved_ = true;
  });
  return outcome;
}

int ViewCore::StartFlight(host::WalkPlan plan, const host::FlythroughOptions& walk,
                          std::optional<host::WalkTrack> track, long long& frames) {
  // The smaller of the walk's length and the limit: 500 planned frames with a limit of 200 give
  // 200. A plan without a count needs maxFrames, which View::StartFlight checks before calling.
  frames = plan.frames ? std::min(*plan.frames, walk.maxFrames.value_or(*plan.frames)) : *walk.maxFrames;
  // Read before flight_ is replaced, since an old track has to disappear from the map just as a
  // new one has to appear.
  const bool hadTrack = flight_.track != nullptr;
  // The number goes up with each flight, which is how FlightFrame tells an earlier one from the
  // current. This must precede Bound, which picks the map from flight_.track.
  flight_ = Flight{flight_.number + 1, std::move(plan), walk,
                   track ? std::make_unique<host::TrackOverlay>(data_.map(), std::move(track->line),
                                                                std::move(track->marks), options_.trackStyle)
                         : nullptr};
  Bound([&](const host::RegionBinding& binding) {
    const bool wasStarted = started_;
    if (!started_) {
      // A view not yet started begins at the path's first point instead of its default eye. Start
      // reads these values, so they are set before it.
      options_.eyeX = flight_.plan.flown.front().x;
      options_.eyeY = flight_.plan.flown.front().y;
    }
    Start(binding);
    control::CTerrain3DCtrl& c = session_->control();
    // The chunks already loaded show the map as it was.
    if (wasStarted && (hadTrack || flight_.track)) c.RefreshChunks();
    if (!host::StartWalk(c, binding, flight_.plan, walk)) Failed("the control refused the path");
    // Has Bound store the eye the control reports, so the view's properties follow the walk.
    moved_ = true;
  });
  return flight_.number;
}

// Refuses a flight that another has replaced: after a second fly(), frames asked for under number
// 1 fail because flight_ now holds number 2.
void ViewCore::FlightFrame(int flight, long long i, std::uint8_t* rgb) {
  if (flight != flight_.number) Failed("a later fly() of this view has taken its walk");
  Bound([&](const host::RegionBinding& binding) {
    // Moves the walk to frame i first; Settle then finishes the picture at that place before it is
    // copied.
    host::WalkToFrame(*session_, flight_.plan, flight_.walk, i);
    CopyRgb(Settle(binding), rgb);
    moved_ = true;
  });
}

}  // namespace tolvex_python
