/*
 * Collects FFmpeg's error lines in one string shared by the whole process, since the log callback
 * may run on another thread than the code that reads it; each read empties the string.
 */
#include "host/video_ffmpeg/ffmpeg_errors.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string_view>
#include <utility>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
}

namespace host {

namespace {

std::mutex logLock;
std::string logged;

void KeepErrors(void*, int level, const char* format, va_list args) {
  // FFmpeg's levels grow as messages matter less, so this drops warnings and below.
  if (level > AV_LOG_ERROR) return;
  char text[512];
  std::vsnprintf(text, sizeof text, format, args);
  std::string_view line(text);
  while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.remove_suffix(1);
  while (!line.empty() && std::isspace(static_cast<unsigned char>(line.front()))) line.remove_prefix(1);
  if (line.empty()) return;
  const std::lock_guard<std::mutex> hold(logLock);
  if (!logged.empty()) logged += "; ";
  logged += line;
}

}  // namespace

void KeepFfmpegErrors() {
  static const bool kept = [] {
    av_log_set_callback(&KeepErrors);
    return true;
  }();
  (void)kept;
}

std::string TakeFfmpegErrors() {
  const std::lock_guard<std::mutex> hold(logLock);
  // Emptied under the same lock, so no line is lost between reading and clearing.
  return std::exchange(logged, {});
}

std::string FfmpegErrorText(int error) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(error, text, sizeof text);
  return text;
}

}  // namespace host
