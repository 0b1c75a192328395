// The memory floor's process: a scene that the suite wrote (bench/
// scene_file.h) drawn with raw OpenGL and nothing else linked, no control,
// no host, so that its peak resident memory is the least a process holding
// and drawing those chunks can have. The chunks are uploaded one at a
// time, as the control builds them; one frame is drawn and read back.
//
// usage: tolvex-raw-view SCENE_FILE
// Prints "drawn N held M" (the chunks) and exits 0, or prints the reason
// on standard error and exits 1.
#include <cstdio>
#include <exception>
#include <fstream>

#include "bench/reference_frame.h"
#include "bench/scene_file.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tolvex-raw-view SCENE_FILE\n");
    return 1;
  }
  try {
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) throw std::runtime_error(std::string("cannot open ") + argv[1]);
    const bench::GlScene scene = bench::ReadGlScene(in);
    bench::ReferenceContext context;
    bench::ReferenceFrame frame(context, scene, nullptr);
    long drawn = 0, held = 0;
    while (const auto chunk = bench::ReadGlChunk(in)) {
      frame.Add(*chunk);
      ++(chunk->drawn ? drawn : held);
    }
    frame.Draw();
    std::printf("drawn %ld held %ld\n", drawn, held);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tolvex-raw-view: %s\n", e.what());
    return 1;
  }
}
