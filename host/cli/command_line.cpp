/*
 * Sorts the arguments into flags, option values and positionals in one pass of the constructor,
 * which throws at the first bad option. The accessors then only look things up, and the typed ones
 * convert the stored text at each call, so a malformed number is reported when it is asked for.
 */
#include "host/cli/command_line.h"

#include "host/cli/decimal_number.h"

namespace host {

CommandLine::CommandLine(const std::vector<std::string>& args, const std::set<std::string>& valueOptions,
                         const std::set<std::string>& flagOptions) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "--" and single-dash words such as "-5" fail this test and become positional.
    if (arg.size() > 2 && arg.rfind("--", 0) == 0) {
      // "--option=value" as well as "--option value", as GNU programs take
      // them; the value may itself hold '=' or be empty.
      const std::size_t equals = arg.find('=');
      // Without '=' equals is npos, and substr then yields the whole argument.
      const std::string a = arg.substr(0, equals);
      if (flagOptions.count(a)) {
        if (equals != std::string::npos) throw UsageError("option " + a + " takes no value");
        flags_.insert(a);
      } else if (valueOptions.count(a)) {
        if (equals != std::string::npos) {
          values_[a] = arg.substr(equals + 1);
        } else {
          if (i + 1 >= args.size()) throw UsageError("option " + a + " needs a value");
          // The next argument is taken whatever it looks like, even "--x"; ++i keeps the loop from
          // reading it again. A repeated option keeps its last value.
          values_[a] = args[++i];
        }
      } else {
        throw UsageError("unknown option " + a);
      }
    } else {
      positional_.push_back(arg);
    }
  }
}

bool CommandLine::Has(const std::string& option) const { return flags_.count(option) || values_.count(option); }

std::optional<std::string> CommandLine::Value(const std::string& option) const {
  auto it = values_.find(option);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

std::string CommandLine::Required(const std::string& option) const {
  auto v = Value(option);
  if (!v) throw UsageError("missing option " + option);
  return *v;
}

// Empty only when the option is absent: "--n=" stores an empty text, which ParseInteger refuses.
std::optional<long long> CommandLine::Integer(const std::string& option) const {
  auto v = Value(option);
  if (!v) return std::nullopt;
  return ParseInteger(*v, option);
}

std::optional<double> CommandLine::Real(const std::string& option) const {
  auto v = Value(option);
  if (!v) return std::nullopt;
  return ParseReal(*v, option);
}

// "12x", "+5" and values beyond long long are all refused.
long long ParseInteger(const std::string& text, const std::string& what) {
  const std::optional<long long> v = ParseDecimalInteger(text);
  if (!v) throw UsageError(what + ": not a whole decimal number: " + text);
  return *v;
}

double ParseReal(const std::string& text, const std::string& what) {
  const std::optional<double> v = ParseDecimal(text);
  if (!v) throw UsageError(what + ": not a decimal number: " + text);
  return *v;
}

}  // namespace host
