// The script container's line parser and the variant coercion its
// arguments go through: the input is a script, one line at a time. Every
// word is read as a JSON literal, and every literal, as the VARIANT a call
// would pass, is coerced to each type a method of the control takes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "automation/variant.h"
#include "host/script_line/clock_text.h"
#include "host/script_line/json_literal.h"
#include "host/script_line/virtual_keys.h"

namespace {

// The VARIANT a call passes for a literal, as the container builds it: a
// whole number within 32 bits is I4, any other number R8.
VARIANT AsVariant(const host::JsonLiteral& literal) {
  if (const auto* whole = std::get_if<std::int64_t>(&literal.value)) {
    if (*whole >= INT32_MIN && *whole <= INT32_MAX) return automation::VariantI4(static_cast<std::int32_t>(*whole));
    return automation::VariantR8(static_cast<double>(*whole));
  }
  if (const auto* real = std::get_if<double>(&literal.value)) return automation::VariantR8(*real);
  if (const auto* text = std::get_if<std::string>(&literal.value)) return automation::VariantBstrFromUtf8(*text);
  return automation::VariantBool(std::get<bool>(literal.value));
}

void Coerce(const VARIANT& source) {
  for (const VARTYPE type : {VT_I4, VT_R8, VT_BOOL, VT_BSTR}) {
    automation::Variant result;
    VariantChangeType(&result, &source, 0, type);
    automation::Variant back;
    VariantChangeType(&back, &result, 0, source.vt);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view script(reinterpret_cast<const char*>(data), size);
  std::size_t start = 0;
  while (start <= script.size()) {
    std::size_t end = script.find('\n', start);
    if (end == std::string_view::npos) end = script.size();
    const std::string line(script.substr(start, end - start));
    start = end + 1;

    std::string error;
    const auto words = host::SplitScriptLine(line, &error);
    if (!words) continue;
    for (const std::string& word : *words) {
      host::ParseClockText(word);
      host::VirtualKeyOf(word);
      const auto literal = host::ParseJsonLiteral(word, &error);
      if (!literal) continue;
      VARIANT value = AsVariant(*literal);
      Coerce(value);
      VariantClear(&value);
    }
  }
  return 0;
}
