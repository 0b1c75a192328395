#include "navigation/info_display.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "platform/font.h"
#include "platform/win_types.h"

namespace navigation {

namespace {

// CreateFont's "default" choices, Windows' values.
constexpr std::uint32_t DEFAULT_CHARSET = 1;
constexpr std::uint32_t OUT_DEFAULT_PRECIS = 0;
constexpr std::uint32_t DEFAULT_QUALITY = 0;
constexpr std::uint32_t DEFAULT_PITCH = 0;  // with FF_DONTCARE, also 0

constexpr int kFontPoints = 12;
constexpr int kPointsPerInch = 72;
constexpr const char* kFontFace = "Arial";

constexpr char kDegreeMark = '\xBA';
// The fields are sized on these, so they do not move with the numbers.
constexpr const char* kBearingTemplate = "388\xBA";
constexpr const char* kDigitTemplate = "0";
constexpr const char* kHeightTemplate = "00000m (+00000m)";
constexpr std::int32_t kFieldLeft = 50;
constexpr std::int32_t kFieldTop = 50;

constexpr d3d::Color kOpaqueBlack = 0xFF000000u;
constexpr d3d::Color kOpaqueWhite = 0xFFFFFFFFu;

// Appends a whole number of metres or degrees as decimal text; a value out
// of the 32-bit range is written out in full rather than wrapped.
void AppendWholeNumber(std::string& out, double value) {
  // Adding zero turns the negative zero of a small negative value into 0.
  const double whole = std::trunc(value) + 0.0;
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.0f", whole);
  out += buffer;
}

// The texts, written over out: a frame reuses its memory.
void WriteBearingText(std::string& out, double eyeHor) {
  out.clear();
  AppendWholeNumber(out, BearingDegrees(eyeHor));
  out += kDegreeMark;
}

void WriteHeightText(std::string& out, double eyeHeight, double groundHeight) {
  out.clear();
  AppendWholeNumber(out, eyeHeight);
  out += "m (+";
  AppendWholeNumber(out, eyeHeight - groundHeight);
  out += "m)";
}

d3d::Rect Inflate(const d3d::Rect& r, std::int32_t by) {
  return d3d::Rect{r.left - by, r.top - by, r.right + by, r.bottom + by};
}

d3d::Rect Union(const d3d::Rect& a, const d3d::Rect& b) {
  return d3d::Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                   std::max(a.bottom, b.bottom)};
}

}  // namespace

std::string BearingText(double eyeHor) {
  std::string text;
  WriteBearingText(text, eyeHor);
  return text;
}

std::string HeightText(double eyeHeight, double groundHeight) {
  std::string text;
  WriteHeightText(text, eyeHeight, groundHeight);
  return text;
}

InfoDisplay::InfoDisplay(FontCreator createFont, int screenDpi)
    : createFont_(std::move(createFont)), screenDpi_(screenDpi) {}

void InfoDisplay::CreateInfoFont(d3d::Device* device) {
  if (!device) return;
  ReleaseInfoFont();
  // Negative: a character height of 12 points at the screen's resolution.
  const int height = -(kFontPoints * screenDpi_) / kPointsPerInch;
  d3dx::Font* font = nullptr;
  if (d3d::Failed(createFont_(device, height, 0, platform::FW_SEMIBOLD, 1, platform::kFalse, DEFAULT_CHARSET,
                              OUT_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, kFontFace, &font)))
    return;
  InfoFont = d3d::Ref<d3dx::Font>(font);
}

d3d::Rect InfoDisplay::Measure(const char* text, std::int32_t left, std::int32_t top) {
  d3d::Rect r{left, top, left, top};
  InfoFont->DrawTextA(nullptr, text, -1, &r, platform::DT_CALCRECT | platform::DT_SINGLELINE, 0);
  return r;
}

void InfoDisplay::DrawInfo(d3d::Device& device, const Camera& camera, bool brightSky) {
  if (InfoDisplayMode < kBearing || InfoDisplayMode > kBearingAndHeightsOnBox || !FontForText()) return;
  const bool withHeights = ShowsHeights();
  const bool onBox = InfoDisplayMode == kBearingOnBox || InfoDisplayMode == kBearingAndHeightsOnBox;

  // The fields depend on the font alone.
  if (!fields_) {
    Fields f;
    f.bearing = Measure(kBearingTemplate, kFieldLeft, kFieldTop);
    const d3d::Rect digit = Measure(kDigitTemplate, 0, 0);
    f.digitWidth = digit.right - digit.left;
    f.height = Measure(kHeightTemplate, f.bearing.right + f.digitWidth, kFieldTop);
    fields_ = f;
  }
  const d3d::Rect& bearingField = fields_->bearing;
  const d3d::Rect& heightField = fields_->height;
  const std::int32_t digitWidth = fields_->digitWidth;
  const navigation::CameraState& eye = camera.State();
  WriteBearingText(bearing_, eye.EyeHor);
  if (withHeights) WriteHeightText(height_, eye.EyeHeight, camera.GroundHeight(eye.EyeX, eye.EyeY));

  d3d::Color textColour = brightSky ? kOpaqueBlack : kOpaqueWhite;
  if (onBox) {
    const d3d::Color boxColour = brightSky ? kOpaqueBlack : kOpaqueWhite;
    textColour = brightSky ? kOpaqueWhite : kOpaqueBlack;
    const d3d::Rect box = Inflate(withHeights ? Union(bearingField, heightField) : bearingField, digitWidth);
    d3d::Ref<d3d::Surface> backBuffer;
    if (d3d::Succeeded(device.GetBackBuffer(0, 0, d3d::D3DBACKBUFFER_TYPE_MONO, backBuffer.Receive())) &&
        backBuffer)
      device.ColorFill(backBuffer.get(), &box, boxColour);
  }

  // Each text centred on one line in its field and clipped to it.
  constexpr std::uint32_t kTextFormat = platform::DT_CENTER | platform::DT_SINGLELINE;
  d3d::Rect r = bearingField;
  InfoFont->DrawTextA(nullptr, bearing_.c_str(), -1, &r, kTextFormat, textColour);
  if (withHeights) {
    r = heightField;
    InfoFont->DrawTextA(nullptr, height_.c_str(), -1, &r, kTextFormat, textColour);
  }
}

}  // namespace navigation
