// A video file read back with FFmpeg's libraries, for the tests of what the
// host writes: its container and codec, size, frame count and the first
// pictures as RGB. Throws std::runtime_error when FFmpeg cannot read it, so
// a broken file fails the test that made it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include "platform/bitmap.h"

namespace host_test {

struct DecodedVideo {
  std::string container;  // FFmpeg's names: "mov,mp4,m4a,3gp,3g2,mj2", "matroska,webm", "gif"
  std::string codec;      // "h264", "vp9", "gif"
  int width = 0, height = 0;
  AVRational frameRate{0, 1};
  long long frames = 0;
  std::vector<platform::Bitmap> pictures;  // the first ones, as kept
};

// Decodes every frame of path, keeping the first keep as 0xAARRGGBB.
inline DecodedVideo DecodeVideo(const std::string& path, int keep = 1) {
  const auto fail = [&](const std::string& what) { return std::runtime_error(path + ": " + what); };
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) throw fail("FFmpeg cannot open it");
  struct Closer {
    AVFormatContext** format;
    AVCodecContext* codec = nullptr;
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    SwsContext* scaler = nullptr;
    ~Closer() {
      sws_freeContext(scaler);
      av_packet_free(&packet);
      av_frame_free(&frame);
      avcodec_free_context(&codec);
      avformat_close_input(format);
    }
  } own{&format};
  if (avformat_find_stream_info(format, nullptr) < 0) throw fail("no stream information");
  const AVCodec* decoder = nullptr;
  const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  if (index < 0 || !decoder) throw fail("no video stream");
  const AVStream* stream = format->streams[index];
  own.codec = avcodec_alloc_context3(decoder);
  avcodec_parameters_to_context(own.codec, stream->codecpar);
  if (avcodec_open2(own.codec, decoder, nullptr) < 0) throw fail("cannot open the decoder");

  DecodedVideo video;
  video.container = format->iformat->name;
  video.codec = decoder->name;
  video.width = stream->codecpar->width;
  video.height = stream->codecpar->height;
  video.frameRate = stream->avg_frame_rate;
  const auto take = [&]() {
    for (;;) {
      const int result = avcodec_receive_frame(own.codec, own.frame);
      if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return;
      if (result < 0) throw fail("cannot decode a frame");
      ++video.frames;
      if (static_cast<int>(video.pictures.size()) < keep) {
        const AVFrame& f = *own.frame;
        own.scaler = sws_getCachedContext(own.scaler, f.width, f.height, static_cast<AVPixelFormat>(f.format),
                                          f.width, f.height, AV_PIX_FMT_BGR0, SWS_BICUBIC | SWS_ACCURATE_RND,
                                          nullptr, nullptr, nullptr);
        if (f.format != AV_PIX_FMT_PAL8) {
          // The matrix the stream declares, so the colours come back as
          // they went in.
          const int* matrix = sws_getCoefficients(f.colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_DEFAULT);
          sws_setColorspaceDetails(own.scaler, matrix, f.color_range == AVCOL_RANGE_JPEG, matrix, 1, 0, 1 << 16,
                                   1 << 16);
        }
        platform::Bitmap picture(f.width, f.height);
        std::uint8_t* planes[1] = {reinterpret_cast<std::uint8_t*>(picture.pixels.data())};
        const int strides[1] = {f.width * 4};
        sws_scale(own.scaler, f.data, f.linesize, 0, f.height, planes, strides);
        for (std::uint32_t& p : picture.pixels) p |= 0xFF000000u;
        video.pictures.push_back(std::move(picture));
      }
      av_frame_unref(own.frame);
    }
  };
  while (av_read_frame(format, own.packet) >= 0) {
    if (own.packet->stream_index == index) {
      const int sent = avcodec_send_packet(own.codec, own.packet);
      av_packet_unref(own.packet);
      if (sent < 0) throw fail("cannot decode a packet");
      take();
    } else {
      av_packet_unref(own.packet);
    }
  }
  avcodec_send_packet(own.codec, nullptr);
  take();
  return video;
}

// The mean of the absolute differences of the colour channels of the
// pixels a and b share, in 0..255.
inline double MeanDifference(const platform::Bitmap& a, const platform::Bitmap& b) {
  const int w = std::min(a.width, b.width), h = std::min(a.height, b.height);
  double sum = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int shift = 0; shift < 24; shift += 8)
        sum += std::abs(static_cast<int>((a.At(x, y) >> shift) & 0xFF) - static_cast<int>((b.At(x, y) >> shift) & 0xFF));
  return w > 0 && h > 0 ? sum / (3.0 * w * h) : 255;
}

}  // namespace host_test
