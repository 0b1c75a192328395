/*
 * Checks a request for a video against small tables of extensions and codec limits, then passes it
 * to an encoder that lives in a shared object opened on first need. The constructor tests name,
 * size, rate and quality before it touches the module, so a request refused for one of these loads
 * nothing. From then on Add and Finish forward to the encoder, whose exceptions pass through
 * unchanged.
 */
#include "host/video/video_file.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <thread>

#include "host/video/video_encoder.h"
#include "platform/module_loader.h"

namespace host {

namespace {

// Players slow a GIF with shorter frame delays (below 2/100 s) down to
// 1/10 s, so a faster GIF would play slower.
constexpr int kGifFastestFps = 50;

// The three numbers are the best, worst and default quality; the last flag rounds odd sizes up,
// which only H.264 asks for here.
constexpr VideoCodec kH264{"libx264", "H.264", true, 0, 51, 20, true};
constexpr VideoCodec kVp9{"libvpx-vp9", "VP9", true, 0, 63, 31, false};
constexpr VideoCodec kGif{"gif", "GIF", false, 0, 0, 0, false};

struct KindName {
  const char* extension;
  VideoKind kind;
};
constexpr KindName kKinds[] = {{".mp4", VideoKind::kMp4},
                               {".webm", VideoKind::kWebm},
                               {".mkv", VideoKind::kMkv},
                               {".gif", VideoKind::kGif}};

std::string Number(int n) { return std::to_string(n); }

struct EncoderModule {
  OpenVideoEncoderFunction open = nullptr;
  HasVideoEncoderFunction has = nullptr;
  std::string error;  // why there is none
};

// Loaded at the first video and kept; the encoders' threads outlive it.
const EncoderModule& Module() {
  // Runs once even if threads race here, and a failed load is kept too: later calls give the same
  // error without trying again. The handle is never closed, so the two pointers stay valid.
  static const EncoderModule module = [] {
    EncoderModule m;
    const std::string path = platform::SharedObjectLoader::ModuleFolder() + "/" + kVideoModuleName;
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = dlerror();
      m.error = std::string("cannot load the video encoder module: ") + (why ? why : kVideoModuleName);
      return m;
    }
    m.open = reinterpret_cast<OpenVideoEncoderFunction>(dlsym(handle, kOpenVideoEncoderExport));
    m.has = reinterpret_cast<HasVideoEncoderFunction>(dlsym(handle, kHasVideoEncoderExport));
    // Both entries or neither, so a caller may test just one pointer.
    if (!m.open || !m.has) {
      m.open = nullptr;
      m.has = nullptr;
      m.error = std::string("the video encoder module ") + kVideoModuleName + " lacks its entries";
    }
    return m;
  }();
  return module;
}

}  // namespace

std::optional<VideoKind> VideoKindOf(const std::string& path) {
  std::string lower = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const KindName& k : kKinds) {
    const std::size_t n = std::strlen(k.extension);
    // The name must be longer than its extension: "out/.mp4" leaves ".mp4", 4 characters against
    // 4, and has no kind.
    if (lower.size() > n && lower.compare(lower.size() - n, n, k.extension) == 0) return k.kind;
  }
  return std::nullopt;
}

const VideoCodec& CodecOf(VideoKind kind) {
  switch (kind) {
    case VideoKind::kWebm:
      return kVp9;
    case VideoKind::kGif:
      return kGif;
    case VideoKind::kMp4:
    case VideoKind::kMkv:
      break;
  }
  return kH264;
}

const char* VideoExtensions() { return ".mp4, .webm, .mkv or .gif"; }

int GifPaletteThreads() {
  // The count is 0 when unknown, and 0 - 2 is raised to 1; 5 cores give 3 threads, 8 give 4.
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cores - 2, 1, 4);
}

bool HasEncoder(VideoKind kind) {
  const EncoderModule& module = Module();
  return module.has && module.has(CodecOf(kind).encoder);
}

VideoFile::VideoFile(const std::string& path, const VideoSettings& settings) {
  const std::optional<VideoKind> kind = VideoKindOf(path);
  if (!kind) throw VideoError(path + ": a video's name ends in " + VideoExtensions());
  kind_ = *kind;
  const VideoCodec& info = CodecOf(kind_);
  if (settings.width < 1 || settings.height < 1) throw VideoError(path + ": the pictures have no size");
  if (settings.fps < 1 || settings.fps > (kind_ == VideoKind::kGif ? kGifFastestFps : 1000)) {
    throw VideoError(path + ": " + Number(settings.fps) + " frames a second is more than " +
                     (kind_ == VideoKind::kGif ? "a GIF plays at its pace (at most 50)" : "a video takes (1 to 1000)"));
  }
  // An unset quality passes, and the encoder then uses the codec's default.
  if (settings.quality && (!info.hasQuality || *settings.quality < info.bestQuality ||
                           *settings.quality > info.worstQuality)) {
    throw VideoError(path + ": " +
                     (info.hasQuality ? "a quality for " + std::string(info.description) + " is from " +
                                            Number(info.bestQuality) + " (best) to " + Number(info.worstQuality)
                                      : std::string("a GIF has no quality setting: its palettes are made per picture")));
  }
  // Integer division rounds up to even: 641 becomes 642, 640 stays 640.
  width_ = info.evenSize ? (settings.width + 1) / 2 * 2 : settings.width;
  height_ = info.evenSize ? (settings.height + 1) / 2 * 2 : settings.height;
  const EncoderModule& module = Module();
  if (!module.open) throw VideoError(path + ": " + module.error);
  if (!module.has(info.encoder)) {
    throw VideoError(path + ": this system's FFmpeg has no " + info.encoder + " encoder for " + info.description);
  }
  VideoSettings resolved = settings;
  if (resolved.paletteThreads < 1) resolved.paletteThreads = GifPaletteThreads();
  // The codec entry passed by pointer is a constant with static storage, so it outlives the
  // encoder.
  encoder_.reset(module.open(VideoRequest{path, kind_, &info, resolved, width_, height_}));
}

// Defined here because deleting the encoder needs its full type, which the header only declares.
VideoFile::~VideoFile() = default;

void VideoFile::Add(const platform::Bitmap& picture) {
  encoder_->Add(picture);
  // Reached only if the encoder did not throw, so a failed picture is not counted.
  ++frames_;
}

void VideoFile::Finish() { encoder_->Finish(); }

}  // namespace host
