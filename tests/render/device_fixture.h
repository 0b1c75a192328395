// A graphics device over the fake module, with neighbours that record what
// the device asks of them, in the same call log as the fake device's calls.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "process_state/module_state.h"
#include "render/graphics_device.h"
#include "settings/display_settings.h"
#include "support/fake_d3d.h"

namespace render_testing {

// Like the control, a shown error resets: the device and the Direct3D
// object go.
class RecordingDependents : public render::DeviceDependents {
 public:
  explicit RecordingDependents(testing_support::FakeGraphicsLog& log) : log_(log) {}

  void RecomputeChunkGeometry() override {
    log_.calls.push_back("RecomputeChunkGeometry");
    budgets.push_back(graphics ? graphics->TextureMemoryBudget : 0.0);
  }
  void ClearChunks() override { log_.calls.push_back("ClearChunks"); }
  std::uint32_t TileTextureWidth() const override { return tileWidth; }
  std::uint32_t TileTextureHeight() const override { return tileHeight; }
  void ReleaseInfoFont() override { log_.calls.push_back("ReleaseInfoFont"); }
  void CreateInfoFont(d3d::Device&) override { log_.calls.push_back("CreateInfoFont"); }
  void ShowError(const std::string& text) override {
    log_.calls.push_back("ShowError");
    errors.push_back(text);
    if (graphics) graphics->Release();
  }

  render::GraphicsDevice* graphics = nullptr;
  std::uint32_t tileWidth = 256;
  std::uint32_t tileHeight = 128;
  std::vector<std::string> errors;
  std::vector<double> budgets;  // TextureMemoryBudget as each recompute saw it

 private:
  testing_support::FakeGraphicsLog& log_;
};

class DeviceFixture : public ::testing::Test {
 protected:
  DeviceFixture() { dependents.graphics = graphics.get(); }

  static constexpr platform::HWND kWindow = 77;

  // Makes the device and its Direct3D object and capabilities, as Init
  // does, with the configuration as the test has set it.
  void Start() {
    ASSERT_TRUE(graphics->CreateDirect3D());
    ASSERT_EQ(graphics->QueryAdapterCaps(), d3d::S_OK);
    fake.log().ClearCalls();
  }

  const std::vector<testing_support::FakeCreateDeviceCall>& creations() const { return fake.log().createDevice; }

  platform::InProcessModules modules;
  testing_support::FakeGraphicsModule fake{modules};
  settings::DisplaySettings display;
  process_state::ModuleState module;
  platform::Rect clientRect{0, 0, 400, 200};
  RecordingDependents dependents{fake.log()};
  std::unique_ptr<render::GraphicsDevice> graphics =
      std::make_unique<render::GraphicsDevice>(modules, display, module, dependents, kWindow, clientRect);
};

}  // namespace render_testing
