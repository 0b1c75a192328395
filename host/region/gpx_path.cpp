/*
 * Decides whether a file is to be read as GPX, and words the summary of a path already read. The
 * name is tried first and the content only when that does not settle it; the summary is made from
 * the counts alone, routes before tracks.
 */
#include "host/region/gpx_path.h"

#include <cctype>
#include <cstdio>
#include <string_view>

#include <sys/stat.h>

namespace host {

bool IsGpxFile(const std::string& path) {
  if (path.size() >= 4) {
    std::string end = path.substr(path.size() - 4);
    for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (end == ".gpx") return true;
  }
  struct stat info {};
  // Only a regular file is opened to look inside: reading a pipe would use up bytes that its later
  // reader needs.
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char start[64] = {};
  const std::size_t n = std::fread(start, 1, sizeof start, f);
  std::fclose(f);
  std::string_view text(start, n);
  // The mark has to go before the white space, as isspace would stop at its bytes.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  return !text.empty() && text.front() == '<';
}

std::string DescribeGpxPath(const GpxPath& gpx) {
  const auto count = [](int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  if (gpx.routes > 1) return count(gpx.routes, "route", "routes") + " (no track), flown one after another";
  if (gpx.routes == 1) return "one route (no track)";
  if (gpx.segments <= 1) return "";
  return count(gpx.tracks, "track", "tracks") + " of " + count(gpx.segments, "segment", "segments") +
         ", flown one after another, straight across the gaps between them";
}

}  // namespace host
