// A video file written picture by picture through FFmpeg's libraries,
// which a module of the program's holds (see video_encoder.h). The
// container comes from the file's name: ".mp4" holds H.264 (libx264),
// ".webm" VP9 (libvpx-vp9), ".mkv" H.264, ".gif" GIF with a palette made
// for each picture (libavfilter's palettegen and paletteuse), dithered.
//
// Pictures are encoded as they are added, so memory stays flat however
// many there are (the encoder keeps its own look-ahead of a few dozen).
// A GIF's palettes, each its picture's alone, are made on a few threads of
// the encoder's own, a fixed number of pictures ahead of the GIF encoder,
// which takes them in order: the file is the one a single thread makes.
// H.264 and VP9 are 4:2:0 YUV in BT.709, limited range, as players expect;
// H.264 cannot hold an odd width or height, so such a picture is padded by
// repeating its last column or row to the even size (paddedWidth/Height).
//
// The file is written under the program's output rule (platform's
// OutputFile): it appears whole once Finish succeeds, and on any failure,
// or when the object goes without Finish (an interrupted run), there is no
// new file and an old one stays. Written to a pipe or a device, MP4 is
// fragmented, since nothing can be gone back to there.
//
// Not thread-safe: one object is used by one thread.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "host/video/video_error.h"
#include "platform/bitmap.h"

namespace host {

enum class VideoKind { kMp4, kWebm, kMkv, kGif };

// How a kind of file is encoded, for messages and for --quality's limits.
struct VideoCodec {
  const char* encoder;       // FFmpeg's name: "libx264"
  const char* description;   // "H.264 in MP4"
  // The constant rate factor: lower is better and larger. A GIF has none.
  bool hasQuality;
  int bestQuality, worstQuality, defaultQuality;
  bool evenSize;  // whether odd sizes are padded
};

// The kind a file name asks for by its extension (any case); empty for
// another.
std::optional<VideoKind> VideoKindOf(const std::string& path);
const VideoCodec& CodecOf(VideoKind kind);
// The extensions, for a message: ".mp4, .webm, .mkv or .gif".
const char* VideoExtensions();
// Whether this process's FFmpeg has the encoder kind needs (false when
// the encoder module cannot be loaded).
bool HasEncoder(VideoKind kind);

struct VideoSettings {
  int width = 0, height = 0;   // of every picture added, at least 1
  int fps = 25;                // 1 to 1000; a GIF's at most 50
  std::optional<int> quality;  // within the codec's limits; empty: its default
  int paletteThreads = 0;      // a GIF's palette makers; 0: GifPaletteThreads()
};

// How many threads make a GIF's palettes unless told: the cores beside the
// drawing's and the encoder's threads, at most 4 (with which the palettes
// keep up with the drawing at 1200 x 600), at least 1.
int GifPaletteThreads();

class VideoEncoder;

class VideoFile {
 public:
  // Opens path (its kind by its name) and starts the encoder. Throws
  // VideoError for a name of no known kind, settings out of the codec's
  // limits, a missing encoder (or encoder module), or a file that cannot
  // be opened.
  VideoFile(const std::string& path, const VideoSettings& settings);
  // Without a successful Finish, nothing is left of the new file.
  ~VideoFile();
  VideoFile(const VideoFile&) = delete;
  VideoFile& operator=(const VideoFile&) = delete;

  // Encodes the next picture, which must be the settings' size (a GIF's
  // copied, its palette made on another thread). Throws VideoError when
  // the encoder, a palette or the file fails (a full disk); the file is
  // then gone and later calls throw too.
  void Add(const platform::Bitmap& picture);
  // Drains the encoder, ends the container and puts the file in place.
  // Throws VideoError as Add does. Call once.
  void Finish();

  VideoKind kind() const { return kind_; }
  int paddedWidth() const { return width_; }
  int paddedHeight() const { return height_; }
  long long frames() const { return frames_; }

 private:
  VideoKind kind_ = VideoKind::kMp4;
  int width_ = 0, height_ = 0;  // as encoded
  long long frames_ = 0;
  std::unique_ptr<VideoEncoder> encoder_;
};

}  // namespace host
