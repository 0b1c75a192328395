// What a device knows of its back buffer's pixels without reading them:
// an area that a clear or a colour fill gave one colour, while nothing has
// drawn since, less the areas written into it since. A text drawn on a
// filled box then needs no read back of the pixels under it (which would
// also wait for the frame's drawing to finish). Single-threaded.
#pragma once

#include <array>
#include <cstdint>

#include "d3d/d3d_types.h"

namespace d3d9_gl {

class FilledArea {
 public:
  // area now holds stored (the colour as the back buffer keeps it), and
  // nothing else is known.
  void Filled(const d3d::Rect& area, std::uint32_t stored) {
    area_ = area;
    stored_ = stored;
    writes_ = 0;
    known_ = true;
  }
  // Anything drawn, or written where it cannot be followed.
  void Forget() { known_ = false; }
  // area was written with pixels of the caller's.
  void Written(const d3d::Rect& area) {
    if (!known_) return;
    if (writes_ == written_.size()) {
      known_ = false;
      return;
    }
    written_[writes_++] = area;
  }
  // Whether every pixel of area holds the fill, whose colour goes to
  // *stored.
  bool Holds(const d3d::Rect& area, std::uint32_t* stored) const {
    if (!known_ || area.left < area_.left || area.top < area_.top || area.right > area_.right ||
        area.bottom > area_.bottom)
      return false;
    for (std::size_t i = 0; i < writes_; ++i) {
      const d3d::Rect& w = written_[i];
      if (w.left < area.right && area.left < w.right && w.top < area.bottom && area.top < w.bottom) return false;
    }
    *stored = stored_;
    return true;
  }

 private:
  d3d::Rect area_;
  std::uint32_t stored_ = 0;
  // A frame's texts: two on one box; a few more are followed, the rest
  // forget the fill.
  std::array<d3d::Rect, 4> written_;
  std::size_t writes_ = 0;
  bool known_ = false;
};

}  // namespace d3d9_gl
