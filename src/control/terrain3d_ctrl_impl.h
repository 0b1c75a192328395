// Terrain3DCtrlImpl: the control behind CTerrain3DCtrl, for the control's
// own sources and its tests only. It coordinates one object per subsystem
// (settings, graphics device, camera, keyboard commands, mouse look, walk,
// information display, chunk grid and loader, frame) and hands each need of
// the device and the frame to the subsystem that owns it. The behaviour of
// the automation methods is described in control/terrain3d_ctrl.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "control/terrain3d_ctrl.h"
#include "navigation/camera.h"
#include "navigation/info_display.h"
#include "navigation/key_commands.h"
#include "navigation/mouse_look.h"
#include "navigation/walk.h"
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

class Terrain3DCtrlImpl final : public CTerrain3DCtrl, private render::DeviceDependents, private render::FrameSteps {
 public:
  explicit Terrain3DCtrlImpl(const platform::Services& services = platform::ProcessServices(), int width = 0,
                             int height = 0);
  ~Terrain3DCtrlImpl() override;

  // CTerrain3DCtrl's methods, each handed to the subsystem that owns what
  // it changes.

  std::int32_t Init(const char* aMapTypeName, double aMPerPixel, double aMapScale, const char* aIniFile,
                    const char* aIniSection, std::int32_t xValue, std::int32_t yValue) override;
  void Reset() override;
  platform::BOOL IsInitialised() const override { return Initialised ? platform::kTrue : platform::kFalse; }
  void NeedUpdate() override { ++UpdateRequests; }
  bool FramePending() const override {
    return Initialised && !LoadPaused &&
           (camera_.State().ViewChanged || grid_.LoadPending() || UpdateRequests != RequestsAtLastFrame);
  }
  void PauseLoad(platform::BOOL aBool) override { LoadPaused = aBool != 0; }
  void LoadVisibleChunksAtOnce() override { settings_.ForceLoadTilesFirst(); }
  void CutLoadShort() override { loader_.CutShort(); }
  bool IsLoadPaused() const override { return LoadPaused; }
  void SetSettingsSection(const char* aName) override;
  std::int32_t SSFindStart(const char* aFileName) override { return sections_.Start(aFileName ? aFileName : ""); }
  std::string SSFindNext(std::int32_t* aTheLong, platform::BOOL* aNoMore) override { return sections_.Next(aTheLong, aNoMore); }
  void SSFindEnd() override { sections_.End(); }
  void SetSkyColour(std::int32_t aRed, std::int32_t aGreen, std::int32_t aBlue) override;
  platform::BOOL PrintToFile(const char* aFileName, std::int32_t width, std::int32_t height) override {
    return printer_.PrintToFile(aFileName, width, height);
  }
  bool PrintPending() const override;
  void CancelPrintRequest() override;
  platform::HRESULT PrintResult() const override;

  const std::string& LastErrorText() const override;
  platform::HRESULT LastResult() const override;

  void UpdatePosition(double aX, double aY) override {
    if (!RefusedInHeightCallback("UpdatePosition")) camera_.UpdatePosition(aX, aY, settings_.MapScale);
  }
  void SetCameraFromTwoPoints(double aEyeX, double aEyeY, double aViewX, double aViewY, double aHeight) override {
    if (!RefusedInHeightCallback("SetCameraFromTwoPoints"))
      camera_.SetCameraFromTwoPoints(aEyeX, aEyeY, aViewX, aViewY, aHeight);
  }
  void GetPositionValues(double* aEyeHor, double* aEyeVert, double* aHeight) const override {
    if (Initialised) camera_.GetPositionValues(aEyeHor, aEyeVert, aHeight);
  }
  void SetPositionValues(double aEyeHor, double aEyeVert, double aHeight) override {
    if (Initialised && !RefusedInHeightCallback("SetPositionValues"))
      camera_.SetPositionValues(aEyeHor, aEyeVert, aHeight);
  }
  platform::BOOL GetInfo(double* aBearing, double* aHeight) const override { return camera_.GetInfo(aBearing, aHeight); }
  void SetVertExageration(double aFactor) override { camera_.SetVertExageration(aFactor); }
  void SetSunAngle(std::int32_t aAngle) override { camera_.SetSunAngle(aAngle); }
  void SetOffsetMarker(std::int32_t aLong) override { camera_.SetOffsetMarker(aLong); }

  std::int32_t ProcessKeyDown(std::int32_t nChar) override { return PollKeys(nChar); }
  void MoveForward() override { keys_.MoveForward(); }
  void MoveBackward() override { keys_.MoveBackward(); }
  void MoveLeft() override { keys_.MoveLeft(); }
  void MoveRight() override { keys_.MoveRight(); }
  void MoveUp() override { keys_.MoveUp(); }
  void MoveDown() override { keys_.MoveDown(); }
  void LookLeft() override { keys_.LookLeft(); }
  void LookRight() override { keys_.LookRight(); }
  void LookUp() override { keys_.LookUp(); }
  void LookDown() override { keys_.LookDown(); }
  void LevelView() override { keys_.LevelView(); }
  void SetMoveSpeedAdjust(double aFactor) override { keys_.SetMoveSpeedAdjust(aFactor); }
  void SetRotateSpeedAdjust(double aFactor) override { keys_.SetRotateSpeedAdjust(aFactor); }
  void RegisterKeyHWND(std::int32_t aHWND) override { keys_.RegisterKeyHWND(aHWND); }
  void SetMoveMode(std::int32_t aMoveMode) override { keys_.SetMoveMode(aMoveMode); }

  void SetPathToWalk(std::int32_t aPLPtr) override;
  void SetWalkSpeed(std::int32_t aMetersPerSec, std::int32_t aDistanceAhead) override {
    walk_.SetWalkSpeed(aMetersPerSec, aDistanceAhead);
  }
  void GetWalkLengthDone(double* aLength) const override { walk_.GetWalkLengthDone(aLength); }
  void SetWalkLengthDone(double aLength) override;
  void StartWalk() override { walk_.StartWalk(); }
  void StopWalk() override { walk_.StopWalk(); }

  void SetInfoDisplayMode(std::int32_t aMode) override { info_.SetInfoDisplayMode(aMode); }
  void SetDisplayUserData(platform::BOOL aBool, platform::BOOL anotherBool) override {
    info_.SetDisplayUserData(aBool, anotherBool);
  }
  platform::BOOL GetShowUserData() const override { return info_.GetShowUserData(); }

  void RefreshChunks() override;

  void DatabaseImport(const char* aDatabaseDir) override;
  platform::BOOL CheckForSaveFiles() override;

  // Seconds since midnight UTC, to the millisecond.
  double SecondsOfDay() const;

  // The subsystems, for tests.
  const settings::Settings& SettingsState() const { return settings_; }
  const render::GraphicsDevice& Graphics() const { return graphics_; }
  const render::Sky& Sky() const { return sky_; }
  const navigation::Camera& Camera() const { return camera_; }
  const navigation::KeyCommands& KeyCommands() const { return keys_; }
  const navigation::MouseLook& MouseLook() const { return mouse_; }
  const navigation::Walk& Walk() const { return walk_; }
  const terrain::ChunkGrid& Terrain() const { return grid_; }
  const platform::Rect& ClientRectangle() const { return ClientRect; }
  bool IsInTimer() const { return InTimer; }
  ControlStats Stats() const override;
  std::uint32_t SkyClearColour() const override { return sky_.SkyClearColour(); }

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

// The implementation behind a control that CTerrain3DCtrl::Create made in
// this process, which makes no other kind: for tests and benchmarks that
// drive a control through the host's code and look inside.
inline Terrain3DCtrlImpl& ImplOf(CTerrain3DCtrl& c) { return static_cast<Terrain3DCtrlImpl&>(c); }
inline const Terrain3DCtrlImpl& ImplOf(const CTerrain3DCtrl& c) { return static_cast<const Terrain3DCtrlImpl&>(c); }

}  // namespace control
