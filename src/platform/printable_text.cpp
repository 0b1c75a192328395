/*
 * Copies a text byte by byte, writing control bytes as four-character escapes, so the result can
 * be up to four times as long as the input.
 */
#include "platform/printable_text.h"

namespace platform {

namespace {

void AppendEscaped(std::string& out, unsigned char byte) {
  constexpr char kHex[] = "0123456789ABCDEF";
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 0xF];
}

}  // namespace

std::string PrintableText(std::string_view text, NonAscii nonAscii) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // U+0085, the bytes C2 85, becomes \xC2\x85 in either mode, while C2 A9 is no control and
    // follows nonAscii. The length test comes first so that a C2 ending the text reads nothing
    // beyond it.
    const bool c1 = byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(text[i + 1]) < 0xA0;
    if (c1) {
      AppendEscaped(out, byte);
      AppendEscaped(out, static_cast<unsigned char>(text[++i]));
    } else if (byte < 0x20 || byte == 0x7F || (byte > 0x7F && nonAscii == NonAscii::kEscaped)) {
      AppendEscaped(out, byte);
    } else {
      out += static_cast<char>(byte);
    }
  }
  return out;
}

}  // namespace platform
