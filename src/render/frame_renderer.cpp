/*
 * Runs a frame in a fixed order: device check, settings, camera and chunk selection if the view
 * changed, chunk loading, then the clear, the scene, a pending print and the present. The record
 * presented_ ties frames together: a frame that came only to load stops after loading when that
 * record still matches. A failed device check and the map-type notice both void the record, so the
 * next terrain frame draws in full.
 */
#include "render/frame_renderer.h"

#include "d3d/d3d_ref.h"
#include "platform/scoped_timer.h"

namespace render {

namespace {

constexpr const char* kNoticeText = "Skyvale cannot display this map type.\n\nPlease Change Map Type";
constexpr int kNoticeInset = 50;  // pixels in from every side of the control
constexpr d3d::Color kOpaqueBlack = 0xFF000000u;
constexpr d3d::Color kOpaqueWhite = 0xFFFFFFFFu;

}  // namespace

FrameRenderer::FrameRenderer(GraphicsDevice& graphics, const Sky& sky, ViewPrinter& printer, FrameSteps& steps,
                             const std::string& mapTypeName, const platform::Rect& clientRect)
    : graphics_(graphics),
      sky_(sky),
      printer_(printer),
      steps_(steps),
      mapTypeName_(mapTypeName),
      clientRect_(clientRect) {}

bool FrameRenderer::PresentedPictureStands(bool forLoadingAlone, bool viewChanged) const {
  // The device is compared by its creation count, not its address, because a new device could
  // reuse the old address while its picture is gone.
  return forLoadingAlone && !viewChanged && presented_.scene && presented_.device == graphics_.devicesCreated() &&
         presented_.sky == sky_.SkyClearColour() && presented_.brightSky == sky_.BrightSky &&
         !printer_.PrintRequested && steps_.SceneAsLastDrawn();
}

bool FrameRenderer::RenderFrame(bool forLoadingAlone) {
  ++Times.frames;
  const platform::ScopedTimer frameTimer(&Times.frameSeconds);
  if (!graphics_.CheckDevice()) {
    presented_.scene = false;
    return false;
  }
  steps_.LoadTerrainSettings();
  // Held for the whole frame: a fatal failure in a later step resets the
  // control, which drops the control's own reference.
  const d3d::Ref<d3d::Device> held = graphics_.Device;
  d3d::Device& device = *held.get();

  if (mapTypeName_ == kNoticeMapType) {
    presented_.scene = false;
    return RenderNotice(device);
  }

  // Read before UpdateCamera, which clears the flag; PresentedPictureStands below still needs the
  // answer.
  const bool viewChanged = steps_.ViewChanged();
  if (viewChanged) {
    steps_.UpdateCamera(device, SunLight);
    steps_.SelectChunks();
  }
  {
    const platform::ScopedTimer loadTimer(&Times.loadSeconds);
    steps_.LoadChunks();
  }
  if (PresentedPictureStands(forLoadingAlone, viewChanged)) return true;

  bool sceneDrawn = false;
  {
    const platform::ScopedTimer drawTimer(&Times.drawSeconds);
    ClearToSky(device);
    // A scene that cannot begin draws nothing, but a pending print is
    // still saved and the cleared sky presented.
    if (d3d::Succeeded(device.BeginScene())) {
      device.SetTransform(d3d::D3DTS_VIEW, &steps_.ViewMatrix());
      device.SetTransform(d3d::D3DTS_PROJECTION, &steps_.ProjectionMatrix());
      // Light, material and transforms are set on every frame, since a re-created device starts
      // without them.
      device.SetLight(0, &SunLight);
      device.LightEnable(0, platform::kTrue);
      device.SetMaterial(&TerrainMaterial);
      device.SetRenderState(d3d::D3DRS_DIFFUSEMATERIALSOURCE, d3d::D3DMCS_MATERIAL);
      steps_.DrawChunks(device);
      steps_.DrawInfo(device);
      device.EndScene();
      sceneDrawn = true;
    }
  }
  const platform::ScopedTimer presentTimer(&Times.presentSeconds);
  // Must come before Present: with the discard swap effect the back buffer's contents are
  // undefined afterwards.
  printer_.SaveBackBuffer(device);
  const bool presented = d3d::Succeeded(device.Present(nullptr, nullptr, 0, nullptr));
  // Without a drawn scene the window shows bare sky, so the record stays void and the next loading
  // frame draws again.
  presented_ = {presented && sceneDrawn, graphics_.devicesCreated(), sky_.SkyClearColour(), sky_.BrightSky};
  return presented;
}

void FrameRenderer::ClearToSky(d3d::Device& device) {
  // Direct3D rejects a depth clear on a device that has no depth buffer, and the colour clear
  // would fail with it.
  const std::uint32_t flags = d3d::D3DCLEAR_TARGET | (graphics_.UseDepthBuffer ? d3d::D3DCLEAR_ZBUFFER : 0u);
  device.Clear(0, nullptr, flags, sky_.SkyClearColour(), 1.0f, 0);
}

// No camera update, chunk work, information text or print for this map
// type; a pending print stays pending.
bool FrameRenderer::RenderNotice(d3d::Device& device) {
  ClearToSky(device);
  if (d3dx::Font* font = steps_.InfoFont()) {
    device.BeginScene();
    d3d::Rect r{clientRect_.left + kNoticeInset, clientRect_.top + kNoticeInset, clientRect_.right - kNoticeInset,
                clientRect_.bottom - kNoticeInset};
    const d3d::Color colour = sky_.BrightSky ? kOpaqueBlack : kOpaqueWhite;
    // This call only measures: it draws nothing and fits r to the text, which the second call then
    // draws centred in r.
    font->DrawTextA(nullptr, kNoticeText, -1, &r, platform::DT_CALCRECT, colour);
    font->DrawTextA(nullptr, kNoticeText, -1, &r, platform::DT_CENTER, colour);
    device.EndScene();
  }
  const bool presented = d3d::Succeeded(device.Present(nullptr, nullptr, 0, nullptr));
  steps_.EndNoticeFrame();
  return presented;
}

}  // namespace render
