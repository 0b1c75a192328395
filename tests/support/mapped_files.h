// The files a live process has mapped, its libraries among them, as
// /proc/PID/maps names them.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace testing_support {

// Their paths, each once; empty when the process is gone or not ours.
std::vector<std::string> MappedFiles(pid_t pid);

// Whether one of files is a file whose name (without its folder) begins
// with prefix: "libSDL2" for any version of SDL2, "libX11.so" for Xlib
// and not libX11-xcb.
bool MapsFileNamed(const std::vector<std::string>& files, const std::string& prefix);

// The files, a line each, for a failure's message.
std::string Listed(const std::vector<std::string>& files);

}  // namespace testing_support
