// A path for the walk as plain text: one point per line, "X Y" or "X,Y" in
// map metres (easting, northing); "#" starts a comment that runs to the end
// of the line; blank lines are skipped. CR LF line ends and a UTF-8 byte
// order mark are accepted.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace host {

struct PathPoint {
  double x = 0;
  double y = 0;
};

// What is wrong with a path file, as one line: "FILE:LINE: what is wrong",
// or "FILE: what is wrong" for the file as a whole.
class PathFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The points of the text, read as file name's contents. Throws
// PathFileError at the first malformed line, or when there is no point.
std::vector<PathPoint> ParsePath(const std::string& text, const std::string& name);

// Reads and parses the file; throws PathFileError also when it cannot be
// read.
std::vector<PathPoint> ReadPathFile(const std::string& path);

// The length of the polyline in metres.
double PathLength(const std::vector<PathPoint>& points);

}  // namespace host
