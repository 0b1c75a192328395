/*
 * Reads a walk's points from text and measures the line through them. ReadPathFile loads the bytes
 * and hands them to ParsePath, which cuts them into lines; SplitFields then finds a line's two
 * fields and ParseCoordinate turns each into a number. The helpers only report failure, and
 * ParsePath adds the file name and line number before throwing.
 */
#include "host/view/path_file.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "platform/printable_text.h"
#include "platform/shared_file.h"

namespace host {

namespace {

// A word of the file as it may appear in a one-line message: random bytes
// must not break the line or reach the terminal as control codes. A path
// file is ASCII: any other byte is damage, and shown as its value.
std::string QuotedToken(std::string_view token) {
  constexpr std::size_t kLongest = 24;
  std::string out = "'" + platform::PrintableText(token.substr(0, kLongest), platform::NonAscii::kEscaped);
  // The dots show that the word was cut: of 30 bytes the first 24 are shown.
  if (token.size() > kLongest) out += "...";
  return out + "'";
}

// The casts matter: isspace is undefined for a negative char, which a byte above 127 may be.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// A whole field as a finite number; std::from_chars reads no leading plus.
bool ParseCoordinate(std::string_view field, double& value) {
  if (!field.empty() && field.front() == '+') field.remove_prefix(1);
  const char* end = field.data() + field.size();
  const auto result = std::from_chars(field.data(), end, value);
  // Reading must stop exactly at the field's end, so "12abc" is refused. from_chars also accepts
  // "inf" and "nan", which isfinite turns away.
  return !field.empty() && result.ec == std::errc() && result.ptr == end && std::isfinite(value);
}

// The two fields of a point line: either side of its one comma, or its two
// words.
bool SplitFields(std::string_view line, std::string_view& first, std::string_view& second, std::string& problem) {
  // A comma takes precedence over spaces: "10 20,30" splits into "10 20" and "30", and the first
  // then fails as a number.
  const std::size_t comma = line.find(',');
  if (comma != std::string_view::npos) {
    if (line.find(',', comma + 1) != std::string_view::npos) {
      problem = "expected X,Y with one comma, got " + QuotedToken(line);
      return false;
    }
    first = Trim(line.substr(0, comma));
    second = Trim(line.substr(comma + 1));
    if (first.empty() || second.empty()) {
      problem = "expected a number on both sides of the comma, got " + QuotedToken(line);
      return false;
    }
    return true;
  }
  // The line comes in trimmed and not empty, so the first word has at least one character.
  std::size_t split = 0;
  while (split < line.size() && !std::isspace(static_cast<unsigned char>(line[split]))) ++split;
  first = line.substr(0, split);
  second = Trim(line.substr(split));
  if (second.empty()) {
    problem = "expected two numbers, X Y or X,Y, got " + QuotedToken(line);
    return false;
  }
  // Whitespace left inside the second field means a third word: "1 2 3" leaves "2 3" here.
  for (char c : second) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      problem = "expected two numbers, X Y or X,Y, got more: " + QuotedToken(line);
      return false;
    }
  }
  return true;
}

}  // namespace

std::vector<PathPoint> ParsePath(const std::string& text, const std::string& name) {
  std::string_view rest(text);
  if (rest.substr(0, 3) == "\xEF\xBB\xBF") rest.remove_prefix(3);
  std::vector<PathPoint> points;
  // Counts skipped lines too, so the number in a message matches the one an editor shows.
  for (long long number = 1; !rest.empty(); ++number) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    // The comment goes first, then the trim, which also removes the CR of a CR LF line end.
    line = Trim(line.substr(0, line.find('#')));
    if (line.empty()) continue;

    const auto fail = [&](const std::string& what) {
      return PathFileError(name + ":" + std::to_string(number) + ": " + what);
    };
    std::string_view first, second;
    std::string problem;
    if (!SplitFields(line, first, second, problem)) throw fail(problem);
    PathPoint p;
    if (!ParseCoordinate(first, p.x)) throw fail("the easting " + QuotedToken(first) + " is not a finite number");
    if (!ParseCoordinate(second, p.y)) throw fail("the northing " + QuotedToken(second) + " is not a finite number");
    if (points.size() >= static_cast<std::size_t>(INT32_MAX)) throw fail("more points than a path can hold");
    points.push_back(p);
  }
  if (points.empty()) throw PathFileError(name + ": no points (one X Y or X,Y a line)");
  return points;
}

std::vector<PathPoint> ReadPathFile(const std::string& path) {
  const std::optional<std::vector<std::uint8_t>> bytes = platform::ReadWholeFile(path);
  if (!bytes) {
    // With an error code the filesystem queries do not throw, so the caller still gets a
    // PathFileError.
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) throw PathFileError(path + ": is a folder, not a path file");
    throw PathFileError(path + (std::filesystem::exists(path, ignored) ? ": cannot be read" : ": no such file"));
  }
  return ParsePath(std::string(bytes->begin(), bytes->end()), path);
}

double PathLength(const std::vector<PathPoint>& points) {
  double length = 0;
  // Starts at the second point, so one point or none gives 0. (0,0), (3,4), (3,10) gives 5 + 6 =
  // 11.
  for (std::size_t i = 1; i < points.size(); ++i)
    length += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
  return length;
}

}  // namespace host
