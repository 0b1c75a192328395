// The arguments of a script line: JSON literals (a whole number, a number
// with a point or an exponent, a string, true or false) and the script's
// own forms (&, &VALUE, $NAME), split off a line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace host {

struct JsonLiteral {
  // A whole number is an integer; a string is UTF-8.
  std::variant<std::int64_t, double, std::string, bool> value;
};

// Reads one JSON literal in full; empty, with the reason in *error, when
// the text is none (or a whole number beyond 64 bits).
std::optional<JsonLiteral> ParseJsonLiteral(const std::string& text, std::string* error);

// Splits a line into words at blanks, keeping a quoted JSON string (with
// its escapes, blanks and '#') as one word, quotes included, and stopping
// at a '#' outside a string. Empty, with the reason, for a string that is
// not closed.
std::optional<std::vector<std::string>> SplitScriptLine(const std::string& line, std::string* error);

}  // namespace host
