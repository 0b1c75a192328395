/*
 * Paints the base map into the tile, then blends a track line, its markers and their names over
 * it, in that order. The constructor does the work that does not depend on a tile: it limits the
 * line width, converts the names and loads the font. Paint moves world points into the tile's own
 * pixel coordinates and takes the line from a buffer of distances, while each marker is blended
 * directly.
 */
#include "host/region/track_overlay.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/font.h"
#include "platform/unicode.h"
#include "platform/windows1252.h"

namespace host {

namespace {

constexpr int kNameHeight = 14;                 // pixels, the em size
constexpr std::uint32_t kNameColour = 0x1A1A1Au;

struct Point {
  double x, y;
};

// Mixes the three colour channels separately. Any coverage above 0 makes the pixel opaque; at 0 or
// less it comes back untouched, alpha included.
std::uint32_t Blend(std::uint32_t under, std::uint32_t over, double coverage) {
  if (coverage <= 0) return under;
  if (coverage >= 1) return over | 0xFF000000u;
  std::uint32_t out = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const double a = (under >> shift) & 0xFF, b = (over >> shift) & 0xFF;
    out |= static_cast<std::uint32_t>(std::lround(a + (b - a) * coverage)) << shift;
  }
  return out;
}

double Coverage(double radius, double distance) { return std::clamp(radius + 0.5 - distance, 0.0, 1.0); }

double SegmentDistance(Point p, Point a, Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double squared = dx * dx + dy * dy;
  // Two equal points leave no direction to project on, so t = 0 measures the distance to a.
  // Clamping t gives the segment its round ends.
  double t = squared > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / squared : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

std::string ToWindows1252(const std::string& utf8) {
  std::string out;
  for (char16_t c : platform::Utf8ToUtf16(utf8)) {
    // Surrogate halves are turned away before the lookup, so a character stored as a pair becomes
    // two question marks.
    const int byte = c >= 0xD800 && c < 0xE000 ? -1 : platform::CodePointToWindows1252(c);
    out += byte < 0 ? '?' : static_cast<char>(byte);
  }
  return out;
}

// The pixels of a tile in coordinates where pixel (c, r)'s centre is (c, r).
struct TileFrame {
  const PixelRect& rect;
  const PixelGrid& grid;
  // Northing grows upwards and rows grow downwards, hence the flip. With the origin, left and top
  // at 0, a height of 256 and 2.5 m a pixel, the point (1.25, 1.25) falls on pixel (0, 255), the
  // bottom left one.
  Point operator()(MapPoint p) const {
    return {(p.x - grid.originX) / grid.metresPerPixel - rect.left - 0.5,
            rect.top + rect.height - 0.5 - (p.y - grid.originY) / grid.metresPerPixel};
  }
};

}  // namespace

TrackOverlay::TrackOverlay(const MapPainter& base, std::vector<MapPoint> line, std::vector<TrackMark> marks,
                           TrackStyle style)
    : base_(base), line_(std::move(line)), marks_(std::move(marks)), style_(style) {
  style_.width = std::max(style_.width, 0.5);
  // Converted once here, so Paint measures and draws the stored bytes as they are.
  for (TrackMark& mark : marks_) mark.name = ToWindows1252(mark.name);
  platform::LogFont request;
  // A negative height asks for the em size, a positive one for the cell height, as in a Windows
  // LOGFONT.
  request.height = -kNameHeight;
  request.weight = platform::FW_BOLD;
  font_ = platform::Font::Create(request);
}

TrackOverlay::~TrackOverlay() = default;

void TrackOverlay::Paint(platform::Bitmap& target, const PixelRect& rect, const PixelGrid& grid) const {
  // The base must come first, because everything below blends with the pixels already in the
  // target.
  base_.Paint(target, rect, grid);
  const int w = std::min(rect.width, target.width), h = std::min(rect.height, target.height);
  if (w <= 0 || h <= 0) return;
  const TileFrame frame{rect, grid};
  const double core = style_.width / 2, outer = core + style_.edgeWidth;
  // Edge coverage ends at outer + 0.5, so one extra pixel is enough for the bounds below to hold
  // every pixel the line touches.
  const double reach = outer + 1;

  // The distance from each pixel to the nearest part of the line, so that
  // joins are round and overlapping segments are drawn once.
  constexpr float kFar = std::numeric_limits<float>::max();
  std::vector<float> distance(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), kFar);
  const auto nearTile = [&](double low, double high, int size) { return high >= -reach && low <= size - 1 + reach; };
  for (std::size_t i = 1; i < line_.size(); ++i) {
    const Point a = frame(line_[i - 1]), b = frame(line_[i]);
    // The box test can pass a slanted segment that misses the tile; that costs time only, as its
    // distances stay too large to be drawn.
    if (!nearTile(std::min(a.x, b.x), std::max(a.x, b.x), w) || !nearTile(std::min(a.y, b.y), std::max(a.y, b.y), h))
      continue;
    const int c0 = std::max(0, static_cast<int>(std::floor(std::min(a.x, b.x) - reach)));
    const int c1 = std::min(w - 1, static_cast<int>(std::ceil(std::max(a.x, b.x) + reach)));
    const int r0 = std::max(0, static_cast<int>(std::floor(std::min(a.y, b.y) - reach)));
    const int r1 = std::min(h - 1, static_cast<int>(std::ceil(std::max(a.y, b.y) + reach)));
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c) {
        float& d = distance[static_cast<std::size_t>(r) * static_cast<std::size_t>(w) + static_cast<std::size_t>(c)];
        d = std::min(d, static_cast<float>(SegmentDistance({double(c), double(r)}, a, b)));
      }
  }
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) {
      const double d = distance[static_cast<std::size_t>(r) * static_cast<std::size_t>(w) + static_cast<std::size_t>(c)];
      // Pixels that no segment came near still hold kFar and leave here with the base map
      // unchanged.
      if (d >= outer + 0.5) continue;
      std::uint32_t& p = target.At(c, r);
      // The edge goes under the colour. With width 3 and edge 1, core is 1.5 and outer 2.5: at
      // distance 1.5 the pixel is half colour over full edge, at 2 it is edge alone.
      p = Blend(Blend(p, style_.edge, Coverage(outer, d)), style_.colour, Coverage(core, d));
    }

  // Markers: a disc of the line's colour in its edge, a light dot inside.
  const double radius = std::max(4.0, style_.width * 1.5 + 1);
  const double dot = radius * 0.4;
  for (const TrackMark& mark : marks_) {
    const Point m = frame(mark.at);
    const double markReach = radius + style_.edgeWidth + 1;
    if (m.x < -markReach || m.x > w - 1 + markReach || m.y < -markReach || m.y > h - 1 + markReach) continue;
    for (int r = std::max(0, static_cast<int>(m.y - markReach)); r <= std::min(h - 1, static_cast<int>(m.y + markReach));
         ++r)
      for (int c = std::max(0, static_cast<int>(m.x - markReach));
           c <= std::min(w - 1, static_cast<int>(m.x + markReach)); ++c) {
        const double d = std::hypot(c - m.x, r - m.y);
        std::uint32_t& p = target.At(c, r);
        p = Blend(Blend(Blend(p, style_.edge, Coverage(radius + style_.edgeWidth, d)), style_.colour,
                        Coverage(radius, d)),
                  style_.edge, Coverage(dot, d));
      }
  }

  // Names right of their markers, dark in a light halo. Placed at whole
  // pixels of the map, so a name split by a tile seam meets itself.
  if (!font_) return;
  // A second pass over the marks, so that no marker covers a name.
  for (const TrackMark& mark : marks_) {
    if (mark.name.empty()) continue;
    const Point m = frame(mark.at);
    // Neighbouring tiles see the same mark at positions a whole number of pixels apart, so the
    // floor rounds both the same way.
    const int x = static_cast<int>(std::floor(m.x + 0.5 + radius + style_.edgeWidth + 3));
    const int y = static_cast<int>(std::floor(m.y + 0.5)) - font_->lineHeight() / 2;
    // The spare pixel on each side is for the halo, which reaches one pixel beyond the text.
    if (x > w + 1 || y > h + 1 || y + font_->lineHeight() < -1 || x + font_->MeasureWidth(mark.name) < -1) continue;
    // The halo is the name drawn at the eight neighbouring offsets; the dark text must follow it,
    // or the halo would cover it.
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (dx != 0 || dy != 0) font_->Draw(target, x + dx, y + dy, mark.name, style_.edge & 0xFFFFFFu, 0, 0, w, h);
    font_->Draw(target, x, y, mark.name, kNameColour, 0, 0, w, h);
  }
}

}  // namespace host
