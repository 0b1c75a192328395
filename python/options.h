// Keyword arguments read as the command line's options, so that Python
// takes what the CLI takes, checked by the same rules with the same
// messages: name_with_underscores is --name-with-underscores, a value is
// written as the command line would have it (numbers in decimal, tuples
// as "A,B", True as a flag given, None as the option left out), and
// messages name the keyword instead of the option.
#pragma once

#include <pybind11/pybind11.h>

#include <string>
#include <vector>

#include "host/view/flythrough_options.h"
#include "host/view/render_options.h"

namespace tolvex_python {

// The keywords of View, and which option each is.
struct ViewKeyword {
  const char* keyword;
  const char* option;
};
extern const ViewKeyword kViewKeywords[];
extern const std::size_t kViewKeywordCount;

// The options a View's keywords give; throws PackageError (TypeError) for
// a keyword View does not take.
std::vector<std::string> ViewArguments(const pybind11::dict& keywords);
// The options of the region's data; throws PackageError (TypeError) for a
// keyword of View's.
std::vector<std::string> TerrainArguments(const pybind11::dict& keywords);

// The message with the command line's option names ("--info-mode") as
// keywords ("info_mode").
std::string Renamed(std::string message);

// One option and its value as text.
void AddArgument(std::vector<std::string>& args, const std::string& option, const pybind11::handle& value);

// The options read as the drawing commands read them; throws
// PackageError (ValueError) with the keyword's name for a bad value.
host::RenderOptions ParseOptions(const std::vector<std::string>& args);

// A walk's speed (or recorded pace), look ahead, frame rate, frame limit,
// smoothing and track from fly()'s keywords, as the flythrough command reads
// them.
host::FlythroughOptions ParseWalkOptions(const pybind11::dict& keywords);

}  // namespace tolvex_python
