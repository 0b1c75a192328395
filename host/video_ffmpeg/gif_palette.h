// A GIF's frame made from a picture: a filter graph (libavfilter's
// palettegen and paletteuse) fits a palette of 256 colours to the picture
// and maps the picture onto it, dithered. The graph keeps nothing from one
// picture to the next, so pictures may go through different graphs, one on
// each thread, and come out as they would through one.
//
// Not thread-safe: one object is used by one thread at a time (FFmpeg's
// filter graphs are not shared across threads); objects on different
// threads are independent.
#pragma once

#include <string>

#include "host/video_ffmpeg/ffmpeg_handles.h"
#include "platform/bitmap.h"

namespace host {

class GifPalette {
 public:
  // For pictures of width x height, stamped in frames of 1/fps s. Throws
  // VideoError naming path when the filters cannot be made.
  GifPalette(std::string path, int width, int height, int fps);

  // The picture, of the size given, as a paletted frame (its palette in
  // its second plane) stamped index. Throws VideoError naming the file
  // when the filters fail.
  FramePtr Make(const platform::Bitmap& picture, long long index);

 private:
  [[noreturn]] void Fail(const std::string& what, int error) const;
  void Check(int result, const std::string& what) const {
    if (result < 0) Fail(what, result);
  }

  std::string path_;
  int width_ = 0, height_ = 0;
  GraphPtr graph_;
  AVFilterContext* source_ = nullptr;  // owned by graph_
  AVFilterContext* sink_ = nullptr;    // owned by graph_
  FramePtr input_;                     // the picture as the filters take it in
};

}  // namespace host
