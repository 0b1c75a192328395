/*
 * Runs a Direct3D terrain view from a single timer. Init prepares the adapter and starts the
 * timer; each tick of OnTimer decides whether a frame is due, then reports the eye's position,
 * advances the walk and polls the keys. Paints and host calls draw nothing themselves: they move
 * the camera or raise UpdateRequests, and a later tick answers. While a frame is drawn, the
 * renderer calls back into this object for camera, chunks and text. Stop is the one teardown, and
 * clearing Initialised there makes OnDraw show the error text and code kept in Module() instead of
 * a view.
 */
#include "control/terrain3d_ctrl_impl.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>
#include <vector>

#include "control/module_globals.h"
#include "control/path_registry.h"
#include "import/database_import.h"
#include "platform/device_context.h"
#include "render/lighting.h"

namespace control {

namespace {

constexpr const char* kNoDirectXText =
    "Unable to initialise DirectX\nThis error usually occurs if you do not have DirectX 9 installed.\nPlease "
    "select Tolvex Help... from the Help menu for more information.";
constexpr const char* kNoCapsText =
    "Unable to get DirectX Device Caps (1)\nThis error usually occurs if your display drivers do not support "
    "DirectX 9.\nTry updating your display drivers to the latest versions.\nPlease select Tolvex Help... from "
    "the Help menu for more information.";
constexpr const char* kNoAdapterModeText = "Unable to Get DirectX Adapter Mode";
// Only a warning: Init shows it in a message box and carries on, whereas the three texts above go
// through ShowError and end the attempt.
constexpr const char* kTwentyFourBitText =
    "Your display mode is set to 24 bit colours. This may not work with the 3D View.\n If you get an error "
    "message try setting your display mode to 16 bit or 32 bit colours.";
constexpr const char* kMessageCaption = "Tolvex3D";

// A null string from the host counts as empty; building a std::string from a null pointer would be
// undefined.
std::string Text(const char* s) { return s ? std::string(s) : std::string(); }

// The eye asks the host through the module's table, entry by entry at each
// call, so a callback registered later is used from then on.
navigation::CameraHost CameraHostOf(const process_state::HostCallbacks& host) {
  // The lambdas hold the host table by reference, so the table must outlive the camera that keeps
  // them.
  return navigation::CameraHost{
      [&host](double x, double y) { return host.GroundHeight(x, y); },
      [&host](double eyeX, double eyeY, double eyeHor, double eyeVert, double heightAboveGround) {
        host.CallPositionChanged(eyeX, eyeY, eyeHor, eyeVert, heightAboveGround);
      },
      [&host](double x, double y) { host.CallSetMiddleOfScreen(x, y); }};
}

// Said in LastErrorText when the host calls back at a moment the call
// cannot be carried out.
void SayRefused(const char* method, const char* why) {
  // Gives, for example, "Reset was refused: the host called it from its height callback".
  // LastResult is left as it was, so a refusal shows in the text alone.
  Module().LastErrorText = std::string(method) + " was refused: the host called it " + why;
}

}  // namespace

// Members are built in the order the header declares them, not the order written here. The
// subsystems are wired to one another, so grid_ has to be declared before loader_, and camera_
// before keys_, mouse_ and walk_; moving a declaration could hand over an object that does not
// exist yet.
Terrain3DCtrlImpl::Terrain3DCtrlImpl(const platform::Services& services, int width, int height)
    : CTerrain3DCtrl(services, width, height),
      graphics_(*services.modules, settings_.display, Module(), *this, GetSafeHwnd(), ClientRect),
      printer_(Module()),
      camera_(CameraHostOf(Callbacks())),
      keys_(camera_, settings_, navigation::KeySystem{services.clock, services.keyboard, services.windows}),
      mouse_(camera_, ClientRect,
             [this]() -> std::optional<d3d::Matrix> {
               // Asked for at each call rather than kept, because the device can be absent or
               // replaced between mouse moves; without a readable world matrix the mouse look gets
               // no value.
               d3d::Device* device = graphics_.device();
               d3d::Matrix world;
               if (!device || d3d::Failed(device->GetTransform(d3d::D3DTS_WORLD, &world))) return std::nullopt;
               return world;
             }),
      walk_(camera_, [this] { return SecondsOfDay(); }),
      grid_(settings_.display, Module()),
      loader_(grid_, settings_.display, Module(),
              terrain::LoaderHost{[&host = Callbacks()](double x, double y) { return host.GroundHeight(x, y); },
                                  [this, &host = Callbacks()](TolvexDC* dc, std::int32_t left, std::int32_t top,
                                                              std::int32_t tileWidth, std::int32_t tileHeight) {
                                    // ShowUserData2 is flattened to exactly 1 or 0 for the host's
                                    // callback.
                                    host.CallMapTile(dc, info_.GetShowUserData(), info_.ShowUserData2 ? 1 : 0,
                                                     settings_.MapTypeName.c_str(), left, top, tileWidth, tileHeight);
                                  },
                                  [this] { return SecondsOfDay(); }}),
      frame_(graphics_, sky_, printer_, *this, settings_.MapTypeName, ClientRect) {
  // OnDraw shows this text for as long as Init has not been called.
  Module().LastErrorText = "Initialising DirectX";
  Module().LastResult = 0;
}

// Ends the timer and releases the chunks and the device while every member still exists.
Terrain3DCtrlImpl::~Terrain3DCtrlImpl() { Stop(); }

bool Terrain3DCtrlImpl::RefusedInFrame(const char* method) const {
  // inFrame_ is set just around the renderer's call in RenderFrame. Stop would release the chunks
  // and the device that call is still using, so the methods leading there ask here first.
  if (!inFrame_) return false;
  SayRefused(method, "from a callback while the control was drawing a frame");
  return true;
}

bool Terrain3DCtrlImpl::RefusedInHeightCallback(const char* method) {
  // The state is kept by process_state, not by this object. The header's methods that move the eye
  // test it, so a host answering a ground height question cannot move the eye in the middle of it.
  if (!process_state::InHeightCallback()) return false;
  SayRefused(method, "from its height callback");
  return true;
}

std::int32_t Terrain3DCtrlImpl::Init(const char* aMapTypeName, double aMPerPixel, double aMapScale,
                                  const char* aIniFile, const char* aIniSection, std::int32_t xValue,
                                  std::int32_t yValue) {
  // Comes before any change, so a refused Init leaves the running view, its settings and its timer
  // as they were.
  if (RefusedInFrame("Init")) return kInitRefused;
  // An argument of 4 gives 250.
  MetresPerPixel = 1000.0 / aMPerPixel;
  // Truncation toward zero; a scale outside the 32-bit range has no
  // meaning, so it is held at the range's ends rather than left undefined.
  const double scale = std::trunc(aMapScale);
  // NaN is tested first because its comparisons are all false and it would fall through to the
  // cast, which is undefined for it. So 25000.9 becomes 25000, 5e9 becomes INT32_MAX and NaN
  // becomes 0.
  const std::int32_t mapScale = std::isnan(scale)            ? 0
                                : scale >= 2147483647.0 ? INT32_MAX
                                : scale <= -2147483648.0 ? INT32_MIN
                                                         : static_cast<std::int32_t>(scale);
  // Has to precede SetLocation, since Stop resets the settings. It also ends the timer of an
  // earlier Init, so that two never run together.
  Stop();
  frame_.Times = {};
  // Lets cuts already shown under the previous Init be shown again for this one.
  cutsTold_.clear();
  settings_.SetLocation(Text(aMapTypeName), mapScale, Text(aIniFile), Text(aIniSection));

  // Ten metres up, level, facing north; the first frame lifts the eye into
  // the hover band.
  camera_.Place({.x = static_cast<double>(xValue), .y = static_cast<double>(yValue), .height = 10.0});
  // An eighth of pi is 22.5 degrees. The light built further down reads this angle from the
  // camera, so it must be set by then.
  camera_.SetSunElevation(std::numbers::pi / 8);

  // Started before the device checks; a failure below ends it again through ShowError and Stop. A
  // tick that arrives before Initialised is set draws nothing.
  FrameTimerId = SetTimer(kFrameTimer, 1);

  if (!graphics_.CreateDirect3D()) {
    ShowError(kNoDirectXText);
    // There is no result code for this failure, so the window shows its text with code 0.
    Module().LastResult = 0;
    return 1;
  }
  Module().LastResult = graphics_.QueryAdapterCaps();
  if (d3d::Failed(Module().LastResult)) {
    ShowError(kNoCapsText);
    return 2;
  }
  d3d::DisplayMode mode;
  Module().LastResult = graphics_.QueryDisplayMode(&mode);
  if (d3d::Failed(Module().LastResult)) {
    ShowError(kNoAdapterModeText);
    return 3;
  }
  if (mode.format == d3d::D3DFMT_R8G8B8)
    services().messageBox->Show(kTwentyFourBitText, kMessageCaption, platform::MB_OK);

  frame_.SunLight = render::SunLightFor(camera_.State().SunAngle);
  frame_.TerrainMaterial = render::DefaultTerrainMaterial();

  Module().LastErrorText.clear();
  Module().LastResult = 0;
  // Set before the settings are loaded, because RecomputeChunkGeometry returns at once while it is
  // false and the grid would be left without its geometry.
  Initialised = true;
  LoadTerrainSettings();
  return 0;
}

void Terrain3DCtrlImpl::Reset() {
  if (!RefusedInFrame("Reset")) Stop();
}

// Can run at any time and more than once: the timer id is zeroed after the timer is killed, so a
// second call does not kill it again. LastErrorText is untouched, which lets ShowError's message
// outlive the teardown.
void Terrain3DCtrlImpl::Stop() {
  if (FrameTimerId != 0) {
    KillTimer(FrameTimerId);
    FrameTimerId = 0;
  }
  Initialised = false;
  // Chunks hold resources of the device; they go before it does.
  grid_.ClearChunks();
  graphics_.Release();
  settings_.Reset();
  LoadPaused = false;
}

void Terrain3DCtrlImpl::ShowError(const std::string& text) {
  Module().LastErrorText = text;
  // Stop clears Initialised before the repaint is asked for, so OnDraw takes its error branch.
  Stop();
  InvalidateControl(true);
}

void Terrain3DCtrlImpl::SetSettingsSection(const char* aName) {
  if (!settings_.SetSettingsSection(Text(aName))) return;
  graphics_.DeviceRecreateRequested = true;
  InvalidateControl(true);
}

// Runs from Init, SelectChunks and RefreshChunks. When the settings object returns false, the
// chunks, their geometry and the device all stay as they are.
void Terrain3DCtrlImpl::LoadTerrainSettings() {
  if (!settings_.LoadTerrainSettings()) return;
  graphics_.DeviceRecreateRequested = true;
  // Chunks built under the old settings go; that asks for a new view.
  ClearChunks();
  RecomputeChunkGeometry();
}

void Terrain3DCtrlImpl::SetSkyColour(std::int32_t aRed, std::int32_t aGreen, std::int32_t aBlue) {
  sky_.SetSkyColour(aRed, aGreen, aBlue);
  camera_.RequestNewView();
  InvalidateControl(true);
}

void Terrain3DCtrlImpl::RecomputeChunkGeometry() {
  if (!Initialised) return;
  // Done before the values are handed over, so the grid is computed from the reread settings.
  settings_.RereadIfRequested();
  grid_.RecomputeChunkGeometry({settings_.terrain.get(), graphics_.DeviceCaps.maxTextureWidth,
                                graphics_.DeviceCaps.maxTextureHeight, MetresPerPixel,
                                graphics_.TextureMemoryBudget});
  camera_.RequestNewView();
  TellCuts();
}

void Terrain3DCtrlImpl::TellCuts() {
  std::string text;
  for (const std::vector<std::string>& notes : {settings_.DisplayNotes, grid_.Notes()}) {
    for (const std::string& note : notes) {
      // insert reports whether the note is new, so a note found in both lists, or told earlier, is
      // skipped. New notes "A" and "B" give "A." and "B." on separate lines; with nothing new, no
      // box appears.
      if (!cutsTold_.insert(note).second) continue;
      if (!text.empty()) text += '\n';
      text += note + '.';
    }
  }
  if (!text.empty()) services().messageBox->Show(text, kMessageCaption, platform::MB_OK);
}

void Terrain3DCtrlImpl::ClearChunks() {
  grid_.ClearChunks();
  camera_.RequestNewView();
}

void Terrain3DCtrlImpl::SelectChunks() {
  // The order matters: new settings may clear the chunks and change their geometry, so they come
  // before the selection, and the surplus is removed once the selection is up to date.
  LoadTerrainSettings();
  grid_.UpdateChunkSelection(EyePoint(), camera_.ViewVolume());
  TellCuts();
  loader_.RemoveExtraChunks();
}

void Terrain3DCtrlImpl::LoadChunks() { loader_.LoadChunks({graphics_.device(), graphics_.TileSurface.get()}); }

void Terrain3DCtrlImpl::DrawChunks(d3d::Device& device) { grid_.DrawChunks(device); }

void Terrain3DCtrlImpl::RefreshChunks() {
  if (!Initialised || RefusedInFrame("RefreshChunks")) return;
  LoadTerrainSettings();
  // The fraction of the second is cut off: 48615.25 is passed as 48615.
  grid_.RefreshChunks(static_cast<std::int32_t>(SecondsOfDay()), EyePoint(), camera_.ViewVolume());
  TellCuts();
}

void Terrain3DCtrlImpl::ReleaseInfoFont() { info_.ReleaseInfoFont(); }
void Terrain3DCtrlImpl::CreateInfoFont(d3d::Device& device) { info_.UseDevice(&device); }
d3dx::Font* Terrain3DCtrlImpl::InfoFont() { return info_.FontForText(); }
void Terrain3DCtrlImpl::DrawInfo(d3d::Device& device) {
  info_.DrawInfo(device, camera_, sky_.BrightSky);
  // Remembered so that SceneAsLastDrawn can tell when the mode has changed since the text was
  // drawn.
  infoModeDrawn_ = info_.InfoDisplayMode;
}

bool Terrain3DCtrlImpl::SceneAsLastDrawn() const {
  return !info_.ShowsHeights() && info_.InfoDisplayMode == infoModeDrawn_ && grid_.DrawsAsLastDrawn();
}

terrain::EyePosition Terrain3DCtrlImpl::EyePoint() const {
  const navigation::CameraState& eye = camera_.State();
  return {eye.EyeX, eye.EyeY, eye.EyeHeight};
}

navigation::ViewSettings Terrain3DCtrlImpl::CameraViewSettings() const {
  const settings::DisplaySettings& display = settings_.display;
  navigation::ViewSettings view;
  view.ExagerationAdjustment = display.ExagerationAdjustment;
  view.TurnOffLighting = display.TurnOffLighting;
  view.UseBackfaceCulling = display.UseBackfaceCulling;
  view.RemoveFarClippingPlane = display.RemoveFarClippingPlane;
  // Until terrain settings are loaded, the exaggeration and both planes keep the defaults of
  // ViewSettings. Afterwards a near plane of 10 with an adjustment of 0.5 gives 5.
  if (const settings::TerrainSettings* terrain = settings_.terrain.get()) {
    view.VerticalExageration = terrain->VerticalExageration;
    view.NearPlaneDistance = terrain->NearClippingPlane * display.NearClippingPlaneAdjustment;
    view.FarPlaneDistance = terrain->FarClippingPlane * display.FarClippingPlaneAdjustment;
  }
  return view;
}

void Terrain3DCtrlImpl::UpdateCamera(d3d::Device& device, d3d::Light& sunLight) {
  if (const settings::TerrainSettings* terrain = settings_.terrain.get())
    camera_.HoverClamp(terrain->MinHoverHeight, terrain->MaxHoverHeight);
  // Follows the clamp, so that the view is computed from an eye already inside the hover band.
  camera_.UpdateView(device, sunLight, CameraViewSettings(), ClientRect);
}

void Terrain3DCtrlImpl::EndNoticeFrame() {
  // OnTimer draws whenever a load is pending; left set, the flag would bring the notice frame back
  // at every tick.
  grid_.Store().SetLoadPending(false);
  camera_.ViewShown();
}

void Terrain3DCtrlImpl::DatabaseImport(const char* aDatabaseDir) {
  dbimport::DatabaseImport(Callbacks(), aDatabaseDir ? aDatabaseDir : "");
}

platform::BOOL Terrain3DCtrlImpl::CheckForSaveFiles() {
  return dbimport::CheckForSaveFiles() ? platform::kTrue : platform::kFalse;
}

bool Terrain3DCtrlImpl::PrintPending() const { return Module().PrintPending; }
void Terrain3DCtrlImpl::CancelPrintRequest() { Module().PrintPending = false; }
platform::HRESULT Terrain3DCtrlImpl::PrintResult() const { return Module().PrintResult; }
const std::string& Terrain3DCtrlImpl::LastErrorText() const { return Module().LastErrorText; }
platform::HRESULT Terrain3DCtrlImpl::LastResult() const { return Module().LastResult; }

double Terrain3DCtrlImpl::SecondsOfDay() const {
  const platform::SystemTime t = services().clock->Now();
  // 13:30:15.250 gives 46800 + 1800 + 15.25 = 48615.25. The value falls back to 0 at midnight, so
  // a difference of two readings can be negative.
  return t.hour * 3600.0 + t.minute * 60.0 + t.second + t.millisecond / 1000.0;
}

void Terrain3DCtrlImpl::OnTimer(std::uint32_t id) {
  // InTimer keeps a tick that arrives during another one, for instance while a message box is
  // open, from starting a second frame.
  if (id == kFrameTimer && !InTimer) {
    InTimer = true;
    // A pause of loading therefore lasts only until the view changes.
    if (camera_.State().ViewChanged) LoadPaused = false;
    if (Initialised && !LoadPaused) {
      // A request waits for one quiet tick. With all counters at 0, NeedUpdate makes
      // UpdateRequests 1: the first tick sees 1 against 0 and only notes it, the second sees 1
      // twice and draws, the third finds it answered. A changed view or a pending load does not
      // wait.
      const bool requestsSettled = UpdateRequests == RequestsAtLastTick && UpdateRequests != RequestsAtLastFrame;
      if (camera_.State().ViewChanged || grid_.LoadPending() || requestsSettled) {
        // A request not yet settled is answered by this frame all the same
        // (a paint may have wiped the window's picture): only a frame that
        // answers none comes for loading alone.
        const bool forLoadingAlone = !camera_.State().ViewChanged && UpdateRequests == RequestsAtLastFrame;
        // Recorded before the frame, so a request raised while it is drawn still counts as
        // unanswered.
        RequestsAtLastTick = RequestsAtLastFrame = UpdateRequests;
        RenderFrame(forLoadingAlone);
      }
      RequestsAtLastTick = UpdateRequests;
      ReportPosition();
      // The host may have reset the control from its position report.
      if (Initialised) AdvanceWalk();
    }
    PollKeys(0);
    InTimer = false;
  }
  Default();
}

void Terrain3DCtrlImpl::RenderFrame(bool forLoadingAlone) {
  if (!Initialised) return;
  // The notice frame of its map type shows no terrain, so its eye may lie
  // anywhere.
  if (settings_.MapTypeName != render::kNoticeMapType &&
      !(terrain::InWorldRange(camera_.State().EyeX) && terrain::InWorldRange(camera_.State().EyeY))) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "The eye at (%.10g, %.10g) is outside the terrain's range of %.0f m either way from the origin",
                  camera_.State().EyeX, camera_.State().EyeY, terrain::kWorldLimitMetres);
    // Set before ShowError, whose window text includes this code.
    Module().LastResult = d3d::E_FAIL;
    ShowError(text);
    return;
  }
  // Counts every attempt, while framesPresented_ grows only when the renderer returns true.
  ++framesDrawn_;
  inFrame_ = true;
  if (frame_.RenderFrame(forLoadingAlone)) ++framesPresented_;
  inFrame_ = false;
}

void Terrain3DCtrlImpl::ReportPosition() {
  camera_.ReportPosition(SecondsOfDay(), settings_.display.TimeForUpdateMainMap, settings_.MapScale);
}

void Terrain3DCtrlImpl::AdvanceWalk() { walk_.AdvanceWalk(); }

std::int32_t Terrain3DCtrlImpl::PollKeys(std::int32_t nChar) {
  // Without a view the key goes back to the caller unchanged. The timer passes 0, ProcessKeyDown
  // the host's key.
  if (!Initialised) return nChar;
  return keys_.PollKeys(nChar);
}

ControlStats Terrain3DCtrlImpl::Stats() const {
  const render::FrameTimes& t = frame_.Times;
  return ControlStats{framesDrawn_, framesPresented_, grid_.Chunks().size(),
                      {t.frames, t.frameSeconds, t.loadSeconds, t.drawSeconds, t.presentSeconds}};
}

void Terrain3DCtrlImpl::SetPathToWalk(std::int32_t aPLPtr) {
  // 0 and unknown handles give an empty path.
  walk_.SetPathToWalk(Paths().Points(aPLPtr).value_or(std::vector<navigation::PathPoint>{}));
}

void Terrain3DCtrlImpl::SetWalkLengthDone(double aLength) {
  // Kept even without a view; only the move of the eye onto the path needs one.
  walk_.WalkLengthDone = aLength;
  if (Initialised) walk_.PlaceOnPath();
}

void Terrain3DCtrlImpl::OnDraw(platform::DeviceContext& dc, const platform::Rect& bounds) {
  if (Initialised) {
    // A new size needs a new device, which is merely requested here; the raised counter brings the
    // frame that follows.
    if (bounds != ClientRect) graphics_.DeviceRecreateRequested = true;
    ClientRect = bounds;
    ++UpdateRequests;
    return;
  }
  char code[16];
  // The cast prints a negative result as its bit pattern, so E_FAIL reads 80004005. Eight digits
  // and the terminator fit in the buffer.
  std::snprintf(code, sizeof code, "%" PRIx32, static_cast<std::uint32_t>(Module().LastResult));
  const std::string text = Module().LastErrorText + "\n yyy ERR: " + code;
  // Leaves a quarter of the height free above and below: a window 400 high has its text between
  // 100 and 300.
  const std::int32_t q = (bounds.bottom - bounds.top) / 4;
  dc.FillRect(bounds, platform::GetStockBrush(platform::WHITE_BRUSH));
  platform::Rect r{bounds.left, bounds.top + q, bounds.right, bounds.bottom - q};
  dc.DrawText(text.c_str(), -1, &r, platform::DT_CENTER | platform::DT_WORDBREAK);
}

void Terrain3DCtrlImpl::OnLButtonDown(std::uint32_t flags, platform::Point point) {
  // A control without a view ignores the press entirely.
  if (!Initialised) return;
  mouse_.ButtonDown(point.x, point.y);
  CTerrain3DCtrl::OnLButtonDown(flags, point);
}

void Terrain3DCtrlImpl::OnMouseMove(std::uint32_t flags, platform::Point point) {
  if (Initialised) mouse_.MouseMove(point.x, point.y, walk_.Walking);
  CTerrain3DCtrl::OnMouseMove(flags, point);
}

void Terrain3DCtrlImpl::OnActivate(std::uint32_t state, platform::HWND other, bool minimized) {
  // The button may be released over another window, so a drag ends here and in OnKillFocus without
  // waiting for OnLButtonUp.
  mouse_.EndDrag();
  CTerrain3DCtrl::OnActivate(state, other, minimized);
}

void Terrain3DCtrlImpl::OnLButtonUp(std::uint32_t flags, platform::Point point) {
  mouse_.EndDrag();
  CTerrain3DCtrl::OnLButtonUp(flags, point);
}

void Terrain3DCtrlImpl::OnKillFocus(platform::HWND newFocus) {
  CTerrain3DCtrl::OnKillFocus(newFocus);
  mouse_.EndDrag();
}

}  // namespace control
