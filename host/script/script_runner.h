// Runs the lines of a control script against a sited control (see
// control_site.h): method calls through GetIDsOfNames and Invoke, each
// printed as one JSON object, and '!' directives that drive the host side
// (time, keys, windows, mouse, paths, pictures).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <istream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "host/script/control_site.h"

namespace host {

class ScriptRunner {
 public:
  // Results go to out, one JSON object per line; notes to log.
  ScriptRunner(ControlSite& site, std::ostream& out, std::ostream& log);

  // Called with Init's map pixels per kilometre before the call goes to
  // the control, so that the host draws map tiles at the scale it gives.
  void OnInit(std::function<void(double)> hook) { onInit_ = std::move(hook); }

  // Runs one line (number counts from 1). False when it failed; the
  // failure has been printed with its line number.
  bool RunLine(const std::string& line, int number);
  // Runs every line of in; the numbers of the lines that failed.
  std::vector<int> Run(std::istream& in);

 private:
  struct Declared;
  bool Call(const std::vector<std::string>& words, int number);
  bool Directive(const std::vector<std::string>& words, int number);
  // Prints a failure as {KIND: name, "error": why, "line": number}; no
  // KIND member when kind is "".
  bool Fail(const char* kind, const std::string& name, const std::string& why, int number);
  Declared DeclaredFor(DISPID id);
  std::int32_t FramesDrawn() const;

  ControlSite& site_;
  std::ostream& out_;
  std::ostream& log_;
  std::function<void(double)> onInit_;
  std::map<std::string, std::int32_t> names_;  // $NAME values
  bool buttonDown_ = false;
  // The window of the last property frame a verb opened, 0 for none.
  platform::HWND frame_ = 0;
  // The script's by-reference variables; a deque keeps their addresses.
  std::deque<std::int32_t> ints_;
  std::deque<double> reals_;
  std::deque<VARIANT_BOOL> flags_;
};

}  // namespace host
