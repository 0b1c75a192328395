// What a frame asks of the other subsystems, in the order the frame calls
// it: the settings, the camera, the terrain and the information text. The
// control wires each to its owner.
#pragma once

#include "d3d/d3d.h"
#include "d3dx/font.h"

namespace render {

class FrameSteps {
 public:
  virtual ~FrameSteps() = default;

  // Reads the map type's settings if not loaded yet; may ask for a new
  // device, which the next frame creates.
  virtual void LoadTerrainSettings() = 0;

  virtual bool ViewChanged() const = 0;
  // Holds the eye in its hover band and rebuilds the view: clears the view
  // flag, writes the sun's direction into sunLight, sets the world
  // transform and the lighting and cull states, and computes the view and
  // projection matrices and the view volume.
  virtual void UpdateCamera(d3d::Device& device, d3d::Light& sunLight) = 0;
  virtual const d3d::Matrix& ViewMatrix() const = 0;
  virtual const d3d::Matrix& ProjectionMatrix() const = 0;

  // The terrain's selection pass after a view change (and the release of
  // chunks outside the view when so set).
  virtual void SelectChunks() = 0;
  // The terrain's load steps, which keep the load-pending flag.
  virtual void LoadChunks() = 0;
  // Draws the loaded chunks in view, inside the scene.
  virtual void DrawChunks(d3d::Device& device) = 0;

  // The information text over the view, inside the scene.
  virtual void DrawInfo(d3d::Device& device) = 0;
  // Whether, the view unchanged, DrawChunks and DrawInfo would draw what
  // they drew last time; false when that cannot be told without asking
  // the host (the text shows its heights).
  virtual bool SceneAsLastDrawn() const = 0;
  // The font of the information text; null when none could be made.
  virtual d3dx::Font* InfoFont() = 0;

  // A frame that showed the map-type notice instead of terrain: nothing is
  // left to load and the view counts as drawn.
  virtual void EndNoticeFrame() = 0;
};

}  // namespace render
