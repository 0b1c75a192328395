/*
 * Turns a key's name into its Windows virtual-key code by trying a single character, then the
 * fixed table, then the numbered numpad and function keys, whose codes are counted up from a base,
 * and gives an empty result when no form fits.
 */
#include "host/script_line/virtual_keys.h"

#include <utility>

namespace host {

namespace {

// Windows' virtual-key codes for the keys a keyboard map may name.
constexpr std::pair<const char*, int> kNamedKeys[] = {
    {"VK_BACK", 0x08},     {"VK_TAB", 0x09},      {"VK_RETURN", 0x0D},    {"VK_SHIFT", 0x10},
    {"VK_CONTROL", 0x11},  {"VK_MENU", 0x12},     {"VK_PAUSE", 0x13},     {"VK_CAPITAL", 0x14},
    {"VK_ESCAPE", 0x1B},   {"VK_SPACE", 0x20},    {"VK_PRIOR", 0x21},     {"VK_NEXT", 0x22},
    {"VK_END", 0x23},      {"VK_HOME", 0x24},     {"VK_LEFT", 0x25},      {"VK_UP", 0x26},
    {"VK_RIGHT", 0x27},    {"VK_DOWN", 0x28},     {"VK_INSERT", 0x2D},    {"VK_DELETE", 0x2E},
    {"VK_MULTIPLY", 0x6A}, {"VK_ADD", 0x6B},      {"VK_SEPARATOR", 0x6C}, {"VK_SUBTRACT", 0x6D},
    {"VK_DECIMAL", 0x6E},  {"VK_DIVIDE", 0x6F},   {"VK_NUMLOCK", 0x90},   {"VK_SCROLL", 0x91},
    {"VK_LSHIFT", 0xA0},   {"VK_RSHIFT", 0xA1},   {"VK_LCONTROL", 0xA2},  {"VK_RCONTROL", 0xA3},
    {"VK_LMENU", 0xA4},    {"VK_RMENU", 0xA5},
};

constexpr int kNumpad0 = 0x60;
constexpr int kF1 = 0x70;

}  // namespace

std::optional<int> VirtualKeyOf(const std::string& name) {
  if (name.size() == 1) {
    const char c = name[0];
    // Windows gives digits and upper-case letters their ASCII codes, so the character itself is
    // the answer; 'q' is first shifted to 'Q', 0x51.
    if (c >= '0' && c <= '9') return c;
    if (c >= 'A' && c <= 'Z') return c;
    if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
    return std::nullopt;
  }
  for (const auto& [key, code] : kNamedKeys)
    if (name == key) return code;
  if (name.size() == 10 && name.compare(0, 9, "VK_NUMPAD") == 0 && name[9] >= '0' && name[9] <= '9') {
    return kNumpad0 + (name[9] - '0');
  }
  // One or two digits may follow the prefix. VK_F12 gives n = 12 and 0x70 + 11 = 0x7B; VK_F0 and
  // VK_F25 fail the range, VK_F05 the leading zero.
  if (name.size() >= 5 && name.size() <= 6 && name.compare(0, 4, "VK_F") == 0) {
    int n = 0;
    for (std::size_t i = 4; i < name.size(); ++i) {
      if (name[i] < '0' || name[i] > '9') return std::nullopt;
      n = n * 10 + (name[i] - '0');
    }
    if (n >= 1 && n <= 24 && name[4] != '0') return kF1 + n - 1;
  }
  return std::nullopt;
}

}  // namespace host
