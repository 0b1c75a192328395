// GL textures and buffers whose objects were released, kept for the next
// object of the same shape. The control releases chunks as the eye moves
// and builds others of the same size: a name taken from here needs no
// storage allocated and zeroed by the driver again. What is kept is old
// pixels or bytes that no one sees: the object made over a taken name
// starts as zero bytes as a new one does.
//
// Bounded by count and by bytes; the oldest goes first. The device owns
// one for textures and one for buffers and deletes what they hold with
// itself. Single-threaded, as the rest of the module; every call that may
// delete a name needs the module's context current.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "d3d/d3d_types.h"
#include "d3d9_gl/gl_api.h"

namespace d3d9_gl {

// What a name may be handed out again for: the same size, levels and
// format (textures), the same length (buffers: the rest 0).
struct StorageShape {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t levels = 0;
  d3d::Format format = d3d::D3DFMT_UNKNOWN;
  bool operator==(const StorageShape&) const = default;
};

class RecycledNames {
 public:
  using Delete = void (*)(GLuint name);
  RecycledNames(std::size_t maxCount, std::size_t maxBytes, Delete remove)
      : maxCount_(maxCount), maxBytes_(maxBytes), delete_(remove) {}
  RecycledNames(const RecycledNames&) = delete;
  RecycledNames& operator=(const RecycledNames&) = delete;

  // A kept name of that shape, no longer kept; 0 when there is none.
  GLuint Take(const StorageShape& shape);
  // Keeps name (bytes: its storage); what no longer fits is deleted, the
  // oldest first, and a name larger than the bound at once.
  void Give(const StorageShape& shape, std::size_t bytes, GLuint name);
  // Deletes every name kept.
  void DeleteAll();
  std::size_t count() const { return kept_.size(); }

 private:
  struct Kept {
    StorageShape shape;
    std::size_t bytes;
    GLuint name;
  };

  std::size_t maxCount_;
  std::size_t maxBytes_;
  Delete delete_;
  std::deque<Kept> kept_;
  std::size_t bytes_ = 0;
};

}  // namespace d3d9_gl
