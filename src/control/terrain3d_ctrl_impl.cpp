#include "control/terrain3d_ctrl.h"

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
constexpr const char* kTwentyFourBitText =
    "Your display mode is set to 24 bit colours. This may not work with the 3D View.\n If you get an error "
    "message try setting your display mode to 16 bit or 32 bit colours.";
constexpr const char* kMessageCaption = "Tolvex3D";

std::string Text(const char* s) { return s ? std::string(s) : std::string(); }

// The eye asks the host through the module's table, entry by entry at each
// call, so a callback registered later is used from then on.
navigation::CameraHost CameraHostOf(const process_state::HostCallbacks& host) {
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
  Module().LastErrorText = std::string(method) + " was refused: the host called it " + why;
}

}  // namespace

CTerrain3DCtrl::CTerrain3DCtrl(const platform::Services& services, int width, int height)
    : ControlBase(services, width, height),
      graphics_(*services.modules, settings_.display, Module(), *this, GetSafeHwnd(), ClientRect),
      printer_(Module()),
      camera_(CameraHostOf(Callbacks())),
      keys_(camera_, settings_, navigation::KeySystem{services.clock, services.keyboard, services.windows}),
      mouse_(camera_, ClientRect,
             [this]() -> std::optional<d3d::Matrix> {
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
                                    host.CallMapTile(dc, info_.GetShowUserData(), info_.ShowUserData2 ? 1 : 0,
                                                     settings_.MapTypeName.c_str(), left, top, tileWidth, tileHeight);
                                  },
                                  [this] { return SecondsOfDay(); }}),
      frame_(graphics_, sky_, printer_, *this, settings_.MapTypeName, ClientRect) {
  Module().LastErrorText = "Initialising DirectX";
  Module().LastResult = 0;
}

CTerrain3DCtrl::~CTerrain3DCtrl() { Stop(); }

bool CTerrain3DCtrl::RefusedInFrame(const char* method) const {
  if (!inFrame_) return false;
  SayRefused(method, "from a callback while the control was drawing a frame");
  return true;
}

bool CTerrain3DCtrl::RefusedInHeightCallback(const char* method) {
  if (!process_state::InHeightCallback()) return false;
  SayRefused(method, "from its height callback");
  return true;
}

std::int32_t CTerrain3DCtrl::Init(const char* aMapTypeName, double aMPerPixel, double aMapScale,
                                  const char* aIniFile, const char* aIniSection, std::int32_t xValue,
                                  std::int32_t yValue) {
  if (RefusedInFrame("Init")) return kInitRefused;
  MetresPerPixel = 1000.0 / aMPerPixel;
  // Truncation toward zero; a scale outside the 32-bit range has no
  // meaning, so it is held at the range's ends rather than left undefined.
  const double scale = std::trunc(aMapScale);
  const std::int32_t mapScale = std::isnan(scale)            ? 0
                                : scale >= 2147483647.0 ? INT32_MAX
                                : scale <= -2147483648.0 ? INT32_MIN
                                                         : static_cast<std::int32_t>(scale);
  Stop();
  frame_.Times = {};
  cutsTold_.clear();
  settings_.SetLocation(Text(aMapTypeName), mapScale, Text(aIniFile), Text(aIniSection));

  // Ten metres up, level, facing north; the first frame lifts the eye into
  // the hover band.
  camera_.Place({.x = static_cast<double>(xValue), .y = static_cast<double>(yValue), .height = 10.0});
  camera_.SetSunElevation(std::numbers::pi / 8);

  FrameTimerId = SetTimer(kFrameTimer, 1);

  if (!graphics_.CreateDirect3D()) {
    ShowError(kNoDirectXText);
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
  Initialised = true;
  LoadTerrainSettings();
  return 0;
}

void CTerrain3DCtrl::Reset() {
  if (!RefusedInFrame("Reset")) Stop();
}

void CTerrain3DCtrl::Stop() {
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

void CTerrain3DCtrl::ShowError(const std::string& text) {
  Module().LastErrorText = text;
  Stop();
  InvalidateControl(true);
}

void CTerrain3DCtrl::SetSettingsSection(const char* aName) {
  if (!settings_.SetSettingsSection(Text(aName))) return;
  graphics_.DeviceRecreateRequested = true;
  InvalidateControl(true);
}

void CTerrain3DCtrl::LoadTerrainSettings() {
  if (!settings_.LoadTerrainSettings()) return;
  graphics_.DeviceRecreateRequested = true;
  // Chunks built under the old settings go; that asks for a new view.
  ClearChunks();
  RecomputeChunkGeometry();
}

void CTerrain3DCtrl::SetSkyColour(std::int32_t aRed, std::int32_t aGreen, std::int32_t aBlue) {
  sky_.SetSkyColour(aRed, aGreen, aBlue);
  camera_.RequestNewView();
  InvalidateControl(true);
}

void CTerrain3DCtrl::RecomputeChunkGeometry() {
  if (!Initialised) return;
  settings_.RereadIfRequested();
  grid_.RecomputeChunkGeometry({settings_.terrain.get(), graphics_.DeviceCaps.maxTextureWidth,
                                graphics_.DeviceCaps.maxTextureHeight, MetresPerPixel,
                                graphics_.TextureMemoryBudget});
  camera_.RequestNewView();
  TellCuts();
}

void CTerrain3DCtrl::TellCuts() {
  std::string text;
  for (const std::vector<std::string>& notes : {settings_.DisplayNotes, grid_.Notes()}) {
    for (const std::string& note : notes) {
      if (!cutsTold_.insert(note).second) continue;
      if (!text.empty()) text += '\n';
      text += note + '.';
    }
  }
  if (!text.empty()) services().messageBox->Show(text, kMessageCaption, platform::MB_OK);
}

void CTerrain3DCtrl::ClearChunks() {
  grid_.ClearChunks();
  camera_.RequestNewView();
}

void CTerrain3DCtrl::SelectChunks() {
  LoadTerrainSettings();
  grid_.UpdateChunkSelection(EyePoint(), camera_.ViewVolume());
  TellCuts();
  loader_.RemoveExtraChunks();
}

void CTerrain3DCtrl::LoadChunks() { loader_.LoadChunks({graphics_.device(), graphics_.TileSurface.get()}); }

void CTerrain3DCtrl::DrawChunks(d3d::Device& device) { grid_.DrawChunks(device); }

void CTerrain3DCtrl::RefreshChunks() {
  if (!Initialised || RefusedInFrame("RefreshChunks")) return;
  LoadTerrainSettings();
  grid_.RefreshChunks(static_cast<std::int32_t>(SecondsOfDay()), EyePoint(), camera_.ViewVolume());
  TellCuts();
}

void CTerrain3DCtrl::ReleaseInfoFont() { info_.ReleaseInfoFont(); }
void CTerrain3DCtrl::CreateInfoFont(d3d::Device& device) { info_.UseDevice(&device); }
d3dx::Font* CTerrain3DCtrl::InfoFont() { return info_.FontForText(); }
void CTerrain3DCtrl::DrawInfo(d3d::Device& device) {
  info_.DrawInfo(device, camera_, sky_.BrightSky);
  infoModeDrawn_ = info_.InfoDisplayMode;
}

bool CTerrain3DCtrl::SceneAsLastDrawn() const {
  return !info_.ShowsHeights() && info_.InfoDisplayMode == infoModeDrawn_ && grid_.DrawsAsLastDrawn();
}

terrain::EyePosition CTerrain3DCtrl::EyePoint() const {
  const navigation::CameraState& eye = camera_.State();
  return {eye.EyeX, eye.EyeY, eye.EyeHeight};
}

navigation::ViewSettings CTerrain3DCtrl::CameraViewSettings() const {
  const settings::DisplaySettings& display = settings_.display;
  navigation::ViewSettings view;
  view.ExagerationAdjustment = display.ExagerationAdjustment;
  view.TurnOffLighting = display.TurnOffLighting;
  view.UseBackfaceCulling = display.UseBackfaceCulling;
  view.RemoveFarClippingPlane = display.RemoveFarClippingPlane;
  if (const settings::TerrainSettings* terrain = settings_.terrain.get()) {
    view.VerticalExageration = terrain->VerticalExageration;
    view.NearPlaneDistance = terrain->NearClippingPlane * display.NearClippingPlaneAdjustment;
    view.FarPlaneDistance = terrain->FarClippingPlane * display.FarClippingPlaneAdjustment;
  }
  return view;
}

void CTerrain3DCtrl::UpdateCamera(d3d::Device& device, d3d::Light& sunLight) {
  if (const settings::TerrainSettings* terrain = settings_.terrain.get())
    camera_.HoverClamp(terrain->MinHoverHeight, terrain->MaxHoverHeight);
  camera_.UpdateView(device, sunLight, CameraViewSettings(), ClientRect);
}

void CTerrain3DCtrl::EndNoticeFrame() {
  grid_.LoadPending = false;
  camera_.ViewShown();
}

void CTerrain3DCtrl::DatabaseImport(const char* aDatabaseDir) {
  dbimport::DatabaseImport(Callbacks(), aDatabaseDir ? aDatabaseDir : "");
}

platform::BOOL CTerrain3DCtrl::CheckForSaveFiles() {
  return dbimport::CheckForSaveFiles() ? platform::kTrue : platform::kFalse;
}

bool CTerrain3DCtrl::PrintPending() const { return Module().PrintPending; }
void CTerrain3DCtrl::CancelPrintRequest() { Module().PrintPending = false; }
platform::HRESULT CTerrain3DCtrl::PrintResult() const { return Module().PrintResult; }
const std::string& CTerrain3DCtrl::LastErrorText() const { return Module().LastErrorText; }
platform::HRESULT CTerrain3DCtrl::LastResult() const { return Module().LastResult; }

double CTerrain3DCtrl::SecondsOfDay() const {
  const platform::SystemTime t = services().clock->Now();
  return t.hour * 3600.0 + t.minute * 60.0 + t.second + t.millisecond / 1000.0;
}

void CTerrain3DCtrl::OnTimer(std::uint32_t id) {
  if (id == kFrameTimer && !InTimer) {
    InTimer = true;
    if (camera_.State().ViewChanged) LoadPaused = false;
    if (Initialised && !LoadPaused) {
      const bool requestsSettled = UpdateRequests == RequestsAtLastTick && UpdateRequests != RequestsAtLastFrame;
      if (camera_.State().ViewChanged || grid_.LoadPending || requestsSettled) {
        // A request not yet settled is answered by this frame all the same
        // (a paint may have wiped the window's picture): only a frame that
        // answers none comes for loading alone.
        const bool forLoadingAlone = !camera_.State().ViewChanged && UpdateRequests == RequestsAtLastFrame;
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

void CTerrain3DCtrl::RenderFrame(bool forLoadingAlone) {
  if (!Initialised) return;
  // The notice frame of its map type shows no terrain, so its eye may lie
  // anywhere.
  if (settings_.MapTypeName != render::kNoticeMapType &&
      !(terrain::InWorldRange(camera_.State().EyeX) && terrain::InWorldRange(camera_.State().EyeY))) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "The eye at (%.10g, %.10g) is outside the terrain's range of %.0f m either way from the origin",
                  camera_.State().EyeX, camera_.State().EyeY, terrain::kWorldLimitMetres);
    Module().LastResult = d3d::E_FAIL;
    ShowError(text);
    return;
  }
  ++framesDrawn_;
  inFrame_ = true;
  if (frame_.RenderFrame(forLoadingAlone)) ++framesPresented_;
  inFrame_ = false;
}

void CTerrain3DCtrl::ReportPosition() {
  camera_.ReportPosition(SecondsOfDay(), settings_.display.TimeForUpdateMainMap, settings_.MapScale);
}

void CTerrain3DCtrl::AdvanceWalk() { walk_.AdvanceWalk(); }

std::int32_t CTerrain3DCtrl::PollKeys(std::int32_t nChar) {
  if (!Initialised) return nChar;
  return keys_.PollKeys(nChar);
}

void CTerrain3DCtrl::SetPathToWalk(std::int32_t aPLPtr) {
  // 0 and unknown handles give an empty path.
  walk_.SetPathToWalk(Paths().Points(aPLPtr).value_or(std::vector<navigation::PathPoint>{}));
}

void CTerrain3DCtrl::SetWalkLengthDone(double aLength) {
  walk_.WalkLengthDone = aLength;
  if (Initialised) walk_.PlaceOnPath();
}

void CTerrain3DCtrl::OnDraw(platform::DeviceContext& dc, const platform::Rect& bounds) {
  if (Initialised) {
    if (bounds != ClientRect) graphics_.DeviceRecreateRequested = true;
    ClientRect = bounds;
    ++UpdateRequests;
    return;
  }
  char code[16];
  std::snprintf(code, sizeof code, "%" PRIx32, static_cast<std::uint32_t>(Module().LastResult));
  const std::string text = Module().LastErrorText + "\n yyy ERR: " + code;
  const std::int32_t q = (bounds.bottom - bounds.top) / 4;
  dc.FillRect(bounds, platform::GetStockBrush(platform::WHITE_BRUSH));
  platform::Rect r{bounds.left, bounds.top + q, bounds.right, bounds.bottom - q};
  dc.DrawText(text.c_str(), -1, &r, platform::DT_CENTER | platform::DT_WORDBREAK);
}

void CTerrain3DCtrl::OnLButtonDown(std::uint32_t flags, platform::Point point) {
  // A control without a view ignores the press entirely.
  if (!Initialised) return;
  mouse_.ButtonDown(point.x, point.y);
  ControlBase::OnLButtonDown(flags, point);
}

void CTerrain3DCtrl::OnMouseMove(std::uint32_t flags, platform::Point point) {
  if (Initialised) mouse_.MouseMove(point.x, point.y, walk_.Walking);
  ControlBase::OnMouseMove(flags, point);
}

void CTerrain3DCtrl::OnActivate(std::uint32_t state, platform::HWND other, bool minimized) {
  mouse_.EndDrag();
  ControlBase::OnActivate(state, other, minimized);
}

void CTerrain3DCtrl::OnLButtonUp(std::uint32_t flags, platform::Point point) {
  mouse_.EndDrag();
  ControlBase::OnLButtonUp(flags, point);
}

void CTerrain3DCtrl::OnKillFocus(platform::HWND newFocus) {
  ControlBase::OnKillFocus(newFocus);
  mouse_.EndDrag();
}

}  // namespace control
