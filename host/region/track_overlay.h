// A track drawn over a map, so that the route lies on the ground in the
// control's 3D view: the line anti-aliased, with a light edge that keeps
// it apart from any map beneath, and waypoints as round markers with their
// names beside them (the platform's text engine).
//
// Every tile is drawn from the same world positions, so the line and the
// names join across the seams of tiles drawn apart. The overlay draws in
// the map's pixels: a line of 3 pixels is 7.5 m wide at 400 pixels a
// kilometre. Paint is const and keeps no state, as MapPainter asks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/region/height_source.h"
#include "host/region/map_painter.h"

namespace platform {
class Font;
}

namespace host {

struct TrackStyle {
  double width = 3;                     // of the line, in map pixels (at least 0.5)
  std::uint32_t colour = 0xFFE0191Bu;   // a strong red, 0xAARRGGBB
  std::uint32_t edge = 0xFFFFF6E6u;     // the light edge on both sides
  double edgeWidth = 1;                 // map pixels each side
};

struct TrackMark {
  MapPoint at;
  std::string name;  // UTF-8; what Windows-1252 cannot show is drawn as '?'
};

class TrackOverlay final : public MapPainter {
 public:
  // base must outlive the overlay. line is the track in the map's
  // coordinates (one point draws nothing of a line); marks its waypoints.
  TrackOverlay(const MapPainter& base, std::vector<MapPoint> line, std::vector<TrackMark> marks, TrackStyle style);
  ~TrackOverlay() override;
  void Paint(platform::Bitmap& target, const PixelRect& rect, const PixelGrid& grid) const override;

 private:
  const MapPainter& base_;
  std::vector<MapPoint> line_;
  std::vector<TrackMark> marks_;      // names in Windows-1252
  TrackStyle style_;
  std::shared_ptr<const platform::Font> font_;  // null where no face loads: names are left out
};

}  // namespace host
