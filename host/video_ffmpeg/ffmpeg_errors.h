// FFmpeg's messages, kept for the one line that says what failed. Its own
// lines would print beside the program's (x264's statistics at the end, an
// encoder's reason for refusing a size): once KeepFfmpegErrors has been
// called, its errors are kept and the rest dropped.
//
// Thread-safe: encoders and filters log from their own threads.
#pragma once

#include <string>

namespace host {

// Routes FFmpeg's log here, for the whole process; later calls do nothing.
void KeepFfmpegErrors();
// What FFmpeg said since it was last asked, "; " between its lines; empty
// when it said nothing.
std::string TakeFfmpegErrors();
// FFmpeg's text for one of its error codes: "Invalid argument".
std::string FfmpegErrorText(int error);

}  // namespace host
