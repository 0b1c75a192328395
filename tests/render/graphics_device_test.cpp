/*
 * Checks how the graphics device is created, falls back, reports failure and is replaced, and how
 * the texture memory budget is worked out. A test sets the fake's configuration and the display
 * settings, calls Start for the Direct3D object and capabilities, then calls RecreateDevice or
 * CheckDevice. Outcomes are read from the recorded creation attempts, the shared call log, the
 * errors shown and the module state. What the capability query reads has to be set before Start,
 * while failures meant for creation alone are set after it.
 */
#include "render/graphics_device.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/win_types.h"
#include "render/device_fixture.h"
#include "render/texture_memory_budget.h"
#include "support/device_call.h"

namespace {

using render_testing::DeviceFixture;
using testing_support::DeviceCall;

constexpr std::uint32_t kSw = d3d::D3DCREATE_SOFTWARE_VERTEXPROCESSING;
constexpr std::uint32_t kHw = d3d::D3DCREATE_HARDWARE_VERTEXPROCESSING;
constexpr std::uint32_t kMixed = d3d::D3DCREATE_MIXED_VERTEXPROCESSING;

// Messages are compared whole, so a change to the device's advice has to be repeated here.
const std::string kAdvice =
    "This error can occur with older display drivers.\nTry updating your display drivers to the latest "
    "versions.\nYou can also try changing your display mode and restarting Tolvex Dizu.\nPlease select Tolvex "
    "Help... from the Help menu for more information.";

// One creation attempt: behaviour flags and whether a depth buffer was asked for.
using Attempt = std::pair<std::uint32_t, bool>;

// refused lists the behaviour flags that CreateDevice turns down. attempts is the full expected
// sequence; when succeeds is true, its last entry is the one that worked.
struct AttemptCase {
  const char* name;
  std::uint32_t vertexProcessingCaps;
  bool forceSoftware;
  bool forceMixed;
  bool forceNoZBuffer;
  std::vector<std::uint32_t> refused;
  bool refuseDepthBuffer;
  std::vector<Attempt> attempts;
  bool succeeds;
};

class AttemptOrder : public DeviceFixture, public ::testing::WithParamInterface<AttemptCase> {};

TEST_P(AttemptOrder, FallsBackInItsOrder) {
  const AttemptCase& c = GetParam();
  // Has to precede Start, which reads the capabilities that choose the first attempt.
  fake.config().vertexProcessingCaps = c.vertexProcessingCaps;
  fake.config().refusedBehaviourFlags = c.refused;
  fake.config().refuseDepthBuffer = c.refuseDepthBuffer;
  display.ForceSoftwareVertexProcessing = c.forceSoftware;
  display.ForceMixedVertexProcessing = c.forceMixed;
  display.ForceNoZBuffer = c.forceNoZBuffer;
  Start();

  EXPECT_EQ(graphics->RecreateDevice(), c.succeeds ? d3d::S_OK : d3d::E_FAIL);
  std::vector<Attempt> seen;
  // Reduces each recorded creation to the two things that vary between attempts.
  for (const auto& call : creations()) seen.emplace_back(call.behaviourFlags, call.parameters.enableAutoDepthStencil != 0);
  EXPECT_EQ(seen, c.attempts);
  if (c.succeeds) {
    EXPECT_NE(graphics->device(), nullptr);
    // The device has to remember what the successful attempt used, which may differ from what was
    // first asked for.
    EXPECT_EQ(graphics->UseDepthBuffer, c.attempts.back().second ? 1 : 0);
    EXPECT_TRUE(dependents.errors.empty());
  } else {
    // One message for the whole sequence, not one per attempt.
    EXPECT_EQ(dependents.errors.size(), 1u);
  }
}

// Refusing all three leaves no combination that can succeed, so the full sequence is seen.
const std::vector<std::uint32_t> kAll{kSw, kHw, kMixed};

// Attempts go from hardware to mixed to software, then drop the depth buffer and begin again at
// hardware: three modes twice makes six. The force settings and capabilities choose only where the
// first round starts, so forced software tries software with depth and then all three without,
// four in all. With both forces set, mixed wins. ForceNoZBuffer leaves only the second round.
INSTANTIATE_TEST_SUITE_P(
    Cases, AttemptOrder,
    ::testing::Values(
        AttemptCase{"FirstSucceeds", 1, false, false, false, {}, false, {{kHw, true}}, true},
        AttemptCase{"NoHardwareGetsMixed", 1, false, false, false, {kHw}, false, {{kHw, true}, {kMixed, true}},
                    true},
        AttemptCase{"SixAttemptsThenGiveUp", 1, false, false, false, kAll, false,
                    {{kHw, true}, {kMixed, true}, {kSw, true}, {kHw, false}, {kMixed, false}, {kSw, false}}, false},
        AttemptCase{"NoZBufferThreeAttempts", 1, false, false, true, kAll, false,
                    {{kHw, false}, {kMixed, false}, {kSw, false}}, false},
        AttemptCase{"BothForcesStartMixed", 1, true, true, false, {}, false, {{kMixed, true}}, true},
        AttemptCase{"ForcedSoftwareDropsDepthThenHardware", 1, true, false, false, kAll, false,
                    {{kSw, true}, {kHw, false}, {kMixed, false}, {kSw, false}}, false},
        AttemptCase{"NoVertexCapsStartSoftware", 0, false, false, false, {}, false, {{kSw, true}}, true},
        AttemptCase{"DepthBufferRefusedDropsIt", 1, false, false, false, {}, true,
                    {{kHw, true}, {kMixed, true}, {kSw, true}, {kHw, false}}, true}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(DeviceFixture, FailedCreationsWhateverTheFlagsMoveOnToTheNextAttempt) {
  // Hardware and mixed fail, so the third attempt is software. The depth buffer is kept, because
  // it is dropped only after software has failed too.
  fake.config().failCreateDeviceCalls = 2;
  Start();
  ASSERT_EQ(graphics->RecreateDevice(), d3d::S_OK);
  ASSERT_EQ(creations().size(), 3u);
  EXPECT_EQ(creations()[2].behaviourFlags, kSw);
  EXPECT_EQ(graphics->UseDepthBuffer, 1);
}

TEST_F(DeviceFixture, GivingUpShowsFlagsAndFormatWithoutSeparator) {
  fake.config().refusedBehaviourFlags = kAll;
  Start();
  ASSERT_EQ(graphics->RecreateDevice(), d3d::E_FAIL);
  // B is the flag value of the last attempt, software, and F is the display format's number, 22
  // for X8R8G8B8. The advice follows directly, so the text reads "F=22This error".
  const std::string text = "Unable to create DirectX Device B=32 F=22" + kAdvice;
  ASSERT_EQ(dependents.errors.size(), 1u);
  EXPECT_EQ(dependents.errors[0], text);
  EXPECT_EQ(module.LastErrorText, text);
  // The result of the refused creation is kept here, while RecreateDevice itself returns the
  // general E_FAIL.
  EXPECT_EQ(module.LastResult, d3d::D3DERR_NOTAVAILABLE);
}

TEST_F(DeviceFixture, GivingUpNamesTheDisplayFormat) {
  fake.config().refusedBehaviourFlags = kAll;
  fake.config().displayFormat = d3d::D3DFMT_R5G6B5;
  Start();
  ASSERT_EQ(graphics->RecreateDevice(), d3d::E_FAIL);
  ASSERT_EQ(dependents.errors.size(), 1u);
  // The same message with 23, the number of R5G6B5; the flags do not change.
  EXPECT_EQ(dependents.errors[0], "Unable to create DirectX Device B=32 F=23" + kAdvice);
}

// arrange is a plain function pointer, so the lambdas in the table cannot capture anything.
struct StepFailureCase {
  const char* name;
  void (*arrange)(testing_support::FakeGraphicsConfig&);
  const char* text;
  d3d::HRESULT result;
};

class StepFailure : public DeviceFixture, public ::testing::WithParamInterface<StepFailureCase> {};

TEST_P(StepFailure, ShowsItsTextAndKeepsTheResult) {
  Start();
  // Comes after Start, which asserts its own success, so the failure can strike only inside
  // RecreateDevice.
  GetParam().arrange(fake.config());
  EXPECT_EQ(graphics->RecreateDevice(), d3d::E_FAIL);
  EXPECT_EQ(dependents.errors, std::vector<std::string>{GetParam().text});
  EXPECT_EQ(module.LastResult, GetParam().result);
  // In the tile surface case the device already exists when the step fails, so this shows it does
  // not outlive the error. The fixture's ShowError releases the graphics, as the control does.
  EXPECT_EQ(fake.log().liveDevices, 0);
  EXPECT_EQ(fake.log().liveSurfaces, 0);
}

// The three cases fail before the device is created, just after it, and at the tile surface.
INSTANTIATE_TEST_SUITE_P(
    Cases, StepFailure,
    ::testing::Values(
        StepFailureCase{"DisplayMode", [](auto& c) { c.displayModeResult = d3d::E_FAIL; },
                        "Unable to Get DirectX Adapter Mode", d3d::E_FAIL},
        StepFailureCase{"DeviceCaps", [](auto& c) { c.deviceCapsResult = d3d::D3DERR_INVALIDCALL; },
                        "Unable to get DirectX Device Caps (2)", d3d::D3DERR_INVALIDCALL},
        StepFailureCase{"TileSurface", [](auto& c) { c.createSurfaceResult = d3d::E_OUTOFMEMORY; },
                        "Unable to create DirectX offscreen buffer", d3d::E_OUTOFMEMORY}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(DeviceFixture, CreationFollowsItsOrderOfSteps) {
  Start();
  // An old message and a raised request are planted so that the checks at the end can show a
  // successful creation clears both.
  module.LastErrorText = "old";
  graphics->DeviceRecreateRequested = true;
  ASSERT_EQ(graphics->RecreateDevice(), d3d::S_OK);
  // The font is released before the device is replaced and made again on the new one. Chunk
  // geometry is computed twice: at the start, when the budget is still 0, and at the end, once the
  // available texture memory has given 128 MB.
  EXPECT_EQ(fake.log().calls,
            (std::vector<std::string>{"RecomputeChunkGeometry", "ClearChunks", "GetAdapterDisplayMode",
                                      "ReleaseInfoFont", DeviceCall("CreateDevice", kHw), "GetDeviceCaps",
                                      "CreateOffscreenPlainSurface", "CreateInfoFont",
                                      DeviceCall("SetRenderState", d3d::D3DRS_COLORVERTEX, platform::kFalse),
                                      DeviceCall("SetRenderState", d3d::D3DRS_ZENABLE, d3d::D3DZB_TRUE),
                                      "GetAvailableTextureMem", "RecomputeChunkGeometry"}));
  // The second recompute already sees the new budget.
  EXPECT_EQ(dependents.budgets, (std::vector<double>{0.0, 128.0 * 1024 * 1024}));
  EXPECT_EQ(module.LastErrorText, "");
  EXPECT_EQ(module.LastResult, 0);
  EXPECT_FALSE(graphics->DeviceRecreateRequested);
}

TEST_F(DeviceFixture, PresentParametersDescribeAWindowedClientSizedDevice) {
  Start();
  ASSERT_EQ(graphics->RecreateDevice(), d3d::S_OK);
  ASSERT_EQ(creations().size(), 1u);
  const auto& call = creations()[0];
  EXPECT_EQ(call.adapter, 0u);
  EXPECT_EQ(call.type, d3d::D3DDEVTYPE_HAL);
  EXPECT_EQ(call.focusWindow, kWindow);
  const d3d::PresentParameters& p = call.parameters;
  // The size comes from the client rectangle 0, 0, 400, 200, as no print is pending.
  EXPECT_EQ(p.backBufferWidth, 400u);
  EXPECT_EQ(p.backBufferHeight, 200u);
  EXPECT_EQ(p.backBufferFormat, d3d::D3DFMT_X8R8G8B8);
  // Direct3D takes a count of 0 as one back buffer.
  EXPECT_EQ(p.backBufferCount, 0u);
  EXPECT_EQ(p.multiSampleType, 0u);
  EXPECT_EQ(p.swapEffect, d3d::D3DSWAPEFFECT_DISCARD);
  // With no device window given, a windowed device presents to the focus window.
  EXPECT_EQ(p.deviceWindow, 0u);
  EXPECT_EQ(p.windowed, 1);
  EXPECT_EQ(p.enableAutoDepthStencil, 1);
  EXPECT_EQ(p.autoDepthStencilFormat, d3d::D3DFMT_D16);
  EXPECT_EQ(p.flags, 0u);
  EXPECT_EQ(p.presentationInterval, 0u);
}

TEST_F(DeviceFixture, TileSurfaceHasTheTileSizeInTheDisplayFormatInSystemMemory) {
  // Differs from the usual 22, so a format fixed in the code would be noticed.
  fake.config().displayFormat = d3d::D3DFMT_R5G6B5;
  Start();
  ASSERT_EQ(graphics->RecreateDevice(), d3d::S_OK);
  ASSERT_EQ(fake.log().offscreenSurfaces.size(), 1u);
  const auto& s = fake.log().offscreenSurfaces[0];
  // The size is what the dependents report for a tile, not the window's.
  EXPECT_EQ(s.width, 256u);
  EXPECT_EQ(s.height, 128u);
  EXPECT_EQ(s.format, d3d::D3DFMT_R5G6B5);
  EXPECT_EQ(s.pool, d3d::D3DPOOL_SYSTEMMEM);
  EXPECT_NE(graphics->TileSurface.get(), nullptr);
}

TEST_F(DeviceFixture, ZBufferIsEnabledEvenWithoutADepthBuffer) {
  display.ForceNoZBuffer = true;
  Start();
  ASSERT_EQ(graphics->RecreateDevice(), d3d::S_OK);
  EXPECT_EQ(graphics->UseDepthBuffer, 0);
  // The state is set to true regardless of UseDepthBuffer, so it cannot be used to tell whether
  // there is a depth buffer.
  EXPECT_EQ(fake.log().renderStates.at(d3d::D3DRS_ZENABLE), static_cast<std::uint32_t>(d3d::D3DZB_TRUE));
  EXPECT_EQ(fake.log().renderStates.at(d3d::D3DRS_COLORVERTEX), static_cast<std::uint32_t>(platform::kFalse));
}

TEST_F(DeviceFixture, RecreationReplacesTheDeviceAndItsSurface) {
  Start();
  ASSERT_EQ(graphics->RecreateDevice(), d3d::S_OK);
  ASSERT_EQ(graphics->RecreateDevice(), d3d::S_OK);
  EXPECT_EQ(creations().size(), 2u);
  // Still one of each after two creations, so the first device and its surface were let go.
  EXPECT_EQ(fake.log().liveDevices, 1);
  EXPECT_EQ(fake.log().liveSurfaces, 1);
  graphics->Release();
  EXPECT_EQ(fake.log().liveDevices, 0);
  EXPECT_EQ(fake.log().liveSurfaces, 0);
  EXPECT_EQ(fake.log().liveObjects, 0);
  // Release also gives back the library: each load is matched by an unload.
  EXPECT_EQ(modules.loadCount(), modules.unloadCount());
}

TEST_F(DeviceFixture, PrintSizeOnlyWhileARequestIsPending) {
  Start();
  ASSERT_EQ(graphics->RecreateDevice(), d3d::S_OK);
  // No print size is set yet, so this creation falls back to three times the client size: 400 x
  // 200 becomes 1200 x 600.
  module.PrintPending = true;
  ASSERT_EQ(graphics->RecreateDevice(), d3d::S_OK);
  module.PrintWidth = 640;
  module.PrintHeight = 480;
  ASSERT_EQ(graphics->RecreateDevice(), d3d::S_OK);
  // The width and height stay at 640 and 480, yet the last creation returns to 400 x 200, because
  // the size counts only while a print is pending.
  module.PrintPending = false;
  ASSERT_EQ(graphics->RecreateDevice(), d3d::S_OK);
  std::vector<std::pair<std::uint32_t, std::uint32_t>> sizes;
  for (const auto& c : creations()) sizes.emplace_back(c.parameters.backBufferWidth, c.parameters.backBufferHeight);
  EXPECT_EQ(sizes, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{400, 200}, {1200, 600}, {640, 480}, {400, 200}}));
}

// The device check that opens each frame.
TEST_F(DeviceFixture, CheckCreatesAMissingOrRequestedDevice) {
  Start();
  EXPECT_TRUE(graphics->CheckDevice());
  // A healthy device is kept, so this second check creates nothing.
  EXPECT_TRUE(graphics->CheckDevice());
  EXPECT_EQ(creations().size(), 1u);
  // The creation that follows lowers the request again, otherwise each later frame would make a
  // new device.
  graphics->DeviceRecreateRequested = true;
  EXPECT_TRUE(graphics->CheckDevice());
  EXPECT_EQ(creations().size(), 2u);
}

TEST_F(DeviceFixture, CheckSkipsFramesWhileLostAndRecreatesWhenResettable) {
  // The device answers lost three times, and then that it can be reset. Only that last answer
  // leads to a recreation, within the same check, which then returns true.
  fake.config().lostCalls = 3;
  fake.config().notResetAfterLoss = true;
  Start();
  ASSERT_EQ(graphics->RecreateDevice(), d3d::S_OK);
  for (int frame = 0; frame < 3; ++frame) EXPECT_FALSE(graphics->CheckDevice()) << "frame " << frame;
  EXPECT_EQ(creations().size(), 1u);
  EXPECT_TRUE(graphics->CheckDevice());
  EXPECT_EQ(creations().size(), 2u);
  EXPECT_EQ(fake.log().liveDevices, 1);
  // One loss costs one recreation; the new device is healthy and is kept.
  EXPECT_TRUE(graphics->CheckDevice());
  EXPECT_EQ(creations().size(), 2u);
}

TEST_F(DeviceFixture, CheckEndsTheFrameWhenRecreationFails) {
  fake.config().notResetAfterLoss = true;
  Start();
  ASSERT_EQ(graphics->RecreateDevice(), d3d::S_OK);
  // Set only after a first device exists, so it is the replacement that fails.
  fake.config().refusedBehaviourFlags = kAll;
  EXPECT_FALSE(graphics->CheckDevice());
  EXPECT_EQ(dependents.errors.size(), 1u);
}

// budget is the expected result in bytes, after the multiplier, the cap and then the floor.
struct BudgetCase {
  std::uint32_t available;
  double multiplier;
  double maxMemory;
  double minMemory;
  double budget;
};

class Budget : public ::testing::TestWithParam<BudgetCase> {};

TEST_P(Budget, CapsThenFloors) {
  settings::DisplaySettings display;
  display.VideoMemoryMultiplier = GetParam().multiplier;
  display.MaxTextureMemory = GetParam().maxMemory;
  display.MinTextureMemory = GetParam().minMemory;
  // available is a 32-bit count, but the result is a double, so a multiplier can take it past 32
  // bits.
  EXPECT_DOUBLE_EQ(render::TextureMemoryBudget(GetParam().available, display), GetParam().budget);
}

// In the first case 64 MB is 67108864, halved to 33554432, capped to 2e7 and then raised to the
// floor of 32e6. A cap of -1 means none, so 128 MB times 2 stays at 268435456. The last case shows
// that the largest 32-bit count is read as unsigned, not as -1.
INSTANTIATE_TEST_SUITE_P(Cases, Budget,
                         ::testing::Values(
                             // The floor wins over a cap below it.
                             BudgetCase{64u << 20, 0.5, 2e7, 32e6, 32e6},
                             BudgetCase{128u << 20, 1.0, -1, 32e6, 134217728.0},
                             BudgetCase{128u << 20, 2.0, -1, 32e6, 268435456.0},
                             BudgetCase{128u << 20, 1.0, 1e8, 32e6, 1e8},
                             BudgetCase{100000000u, 1.0, 1e8, 32e6, 1e8},
                             BudgetCase{1u << 20, 1.0, 0, 32e6, 32e6},
                             BudgetCase{0xFFFFFFFFu, 1.0, -1, 1048576, 4294967295.0}));

}  // namespace
