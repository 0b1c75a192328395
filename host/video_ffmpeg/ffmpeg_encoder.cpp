// The video encoder module: FFmpeg's libraries behind the video layer's
// VideoEncoder, loaded by the program only when it makes a video.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

extern "C" {
#include <libavutil/error.h>
}

#include "host/video/ordered_workers.h"
#include "host/video/video_encoder.h"
#include "host/video_ffmpeg/ffmpeg_errors.h"
#include "host/video_ffmpeg/ffmpeg_handles.h"
#include "host/video_ffmpeg/gif_palette.h"
#include "platform/file_output.h"

namespace host {

namespace {

// The muxer's write buffer.
constexpr int kIoBufferBytes = 1 << 16;
// Palettes made ahead beyond one a thread, so that no thread waits while
// the encoder takes the oldest: each picture held keeps its copy and its
// paletted frame, 5 bytes a pixel.
constexpr int kGifPalettesAhead = 2;

// FFmpeg's name of each kind's container.
const char* MuxerOf(VideoKind kind) {
  switch (kind) {
    case VideoKind::kWebm:
      return "webm";
    case VideoKind::kMkv:
      return "matroska";
    case VideoKind::kGif:
      return "gif";
    case VideoKind::kMp4:
      break;
  }
  return "mp4";
}

std::string Number(int n) { return std::to_string(n); }

// A picture on its way to its palette.
struct GifPicture {
  long long index;
  platform::Bitmap picture;
};
using GifPalettes = OrderedWorkers<GifPicture, FramePtr>;

class FfmpegEncoder final : public VideoEncoder {
 public:
  explicit FfmpegEncoder(const VideoRequest& request);
  ~FfmpegEncoder() override;
  void Add(const platform::Bitmap& picture) override;
  void Finish() override;

 private:
  std::string path;
  VideoKind kind;
  const VideoCodec& info;
  VideoSettings settings;
  int width, height;  // as encoded, padded
  long long frames = 0;
  bool failed = false;
  bool headerWritten = false, finished = false;

  std::optional<platform::OutputFile> file;
  IoPtr io;
  FormatPtr format;
  AVStream* stream = nullptr;
  CodecPtr codec;
  FramePtr input;  // the picture as the encoder takes it in (not a GIF's)
  PacketPtr packet = PacketPtr(av_packet_alloc());
  ScalerPtr scaler;
  std::vector<std::uint32_t> padded;  // a picture with its padding
  // Last, so that its threads end before what they might still reach.
  std::optional<GifPalettes> palettes;

  [[noreturn]] void Fail(const std::string& what, int error) {
    failed = true;
    // A failed write names the file and the system's reason; the muxer
    // only knows it as an I/O error.
    const std::string said = TakeFfmpegErrors();
    if (file && !file->error().empty()) throw VideoError(file->error());
    throw VideoError(path + ": " + what + (error < 0 ? ": " + FfmpegErrorText(error) : std::string()) +
                     (said.empty() ? std::string() : " (" + said + ")"));
  }
  void Check(int result, const std::string& what) {
    if (result < 0) Fail(what, result);
  }

  static int WritePacket(void* opaque, std::uint8_t* bytes, int size) {
    auto* self = static_cast<FfmpegEncoder*>(opaque);
    return self->file->Write(bytes, static_cast<std::size_t>(size)) ? size : AVERROR(EIO);
  }
  static std::int64_t SeekPacket(void* opaque, std::int64_t offset, int whence) {
    auto* self = static_cast<FfmpegEncoder*>(opaque);
    // The muxer asks for the size only to seek from the end, which the
    // muxers used here never do.
    if ((whence & ~AVSEEK_FORCE) != SEEK_SET) return -1;
    return self->file->Seek(offset) ? offset : AVERROR(EIO);
  }

  void OpenFile();
  void OpenCodec();
  void OpenPalettes();
  void Send(AVFrame* frame);
  void Drain();
  void FillInput(const platform::Bitmap& picture);
  void SendOldestPalette();
};

void FfmpegEncoder::OpenFile() {
  std::string error;
  file = platform::OutputFile::Open(path, &error);
  if (!file) throw VideoError(error);
  AVFormatContext* made = nullptr;
  Check(avformat_alloc_output_context2(&made, nullptr, MuxerOf(kind), path.c_str()), "no muxer");
  format.reset(made);
  auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferBytes));
  if (!buffer) Fail("out of memory", AVERROR(ENOMEM));
  io.reset(avio_alloc_context(buffer, kIoBufferBytes, 1, this, nullptr, &WritePacket,
                              file->seekable() ? &SeekPacket : nullptr));
  if (!io) {
    av_free(buffer);
    Fail("out of memory", AVERROR(ENOMEM));
  }
  io->seekable = file->seekable() ? AVIO_SEEKABLE_NORMAL : 0;
  format->pb = io.get();
  format->flags |= AVFMT_FLAG_CUSTOM_IO;
}

void FfmpegEncoder::OpenCodec() {
  const AVCodec* encoder = avcodec_find_encoder_by_name(info.encoder);
  if (!encoder) {
    throw VideoError(path + ": this system's FFmpeg has no " + info.encoder + " encoder for " + info.description);
  }
  codec.reset(avcodec_alloc_context3(encoder));
  if (!codec) Fail("out of memory", AVERROR(ENOMEM));
  codec->width = width;
  codec->height = height;
  codec->time_base = AVRational{1, settings.fps};
  codec->framerate = AVRational{settings.fps, 1};
  codec->sample_aspect_ratio = AVRational{1, 1};
  FfmpegDictionary options;
  if (kind == VideoKind::kGif) {
    codec->pix_fmt = AV_PIX_FMT_PAL8;
  } else {
    codec->pix_fmt = AV_PIX_FMT_YUV420P;
    codec->color_range = AVCOL_RANGE_MPEG;
    codec->colorspace = AVCOL_SPC_BT709;
    codec->color_primaries = AVCOL_PRI_BT709;
    codec->color_trc = AVCOL_TRC_BT709;
    const int quality = settings.quality.value_or(info.defaultQuality);
    av_dict_set(options.get(), "crf", Number(quality).c_str(), 0);
    if (kind == VideoKind::kWebm) {
      // Constant quality needs the bit rate at 0. The realtime deadline at
      // speed 4, rows in parallel, keeps up with the drawing, where the
      // defaults take seconds a picture and "good" (whose speeds stop at
      // 5) takes twice the drawing's time; over the sample its pictures
      // came out as close to the drawn ones and its files 3 % smaller.
      codec->bit_rate = 0;
      av_dict_set(options.get(), "deadline", "realtime", 0);
      av_dict_set(options.get(), "cpu-used", "4", 0);
      av_dict_set(options.get(), "row-mt", "1", 0);
      // libvpx works on one thread unless told; rows in parallel need the
      // threads to run on.
      codec->thread_count = 0;
    } else {
      av_dict_set(options.get(), "preset", "medium", 0);
    }
  }
  if (format->oformat->flags & AVFMT_GLOBALHEADER) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  Check(avcodec_open2(codec.get(), encoder, options.get()), std::string("cannot start the ") + info.encoder + " encoder");

  stream = avformat_new_stream(format.get(), nullptr);
  if (!stream) Fail("out of memory", AVERROR(ENOMEM));
  stream->time_base = codec->time_base;
  stream->avg_frame_rate = codec->framerate;
  Check(avcodec_parameters_from_context(stream->codecpar, codec.get()), "cannot describe the stream");

  FfmpegDictionary muxing;
  // An MP4's index is written at the end and its size at the start: on a
  // pipe, each fragment carries its own instead.
  if (kind == VideoKind::kMp4 && !file->seekable())
    av_dict_set(muxing.get(), "movflags", "frag_keyframe+empty_moov+default_base_moof", 0);
  Check(avformat_write_header(format.get(), muxing.get()), "cannot start the file");
  headerWritten = true;
}

void FfmpegEncoder::OpenPalettes() {
  const int threads = std::max(settings.paletteThreads, 1);
  // The graphs are made here, so that one that cannot be made fails the
  // opening; each then goes to a thread of its own.
  std::vector<GifPalettes::Worker> makers;
  for (int i = 0; i < threads; ++i) {
    auto palette = std::make_shared<GifPalette>(path, width, height, settings.fps);
    makers.emplace_back([palette](GifPicture job) { return palette->Make(job.picture, job.index); });
  }
  palettes.emplace(std::move(makers), static_cast<std::size_t>(threads + kGifPalettesAhead));
}

void FfmpegEncoder::Drain() {
  for (;;) {
    const int result = avcodec_receive_packet(codec.get(), packet.get());
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return;
    Check(result, std::string("the ") + info.encoder + " encoder failed");
    av_packet_rescale_ts(packet.get(), codec->time_base, stream->time_base);
    packet->stream_index = stream->index;
    Check(av_interleaved_write_frame(format.get(), packet.get()), "cannot write the video");
  }
}

// Null ends.
void FfmpegEncoder::Send(AVFrame* frame) {
  Check(avcodec_send_frame(codec.get(), frame), std::string("the ") + info.encoder + " encoder failed");
  Drain();
}

// A failed palette fails the video as a failed encoder does.
void FfmpegEncoder::SendOldestPalette() {
  FramePtr frame;
  try {
    frame = palettes->Take();
  } catch (...) {
    failed = true;
    throw;
  }
  Send(frame.get());
}

void FfmpegEncoder::FillInput(const platform::Bitmap& picture) {
  // The encoder may still hold the last picture.
  Check(av_frame_make_writable(input.get()), "out of memory");
  // The last row is given again for a padded row, the last column for a
  // padded column: the scaler reads a picture as large as the encoded one.
  const int stride = width;
  std::vector<std::uint32_t>& rows = padded;
  const std::uint32_t* pixels = picture.pixels.data();
  int sourceStride = picture.width;
  if (width != picture.width || height != picture.height) {
    rows.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
      const std::uint32_t* from = pixels + static_cast<std::size_t>(std::min(y, picture.height - 1)) *
                                               static_cast<std::size_t>(picture.width);
      std::uint32_t* to = rows.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride);
      std::copy(from, from + picture.width, to);
      std::fill(to + picture.width, to + stride, from[picture.width - 1]);
    }
    pixels = rows.data();
    sourceStride = stride;
  }
  const std::uint8_t* planes[1] = {reinterpret_cast<const std::uint8_t*>(pixels)};
  const int strides[1] = {sourceStride * 4};
  sws_scale(scaler.get(), planes, strides, 0, height, input->data, input->linesize);
}

FfmpegEncoder::FfmpegEncoder(const VideoRequest& request)
    : path(request.path),
      kind(request.kind),
      info(*request.codec),
      settings(request.settings),
      width(request.width),
      height(request.height) {
  KeepFfmpegErrors();
  TakeFfmpegErrors();  // what earlier videos left is not this one's
  OpenFile();
  OpenCodec();
  if (kind == VideoKind::kGif) {
    OpenPalettes();
    return;
  }
  input.reset(av_frame_alloc());
  if (!input) Fail("out of memory", AVERROR(ENOMEM));
  input->width = width;
  input->height = height;
  input->format = AV_PIX_FMT_YUV420P;
  input->color_range = AVCOL_RANGE_MPEG;
  input->colorspace = AVCOL_SPC_BT709;
  scaler.reset(sws_getContext(width, height, AV_PIX_FMT_BGR0, width, height, AV_PIX_FMT_YUV420P,
                              SWS_BICUBIC | SWS_ACCURATE_RND, nullptr, nullptr, nullptr));
  if (!scaler) Fail("cannot convert the pictures", 0);
  // Full-range RGB in, BT.709 limited-range YUV out, as the stream says.
  const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
  sws_setColorspaceDetails(scaler.get(), bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
  Check(av_frame_get_buffer(input.get(), 0), "out of memory");
}

// The GIF muxer frees the last packet it holds back only at the trailer:
// an unfinished video is ended too, into a file that is then thrown away.
FfmpegEncoder::~FfmpegEncoder() {
  if (headerWritten && !finished) av_write_trailer(format.get());
}

void FfmpegEncoder::Add(const platform::Bitmap& picture) {
  if (failed) throw VideoError(path + ": the video has failed already");
  if (palettes) {
    while (palettes->full()) SendOldestPalette();
    palettes->Submit(GifPicture{frames, picture});
  } else {
    FillInput(picture);
    input->pts = frames;
    Send(input.get());
  }
  ++frames;
}

void FfmpegEncoder::Finish() {
  if (failed) throw VideoError(path + ": the video has failed already");
  if (palettes)
    while (!palettes->empty()) SendOldestPalette();
  Send(nullptr);
  finished = true;
  Check(av_write_trailer(format.get()), "cannot end the file");
  avio_flush(io.get());
  if (io->error < 0) Fail("cannot write the video", io->error);
  if (!file->Commit()) {
    failed = true;
    throw VideoError(file->error());
  }
}

}  // namespace

}  // namespace host

// The module's entries, found by name (see video_encoder.h).
extern "C" __attribute__((visibility("default"))) host::VideoEncoder* TolvexOpenVideoEncoder(
    const host::VideoRequest& request) {
  return new host::FfmpegEncoder(request);
}

extern "C" __attribute__((visibility("default"))) bool TolvexHasVideoEncoder(const char* encoder) {
  return avcodec_find_encoder_by_name(encoder) != nullptr;
}
