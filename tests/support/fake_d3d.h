// A graphics module that draws nothing: it stands in for "D3D9.DLL" so the
// control's use of Direct3D can be tested without a GPU. It records the
// calls that matter, and each step the control takes can be made to fail.
//
// Objects made by the fake refer to the module's configuration and log, so
// the module must outlive them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "d3d/d3d.h"
#include "platform/module_loader.h"

namespace testing_support {

struct FakeGraphicsConfig {
  bool exportCreate = true;        // the module has a Direct3DCreate9 export
  bool createSucceeds = true;      // Direct3DCreate9 returns an object
  d3d::HRESULT capsResult = d3d::S_OK;
  d3d::HRESULT displayModeResult = d3d::S_OK;
  d3d::Format displayFormat = d3d::D3DFMT_X8R8G8B8;
  std::uint32_t vertexProcessingCaps = d3d::D3DVTXPCAPS_DIRECTIONALLIGHTS;
  std::uint32_t maxTextureSize = 4096;

  // Device creation: vertex-processing flags the driver refuses, and a
  // number of CreateDevice calls that fail whatever their flags.
  std::vector<std::uint32_t> refusedBehaviourFlags;
  int failCreateDeviceCalls = 0;
  d3d::HRESULT createDeviceFailure = d3d::D3DERR_NOTAVAILABLE;
  // Only a creation without a depth buffer succeeds.
  bool refuseDepthBuffer = false;

  // Device behaviour.
  d3d::HRESULT deviceCapsResult = d3d::S_OK;
  // TestCooperativeLevel answers D3DERR_DEVICELOST this many times, then
  // D3DERR_DEVICENOTRESET when notResetAfterLoss, then S_OK. Only the first
  // device created is affected, so a re-created one is sound.
  int lostCalls = 0;
  bool notResetAfterLoss = false;
  d3d::HRESULT beginSceneResult = d3d::S_OK;
  d3d::HRESULT createTextureResult = d3d::S_OK;
  d3d::HRESULT createSurfaceResult = d3d::S_OK;
  std::uint32_t availableTextureMem = 128u * 1024u * 1024u;
};

struct FakeCreateDeviceCall {
  std::uint32_t adapter = 0;
  d3d::DeviceType type = d3d::D3DDEVTYPE_HAL;
  d3d::HWND focusWindow = 0;
  std::uint32_t behaviourFlags = 0;
  d3d::PresentParameters parameters;
  bool succeeded = false;
};

struct FakeClearCall {
  std::uint32_t flags = 0;
  d3d::Color colour = 0;
  float z = 0;
  std::uint32_t stencil = 0;
};

struct FakeSurfaceCall {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  d3d::Format format = d3d::D3DFMT_UNKNOWN;
  d3d::Pool pool = d3d::D3DPOOL_DEFAULT;
};

// What the fake saw.
struct FakeGraphicsLog {
  std::vector<std::uint32_t> sdkVersions;  // Direct3DCreate9 calls
  int liveObjects = 0;                     // Direct3D objects not yet released
  int liveDevices = 0;
  int liveSurfaces = 0;  // offscreen plain surfaces not yet released
  std::vector<FakeCreateDeviceCall> createDevice;
  std::vector<FakeSurfaceCall> offscreenSurfaces;

  // Device calls in order, as DeviceCall lines ("Clear", "BeginScene",
  // "SetTransform 2", "SetRenderState 145 0", "Present", ...).
  std::vector<std::string> calls;
  std::vector<FakeClearCall> clears;
  std::map<std::uint32_t, std::uint32_t> renderStates;  // last value set
  std::map<std::uint32_t, d3d::Matrix> transforms;
  std::map<std::uint32_t, d3d::Light> lights;
  std::map<std::uint32_t, bool> lightsEnabled;
  std::vector<d3d::Material> materials;
  int presents = 0;

  // Forgets the device calls (not the creations and counts).
  void ClearCalls();
  int Count(const std::string& call) const;
};

// Registers itself as "D3D9.DLL" in an InProcessModules while it lives.
// Up to four may live at once, each in its own InProcessModules.
class FakeGraphicsModule {
 public:
  explicit FakeGraphicsModule(platform::InProcessModules& modules, FakeGraphicsConfig config = {});
  ~FakeGraphicsModule();
  FakeGraphicsModule(const FakeGraphicsModule&) = delete;
  FakeGraphicsModule& operator=(const FakeGraphicsModule&) = delete;

  FakeGraphicsConfig& config() { return config_; }
  const FakeGraphicsLog& log() const { return log_; }
  FakeGraphicsLog& log() { return log_; }

  // A Direct3D object of this module, as the export would hand it out.
  d3d::Direct3D* CreateDirect3D();
  // What the export does: records the SDK version, then hands out a
  // Direct3D object unless the configuration says creation fails.
  d3d::Direct3D* Direct3DCreate9(std::uint32_t sdkVersion);

 private:
  platform::InProcessModules& modules_;
  FakeGraphicsConfig config_;
  FakeGraphicsLog log_;
  int slot_ = 0;  // which export this fake answers through
};

// A surface over real memory in one of the 32-bit formats (others get no
// pixels): LockRect hands out its rows, GetDC a device context over them.
// Made by the fake device; exposed so tests can look at the pixels.
d3d::Surface* NewFakeSurface(std::uint32_t width, std::uint32_t height, d3d::Format format, d3d::Pool pool,
                             int* liveCounter);
// The colour at (x, y) of a surface made by the fake, as 0xAARRGGBB.
std::uint32_t FakeSurfacePixel(d3d::Surface* surface, int x, int y);

}  // namespace testing_support
