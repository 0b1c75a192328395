// A small parser for "COMMAND [--option value | --option=value]...
// [positional]..." command lines, shared by every host command. Errors are thrown as UsageError and
// reported by main as one line with exit status 2.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace host {

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class CommandLine {
 public:
  // valueOptions take one value each ("--ini FILE"); flagOptions take none.
  // Throws UsageError for an unknown option or a missing value.
  CommandLine(const std::vector<std::string>& args, const std::set<std::string>& valueOptions,
              const std::set<std::string>& flagOptions = {});

  bool Has(const std::string& option) const;
  std::optional<std::string> Value(const std::string& option) const;
  std::string Required(const std::string& option) const;
  const std::vector<std::string>& positional() const { return positional_; }

  // Typed values, read by the rule of decimal_number.h; throw UsageError
  // naming the option when the text is not a whole number or real in full.
  std::optional<long long> Integer(const std::string& option) const;
  std::optional<double> Real(const std::string& option) const;

 private:
  std::map<std::string, std::string> values_;
  std::set<std::string> flags_;
  std::vector<std::string> positional_;
};

// Whole-text conversions used by option parsing; throw UsageError with what.
long long ParseInteger(const std::string& text, const std::string& what);
double ParseReal(const std::string& text, const std::string& what);

}  // namespace host
