// A graphics module that draws nothing: it stands in for "D3D9.DLL" so the
// control's use of Direct3D can be tested without a GPU. Each step the
// control takes can be made to fail.
#pragma once

#include <cstdint>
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
};

// What the fake saw.
struct FakeGraphicsLog {
  std::vector<std::uint32_t> sdkVersions;  // Direct3DCreate9 calls
  int liveObjects = 0;                     // Direct3D objects not yet released
};

// Registers itself as "D3D9.DLL" in an InProcessModules while it lives.
// One at a time per process.
class FakeGraphicsModule {
 public:
  explicit FakeGraphicsModule(platform::InProcessModules& modules, FakeGraphicsConfig config = {});
  ~FakeGraphicsModule();
  FakeGraphicsModule(const FakeGraphicsModule&) = delete;
  FakeGraphicsModule& operator=(const FakeGraphicsModule&) = delete;

  FakeGraphicsConfig& config() { return config_; }
  const FakeGraphicsLog& log() const { return log_; }

 private:
  static d3d::Direct3D* Create(std::uint32_t sdkVersion);

  platform::InProcessModules& modules_;
  FakeGraphicsConfig config_;
  FakeGraphicsLog log_;
};

}  // namespace testing_support
