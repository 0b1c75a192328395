// What the video layer asks of its encoder module: FFmpeg's libraries and
// their two hundred dependencies are loaded only when a video is made, so
// every other command starts without them (about 23 MB of mapped and
// relocated pages).
//
// The module is a shared object built with the program
// (libtolvex-host-ffmpeg.so, beside the program's platform library) that
// exports the two functions named below with C linkage. It is loaded once
// and stays loaded for the process: FFmpeg's encoders leave threads and
// state behind that outlive a video.
#pragma once

#include <string>

#include "host/video/video_file.h"

namespace host {

// One open video, encoding pictures as they come. Errors are VideoError,
// as VideoFile's.
class VideoEncoder {
 public:
  virtual ~VideoEncoder() = default;
  virtual void Add(const platform::Bitmap& picture) = 0;
  virtual void Finish() = 0;
};

// What the video layer has checked before it asks for an encoder; a GIF's
// palette threads are counted (at least 1).
struct VideoRequest {
  std::string path;
  VideoKind kind = VideoKind::kMp4;
  const VideoCodec* codec = nullptr;
  VideoSettings settings;
  int width = 0, height = 0;  // as encoded, padded
};

// The module's exports.
inline constexpr const char* kVideoModuleName = "libtolvex-host-ffmpeg.so";
inline constexpr const char* kOpenVideoEncoderExport = "TolvexOpenVideoEncoder";
inline constexpr const char* kHasVideoEncoderExport = "TolvexHasVideoEncoder";
// Opens the file and starts the encoder; throws VideoError. The caller
// owns the encoder.
using OpenVideoEncoderFunction = VideoEncoder* (*)(const VideoRequest& request);
// Whether FFmpeg has the named encoder ("libx264").
using HasVideoEncoderFunction = bool (*)(const char* encoder);

}  // namespace host
