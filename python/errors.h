// The package's exceptions, and the host's failures turned into them: a
// file that is not there is FileNotFoundError, a bad argument ValueError,
// anything else that cannot be done tolvex3d.Error, a failed automation
// call tolvex3d.AutomationError; each carries the host's one-line message.
#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tolvex_python {

// A failure of a kind Python names, thrown where Python is not at hand
// (the control thread) and raised once the caller has the interpreter.
class PackageError : public std::runtime_error {
 public:
  enum class Kind { kFileNotFound, kValue, kType, kError };
  PackageError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

// An automation call that returned a failure: its result code and, where
// the code names one, the argument at fault, counted from 0 as written.
class AutomationFailure : public std::runtime_error {
 public:
  AutomationFailure(const std::string& message, std::uint32_t hresult, std::optional<int> argument)
      : std::runtime_error(message), hresult_(hresult), argument_(argument) {}
  std::uint32_t hresult() const { return hresult_; }
  std::optional<int> argument() const { return argument_; }

 private:
  std::uint32_t hresult_;
  std::optional<int> argument_;
};

// Rethrows the failure being handled as FileNotFoundError when one of the
// files named is not there, else as it came.
[[noreturn]] void RethrowForFiles(const std::vector<std::string>& paths);

// Defines Error and AutomationError in m and turns the host's exceptions
// into Python's.
void RegisterExceptions(pybind11::module_& m);

}  // namespace tolvex_python
