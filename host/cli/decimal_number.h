// The one rule for numbers the host reads on the command line: decimal
// only, the whole text, as "-12", "3.5", ".5" or "2.5e-3" are written. No
// blanks, no '+' sign, no hexadecimal ("0x10"), and no
// "inf" or "nan" in any spelling; a value too large for a double (or too
// small to be told from zero) is not a number either.
#pragma once

#include <optional>
#include <string_view>

namespace host {

// A finite real, or empty when text is not one by the rule above.
std::optional<double> ParseDecimal(std::string_view text);

// A whole number in the range of long long, digits with an optional '-',
// or empty.
std::optional<long long> ParseDecimalInteger(std::string_view text);

}  // namespace host
