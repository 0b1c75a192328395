// The information text over the view: the bearing in whole degrees and,
// in some modes, the eye's height above the datum and above the ground, in
// the top-left corner, directly on the landscape or on a filled box. Also
// holds the two display flags handed to the host with every map tile.
//
// The font is made for each new device, when a text is first drawn on it,
// and released with it. Drawing is done by the frame, inside the scene,
// after the terrain. Single-threaded, on the control's window thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "d3d/d3d.h"
#include "d3d/d3d_ref.h"
#include "d3dx/font.h"
#include "navigation/camera.h"
#include "platform/device_context.h"

namespace navigation {

// d3dx::CreateFont's shape, so tests can stand in for the text engine.
using FontCreator = std::function<d3d::HRESULT(
    d3d::Device* device, int height, std::uint32_t width, std::uint32_t weight, std::uint32_t mipLevels,
    d3d::BOOL italic, std::uint32_t charSet, std::uint32_t outputPrecision, std::uint32_t quality,
    std::uint32_t pitchAndFamily, const char* faceName, d3dx::Font** font)>;

// The texts shown, in Windows-1252 (0xBA is the degree mark).
std::string BearingText(double eyeHor);
// "<EyeHeight>m (+<height above ground>m)", each truncated toward zero; the
// plus is written before a negative number too.
std::string HeightText(double eyeHeight, double groundHeight);

class InfoDisplay {
 public:
  static constexpr std::int32_t kBearing = 1;
  static constexpr std::int32_t kBearingOnBox = 2;
  static constexpr std::int32_t kBearingAndHeights = 3;
  static constexpr std::int32_t kBearingAndHeightsOnBox = 4;

  // screenDpi is the screen's LOGPIXELSY, which sizes the font in points.
  explicit InfoDisplay(FontCreator createFont = d3dx::CreateFont, int screenDpi = platform::kScreenDpi);

  // Replaces InfoFont with a 12-point semi-bold Arial for device (nothing
  // without a device). A failed creation leaves no font, so nothing is
  // drawn until the next device.
  void CreateInfoFont(d3d::Device* device);
  // Releases the font; CreateInfoFont follows for device when a text is
  // first drawn or FontForText asked, so that a view without text loads
  // no font. The device must outlive the font or the next UseDevice.
  void UseDevice(d3d::Device* device) {
    ReleaseInfoFont();
    fontDevice_ = device;
  }
  void ReleaseInfoFont() {
    InfoFont.Reset();
    fields_.reset();
    fontDevice_ = nullptr;
  }
  d3dx::Font* infoFont() const { return InfoFont.get(); }
  // The font, made now when UseDevice left it due; null when there is none.
  d3dx::Font* FontForText() {
    if (fontDevice_) CreateInfoFont(fontDevice_);
    return InfoFont.get();
  }

  // Draws the text of InfoDisplayMode (1 to 4; others draw nothing, as
  // does a missing font) onto device's back buffer. brightSky makes text on
  // the landscape black and a box black with white text. Modes 3 and 4 ask
  // the host for the ground height under the eye.
  void DrawInfo(d3d::Device& device, const Camera& camera, bool brightSky);

  void SetInfoDisplayMode(std::int32_t aMode) { InfoDisplayMode = aMode; }
  // The mode's text shows the heights, which come from the host.
  bool ShowsHeights() const {
    return InfoDisplayMode == kBearingAndHeights || InfoDisplayMode == kBearingAndHeightsOnBox;
  }
  // aBool and anotherBool, named by the automation interface: the host's
  // two display flags for its map tiles, each true when nonzero.
  void SetDisplayUserData(platform::BOOL aBool, platform::BOOL anotherBool) {
    ShowUserData = aBool != 0;
    ShowUserData2 = anotherBool != 0;
  }
  platform::BOOL GetShowUserData() const { return ShowUserData ? platform::kTrue : platform::kFalse; }

  std::int32_t InfoDisplayMode = 0;
  bool ShowUserData = false;
  bool ShowUserData2 = false;

 private:
  // The rectangle text takes with its top-left corner at (left, top).
  d3d::Rect Measure(const char* text, std::int32_t left, std::int32_t top);

  // Where the texts go: measured on templates with the font, so they do
  // not move with the numbers.
  struct Fields {
    d3d::Rect bearing, height;
    std::int32_t digitWidth = 0;
  };

  FontCreator createFont_;
  int screenDpi_;
  d3d::Ref<d3dx::Font> InfoFont;
  d3d::Device* fontDevice_ = nullptr;  // the font is due for it
  std::optional<Fields> fields_;       // measured at the font's first draw
  // The last frame's texts, kept so that a frame allocates nothing.
  std::string bearing_, height_;
};

}  // namespace navigation
