/*
 * Keeps one rectangle of 32-bit pixels in memory, tightly packed, from Fill until Done. Reads,
 * writes and partial fills go through Row, which offsets by the rectangle's corner, so callers
 * must ask Holds first.
 */
#include "d3d9_gl/pending_area.h"

#include <algorithm>
#include <cassert>
#include <cstddef>

namespace d3d9_gl {

void PendingArea::Fill(const d3d::Rect& area, std::uint32_t stored) {
  assert(!pending_ && area.right > area.left && area.bottom > area.top);
  area_ = area;
  // Reuses the vector's memory when it is already large enough.
  pixels_.assign(static_cast<std::size_t>(area.Width()) * static_cast<std::size_t>(area.Height()), stored);
  pending_ = true;
}

// Shared edges count as inside, because right and bottom are exclusive.
bool PendingArea::Holds(const d3d::Rect& area) const {
  return pending_ && area.left >= area_.left && area.top >= area_.top && area.right <= area_.right &&
         area.bottom <= area_.bottom;
}

void PendingArea::Read(const d3d::Rect& area, std::uint32_t* pixels, std::int32_t pitch) const {
  assert(Holds(area));
  // The pitch is in bytes and the pointer steps in 4-byte pixels, hence the division.
  for (std::int32_t y = 0; y < area.Height(); ++y)
    std::copy_n(Row(area, y), area.Width(), pixels + static_cast<std::ptrdiff_t>(y) * (pitch / 4));
}

void PendingArea::Write(const d3d::Rect& area, const std::uint32_t* pixels, std::int32_t pitch) {
  assert(Holds(area));
  for (std::int32_t y = 0; y < area.Height(); ++y)
    std::copy_n(pixels + static_cast<std::ptrdiff_t>(y) * (pitch / 4), area.Width(), Row(area, y));
}

void PendingArea::FillPart(const d3d::Rect& area, std::uint32_t stored) {
  assert(Holds(area));
  for (std::int32_t y = 0; y < area.Height(); ++y) std::fill_n(Row(area, y), area.Width(), stored);
}

}  // namespace d3d9_gl
