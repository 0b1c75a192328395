// CTerrain3DCtrl: the 3D terrain control a host embeds. It coordinates one
// object per subsystem (settings, graphics device, camera, keyboard
// commands, mouse look, walk, information display) and drives them from a
// one-millisecond window timer: each tick may draw a frame, report the eye
// position to the host, advance the walk, and poll the keyboard.
//
// Everything runs on the control's window thread. Host callbacks made from
// a tick may call back into the control; a tick arriving while one runs
// does only the default processing.
//
// A frame is never drawn for an eye outside the world positions' range
// (terrain::kWorldLimitMetres either way from the origin): such a frame
// would show sky where the landscape is, so the control stops instead, as
// on a fatal failure, and its window shows why. Settings that the terrain
// had to cut to its limits are told to the user once per Init through the
// message box.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "navigation/camera.h"
#include "navigation/info_display.h"
#include "navigation/key_commands.h"
#include "navigation/mouse_look.h"
#include "navigation/walk.h"
#include "platform/control_base.h"
#include "render/device_dependents.h"
#include "render/frame_renderer.h"
#include "render/frame_steps.h"
#include "render/graphics_device.h"
#include "render/sky.h"
#include "render/view_printer.h"
#include "settings/section_enumeration.h"
#include "settings/settings.h"
#include "terrain/chunk_grid.h"
#include "terrain/chunk_loader.h"

namespace control {

// The control answers the graphics device's and the frame's needs
// (DeviceDependents, FrameSteps) by handing each to the subsystem that owns
// it.
class CTerrain3DCtrl : public platform::ControlBase,
                       private render::DeviceDependents,
                       private render::FrameSteps {
 public:
  static constexpr std::uint32_t kFrameTimer = 1;

  explicit CTerrain3DCtrl(const platform::Services& services = platform::ProcessServices(), int width = 0,
                          int height = 0);
  ~CTerrain3DCtrl() override;

  // Init's result when the host calls it from a callback made while a frame
  // is drawn: the control is left as it was.
  static constexpr std::int32_t kInitRefused = 4;

  // Host callbacks may call back into the control. What a frame is using
  // cannot be torn down under it: Init, Reset and RefreshChunks called from
  // a callback made while a frame is drawn (map tiles, heights) are
  // refused, and so are the calls that place the eye from a height
  // callback, as they need a height themselves. A refused call changes
  // nothing and says so in LastErrorText.

  // Starts the viewer for a map type and scale. 0 on success; 1 when the
  // graphics module or its Direct3D object cannot be had, 2 when the
  // adapter's capabilities cannot be read, 3 when its display mode cannot;
  // kInitRefused as above.
  std::int32_t Init(const char* aMapTypeName, double aMPerPixel, double aMapScale, const char* aIniFile,
                    const char* aIniSection, std::int32_t xValue, std::int32_t yValue);
  // Stops the viewer and releases every graphics object.
  void Reset();
  platform::BOOL IsInitialised() const { return Initialised ? platform::kTrue : platform::kFalse; }
  void NeedUpdate() { ++UpdateRequests; }
  // Whether coming ticks will draw a frame: the view changed, a chunk load
  // is pending or a redraw was asked for. A host that drives the loop itself
  // waits for this to clear.
  bool FramePending() const {
    return Initialised && !LoadPaused &&
           (camera_.State().ViewChanged || grid_.LoadPending || UpdateRequests != RequestsAtLastFrame);
  }
  // aBool: nonzero pauses chunk loading, zero resumes it (the automation
  // interface names the parameter).
  void PauseLoad(platform::BOOL aBool) { LoadPaused = aBool != 0; }
  // For hosts that keep only settled pictures: from now on every visible
  // chunk missing from the view is loaded in the frame that finds it
  // missing, as LoadTilesFirst does, whatever the settings say, and chunks
  // out of view are not loaded ahead. The settled picture is the same; it
  // comes in the fewest frames. Kept across Init, for the control's life.
  void LoadVisibleChunksAtOnce() { settings_.ForceLoadTilesFirst(); }
  bool loadPaused() const { return LoadPaused; }
  void SetSettingsSection(const char* aName);
  std::int32_t SSFindStart(const char* aFileName) { return sections_.Start(aFileName ? aFileName : ""); }
  std::string SSFindNext(std::int32_t* aTheLong, platform::BOOL* aNoMore) { return sections_.Next(aTheLong, aNoMore); }
  void SSFindEnd() { sections_.End(); }
  // Sets the clear colour and whether text over the sky is dark; a frame
  // follows.
  void SetSkyColour(std::int32_t aRed, std::int32_t aGreen, std::int32_t aBlue);
  // Asks for the view to be saved as a PNG file by the next terrain frame;
  // always TRUE.
  platform::BOOL PrintToFile(const char* aFileName, std::int32_t width, std::int32_t height) {
    return printer_.PrintToFile(aFileName, width, height);
  }
  // Whether a print request, of this or another control, waits for a
  // terrain frame.
  bool PrintPending() const;
  // Withdraws that request, for a host that stops waiting for it.
  void CancelPrintRequest();
  // How the last request a frame consumed ended: S_OK, or the code of the
  // step that failed (taking the back buffer, writing the file).
  platform::HRESULT PrintResult() const;

  // The module's error text and last Direct3D result, shared by every
  // control: what the window shows while the control is not initialised.
  const std::string& LastErrorText() const;
  platform::HRESULT LastResult() const;

  // The eye, delegated to the camera. Get/SetPositionValues do nothing
  // while the control is not initialised.
  void UpdatePosition(double aX, double aY) {
    if (!RefusedInHeightCallback("UpdatePosition")) camera_.UpdatePosition(aX, aY, settings_.MapScale);
  }
  void SetCameraFromTwoPoints(double aEyeX, double aEyeY, double aViewX, double aViewY, double aHeight) {
    if (!RefusedInHeightCallback("SetCameraFromTwoPoints"))
      camera_.SetCameraFromTwoPoints(aEyeX, aEyeY, aViewX, aViewY, aHeight);
  }
  void GetPositionValues(double* aEyeHor, double* aEyeVert, double* aHeight) const {
    if (Initialised) camera_.GetPositionValues(aEyeHor, aEyeVert, aHeight);
  }
  void SetPositionValues(double aEyeHor, double aEyeVert, double aHeight) {
    if (Initialised && !RefusedInHeightCallback("SetPositionValues"))
      camera_.SetPositionValues(aEyeHor, aEyeVert, aHeight);
  }
  platform::BOOL GetInfo(double* aBearing, double* aHeight) const { return camera_.GetInfo(aBearing, aHeight); }
  void SetVertExageration(double aFactor) { camera_.SetVertExageration(aFactor); }
  void SetSunAngle(std::int32_t aAngle) { camera_.SetSunAngle(aAngle); }
  void SetOffsetMarker(std::int32_t aLong) { camera_.SetOffsetMarker(aLong); }

  // The step commands and the keyboard, delegated to the key commands.
  // ProcessKeyDown polls the keys as the timer does: 0 when a command ran,
  // else nChar; nothing while the control is not initialised.
  std::int32_t ProcessKeyDown(std::int32_t nChar) { return PollKeys(nChar); }
  void MoveForward() { keys_.MoveForward(); }
  void MoveBackward() { keys_.MoveBackward(); }
  void MoveLeft() { keys_.MoveLeft(); }
  void MoveRight() { keys_.MoveRight(); }
  void MoveUp() { keys_.MoveUp(); }
  void MoveDown() { keys_.MoveDown(); }
  void LookLeft() { keys_.LookLeft(); }
  void LookRight() { keys_.LookRight(); }
  void LookUp() { keys_.LookUp(); }
  void LookDown() { keys_.LookDown(); }
  void LevelView() { keys_.LevelView(); }
  void SetMoveSpeedAdjust(double aFactor) { keys_.SetMoveSpeedAdjust(aFactor); }
  void SetRotateSpeedAdjust(double aFactor) { keys_.SetRotateSpeedAdjust(aFactor); }
  void RegisterKeyHWND(std::int32_t aHWND) { keys_.RegisterKeyHWND(aHWND); }
  void SetMoveMode(std::int32_t aMoveMode) { keys_.SetMoveMode(aMoveMode); }

  // The walk. SetPathToWalk stops the walk and empties its path, then
  // copies the points of aPLPtr when it is a live handle of
  // TolvexCreatePath. SetWalkLengthDone places the eye on the path while
  // the control is initialised.
  void SetPathToWalk(std::int32_t aPLPtr);
  void SetWalkSpeed(std::int32_t aMetersPerSec, std::int32_t aDistanceAhead) {
    walk_.SetWalkSpeed(aMetersPerSec, aDistanceAhead);
  }
  void GetWalkLengthDone(double* aLength) const { walk_.GetWalkLengthDone(aLength); }
  void SetWalkLengthDone(double aLength);
  void StartWalk() { walk_.StartWalk(); }
  void StopWalk() { walk_.StopWalk(); }

  // The information text and the map tiles' user-data flags. aBool and
  // anotherBool (names the automation interface fixes) are the host's first
  // and second display flag, passed back with every map tile request.
  void SetInfoDisplayMode(std::int32_t aMode) { info_.SetInfoDisplayMode(aMode); }
  void SetDisplayUserData(platform::BOOL aBool, platform::BOOL anotherBool) {
    info_.SetDisplayUserData(aBool, anotherBool);
  }
  platform::BOOL GetShowUserData() const { return info_.GetShowUserData(); }

  // Rebuilds every loaded chunk from fresh host data, nearest first.
  void RefreshChunks();

  // Hands the user's legacy waypoints and routes to the host; the argument
  // is ignored (the folder comes from the registry).
  void DatabaseImport(const char* aDatabaseDir);
  platform::BOOL CheckForSaveFiles();

  // Seconds since midnight UTC, to the millisecond.
  double SecondsOfDay() const;

  // Subsystems, for the frame and for tests.
  const settings::Settings& settingsState() const { return settings_; }
  const render::GraphicsDevice& graphics() const { return graphics_; }
  const render::Sky& sky() const { return sky_; }
  const navigation::Camera& camera() const { return camera_; }
  const navigation::KeyCommands& keyCommands() const { return keys_; }
  const navigation::MouseLook& mouseLook() const { return mouse_; }
  const navigation::Walk& walk() const { return walk_; }
  const terrain::ChunkGrid& terrain() const { return grid_; }
  std::size_t chunksLoaded() const { return grid_.Chunks.size(); }
  const platform::Rect& clientRect() const { return ClientRect; }
  std::int32_t framesDrawn() const { return framesDrawn_; }
  // Where the frames since Init spent their time.
  const render::FrameTimes& frameTimes() const { return frame_.Times; }
  // Frames that reached the window; a frame cut short by a lost device is
  // drawn but not presented.
  std::int32_t framesPresented() const { return framesPresented_; }
  bool inTimer() const { return InTimer; }

 protected:
  void OnDraw(platform::DeviceContext& dc, const platform::Rect& bounds) override;
  void OnTimer(std::uint32_t id) override;
  void OnLButtonDown(std::uint32_t flags, platform::Point point) override;
  void OnLButtonUp(std::uint32_t flags, platform::Point point) override;
  void OnMouseMove(std::uint32_t flags, platform::Point point) override;
  void OnActivate(std::uint32_t state, platform::HWND other, bool minimized) override;
  void OnKillFocus(platform::HWND newFocus) override;

 private:
  // Records a fatal failure: the text is shown in the window until the
  // next successful Init.
  void ShowError(const std::string& text) override;
  void LoadTerrainSettings() override;
  void RecomputeChunkGeometry() override;
  // forLoadingAlone as FrameRenderer::RenderFrame takes it.
  void RenderFrame(bool forLoadingAlone);
  // Shows, in one message box, the cuts of the settings and the terrain
  // not yet shown since Init.
  void TellCuts();

  // What the device asks for.
  void ClearChunks() override;
  std::uint32_t TileTextureWidth() const override { return grid_.TileTextureWidth; }
  std::uint32_t TileTextureHeight() const override { return grid_.TileTextureHeight; }
  void ReleaseInfoFont() override;
  void CreateInfoFont(d3d::Device& device) override;

  // What the frame asks for.
  bool ViewChanged() const override { return camera_.State().ViewChanged; }
  void UpdateCamera(d3d::Device& device, d3d::Light& sunLight) override;
  const d3d::Matrix& ViewMatrix() const override { return camera_.State().ViewMatrix; }
  const d3d::Matrix& ProjectionMatrix() const override { return camera_.State().ProjectionMatrix; }
  void SelectChunks() override;
  void LoadChunks() override;
  void DrawChunks(d3d::Device& device) override;
  void DrawInfo(d3d::Device& device) override;
  bool SceneAsLastDrawn() const override;
  d3dx::Font* InfoFont() override;
  void EndNoticeFrame() override;
  navigation::ViewSettings CameraViewSettings() const;
  terrain::EyePosition EyePoint() const;
  void ReportPosition();
  void AdvanceWalk();
  std::int32_t PollKeys(std::int32_t nChar);

  // Reset's work, for the control's own fatal failures and destruction,
  // which are never refused.
  void Stop();
  bool RefusedInFrame(const char* method) const;
  static bool RefusedInHeightCallback(const char* method);

  // The control's own state keeps the names the control's documentation
  // gives it; the subsystems and counters it holds end in an underscore.
  bool Initialised = false;
  bool InTimer = false;
  std::uint32_t FrameTimerId = 0;
  std::int32_t UpdateRequests = 0;
  std::int32_t RequestsAtLastTick = 0;
  std::int32_t RequestsAtLastFrame = 0;
  platform::Rect ClientRect;
  bool LoadPaused = false;
  double MetresPerPixel = 0.0;
  std::set<std::string> cutsTold_;

  settings::Settings settings_;
  settings::SectionEnumeration sections_;
  render::GraphicsDevice graphics_;
  render::Sky sky_;
  render::ViewPrinter printer_;
  navigation::Camera camera_;
  navigation::KeyCommands keys_;
  navigation::MouseLook mouse_;
  navigation::Walk walk_;
  navigation::InfoDisplay info_;
  terrain::ChunkGrid grid_;
  terrain::ChunkLoader loader_;
  render::FrameRenderer frame_;

  std::int32_t framesDrawn_ = 0;
  std::int32_t framesPresented_ = 0;
  std::int32_t infoModeDrawn_ = 0;  // the information mode of the last text drawn
  bool inFrame_ = false;  // RenderFrame runs: what the frame uses is not torn down
};

}  // namespace control
