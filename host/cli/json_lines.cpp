/*
 * Builds a JSON object by appending to one string that starts as an opening brace. The member
 * methods write the key first, then the value, and return the object so that calls chain. str()
 * closes a copy, so more members may still be added after it. Keys are not checked for duplicates.
 */
#include "host/cli/json_lines.h"

#include <cmath>

#include "platform/readable_number.h"

namespace host {

void AppendJsonString(std::string& out, std::string_view utf8) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (byte < 0x20) {
          out += "\\u00";
          out.push_back(kHex[byte >> 4]);
          out.push_back(kHex[byte & 0xF]);
        } else {
          out.push_back(c);
        }
    }
  }
  out.push_back('"');
}

void JsonLine::Key(std::string_view key) {
  // A size of 1 is the opening brace alone, so the first member gets no comma.
  if (body_.size() > 1) body_.push_back(',');
  AppendJsonString(body_, key);
  body_.push_back(':');
}

JsonLine& JsonLine::Text(std::string_view key, std::string_view utf8) {
  Key(key);
  AppendJsonString(body_, utf8);
  return *this;
}

std::string JsonNumber(double value) { return std::isfinite(value) ? platform::ReadableNumber(value) : "null"; }

JsonLine& JsonLine::Number(std::string_view key, double value) {
  Key(key);
  body_ += JsonNumber(value);
  return *this;
}

JsonLine& JsonLine::Integer(std::string_view key, std::int64_t value) {
  Key(key);
  body_ += std::to_string(value);
  return *this;
}

JsonLine& JsonLine::Bool(std::string_view key, bool value) {
  Key(key);
  body_ += value ? "true" : "false";
  return *this;
}

JsonLine& JsonLine::Null(std::string_view key) {
  Key(key);
  body_ += "null";
  return *this;
}

JsonLine& JsonLine::Raw(std::string_view key, std::string_view json) {
  Key(key);
  body_ += json;
  return *this;
}

}  // namespace host
