/*
 * Gives the control a far clipping distance through its settings without touching the user's file.
 * One function reads the distance the user's settings hold, if any; the class, when handed a
 * distance, copies those settings to a temporary file with the key added, and removes that file at
 * the end of its life. Without a distance the user's path is used as it is.
 */
#include "host/view/view_settings_file.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "platform/ini_file.h"
#include "platform/shared_file.h"

namespace host {

namespace {

// The cast to unsigned char matters: tolower is undefined for negative values other than EOF,
// which a plain char may hold.
bool SameNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// The text with key=value first in its first [section], or in a new one
// at the end.
std::string WithKey(const std::string& text, const std::string& section, const std::string& line) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string l = text.substr(start, end - start);
    const std::size_t first = l.find_first_not_of(" \t");
    if (first != std::string::npos && l[first] == '[') {
      const std::size_t close = l.find(']', first);
      // Only the text between the brackets is compared, so a carriage return after them does no
      // harm.
      if (close != std::string::npos && SameNoCase(l.substr(first + 1, close - first - 1), section)) {
        // A header that ends the text without a newline gets one first: "[Sample]" becomes
        // "[Sample]", then the key on its own line. An older key of the same name stays further
        // down, so the new one must come before it.
        const std::size_t after = end < text.size() ? end + 1 : end;
        return text.substr(0, after) + (end < text.size() ? "" : "\n") + line + "\n" + text.substr(after);
      }
    }
    start = end + 1;
  }
  const bool ended = text.empty() || text.back() == '\n';
  return text + (ended ? "" : "\n") + "[" + section + "]\n" + line + "\n";
}

}  // namespace

std::optional<double> SettingsFarClippingPlane(const std::string& userIni, const std::string& mapType) {
  if (userIni.empty()) return std::nullopt;
  const std::string text = platform::ReadProfileString(mapType, "FarClippingPlane", "", userIni);
  if (text.empty()) return std::nullopt;
  // "5000 m" gives 5000 and "0" gives 0, while "far" leaves end at the start and gives nothing.
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // The control reads a value as far as it is a number; a negative one
  // is derived from the map scale.
  if (end == text.c_str() || value < 0) return std::nullopt;
  return value;
}

ViewSettingsFile::ViewSettingsFile(const std::string& userIni, const std::string& mapType,
                                   std::optional<double> farClippingPlane)
    : path_(userIni) {
  if (!farClippingPlane) return;
  std::string text;
  if (!userIni.empty()) {
    // A file that cannot be read counts as empty, and the copy then holds just the new section.
    if (const auto bytes = platform::ReadWholeFile(userIni)) text.assign(bytes->begin(), bytes->end());
  }
  char value[64];
  // Rounded to whole metres: 1234.6 is written as 1235.
  std::snprintf(value, sizeof value, "FarClippingPlane=%.0f", *farClippingPlane);
  text = WithKey(text, mapType, value);
  const char* dir = std::getenv("TMPDIR");
  std::string name = std::string(dir && *dir ? dir : "/tmp") + "/tolvex3d-view-XXXXXX.ini";
  // The 4 is the length of ".ini", which mkstemps keeps; it replaces the X's before it in place,
  // so name then holds the real path.
  const int fd = mkstemps(name.data(), 4);
  if (fd < 0) throw std::runtime_error("cannot make a settings file in " + name + ": " + std::strerror(errno));
  // A short write counts as a failure too, since half the settings would change the view
  // unnoticed.
  const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  path_ = name;
  temporary_ = true;
  // The destructor does not run when the constructor throws, so the file has to be removed here.
  if (!written) {
    std::remove(path_.c_str());
    throw std::runtime_error("cannot write the settings file " + name);
  }
}

ViewSettingsFile::~ViewSettingsFile() {
  if (temporary_) std::remove(path_.c_str());
}

}  // namespace host
