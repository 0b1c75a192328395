#include "host/cli/command_line.h"

#include "host/cli/decimal_number.h"

namespace host {

CommandLine::CommandLine(const std::vector<std::string>& args, const std::set<std::string>& valueOptions,
                         const std::set<std::string>& flagOptions) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.size() > 2 && a.rfind("--", 0) == 0) {
      if (flagOptions.count(a)) {
        flags_.insert(a);
      } else if (valueOptions.count(a)) {
        if (i + 1 >= args.size()) throw UsageError("option " + a + " needs a value");
        values_[a] = args[++i];
      } else {
        throw UsageError("unknown option " + a);
      }
    } else {
      positional_.push_back(a);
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
