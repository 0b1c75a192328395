// Path files for the fly-through: what a line may hold, and one clear
// FILE:LINE message for the first line that is wrong.
#include "host/view/path_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using host::ParsePath;
using host::PathFileError;

TEST(PathFile, ReadsPointsInEitherFormAroundCommentsAndBlankLines) {
  // Mixes a UTF-8 byte order mark, CRLF and LF ends, tabs, signs, an exponent and spaces around a
  // comma. The commented-out "#9 9" must give no point, and the last line must count without a
  // line end.
  const std::string text =
      "\xEF\xBB\xBF# start at the bridge\r\n"
      "1000 2000\r\n"
      "\n"
      "   \t\n"
      "1500.5,2000   # a comma and a comment\n"
      "\t-3e2\t+4 \n"
      "7 , 8\n"
      "#9 9\n"
      "10 11";  // no line end
  const std::vector<host::PathPoint> points = ParsePath(text, "walk.txt");
  const std::vector<std::pair<double, double>> expected = {{1000, 2000}, {1500.5, 2000}, {-300, 4}, {7, 8}, {10, 11}};
  ASSERT_EQ(points.size(), expected.size());
  // Exact comparison works because each expected value, 1500.5 included, is exactly representable
  // as a double.
  for (std::size_t i = 0; i < points.size(); ++i) {
    EXPECT_EQ(points[i].x, expected[i].first) << i;
    EXPECT_EQ(points[i].y, expected[i].second) << i;
  }
}

struct BadCase {
  const char* name;
  std::string text;
  std::string message;
};

TEST(PathFile, TheFirstMalformedLineIsOneMessageNamingFileAndLine) {
  const BadCase cases[] = {
      {"one number", "1 2\n3\n", "walk.txt:2: expected two numbers, X Y or X,Y, got '3'"},
      {"three numbers", "1 2 3\n", "walk.txt:1: expected two numbers, X Y or X,Y, got more: '1 2 3'"},
      {"two commas", "\n\n1,2,3\n", "walk.txt:3: expected X,Y with one comma, got '1,2,3'"},
      {"nothing after the comma", "1,\n", "walk.txt:1: expected a number on both sides of the comma, got '1,'"},
      {"a word", "1 2\nx 2\n", "walk.txt:2: the easting 'x' is not a finite number"},
      {"a unit", "1 2m\n", "walk.txt:1: the northing '2m' is not a finite number"},
      {"infinite", "inf 2\n", "walk.txt:1: the easting 'inf' is not a finite number"},
      {"too large", "1 1e400\n", "walk.txt:1: the northing '1e400' is not a finite number"},
      {"not a number", "nan 2\n", "walk.txt:1: the easting 'nan' is not a finite number"},
      {"control bytes stay off the terminal", "1 \x1b[2J\n", "walk.txt:1: the northing '\\x1B[2J' is not a finite number"},
      {"the first bad line wins", "a b\nc d\n", "walk.txt:1: the easting 'a' is not a finite number"},
      {"comments only", "# nothing\n\n", "walk.txt: no points (one X Y or X,Y a line)"},
      {"empty", "", "walk.txt: no points (one X Y or X,Y a line)"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      ParsePath(c.text, "walk.txt");
      // Not fatal, so the remaining cases still run when one text is wrongly accepted.
      ADD_FAILURE() << "no error";
    } catch (const PathFileError& e) {
      // The whole message is compared, so any change of wording in the parser has to be made in
      // the table too.
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

TEST(PathFile, AFileThatCannotBeReadSaysWhy) {
  EXPECT_THROW(host::ReadPathFile("/nonexistent/walk.txt"), PathFileError);
  try {
    host::ReadPathFile(testing::TempDir());
  } catch (const PathFileError& e) {
    EXPECT_NE(std::string(e.what()).find("is a folder"), std::string::npos) << e.what();
  }
}

TEST(PathFile, LengthIsTheSumOfTheLegs) {
  // A single point has no legs, so its length is 0.
  EXPECT_EQ(host::PathLength({{0, 0}}), 0);
  // The legs are 5, 0 and 6: a repeated point is allowed and adds nothing.
  EXPECT_EQ(host::PathLength({{0, 0}, {3, 4}, {3, 4}, {3, 10}}), 11);
}

}  // namespace
