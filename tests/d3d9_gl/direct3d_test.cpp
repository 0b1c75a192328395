// The Direct3D object: the export, adapter queries, device creation rules
// and the simulated faults of TOLVEX3D_D3D9_FAULTS.
#include <gtest/gtest.h>

#include "d3d9_gl/gl_module.h"
#include "platform/window_system.h"

namespace d3d9_gl_test {
namespace {

// Creates Direct3D objects through the module's export and checks the results and objects that
// come back. This helper asks for a 16x16 back buffer with no window, so for the tests that use it
// the flags and the faults in force decide the outcome. The fault tests set TOLVEX3D_D3D9_FAULTS
// before CreateDirect3D, because the plan belongs to the object, and its counts are used up across
// the creations made on that object.
d3d::HRESULT CreateDevice(d3d::Direct3D* direct3d, std::uint32_t flags, d3d::Ref<d3d::Device>* device) {
  d3d::PresentParameters p = WindowedParameters(16, 16, true);
  return direct3d->CreateDevice(d3d::D3DADAPTER_DEFAULT, d3d::D3DDEVTYPE_HAL, 0, flags, &p, device->Receive());
}

TEST(Direct3DTest, OnlyTheSdkVersionGetsAnObject) {
  d3d::Direct3DCreate9Function create = CreateFunction();
  ASSERT_NE(create, nullptr);
  EXPECT_EQ(create(d3d::D3D_SDK_VERSION - 1), nullptr);
  // A refused version gives a null pointer, not an error code. This line also needs
  // D3D_SDK_VERSION to differ from 32, or the creation below would contradict it.
  EXPECT_EQ(create(32), nullptr);
  d3d::Ref<d3d::Direct3D> direct3d(create(d3d::D3D_SDK_VERSION));
  EXPECT_TRUE(direct3d);
}

TEST(Direct3DTest, CapsDescribeAHardwareTransformAndLightingAdapter) {
  auto direct3d = CreateDirect3D();
  ASSERT_TRUE(direct3d);
  d3d::Caps caps;
  ASSERT_EQ(direct3d->GetDeviceCaps(d3d::D3DADAPTER_DEFAULT, d3d::D3DDEVTYPE_HAL, &caps), d3d::S_OK);
  // A floor and not an exact size, so that the test does not depend on one adapter's limit.
  EXPECT_GE(caps.maxTextureWidth, 2048u);
  EXPECT_EQ(caps.maxTextureHeight, caps.maxTextureWidth);
  EXPECT_NE(caps.vertexProcessingCaps & d3d::D3DVTXPCAPS_DIRECTIONALLIGHTS, 0u);
  EXPECT_NE(caps.devCaps & d3d::D3DDEVCAPS_HWTRANSFORMANDLIGHT, 0u);
  EXPECT_EQ(direct3d->GetAdapterCount(), 1u);
  // With one adapter, index 0 is the only valid one; index 1 is a wrong call, not an unavailable
  // device.
  EXPECT_EQ(direct3d->GetDeviceCaps(1, d3d::D3DDEVTYPE_HAL, &caps), d3d::D3DERR_INVALIDCALL);
}

TEST(Direct3DTest, DisplayModeSizeComesFromTheEnvironment) {
  auto direct3d = CreateDirect3D();
  ASSERT_TRUE(direct3d);
  // A value counts only as a whole: the 800 of "800x" is not kept, and the size falls back to
  // 1920x1080.
  const struct {
    const char* value;
    std::uint32_t width, height;
  } cases[] = {{"800x600", 800, 600}, {"800x", 1920, 1080}, {"axb", 1920, 1080}, {"0x600", 1920, 1080}};
  for (const auto& c : cases) {
    // The variable changes while direct3d already exists, so the size has to be read at each query
    // and not kept from the object's creation or an earlier pass.
    ScopedEnv env("TOLVEX3D_DISPLAY_SIZE", c.value);
    d3d::DisplayMode mode;
    ASSERT_EQ(direct3d->GetAdapterDisplayMode(d3d::D3DADAPTER_DEFAULT, &mode), d3d::S_OK);
    EXPECT_EQ(mode.width, c.width) << c.value;
    EXPECT_EQ(mode.height, c.height) << c.value;
    EXPECT_EQ(mode.format, d3d::D3DFMT_X8R8G8B8);
  }
}

TEST(Direct3DTest, CheckDeviceFormatKnowsTheTextureFormats) {
  auto direct3d = CreateDirect3D();
  ASSERT_TRUE(direct3d);
  auto check = [&](std::uint32_t usage, d3d::ResourceType type, d3d::Format format) {
    return direct3d->CheckDeviceFormat(0, d3d::D3DDEVTYPE_HAL, d3d::D3DFMT_X8R8G8B8, usage, type, format);
  };
  EXPECT_EQ(check(0, d3d::D3DRTYPE_TEXTURE, d3d::D3DFMT_X8R8G8B8), d3d::S_OK);
  EXPECT_EQ(check(0, d3d::D3DRTYPE_TEXTURE, d3d::D3DFMT_R5G6B5), d3d::S_OK);
  // Four bits a channel are not offered for textures, so a request for
  // them is met with eight; surfaces keep them.
  EXPECT_EQ(check(0, d3d::D3DRTYPE_TEXTURE, d3d::D3DFMT_X4R4G4B4), d3d::D3DERR_NOTAVAILABLE);
  EXPECT_EQ(check(0, d3d::D3DRTYPE_TEXTURE, d3d::D3DFMT_A4R4G4B4), d3d::D3DERR_NOTAVAILABLE);
  EXPECT_EQ(check(0, d3d::D3DRTYPE_SURFACE, d3d::D3DFMT_X4R4G4B4), d3d::S_OK);
  EXPECT_EQ(check(0, d3d::D3DRTYPE_TEXTURE, d3d::D3DFMT_R8G8B8), d3d::D3DERR_NOTAVAILABLE);
  EXPECT_EQ(check(d3d::D3DUSAGE_DEPTHSTENCIL, d3d::D3DRTYPE_SURFACE, d3d::D3DFMT_D16), d3d::S_OK);
  // X8R8G8B8 passes as a texture above but not with depth-stencil usage: usage and type decide
  // together with the format.
  EXPECT_EQ(check(d3d::D3DUSAGE_DEPTHSTENCIL, d3d::D3DRTYPE_SURFACE, d3d::D3DFMT_X8R8G8B8),
            d3d::D3DERR_NOTAVAILABLE);
}

TEST(Direct3DTest, ExactlyOneVertexProcessingFlag) {
  auto direct3d = CreateDirect3D();
  ASSERT_TRUE(direct3d);
  // Each of 0x20, 0x40 and 0x80 passes alone, and FPU_PRESERVE does not count towards the one.
  // 0x60 is 0x20 | 0x40 and 0xE0 sets all three, so a check for a non-zero mask would wrongly let
  // both through.
  const struct {
    std::uint32_t flags;
    d3d::HRESULT expected;
  } cases[] = {{0x20, d3d::S_OK},
               {0x40, d3d::S_OK},
               {0x80, d3d::S_OK},
               {0x40 | d3d::D3DCREATE_FPU_PRESERVE, d3d::S_OK},
               {0, d3d::D3DERR_INVALIDCALL},
               {0x60, d3d::D3DERR_INVALIDCALL},
               {0xE0, d3d::D3DERR_INVALIDCALL}};
  for (const auto& c : cases) {
    d3d::Ref<d3d::Device> device;
    EXPECT_EQ(CreateDevice(direct3d.get(), c.flags, &device), c.expected) << c.flags;
    // A refused creation must leave the Ref empty. It is declared inside the loop so that no
    // device from an earlier case can answer for this one.
    EXPECT_EQ(static_cast<bool>(device), c.expected == d3d::S_OK) << c.flags;
  }
}

TEST(Direct3DTest, BadPresentParametersAreRefused) {
  auto direct3d = CreateDirect3D();
  ASSERT_TRUE(direct3d);
  d3d::Ref<d3d::Device> device;
  // Takes the parameters by value because CreateDevice may write the chosen size and format into
  // them.
  auto create = [&](d3d::PresentParameters p) {
    return direct3d->CreateDevice(0, d3d::D3DDEVTYPE_HAL, 0, 0x40, &p, device.Receive());
  };
  d3d::PresentParameters noWindow = WindowedParameters(0, 0, false);
  EXPECT_EQ(create(noWindow), d3d::D3DERR_INVALIDCALL);  // size 0 needs a window
  d3d::PresentParameters badDepth = WindowedParameters(8, 8, true);
  // A colour format in the depth field is a wrong call; the full-screen and oversized requests
  // below are well formed and so merely not available.
  badDepth.autoDepthStencilFormat = d3d::D3DFMT_X8R8G8B8;
  EXPECT_EQ(create(badDepth), d3d::D3DERR_INVALIDCALL);
  d3d::PresentParameters fullScreen = WindowedParameters(8, 8, false);
  fullScreen.windowed = 0;
  EXPECT_EQ(create(fullScreen), d3d::D3DERR_NOTAVAILABLE);
  // 1 << 20 is 1,048,576 pixels; the height of 8 is accepted elsewhere, so the width alone causes
  // the refusal.
  d3d::PresentParameters huge = WindowedParameters(1u << 20, 8, false);
  EXPECT_EQ(create(huge), d3d::D3DERR_NOTAVAILABLE);
  EXPECT_FALSE(device);
  d3d::PresentParameters p = WindowedParameters(8, 8, false);
  EXPECT_EQ(direct3d->CreateDevice(0, d3d::D3DDEVTYPE_REF, 0, 0x40, &p, device.Receive()), d3d::D3DERR_NOTAVAILABLE);
  EXPECT_EQ(direct3d->CreateDevice(0, d3d::D3DDEVTYPE_HAL, 0, 0x40, nullptr, device.Receive()),
            d3d::D3DERR_INVALIDCALL);
}

TEST(FaultInjectionTest, RefusedFlagsAreNotAvailable) {
  // The list is decimal: 64 and 128 are 0x40 and 0x80. Both are valid flags, so the answer is
  // NOTAVAILABLE and not INVALIDCALL, and a caller can still fall back to 32.
  ScopedEnv env("TOLVEX3D_D3D9_FAULTS", "refuse=64,128");
  auto direct3d = CreateDirect3D();
  ASSERT_TRUE(direct3d);
  d3d::Ref<d3d::Device> device;
  EXPECT_EQ(CreateDevice(direct3d.get(), 64, &device), d3d::D3DERR_NOTAVAILABLE);
  EXPECT_EQ(CreateDevice(direct3d.get(), 128, &device), d3d::D3DERR_NOTAVAILABLE);
  EXPECT_EQ(CreateDevice(direct3d.get(), 32, &device), d3d::S_OK);
}

TEST(FaultInjectionTest, FirstCreationsFailThenSucceed) {
  // Entries are split at semicolons. The unknown word and the unreadable number are skipped
  // without spoiling fail-create=2 before them.
  ScopedEnv env("TOLVEX3D_D3D9_FAULTS", "fail-create=2;nonsense;refuse=x");
  auto direct3d = CreateDirect3D();
  ASSERT_TRUE(direct3d);
  d3d::Ref<d3d::Device> device;
  EXPECT_EQ(CreateDevice(direct3d.get(), 64, &device), d3d::D3DERR_NOTAVAILABLE);
  // The count covers creations with different flags: 64 and then 32 use up the two failures, and
  // the third attempt succeeds.
  EXPECT_EQ(CreateDevice(direct3d.get(), 32, &device), d3d::D3DERR_NOTAVAILABLE);
  EXPECT_EQ(CreateDevice(direct3d.get(), 64, &device), d3d::S_OK);
  // Each Direct3D object reads the plan afresh.
  auto second = CreateDirect3D();
  EXPECT_EQ(CreateDevice(second.get(), 64, &device), d3d::D3DERR_NOTAVAILABLE);
}

TEST(FaultInjectionTest, LossStartsAfterThePresentedFrames) {
  // Two lost answers after one presented frame: the first query is fine, one Present succeeds, two
  // queries say lost, and the next asks for a reset.
  ScopedEnv env("TOLVEX3D_D3D9_FAULTS", "lost=2@1");
  auto direct3d = CreateDirect3D();
  ASSERT_TRUE(direct3d);
  // Declared before the device, so the device is released while its window still exists. The size
  // of 0 below takes the window's 8x8.
  platform::WindowSystem windows;
  const platform::HWND window = windows.CreateWindow(nullptr, 8, 8);
  d3d::PresentParameters p = WindowedParameters(0, 0, false);
  d3d::Ref<d3d::Device> device;
  ASSERT_EQ(direct3d->CreateDevice(0, d3d::D3DDEVTYPE_HAL, window, 64, &p, device.Receive()), d3d::S_OK);
  EXPECT_EQ(device->TestCooperativeLevel(), d3d::S_OK);
  EXPECT_EQ(device->Present(nullptr, nullptr, 0, nullptr), d3d::S_OK);
  EXPECT_EQ(device->TestCooperativeLevel(), d3d::D3DERR_DEVICELOST);
  EXPECT_EQ(device->TestCooperativeLevel(), d3d::D3DERR_DEVICELOST);
  EXPECT_EQ(device->TestCooperativeLevel(), d3d::D3DERR_DEVICENOTRESET);
}

TEST(FaultInjectionTest, LostFromCreationForTheGivenFrames) {
  ScopedEnv env("TOLVEX3D_D3D9_FAULTS", "lost=3");
  auto direct3d = CreateDirect3D();
  ASSERT_TRUE(direct3d);
  d3d::Ref<d3d::Device> device;
  ASSERT_EQ(CreateDevice(direct3d.get(), 64, &device), d3d::S_OK);
  // Only TestCooperativeLevel uses up the count of 3. Present reports the loss too, but if it also
  // counted, the loop would see DEVICENOTRESET before its third pass.
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_EQ(device->TestCooperativeLevel(), d3d::D3DERR_DEVICELOST) << frame;
    EXPECT_EQ(device->Present(nullptr, nullptr, 0, nullptr), d3d::D3DERR_DEVICELOST) << frame;
  }
  EXPECT_EQ(device->TestCooperativeLevel(), d3d::D3DERR_DEVICENOTRESET);
  EXPECT_EQ(device->TestCooperativeLevel(), d3d::D3DERR_DEVICENOTRESET);
  // This drops the reference; it is not a device reset. Without a device count the loss covers one
  // device, so the next one from the same object works.
  device.Reset();
  ASSERT_EQ(CreateDevice(direct3d.get(), 64, &device), d3d::S_OK);
  EXPECT_EQ(device->TestCooperativeLevel(), d3d::S_OK);
}

TEST(FaultInjectionTest, LossRepeatsForTheGivenNumberOfDevices) {
  // One lost answer, from frame 0, for 3 devices; here 0x3 is no hexadecimal number. Devices 0 to
  // 2 answer lost and then not reset, and the fourth answers S_OK twice.
  ScopedEnv env("TOLVEX3D_D3D9_FAULTS", "lost=1@0x3");
  auto direct3d = CreateDirect3D();
  ASSERT_TRUE(direct3d);
  for (int created = 0; created < 4; ++created) {
    d3d::Ref<d3d::Device> device;
    ASSERT_EQ(CreateDevice(direct3d.get(), 64, &device), d3d::S_OK);
    const bool lost = created < 3;
    EXPECT_EQ(device->TestCooperativeLevel(), lost ? d3d::D3DERR_DEVICELOST : d3d::S_OK) << created;
    EXPECT_EQ(device->TestCooperativeLevel(), lost ? d3d::D3DERR_DEVICENOTRESET : d3d::S_OK) << created;
  }
}

TEST(FaultInjectionTest, MalformedDeviceCountsAreIgnored) {
  // Zero devices, a missing count, a second count and a letter each void the whole entry. Falling
  // back to plain lost=1 would make the query below report a loss.
  for (const char* text : {"lost=1x0", "lost=1x", "lost=1@0x3x4", "lost=1xK"}) {
    SCOPED_TRACE(text);
    ScopedEnv env("TOLVEX3D_D3D9_FAULTS", text);
    auto direct3d = CreateDirect3D();
    ASSERT_TRUE(direct3d);
    d3d::Ref<d3d::Device> device;
    ASSERT_EQ(CreateDevice(direct3d.get(), 64, &device), d3d::S_OK);
    EXPECT_EQ(device->TestCooperativeLevel(), d3d::S_OK);
  }
}

}  // namespace
}  // namespace d3d9_gl_test
