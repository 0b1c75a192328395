/*
 * Turns Python keywords into a list of command-line words, lets the host's own parser read them,
 * and puts its complaints back into Python's terms. ViewArguments, TerrainArguments and
 * ParseWalkOptions build such lists through AddArgument, which writes the values with Text.
 * ParseOptions and ParseWalkOptions give a list to the host, and Rethrown turns a UsageError into
 * a PackageError that names keywords. A View keyword not spelled like its option needs an entry in
 * both tables, one for each direction.
 */
#include "options.h"

#include <algorithm>
#include <cctype>

#include "errors.h"
#include "host/cli/command_line.h"

namespace tolvex_python {

namespace py = pybind11;

// Decides both what View accepts and what TerrainArguments turns away, so a name added here is
// also closed to the terrain, sun excepted.
const ViewKeyword kViewKeywords[] = {
    {"eye", "--eye"},
    {"eye_lonlat", "--eye-lonlat"},
    {"eye_height", "--height"},  // View's height is the picture's
    {"bearing", "--bearing"},
    {"pitch", "--pitch"},
    {"sky", "--sky"},
    {"sun", "--sun"},
    {"info_mode", "--info-mode"},
    {"exaggeration", "--exaggeration"},
    {"map_type", "--map-type"},
    {"map_scale", "--map-scale"},
    {"pixels_per_km", "--pixels-per-km"},
    {"section", "--section"},
    {"frames", "--frames"},
};
const std::size_t kViewKeywordCount = std::size(kViewKeywords);

namespace {

// The options that are not keywords of their own name.
constexpr struct {
  // Read only from option to keyword, for messages, so --size can stand for two keywords at once.
  const char* option;
  const char* keyword;
} kRenamed[] = {{"--height", "eye_height"}, {"--ini", "settings"}, {"--size", "width and height"}, {"--dem", "dem"}};

const ViewKeyword* FindViewKeyword(const std::string& keyword) {
  const auto* end = kViewKeywords + kViewKeywordCount;
  const auto* found = std::find_if(kViewKeywords, end, [&](const ViewKeyword& k) { return keyword == k.keyword; });
  return found == end ? nullptr : found;
}

std::string OptionOf(const std::string& keyword) {
  std::string option = "--" + keyword;
  std::replace(option.begin(), option.end(), '_', '-');
  return option;
}

// The option must begin with two dashes, which substr drops without looking: --info-mode gives
// info_mode, while --height is found in the table and gives eye_height.
std::string KeywordOf(const std::string& option) {
  for (const auto& renamed : kRenamed)
    if (option == renamed.option) return renamed.keyword;
  std::string keyword = option.substr(2);
  std::replace(keyword.begin(), keyword.end(), '-', '_');
  return keyword;
}

std::string Text(const py::handle& value) {
  if (py::isinstance<py::str>(value)) return value.cast<std::string>();
  if (py::isinstance<py::float_>(value)) return py::repr(value).cast<std::string>();
  if (py::isinstance<py::int_>(value)) return py::str(value).cast<std::string>();
  if (py::hasattr(value, "__fspath__")) return py::module_::import("os").attr("fspath")(value).cast<std::string>();
  if (py::isinstance<py::tuple>(value) || py::isinstance<py::list>(value)) {
    std::string text;
    // Items are joined by commas, so (500, 1200.5) becomes 500,1200.5; a tuple within a tuple is
    // flattened into the same row.
    for (const py::handle item : value) text += (text.empty() ? "" : ",") + Text(item);
    return text;
  }
  // NumPy's scalars and the like are numbers too.
  if (py::hasattr(value, "__float__"))
    return py::repr(py::float_(py::reinterpret_borrow<py::object>(value))).cast<std::string>();
  throw PackageError(PackageError::Kind::kType, "expected a number, a text or a tuple, not " +
                                                    py::type::of(value).attr("__name__").cast<std::string>());
}

}  // namespace

std::string Renamed(std::string message) {
  // Each option gives way to a keyword without dashes, so searching on from at + 1 cannot meet the
  // same one again, and the loop ends although the message changes length.
  for (std::size_t at = message.find("--"); at != std::string::npos; at = message.find("--", at + 1)) {
    std::size_t end = at + 2;
    while (end < message.size() && (std::isalnum(static_cast<unsigned char>(message[end])) || message[end] == '-')) {
      ++end;
    }
    const std::string keyword = KeywordOf(message.substr(at, end - at));
    message.replace(at, end - at, keyword);
  }
  return message;
}

void AddArgument(std::vector<std::string>& args, const std::string& option, const py::handle& value) {
  if (value.is_none()) return;
  // Tested before Text is called, since a Python bool is an int too and would be written as the
  // word True. False adds nothing, just like None, so saying no takes a flag of its own.
  if (py::isinstance<py::bool_>(value)) {
    if (value.cast<bool>()) args.push_back(option);
    return;
  }
  try {
    args.insert(args.end(), {option, Text(value)});
  } catch (const PackageError& e) {
    throw PackageError(e.kind(), KeywordOf(option) + ": " + e.what());
  }
}

std::vector<std::string> ViewArguments(const py::dict& keywords) {
  std::vector<std::string> args;
  for (const auto& [key, value] : keywords) {
    const std::string keyword = key.cast<std::string>();
    const ViewKeyword* known = FindViewKeyword(keyword);
    if (!known)
      throw PackageError(PackageError::Kind::kType, "View got an unexpected keyword argument '" + keyword + "'");
    AddArgument(args, known->option, value);
  }
  return args;
}

// Unlike ViewArguments, it lets a name it does not know through, as an option like the others.
std::vector<std::string> TerrainArguments(const py::dict& keywords) {
  std::vector<std::string> args;
  for (const auto& [key, value] : keywords) {
    const std::string keyword = key.cast<std::string>();
    // The sun also shades the host's own map, so the region takes it too.
    if (FindViewKeyword(keyword) && keyword != "sun") {
      throw PackageError(PackageError::Kind::kType, "'" + keyword + "' is an option of View, not of the terrain");
    }
    AddArgument(args, OptionOf(keyword), value);
  }
  return args;
}

namespace {

[[noreturn]] void Rethrown(const host::UsageError& e) {
  const std::string message = e.what();
  const bool unknown = message.rfind("unknown option ", 0) == 0;
  // 15 is the length of the prefix tested above, so the two change together. "unknown option
  // --foo-bar" becomes "unexpected keyword argument 'foo_bar'", a TypeError as Python raises for
  // its own functions; other complaints become ValueError.
  throw PackageError(
      unknown ? PackageError::Kind::kType : PackageError::Kind::kValue,
      unknown ? "unexpected keyword argument '" + KeywordOf(message.substr(15)) + "'" : Renamed(message));
}

}  // namespace

host::FlythroughOptions ParseWalkOptions(const py::dict& keywords) {
  std::vector<std::string> args;
  // Stays outside the try: a value of the wrong type is already a PackageError naming its keyword.
  for (const auto& [key, value] : keywords) AddArgument(args, OptionOf(key.cast<std::string>()), value);
  try {
    const host::CommandLine line(args, {"--speed", "--ahead", "--fps", "--max-frames", "--smooth"},
                                 {"--draw-track", "--no-draw-track"});
    host::FlythroughOptions o;
    host::ReadWalkOptions(line, o);
    return o;
  } catch (const host::UsageError& e) {
    Rethrown(e);
  }
}

host::RenderOptions ParseOptions(const std::vector<std::string>& args) {
  try {
    const host::CommandLine line = host::ViewOptionsLine(args, {"--eye", "--eye-lonlat", "--bearing"});
    host::RenderOptions o;
    host::ReadViewOptions(line, o);
    return o;
  } catch (const host::UsageError& e) {
    Rethrown(e);
  }
}

}  // namespace tolvex_python
