/*
 * Cuts a script line into words and turns a single word into a typed value. SplitScriptLine leaves
 * quotes and escapes as written, because ParseJsonLiteral tells a string by its leading quote and
 * decodes the escapes itself. On failure both return an empty optional and set the error text; on
 * success they leave it untouched.
 */
#include "host/script_line/json_literal.h"

#include <charconv>

#include "platform/unicode.h"

namespace host {

namespace {

// The carriage return counts as blank, so lines ending in CR LF leave no stray character on the
// last word.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }


// from_chars stops at the first character that is no hexadecimal digit, so the end is compared as
// well: "12G4" would otherwise pass as 0x12.
std::optional<std::uint32_t> Hex4(const std::string& text, std::size_t at) {
  if (at + 4 > text.size()) return std::nullopt;
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data() + at, text.data() + at + 4, value, 16);
  if (error != std::errc() || end != text.data() + at + 4) return std::nullopt;
  return value;
}

// The caller has seen the opening quote at index 0, so reading starts at 1. The loop stops at the
// first unescaped quote, which must be the last character.
std::optional<std::string> ParseString(const std::string& text, std::string* error) {
  std::string out;
  std::size_t i = 1;
  for (; i < text.size() && text[i] != '"'; ++i) {
    const char c = text[i];
    // Where char is signed, the bytes of UTF-8 text are negative and would count as control
    // characters without the cast.
    if (static_cast<unsigned char>(c) < 0x20) {
      *error = "a control character in a string";
      return std::nullopt;
    }
    if (c != '\\') {
      out += c;
      continue;
    }
    // A backslash at the very end leaves i at the size, which is reported below as a string that
    // is not closed.
    if (++i == text.size()) break;
    switch (text[i]) {
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case '/': out += '/'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'u': {
        auto unit = Hex4(text, i + 1);
        if (!unit) {
          *error = "\\u needs four hexadecimal digits";
          return std::nullopt;
        }
        // Moves to the last of the four digits; the loop's own step goes past it.
        i += 4;
        std::uint32_t code = *unit;
        if (code >= 0xD800 && code <= 0xDBFF) {
          const auto low = text.compare(i + 1, 2, "\\u") == 0 ? Hex4(text, i + 3) : std::nullopt;
          if (!low || *low < 0xDC00 || *low > 0xDFFF) {
            *error = "a \\u surrogate without its pair";
            return std::nullopt;
          }
          code = 0x10000 + ((code - 0xD800) << 10) + (*low - 0xDC00);
          i += 6;
        } else if (code >= 0xDC00 && code <= 0xDFFF) {
          *error = "a \\u surrogate without its pair";
          return std::nullopt;
        }
        platform::AppendUtf8(out, code);
        break;
      }
      default:
        *error = std::string("an unknown escape \\") + text[i];
        return std::nullopt;
    }
  }
  if (i + 1 != text.size()) {
    *error = i >= text.size() ? "a string that is not closed" : "text after a string";
    return std::nullopt;
  }
  return out;
}

// JSON's number grammar: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool IsJsonNumber(const std::string& t, bool* whole) {
  std::size_t i = 0;
  auto digits = [&] {
    const std::size_t start = i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
    return i - start;
  };
  if (i < t.size() && t[i] == '-') ++i;
  const std::size_t start = i;
  const std::size_t n = digits();
  // A single 0 may stand before the point or exponent, but a longer run may not begin with it:
  // "0.5" passes, "01" and "-" do not.
  if (n == 0 || (n > 1 && t[start] == '0')) return false;
  *whole = true;
  if (i < t.size() && t[i] == '.') {
    ++i;
    if (digits() == 0) return false;
    *whole = false;
  }
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    if (digits() == 0) return false;
    *whole = false;
  }
  return i == t.size();
}

}  // namespace

// The spelling decides the type, not the value: 12 becomes a whole number, while 12.0 and 1e3
// become doubles. A whole number too large for 64 bits is an error and does not fall back to a
// double.
std::optional<JsonLiteral> ParseJsonLiteral(const std::string& text, std::string* error) {
  if (text == "true") return JsonLiteral{true};
  if (text == "false") return JsonLiteral{false};
  if (!text.empty() && text[0] == '"') {
    auto s = ParseString(text, error);
    if (!s) return std::nullopt;
    return JsonLiteral{std::move(*s)};
  }
  bool whole = false;
  if (!IsJsonNumber(text, &whole)) {
    *error = "'" + text + "' is no JSON literal (a number, a \"string\", true or false)";
    return std::nullopt;
  }
  const char* end = text.data() + text.size();
  if (whole) {
    std::int64_t value = 0;
    if (std::from_chars(text.data(), end, value).ec != std::errc()) {
      *error = text + " is beyond the range of whole numbers";
      return std::nullopt;
    }
    return JsonLiteral{value};
  }
  double value = 0;
  if (std::from_chars(text.data(), end, value).ec != std::errc()) {
    *error = text + " is beyond the range of a double";
    return std::nullopt;
  }
  return JsonLiteral{value};
}

// Blanks and # lose their meaning inside quotes, and a quote may open in the middle of a word, so
// &"a b" stays one word. An empty line or a mere comment gives an empty list, not a failure.
std::optional<std::vector<std::string>> SplitScriptLine(const std::string& line, std::string* error) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    if (IsBlank(line[i])) {
      ++i;
      continue;
    }
    if (line[i] == '#') break;
    std::string word;
    bool inString = false;
    for (; i < line.size(); ++i) {
      const char c = line[i];
      if (!inString && (IsBlank(c) || c == '#')) break;
      word += c;
      if (c == '"') {
        inString = !inString;
      } else if (c == '\\' && inString && i + 1 < line.size()) {
        // Takes the escaped character along unseen, so that \" does not end the string.
        word += line[++i];
      }
    }
    if (inString) {
      *error = "a string that is not closed";
      return std::nullopt;
    }
    words.push_back(std::move(word));
  }
  return words;
}

}  // namespace host
