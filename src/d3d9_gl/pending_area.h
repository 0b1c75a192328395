// An area of a device's back buffer held in memory and not yet in GL: a
// colour fill, and what was written into it since. The information text's
// box is filled and its texts are read and written back within it, each a
// round trip through GL that waits for the frame's drawing to finish; held
// here, the box goes to GL once, finished, when anything else needs the
// back buffer (a draw, a clear, a read or write outside it, a present).
// Single-threaded; the memory is kept between frames.
#pragma once

#include <cstdint>
#include <vector>

#include "d3d/d3d_types.h"

namespace d3d9_gl {

class PendingArea {
 public:
  bool pending() const { return pending_; }
  // area (not empty) now holds stored, the colour as the back buffer keeps
  // it; nothing may be pending.
  void Fill(const d3d::Rect& area, std::uint32_t stored);
  // Whether area lies inside what is pending.
  bool Holds(const d3d::Rect& area) const;
  // Within Holds: area of the pending pixels to pixels (rows pitch bytes
  // apart), from pixels, or filled with stored.
  void Read(const d3d::Rect& area, std::uint32_t* pixels, std::int32_t pitch) const;
  void Write(const d3d::Rect& area, const std::uint32_t* pixels, std::int32_t pitch);
  void FillPart(const d3d::Rect& area, std::uint32_t stored);
  // The pending pixels, rows area().Width() apart, until Done.
  const d3d::Rect& area() const { return area_; }
  const std::uint32_t* pixels() const { return pixels_.data(); }
  // They are in GL now.
  void Done() { pending_ = false; }

 private:
  std::uint32_t* Row(const d3d::Rect& area, std::int32_t y) {
    return pixels_.data() + static_cast<std::ptrdiff_t>(area.top - area_.top + y) * area_.Width() +
           (area.left - area_.left);
  }
  const std::uint32_t* Row(const d3d::Rect& area, std::int32_t y) const {
    return const_cast<PendingArea*>(this)->Row(area, y);
  }

  d3d::Rect area_;
  std::vector<std::uint32_t> pixels_;
  bool pending_ = false;
};

}  // namespace d3d9_gl
