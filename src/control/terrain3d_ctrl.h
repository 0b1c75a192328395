// CTerrain3DCtrl: the 3D terrain control a host embeds, as the host sees it:
// its automation methods, its construction and the few queries a host that
// drives the loop itself needs. The implementation and its subsystems are
// the control's own (control/terrain3d_ctrl_impl.h), so a change inside
// them recompiles no host.
//
// Everything runs on the control's window thread. The control draws from a
// one-millisecond window timer: each tick may draw a frame, report the eye
// position to the host, advance the walk, and poll the keyboard. Host
// callbacks made from a tick may call back into the control; a tick
// arriving while one runs does only the default processing.
//
// A frame is never drawn for an eye outside the world positions' range
// (WorldLimitMetres() either way from the origin): such a frame
// would show sky where the landscape is, so the control stops instead, as
// on a fatal failure, and its window shows why. Settings that the terrain
// had to cut to its limits are told to the user once per Init through the
// message box.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "control/control_api.h"
#include "platform/control_base.h"
#include "tolvex3d/automation.h"

namespace control {

// How far the eye may be from the origin of the control's coordinates,
// either way, in metres; and whether a coordinate lies within that (NaN
// does not). The control stops rather than draw from beyond. Functions, not
// constants: a process may hold the control's library as well as the
// module (the tests do), and a variable of both would be two.
TOLVEX_CONTROL_API double WorldLimitMetres();
TOLVEX_CONTROL_API bool InWorldRange(double metres);

// What a host reads of the control's work since Init, for its users and
// for the benchmarks.
struct ControlStats {
  std::int32_t framesDrawn = 0;
  // Frames that reached the window; a frame cut short by a lost device is
  // drawn but not presented.
  std::int32_t framesPresented = 0;
  std::size_t chunksLoaded = 0;
  // Where the frames spent their time, summed by a monotonic clock. The
  // steps overlap nothing; the rest of frameSeconds is the device check,
  // the camera and the chunk selection.
  struct FrameTimes {
    std::int64_t frames = 0;
    double frameSeconds = 0;    // the whole frames
    double loadSeconds = 0;     // chunk loading, the host's map drawing and heights included
    double drawSeconds = 0;     // the clear, the terrain and the information text
    double presentSeconds = 0;  // a pending print and the present
  } times;
};

class TOLVEX_CONTROL_API CTerrain3DCtrl : public platform::ControlBase {
 public:
  static constexpr std::uint32_t kFrameTimer = 1;

  // A control in a window of the given client size in the services' window
  // system; services' members must outlive it.
  static std::unique_ptr<CTerrain3DCtrl> Create(const platform::Services& services = platform::ProcessServices(),
                                                int width = 0, int height = 0);
  ~CTerrain3DCtrl() override = default;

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
  virtual std::int32_t Init(const char* aMapTypeName, double aMPerPixel, double aMapScale, const char* aIniFile,
                            const char* aIniSection, std::int32_t xValue, std::int32_t yValue) = 0;
  // Stops the viewer and releases every graphics object.
  virtual void Reset() = 0;
  virtual platform::BOOL IsInitialised() const = 0;
  virtual void NeedUpdate() = 0;
  // aBool: nonzero pauses chunk loading, zero resumes it (the automation
  // interface names the parameter). Any move resumes it too.
  virtual void PauseLoad(platform::BOOL aBool) = 0;
  virtual void SetSettingsSection(const char* aName) = 0;
  virtual std::int32_t SSFindStart(const char* aFileName) = 0;
  virtual std::string SSFindNext(std::int32_t* aTheLong, platform::BOOL* aNoMore) = 0;
  virtual void SSFindEnd() = 0;
  // Sets the clear colour and whether text over the sky is dark; a frame
  // follows.
  virtual void SetSkyColour(std::int32_t aRed, std::int32_t aGreen, std::int32_t aBlue) = 0;
  // Asks for the view to be saved as a PNG file by the next terrain frame;
  // always TRUE.
  virtual platform::BOOL PrintToFile(const char* aFileName, std::int32_t width, std::int32_t height) = 0;

  // The eye. Get/SetPositionValues do nothing while the control is not
  // initialised.
  virtual void UpdatePosition(double aX, double aY) = 0;
  virtual void SetCameraFromTwoPoints(double aEyeX, double aEyeY, double aViewX, double aViewY,
                                      double aHeight) = 0;
  virtual void GetPositionValues(double* aEyeHor, double* aEyeVert, double* aHeight) const = 0;
  virtual void SetPositionValues(double aEyeHor, double aEyeVert, double aHeight) = 0;
  virtual platform::BOOL GetInfo(double* aBearing, double* aHeight) const = 0;
  virtual void SetVertExageration(double aFactor) = 0;
  virtual void SetSunAngle(std::int32_t aAngle) = 0;
  virtual void SetOffsetMarker(std::int32_t aLong) = 0;

  // The step commands and the keyboard. ProcessKeyDown polls the keys as
  // the timer does: 0 when a command ran, else nChar; nothing while the
  // control is not initialised.
  virtual std::int32_t ProcessKeyDown(std::int32_t nChar) = 0;
  virtual void MoveForward() = 0;
  virtual void MoveBackward() = 0;
  virtual void MoveLeft() = 0;
  virtual void MoveRight() = 0;
  virtual void MoveUp() = 0;
  virtual void MoveDown() = 0;
  virtual void LookLeft() = 0;
  virtual void LookRight() = 0;
  virtual void LookUp() = 0;
  virtual void LookDown() = 0;
  virtual void LevelView() = 0;
  virtual void SetMoveSpeedAdjust(double aFactor) = 0;
  virtual void SetRotateSpeedAdjust(double aFactor) = 0;
  virtual void RegisterKeyHWND(std::int32_t aHWND) = 0;
  virtual void SetMoveMode(std::int32_t aMoveMode) = 0;

  // The walk. SetPathToWalk stops the walk and empties its path, then
  // copies the points of aPLPtr when it is a live handle of
  // TolvexCreatePath. SetWalkLengthDone places the eye on the path while
  // the control is initialised.
  virtual void SetPathToWalk(std::int32_t aPLPtr) = 0;
  virtual void SetWalkSpeed(std::int32_t aMetersPerSec, std::int32_t aDistanceAhead) = 0;
  virtual void GetWalkLengthDone(double* aLength) const = 0;
  virtual void SetWalkLengthDone(double aLength) = 0;
  virtual void StartWalk() = 0;
  virtual void StopWalk() = 0;

  // The information text and the map tiles' user-data flags. aBool and
  // anotherBool (names the automation interface fixes) are the host's first
  // and second display flag, passed back with every map tile request.
  virtual void SetInfoDisplayMode(std::int32_t aMode) = 0;
  virtual void SetDisplayUserData(platform::BOOL aBool, platform::BOOL anotherBool) = 0;
  virtual platform::BOOL GetShowUserData() const = 0;

  // Rebuilds every loaded chunk from fresh host data, nearest first.
  virtual void RefreshChunks() = 0;

  // Hands the user's legacy waypoints and routes to the host; the argument
  // is ignored (the folder comes from the registry).
  virtual void DatabaseImport(const char* aDatabaseDir) = 0;
  virtual platform::BOOL CheckForSaveFiles() = 0;

  // For hosts that drive the loop themselves.
  //
  // Whether coming ticks will draw a frame: the view changed, a chunk load
  // is pending or a redraw was asked for. A host waits for this to clear.
  virtual bool FramePending() const = 0;
  virtual bool IsLoadPaused() const = 0;
  // For hosts that keep only settled pictures: from now on every visible
  // chunk missing from the view is loaded in the frame that finds it
  // missing, as LoadTilesFirst does, whatever the settings say, and chunks
  // out of view are not loaded ahead. The settled picture is the same; it
  // comes in the fewest frames. Kept across Init, for the control's life.
  virtual void LoadVisibleChunksAtOnce() = 0;
  // For a host whose user stops waiting for a long load (an interrupt):
  // called from a host callback made while a frame loads chunks, the chunk
  // in hand is finished and the frame loads no other, then draws what it
  // has. Loading goes on with the next frame; elsewhere it does nothing.
  virtual void CutLoadShort() = 0;
  // Whether a print request, of this or another control, waits for a
  // terrain frame.
  virtual bool PrintPending() const = 0;
  // Withdraws that request, for a host that stops waiting for it.
  virtual void CancelPrintRequest() = 0;
  // How the last request a frame consumed ended: S_OK, or the code of the
  // step that failed (taking the back buffer, writing the file).
  virtual platform::HRESULT PrintResult() const = 0;
  // The module's error text and last Direct3D result, shared by every
  // control: what the window shows while the control is not initialised.
  virtual const std::string& LastErrorText() const = 0;
  virtual platform::HRESULT LastResult() const = 0;
  virtual ControlStats Stats() const = 0;
  // The colour frames clear to, as X8R8G8B8: where a picture shows it, it
  // shows sky.
  virtual std::uint32_t SkyClearColour() const = 0;

 protected:
  CTerrain3DCtrl(const platform::Services& services, int width, int height)
      : ControlBase(services, width, height) {}
};

// The control's automation methods by name and identifier, with
// _DTerrain3D's type information: IDispatch over a control made by
// Create, served as the class factory's controls serve theirs, for a host
// that drives a control of its own by name. Holds one reference; the
// control must outlive it.
TOLVEX_CONTROL_API IDispatch* NewDispatch(CTerrain3DCtrl& control);

}  // namespace control
