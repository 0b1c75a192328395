// A GlScene and its chunks in a file, so that a process of its own can
// draw them: the header, then the chunks one after another, read one at a
// time so the reader never holds more than one chunk's bytes. The format
// is this suite's own, written and read by the same build.
#pragma once

#include <istream>
#include <optional>
#include <ostream>

#include "bench/gl_scene.h"

namespace bench {

void WriteGlScene(std::ostream& out, const GlScene& scene);
void WriteGlChunk(std::ostream& out, const GlChunk& chunk);

// Both throw std::runtime_error for a file cut short or not of this
// format; ReadGlChunk answers nothing at the end of the chunks.
GlScene ReadGlScene(std::istream& in);
std::optional<GlChunk> ReadGlChunk(std::istream& in);

}  // namespace bench
