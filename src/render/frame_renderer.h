// One picture of the landscape: the device check, the camera and chunk
// updates, the clear to the sky colour, the lit scene, the information
// text, a pending print, and the present into the control's window. For
// the map type "Mini" a notice is drawn instead of terrain.
//
// Runs on the control's window thread inside the timer tick.
#pragma once

#include <string>

#include "d3d/d3d_types.h"
#include "platform/win_types.h"
#include "render/frame_steps.h"
#include "render/frame_times.h"
#include "render/graphics_device.h"
#include "render/sky.h"
#include "render/view_printer.h"

namespace render {

// The map type for which no terrain is drawn.
inline constexpr const char* kNoticeMapType = "Mini";

class FrameRenderer {
 public:
  // All references must outlive the renderer. mapTypeName and clientRect
  // are read at every frame.
  FrameRenderer(GraphicsDevice& graphics, const Sky& sky, ViewPrinter& printer, FrameSteps& steps,
                const std::string& mapTypeName, const platform::Rect& clientRect);

  // Draws one frame of an initialised control. Ends early, drawing and
  // presenting nothing, while the device is lost or when its re-creation
  // failed (the failure is then shown and the control reset). True when
  // the window shows the frame's picture.
  //
  // forLoadingAlone: neither a change of view nor the host asks for a new
  // picture; the frame comes to load. When the load leaves the scene as
  // the last picture presented drew it (the same chunks in view and
  // builds of them, the same text, sky and device, no print pending), the
  // frame draws and presents nothing: the window shows its picture
  // already.
  bool RenderFrame(bool forLoadingAlone = false);

  d3d::Light SunLight{};
  d3d::Material TerrainMaterial{};
  // Every frame's, also those cut short.
  FrameTimes Times;

 private:
  bool RenderNotice(d3d::Device& device);
  void ClearToSky(d3d::Device& device);
  // Whether the last picture presented shows what this frame would draw.
  bool PresentedPictureStands(bool forLoadingAlone, bool viewChanged) const;

  // What the last picture presented was drawn with, when it showed a
  // scene.
  struct Presented {
    bool scene = false;
    std::int64_t device = 0;  // as devicesCreated() counted
    d3d::Color sky = 0;
    bool brightSky = false;
  };
  Presented presented_;

  GraphicsDevice& graphics_;
  const Sky& sky_;
  ViewPrinter& printer_;
  FrameSteps& steps_;
  const std::string& mapTypeName_;
  const platform::Rect& clientRect_;
};

}  // namespace render
