/*
 * Runs single frames of the renderer over a fake graphics module and checks which steps happen, in
 * what order and with what values. The fake device and the recording neighbours write to one call
 * log, so one list of strings shows how device calls and frame steps interleave. Most tests run a
 * first frame to have the device created, forget its calls, change one condition and draw the
 * frame that counts. Notice tests do the same with another map type and also read pixels back. The
 * last tests check the sky and sun values without a device.
 */
#include "render/frame_renderer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "d3d/d3d_ref.h"
#include "d3dx/font.h"
#include "platform/win_types.h"
#include "render/device_fixture.h"
#include "render/lighting.h"
#include "support/device_call.h"

namespace {

using render_testing::DeviceFixture;
using testing_support::DeviceCall;

// The neighbours of the frame, recording into the fake's call log so the
// order of their steps and of the device calls can be read as one.
class RecordingSteps : public render::FrameSteps {
 public:
  explicit RecordingSteps(testing_support::FakeGraphicsLog& log) : log_(log) {
    // One odd entry in each matrix serves as a mark: 2 for the view, 3 for the projection. The
    // order test looks for them in the device's transforms, so swapped or stale matrices show up.
    view.m[0][0] = 2.0f;
    projection.m[1][1] = 3.0f;
  }

  void LoadTerrainSettings() override { log_.calls.push_back("steps LoadTerrainSettings"); }
  bool ViewChanged() const override { return viewChanged; }
  // Writes into the caller's light, so a test can tell that the light reached the device after
  // this step. It also lowers viewChanged, so a later frame skips the camera unless the test
  // raises it again.
  void UpdateCamera(d3d::Device&, d3d::Light& sunLight) override {
    log_.calls.push_back("steps UpdateCamera");
    sunLight.direction = {0.0f, 0.0f, -1.0f};
    viewChanged = false;
  }
  const d3d::Matrix& ViewMatrix() const override { return view; }
  const d3d::Matrix& ProjectionMatrix() const override { return projection; }
  void SelectChunks() override { log_.calls.push_back("steps SelectChunks"); }
  void LoadChunks() override { log_.calls.push_back("steps LoadChunks"); }
  // The hook runs between BeginScene and EndScene, which lets a test disturb the device in the
  // middle of a frame.
  void DrawChunks(d3d::Device&) override {
    log_.calls.push_back("steps DrawChunks");
    if (onDrawChunks) onDrawChunks();
  }
  void DrawInfo(d3d::Device&) override { log_.calls.push_back("steps DrawInfo"); }
  bool SceneAsLastDrawn() const override { return sceneAsLastDrawn; }
  d3dx::Font* InfoFont() override { return font.get(); }
  // A notice frame does not call UpdateCamera, so viewChanged has to be lowered here instead.
  void EndNoticeFrame() override {
    log_.calls.push_back("steps EndNoticeFrame");
    viewChanged = false;
  }

  // Starts true so that the first frame runs the camera update and leaves its direction in the
  // light.
  bool viewChanged = true;
  bool sceneAsLastDrawn = true;
  std::function<void()> onDrawChunks;
  d3d::Matrix view;
  d3d::Matrix projection;
  d3d::Ref<d3dx::Font> font;

 private:
  testing_support::FakeGraphicsLog& log_;
};

class FrameFixture : public DeviceFixture {
 protected:
  // Start makes the Direct3D object and reads the capabilities, but no device. Settings changed in
  // a test body therefore come too late for that query, yet in time for the device creation in the
  // first frame.
  void SetUp() override {
    Start();
    frame.SunLight = render::SunLightFor(0.5);
    frame.TerrainMaterial = render::DefaultTerrainMaterial();
  }
  // Runs the first frame, which creates the device, and forgets its calls.
  void FirstFrame() {
    frame.RenderFrame();
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_NE(graphics->device(), nullptr);
    fake.log().ClearCalls();
  }
  // The font is made on the device, so FirstFrame has to come before this.
  void MakeFont() {
    ASSERT_EQ(d3dx::CreateFont(graphics->device(), -16, 0, 600, 1, 0, 0, 0, 0, 0, "Arial", steps.font.Receive()),
              d3d::S_OK);
  }
  // GetBackBuffer is itself logged, so compare the call list before reading pixels.
  std::uint32_t BackBufferPixel(int x, int y) {
    d3d::Ref<d3d::Surface> back;
    graphics->device()->GetBackBuffer(0, 0, d3d::D3DBACKBUFFER_TYPE_MONO, back.Receive());
    return testing_support::FakeSurfacePixel(back.get(), x, y);
  }
  const std::vector<std::string>& calls() { return fake.log().calls; }

  render::Sky sky;
  render::ViewPrinter printer{module};
  RecordingSteps steps{fake.log()};
  // The frame follows later changes to this string: NoticeFrame assigns it after the frame is
  // built and still gets the notice.
  std::string mapTypeName = "Sample";
  // Declared last because it is built from the members above, which have to exist first and
  // outlive it.
  render::FrameRenderer frame{*graphics, sky, printer, steps, mapTypeName, clientRect};
};

TEST_F(FrameFixture, ATerrainFrameRunsItsStepsInOrder) {
  FirstFrame();
  // The first frame's camera update lowered this. Without raising it again, UpdateCamera and
  // SelectChunks would be missing from the list below.
  steps.viewChanged = true;
  frame.RenderFrame();
  // Selection and loading come before Clear, outside the scene. The transforms follow the camera
  // update, so they carry the matrices of this frame's view.
  EXPECT_EQ(calls(), (std::vector<std::string>{
                         "TestCooperativeLevel", "steps LoadTerrainSettings", "steps UpdateCamera",
                         "steps SelectChunks", "steps LoadChunks", "Clear", "BeginScene",
                         DeviceCall("SetTransform", d3d::D3DTS_VIEW), DeviceCall("SetTransform", d3d::D3DTS_PROJECTION),
                         DeviceCall("SetLight", 0), DeviceCall("LightEnable", 0, platform::kTrue), "SetMaterial",
                         DeviceCall("SetRenderState", d3d::D3DRS_DIFFUSEMATERIALSOURCE, d3d::D3DMCS_MATERIAL),
                         "steps DrawChunks", "steps DrawInfo", "EndScene", "Present"}));
  EXPECT_EQ(fake.log().transforms.at(d3d::D3DTS_VIEW).m[0][0], 2.0f);
  EXPECT_EQ(fake.log().transforms.at(d3d::D3DTS_PROJECTION).m[1][1], 3.0f);
}

TEST_F(FrameFixture, AnUnchangedViewSkipsTheCameraAndSelectionButStillLoads) {
  FirstFrame();
  steps.viewChanged = false;
  frame.RenderFrame();
  EXPECT_EQ(fake.log().Count("steps UpdateCamera"), 0);
  EXPECT_EQ(fake.log().Count("steps SelectChunks"), 0);
  EXPECT_EQ(fake.log().Count("steps LoadChunks"), 1);
  // One and not two, because FirstFrame's ClearCalls resets this count as well.
  EXPECT_EQ(fake.log().presents, 1);
}

// A frame that comes for loading alone draws only when its picture would
// differ from the one the window shows.
TEST_F(FrameFixture, AFrameForLoadingAloneDrawsOnlyWhatTheWindowDoesNotShow) {
  // make runs after a complete frame has been shown, and draws says whether the loading frame that
  // follows must then draw.
  struct Case {
    const char* change;
    std::function<void()> make;
    bool draws;
  };
  const Case cases[] = {
      {"nothing", [] {}, false},
      {"the scene", [this] { steps.sceneAsLastDrawn = false; }, true},
      {"the view", [this] { steps.viewChanged = true; }, true},
      {"the sky", [this] { sky.SetSkyColour(10, 20, 30); }, true},
      {"a print asked for", [this] { printer.PrintToFile("/nonexistent-folder/view.png", 10, 10); }, true},
      {"the device", [this] { graphics->DeviceRecreateRequested = true; }, true},
      {"a scene that could not begin",
       [this] {
         // This extra frame presents a bare sky while the steps still report the scene as last
         // drawn, so the renderer itself has to remember that the scene is missing. The result
         // goes back to success before the frame under test.
         fake.config().beginSceneResult = d3d::D3DERR_INVALIDCALL;
         frame.RenderFrame();
         fake.config().beginSceneResult = d3d::S_OK;
       },
       true},
  };
  FirstFrame();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    // Each case starts from the same baseline, whatever the one before it left behind: both flags
    // are reset and a full frame is drawn.
    steps.viewChanged = false;
    steps.sceneAsLastDrawn = true;
    ASSERT_TRUE(frame.RenderFrame());  // the picture the window shows
    c.make();
    fake.log().ClearCalls();
    const int presents = fake.log().presents;
    // The argument marks a frame that comes for loading alone. It returns true even when nothing
    // is drawn, so the result does not say whether a picture was presented.
    EXPECT_TRUE(frame.RenderFrame(true));
    // Loading is expected in every case, including the one that draws nothing.
    EXPECT_EQ(fake.log().Count("steps LoadChunks"), 1);
    EXPECT_EQ(fake.log().Count("Clear"), c.draws ? 1 : 0);
    EXPECT_EQ(fake.log().presents - presents, c.draws ? 1 : 0);
  }
}

TEST_F(FrameFixture, TheFirstFrameCreatesTheDeviceBeforeAnythingElse) {
  frame.RenderFrame();
  ASSERT_GE(calls().size(), 2u);
  // With no device yet there is no TestCooperativeLevel; the log opens with the first step of
  // device creation.
  EXPECT_EQ(calls()[0], "RecomputeChunkGeometry");
  EXPECT_EQ(fake.log().createDevice.size(), 1u);
  EXPECT_EQ(fake.log().presents, 1);
}

TEST_F(FrameFixture, LightAndMaterialAreTheFramesAfterTheCameraUpdate) {
  FirstFrame();
  // viewChanged is already false, so this frame skips the camera. The direction of -1 below was
  // left in the light by the first frame's update; the light from SetUp would have z = -sin(0.5),
  // about -0.48.
  frame.RenderFrame();
  const d3d::Light& light = fake.log().lights.at(0);
  EXPECT_EQ(light.type, d3d::D3DLIGHT_DIRECTIONAL);
  EXPECT_EQ(light.direction.z, -1.0f);  // as the camera update left it
  EXPECT_EQ(light.ambient.r, 0.3f);
  EXPECT_TRUE(fake.log().lightsEnabled.at(0));
  ASSERT_EQ(fake.log().materials.size(), 1u);
  EXPECT_EQ(fake.log().materials[0].diffuse.r, 1.0f);
  EXPECT_EQ(fake.log().materials[0].diffuse.a, 0.0f);
  EXPECT_EQ(fake.log().materials[0].ambient.a, 1.0f);
  EXPECT_EQ(fake.log().materials[0].specular.r, 0.0f);
  // Makes lighting take the diffuse colour from the material set above and not from the vertices.
  EXPECT_EQ(fake.log().renderStates.at(d3d::D3DRS_DIFFUSEMATERIALSOURCE),
            static_cast<std::uint32_t>(d3d::D3DMCS_MATERIAL));
}

TEST_F(FrameFixture, ClearsTargetAndDepthToTheSky) {
  FirstFrame();
  frame.RenderFrame();
  ASSERT_EQ(fake.log().clears.size(), 1u);
  const auto& clear = fake.log().clears[0];
  EXPECT_EQ(clear.flags, d3d::D3DCLEAR_TARGET | d3d::D3DCLEAR_ZBUFFER);
  // 58 is 0x3A, 99 is 0x63 and 163 is 0xA3, under a full alpha byte.
  EXPECT_EQ(clear.colour, 0xFF3A63A3u);  // 58, 99, 163
  EXPECT_EQ(clear.z, 1.0f);
  EXPECT_EQ(clear.stencil, 0u);
  EXPECT_EQ(BackBufferPixel(0, 0), 0xFF3A63A3u);
}

TEST_F(FrameFixture, WithoutADepthBufferOnlyTheTargetIsCleared) {
  // Has to be set before FirstFrame, which creates the device. Direct3D rejects a depth clear on a
  // device without a depth buffer, hence the single flag expected below.
  display.ForceNoZBuffer = true;
  FirstFrame();
  frame.RenderFrame();
  ASSERT_EQ(fake.log().clears.size(), 1u);
  EXPECT_EQ(fake.log().clears[0].flags, d3d::D3DCLEAR_TARGET);
}

TEST_F(FrameFixture, ASceneThatCannotBeginStillPresentsTheSky) {
  FirstFrame();
  fake.config().beginSceneResult = d3d::D3DERR_INVALIDCALL;
  // The folder does not exist, so no picture is written, but the attempt still shows as
  // GetBackBuffer in the log.
  printer.PrintToFile("/nonexistent-folder/view.png", 10, 10);
  frame.RenderFrame();
  // A failed BeginScene drops the transforms, light, material, drawing and EndScene. The print and
  // Present still happen, and the request is used up.
  EXPECT_EQ(calls(), (std::vector<std::string>{"TestCooperativeLevel", "steps LoadTerrainSettings",
                                               "steps LoadChunks", "Clear", "BeginScene", "GetBackBuffer",
                                               "Present"}));
  EXPECT_FALSE(module.PrintPending);
}

TEST_F(FrameFixture, APendingPrintIsSavedAfterTheSceneAndBeforePresent) {
  FirstFrame();
  printer.PrintToFile("/nonexistent-folder/view.png", 10, 10);
  frame.RenderFrame();
  const auto& c = calls();
  ASSERT_GE(c.size(), 3u);
  // The copy has to be taken before Present, because the discard swap effect leaves the back
  // buffer undefined afterwards.
  EXPECT_EQ(std::vector<std::string>(c.end() - 3, c.end()),
            (std::vector<std::string>{"EndScene", "GetBackBuffer", "Present"}));
  EXPECT_FALSE(printer.PrintRequested);
}

TEST_F(FrameFixture, ALostDeviceDrawsAndPresentsNothing) {
  // Each lost answer uses up one: the first frame takes one, the second frame the other, and the
  // third draws.
  fake.config().lostCalls = 2;
  FirstFrame();  // drew nothing: its device is lost from the start
  EXPECT_EQ(fake.log().presents, 0);
  EXPECT_FALSE(frame.RenderFrame());
  EXPECT_EQ(calls(), std::vector<std::string>{"TestCooperativeLevel"});
  EXPECT_TRUE(frame.RenderFrame());
  EXPECT_EQ(fake.log().presents, 1);
  // Still the creation from the first frame; a device that is merely lost is waited for, not
  // replaced.
  EXPECT_EQ(fake.log().createDevice.size(), 1u);
}

TEST_F(FrameFixture, AResettableDeviceIsRecreatedAndTheFrameDrawn) {
  // The new device first answers that it needs a reset, so this one call creates, recreates and
  // still draws: two creations, one live device, one present.
  fake.config().notResetAfterLoss = true;
  frame.RenderFrame();
  EXPECT_EQ(fake.log().createDevice.size(), 2u);
  EXPECT_EQ(fake.log().liveDevices, 1);
  EXPECT_EQ(fake.log().presents, 1);
}

TEST_F(FrameFixture, AFailedRecreationEndsTheFrame) {
  // These are the software, hardware and mixed vertex processing flags, so every attempt is
  // refused. The error shown then releases the graphics, and the frame has to stop before its
  // first step.
  fake.config().refusedBehaviourFlags = {32, 64, 128};
  frame.RenderFrame();
  EXPECT_EQ(dependents.errors.size(), 1u);
  EXPECT_EQ(fake.log().Count("steps LoadTerrainSettings"), 0);
  EXPECT_EQ(fake.log().presents, 0);
}

TEST_F(FrameFixture, AResetInsideTheSceneLetsTheFrameFinish) {
  FirstFrame();
  // Drops the graphics device's hold while the scene is open. The frame still reaches Present, so
  // it needs a reference of its own, and the zero counts below show that it gives that up at the
  // end.
  steps.onDrawChunks = [this] { graphics->Release(); };
  frame.RenderFrame();
  EXPECT_EQ(fake.log().presents, 1);
  EXPECT_EQ(fake.log().liveDevices, 0);
  EXPECT_EQ(fake.log().liveObjects, 0);
}

struct SkyCase {
  std::int32_t r, g, b;
  d3d::Color clear;
};

class SkyClear : public FrameFixture, public ::testing::WithParamInterface<SkyCase> {};

TEST_P(SkyClear, UsesTheLowEightBitsOfEachComponent) {
  FirstFrame();
  sky.SetSkyColour(GetParam().r, GetParam().g, GetParam().b);
  frame.RenderFrame();
  ASSERT_EQ(fake.log().clears.size(), 1u);
  EXPECT_EQ(fake.log().clears[0].colour, GetParam().clear);
}

// 256 is 0x100, whose low byte is 0; -1 has the low byte 0xFF, and so has 0x1FF. Values are cut to
// their low byte, not clamped, so 256 gives no red at all.
INSTANTIATE_TEST_SUITE_P(Cases, SkyClear,
                         ::testing::Values(SkyCase{256, 0, 0, 0xFF000000u}, SkyCase{255, 128, 1, 0xFFFF8001u},
                                           SkyCase{-1, 0, 0, 0xFFFF0000u}, SkyCase{0, 0x1FF, 0, 0xFF00FF00u}));

// The map type "Mini" gets a notice instead of terrain.
class NoticeFrame : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    mapTypeName = "Mini";
  }
  // The box the notice's text takes, as the font measures it from 50, 50.
  d3d::Rect NoticeBox() {
    d3d::Rect r{50, 50, 350, 150};
    // DT_CALCRECT measures without drawing and resizes r to fit. The text has to match the
    // renderer's word for word, or the box will not fit what was drawn.
    steps.font->DrawTextA(nullptr, "Skyvale cannot display this map type.\n\nPlease Change Map Type", -1, &r,
                          platform::DT_CALCRECT, 0);
    return r;
  }
  // Whether every pixel off the sky lies in box, and some pixel is colour.
  void ExpectTextIn(const d3d::Rect& box, std::uint32_t colour) {
    bool found = false;
    // 400 by 200 is the fixture's client rectangle, which sizes the back buffer.
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 400; ++x) {
        const std::uint32_t p = BackBufferPixel(x, y);
        if (p == sky.SkyClearColour()) continue;
        EXPECT_TRUE(x >= box.left && x < box.right && y >= box.top && y < box.bottom) << x << "," << y;
        // One pixel of the exact colour is enough, so blended glyph edges inside the box do no
        // harm.
        if (p == colour) found = true;
      }
    EXPECT_TRUE(found);
  }
};

TEST_F(NoticeFrame, DrawsOnlyTheNoticeAndPresents) {
  FirstFrame();
  MakeFont();
  // Raised to show that a notice frame runs neither camera nor selection even for a changed view.
  steps.viewChanged = true;
  printer.PrintToFile("/nonexistent-folder/view.png", 10, 10);
  frame.RenderFrame();
  // The font reaches the back buffer on its own; what counts is the frame's
  // own calls.
  std::vector<std::string> own;
  // This also hides a GetBackBuffer made by a print, so the two print checks below are what show
  // that the request stays waiting.
  for (const std::string& call : calls())
    if (call != "GetBackBuffer") own.push_back(call);
  EXPECT_EQ(own, (std::vector<std::string>{"TestCooperativeLevel", "steps LoadTerrainSettings", "Clear",
                                           "BeginScene", "EndScene", "Present", "steps EndNoticeFrame"}));
  EXPECT_TRUE(module.PrintPending);
  EXPECT_TRUE(printer.PrintRequested);
}

TEST_F(NoticeFrame, TextIsBlackOverTheDefaultSky) {
  FirstFrame();
  MakeFont();
  // No colour has been set, so BrightSky still has its starting value of true, which gives black
  // text.
  frame.RenderFrame();
  const d3d::Rect box = NoticeBox();
  EXPECT_EQ(box.left, 50);
  EXPECT_EQ(box.top, 50);
  EXPECT_GT(box.bottom - box.top, 40);  // three lines
  ExpectTextIn(box, 0xFF000000u);
}

TEST_F(NoticeFrame, TextIsWhiteOverADarkSky) {
  FirstFrame();
  MakeFont();
  // 129 + 128 + 128 is 385, and 385 / 3 is 128 in whole numbers. That is not above 128, so the sky
  // counts as dark.
  sky.SetSkyColour(129, 128, 128);
  frame.RenderFrame();
  ExpectTextIn(NoticeBox(), 0xFFFFFFFFu);
}

TEST_F(NoticeFrame, WithoutAFontOnlyTheSkyIsShown) {
  FirstFrame();
  frame.RenderFrame();
  // Without a font the scene is not even begun, but the frame is presented and ended as a notice.
  EXPECT_EQ(calls(), (std::vector<std::string>{"TestCooperativeLevel", "steps LoadTerrainSettings", "Clear",
                                               "Present", "steps EndNoticeFrame"}));
}

TEST_F(NoticeFrame, TheMapTypeIsComparedWithCase) {
  mapTypeName = "mini";
  FirstFrame();
  frame.RenderFrame();
  EXPECT_EQ(fake.log().Count("steps DrawInfo"), 1);
  EXPECT_EQ(fake.log().Count("steps EndNoticeFrame"), 0);
}

struct BrightCase {
  std::int32_t r, g, b;
  bool bright;
};

class BrightSkyRule : public ::testing::TestWithParam<BrightCase> {};

TEST_P(BrightSkyRule, MeanInWholeNumbersAbove128) {
  render::Sky sky;
  sky.SetSkyColour(GetParam().r, GetParam().g, GetParam().b);
  EXPECT_EQ(sky.BrightSky, GetParam().bright);
  // The components are kept as given, even negative or above 255; only the clear colour cuts them
  // down.
  EXPECT_EQ(sky.Red, GetParam().r);
  EXPECT_EQ(sky.Green, GetParam().g);
  EXPECT_EQ(sky.Blue, GetParam().b);
}

// 131, 128, 128 sums to 387, mean 129, so bright. -300, 0, 600 gives 100, so the components are
// not cut to bytes first. Three times 2147483647 does not fit in 32 bits and needs a wider sum.
INSTANTIATE_TEST_SUITE_P(Cases, BrightSkyRule,
                         ::testing::Values(BrightCase{200, 200, 200, true}, BrightCase{129, 128, 128, false},
                                           BrightCase{131, 128, 128, true}, BrightCase{58, 99, 163, false},
                                           BrightCase{-300, 0, 600, false}, BrightCase{-3, 0, 0, false}, BrightCase{0, 0, 390, true},
                                           // No overflow for components near the limits.
                                           BrightCase{2147483647, 2147483647, 2147483647, true},
                                           BrightCase{-2147483647 - 1, 0, 0, false}));

TEST(Sky, IsBrightFromConstructionWithTheDefaultColour) {
  render::Sky sky;
  // The default 58, 99, 163 has a mean of 106, so SetSkyColour would call the same colour dark.
  // The starting value is separate from that rule.
  EXPECT_TRUE(sky.BrightSky);
  EXPECT_EQ(sky.SkyClearColour(), 0xFF3A63A3u);
}

TEST(Lighting, SunShinesFromTheEastDownAtItsAngle) {
  // The angle is pi / 8: x is minus its cosine, z minus its sine. The vector is the way the light
  // travels, so a sun in the east gives a negative x.
  const d3d::Light light = render::SunLightFor(0.39269908169872414);
  EXPECT_EQ(light.type, d3d::D3DLIGHT_DIRECTIONAL);
  EXPECT_FLOAT_EQ(light.direction.x, -0.92387953f);
  EXPECT_EQ(light.direction.y, 0.0f);
  EXPECT_FLOAT_EQ(light.direction.z, -0.38268343f);
  EXPECT_EQ(light.diffuse.r, 1.0f);
  EXPECT_EQ(light.diffuse.a, 0.0f);
  EXPECT_FLOAT_EQ(light.ambient.g, 0.3f);
  EXPECT_EQ(light.ambient.a, 0.0f);
  EXPECT_EQ(light.specular.r, 0.0f);
  EXPECT_EQ(light.range, 0.0f);
}

}  // namespace
