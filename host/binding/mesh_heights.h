// The heights the control asks while it builds a chunk's mesh, in the
// order it asks them, so that they can be read ahead on another thread and
// handed over as answers. The control builds a chunk over its map tile's
// rectangle cut to whole metres, in strips a sample spacing wide from
// west to east, each from south to north, two vertices a row (the strip's
// western and eastern edge); for each vertex it asks the height there and
// at the four neighbours a spacing west, east, south and north. Each
// position here is computed by the same double operations as the
// control's, so a prepared height answers a call only where the call's
// point is the same double pair; any other call is answered as without
// preparation.
//
// Threads: a ChunkMesh and PreparedHeights are plain values; MeshAnswers
// is used by one thread (the control's).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/region/height_source.h"
#include "host/region/map_painter.h"

namespace host {

struct ChunkMesh {
  // The chunk's south-west corner in the control's coordinates (whole
  // metres) and the spacing of its samples, in metres.
  double left = 0, top = 0, spacing = 0;
  std::int32_t strips = 0, samples = 0;  // strips; samples along each
  // Calls the mesh asks: five for each of a strip's two vertices a row.
  std::size_t calls() const { return static_cast<std::size_t>(strips) * static_cast<std::size_t>(samples) * 10; }

  // The mesh of the chunk whose map tile is chunkPixels a side from
  // (left, top), heights spacing256 1/256 m apart, over map pixels
  // metresPerPixel wide (the width the host gives the control's Init, as
  // pixels per kilometre); empty where the control would build none (no
  // spacing, a chunk too large for its buffers).
  static std::optional<ChunkMesh> Of(int left, int top, int chunkPixels, double metresPerPixel,
                                     std::int32_t spacing256);
};

// The calls of a mesh, one after another.
class MeshCalls {
 public:
  explicit MeshCalls(const ChunkMesh& mesh) : mesh_(mesh) { Place(); }
  bool done() const { return strip_ >= mesh_.strips; }
  // The point of the call now; only before done().
  MapPoint point() const;
  void Next();

 private:
  void Place();

  ChunkMesh mesh_;
  std::int32_t strip_ = 0, sample_ = 0;
  int side_ = 0, call_ = 0;  // the vertex (west, east) and its call
  double x_ = 0, y_ = 0;     // the vertex's point
};

struct PreparedHeights {
  ChunkMesh mesh;
  // The answers to the mesh's first calls, in order: every call's unless
  // failure says what the call after the last answered threw.
  std::vector<double> heights;
  std::optional<std::string> failure;

  // Reads the mesh's heights from source, at the control's points moved by
  // the grid's origin into the region's coordinates, as the plain height
  // callback does.
  static PreparedHeights Read(const ChunkMesh& mesh, const HeightSource& source, const PixelGrid& grid);
};

// Answers the control's height calls for one chunk from what was prepared,
// as long as they come in the mesh's order.
class MeshAnswers {
 public:
  explicit MeshAnswers(PreparedHeights prepared) : prepared_(std::move(prepared)), calls_(prepared_.mesh) {}

  struct Answer {
    double height = 0;
    const std::string* failure = nullptr;  // what the plain call threw; then no height
  };
  // The prepared answer when (x, y) is the call the mesh asks next, which
  // the answer then passes; empty for any other call.
  std::optional<Answer> Next(double x, double y);

 private:
  PreparedHeights prepared_;
  MeshCalls calls_;
  std::size_t index_ = 0;
};

}  // namespace host
