#include "host/video_ffmpeg/gif_palette.h"

#include <cstdint>
#include <cstring>
#include <utility>

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/opt.h>
}

#include "host/video_ffmpeg/ffmpeg_errors.h"
#include "host/video/video_error.h"

namespace host {

namespace {

// Per-picture palettes: a GIF palette fitted to the whole flight would need
// every picture before the first is written. Ordered (Bayer) dithering:
// its pattern stays put from frame to frame where error diffusion crawls,
// and it costs half as much.
constexpr const char* kGifFilters =
    "split[a][b];[a]palettegen=stats_mode=single[p];[b][p]paletteuse=new=1:dither=bayer:bayer_scale=3";

std::string Number(long long n) { return std::to_string(n); }

}  // namespace

GifPalette::GifPalette(std::string path, int width, int height, int fps)
    : path_(std::move(path)), width_(width), height_(height), graph_(avfilter_graph_alloc()), input_(av_frame_alloc()) {
  if (!graph_ || !input_) Fail("out of memory", AVERROR(ENOMEM));
  // The graph's filters work one picture at a time on this graph's thread;
  // the parallelism is across graphs.
  graph_->nb_threads = 1;
  const std::string args = "video_size=" + Number(width) + "x" + Number(height) +
                           ":pix_fmt=" + Number(AV_PIX_FMT_BGR0) + ":time_base=1/" + Number(fps) +
                           ":pixel_aspect=1/1";
  Check(avfilter_graph_create_filter(&source_, avfilter_get_by_name("buffer"), "in", args.c_str(), nullptr,
                                     graph_.get()),
        "cannot make the palette filters");
  Check(avfilter_graph_create_filter(&sink_, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr,
                                     graph_.get()),
        "cannot make the palette filters");
  // The list of one format the sink may give, as av_opt_set_int_list sets it.
  const AVPixelFormat paletted = AV_PIX_FMT_PAL8;
  Check(av_opt_set_bin(sink_, "pix_fmts", reinterpret_cast<const std::uint8_t*>(&paletted), sizeof paletted,
                       AV_OPT_SEARCH_CHILDREN),
        "cannot make the palette filters");
  AVFilterInOut* outputs = avfilter_inout_alloc();
  AVFilterInOut* inputs = avfilter_inout_alloc();
  int result = outputs && inputs ? 0 : AVERROR(ENOMEM);
  if (result == 0) {
    outputs->name = av_strdup("in");
    outputs->filter_ctx = source_;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = sink_;
    result = avfilter_graph_parse_ptr(graph_.get(), kGifFilters, &inputs, &outputs, nullptr);
  }
  avfilter_inout_free(&inputs);
  avfilter_inout_free(&outputs);
  Check(result, "cannot make the palette filters");
  Check(avfilter_graph_config(graph_.get(), nullptr), "cannot make the palette filters");
  input_->width = width;
  input_->height = height;
  input_->format = AV_PIX_FMT_BGR0;
  Check(av_frame_get_buffer(input_.get(), 0), "out of memory");
}

FramePtr GifPalette::Make(const platform::Bitmap& picture, long long index) {
  // The filters may still hold the last picture.
  Check(av_frame_make_writable(input_.get()), "out of memory");
  for (int y = 0; y < height_; ++y)
    std::memcpy(input_->data[0] + static_cast<std::ptrdiff_t>(y) * input_->linesize[0],
                picture.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width),
                static_cast<std::size_t>(width_) * 4);
  input_->pts = index;
  Check(av_buffersrc_add_frame_flags(source_, input_.get(), AV_BUFFERSRC_FLAG_KEEP_REF), "the palette filters failed");
  FramePtr frame(av_frame_alloc());
  if (!frame) Fail("out of memory", AVERROR(ENOMEM));
  // Both filters give a picture's frame as soon as they have the picture:
  // none is held back for the next.
  Check(av_buffersink_get_frame(sink_, frame.get()), "the palette filters failed");
  return frame;
}

void GifPalette::Fail(const std::string& what, int error) const {
  const std::string said = TakeFfmpegErrors();
  throw VideoError(path_ + ": " + what + (error < 0 ? ": " + FfmpegErrorText(error) : std::string()) +
                   (said.empty() ? std::string() : " (" + said + ")"));
}

}  // namespace host
