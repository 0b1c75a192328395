// One JSON object per line, for commands whose output other programs read.
// Texts must already be UTF-8; they are escaped as JSON requires. Numbers
// are written so that they read back to the same double.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace host {

// Builds one object: members in the order added, no spaces, no line break
// inside (line breaks in texts are escaped).
class JsonLine {
 public:
  JsonLine& Text(std::string_view key, std::string_view utf8);
  // A decimal that reads back to value (JsonNumber); null for NaN and
  // infinities, which JSON cannot hold.
  JsonLine& Number(std::string_view key, double value);
  JsonLine& Integer(std::string_view key, std::int64_t value);
  JsonLine& Bool(std::string_view key, bool value);
  JsonLine& Null(std::string_view key);
  // A value that is already JSON: an object built here, or an array.
  JsonLine& Raw(std::string_view key, std::string_view json);
  // The object, "{...}", without a line break.
  std::string str() const { return body_ + "}"; }

 private:
  void Key(std::string_view key);
  std::string body_ = "{";
};

// value as platform::ReadableNumber writes it (the shortest decimal that
// reads back to it; whole values up to 2^53 as integers, 400000 and not
// 4e+05); "null" for NaN and infinities.
std::string JsonNumber(double value);

// Appends text as a JSON string with its quotes: " and \ escaped, LF, CR
// and TAB as \n, \r, \t, every other byte below 0x20 as \u00XX; all other
// bytes as they are.
void AppendJsonString(std::string& out, std::string_view utf8);

}  // namespace host
