// FFmpeg's objects owned as unique_ptrs, each freed by its own function.
// Not thread-safe, as the objects are not: one owner, one thread at a time.
#pragma once

#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/frame.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

namespace host {

template <typename T, void (*Free)(T**)>
struct FfmpegFreed {
  void operator()(T* p) const { Free(&p); }
};
struct FormatFreed {
  void operator()(AVFormatContext* p) const { avformat_free_context(p); }
};
// The muxer may have replaced the buffer given; its own is freed.
struct IoFreed {
  void operator()(AVIOContext* p) const {
    av_freep(&p->buffer);
    avio_context_free(&p);
  }
};
struct ScalerFreed {
  void operator()(SwsContext* p) const { sws_freeContext(p); }
};

using FormatPtr = std::unique_ptr<AVFormatContext, FormatFreed>;
using CodecPtr = std::unique_ptr<AVCodecContext, FfmpegFreed<AVCodecContext, avcodec_free_context>>;
using FramePtr = std::unique_ptr<AVFrame, FfmpegFreed<AVFrame, av_frame_free>>;
using PacketPtr = std::unique_ptr<AVPacket, FfmpegFreed<AVPacket, av_packet_free>>;
using IoPtr = std::unique_ptr<AVIOContext, IoFreed>;
using GraphPtr = std::unique_ptr<AVFilterGraph, FfmpegFreed<AVFilterGraph, avfilter_graph_free>>;
using ScalerPtr = std::unique_ptr<SwsContext, ScalerFreed>;

// Options handed to an FFmpeg call, freed with what the call left in them.
struct FfmpegDictionary {
  AVDictionary* entries = nullptr;
  FfmpegDictionary() = default;
  FfmpegDictionary(const FfmpegDictionary&) = delete;
  FfmpegDictionary& operator=(const FfmpegDictionary&) = delete;
  ~FfmpegDictionary() { av_dict_free(&entries); }
  AVDictionary** get() { return &entries; }
};

}  // namespace host
