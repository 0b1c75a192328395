// Calls of the control's automation methods by name, with plain values:
// what View.call and View.methods do, on the control thread, with no
// Python object in sight.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "automation/com_object.h"
#include "automation/type_library.h"
#include "control/terrain3d_ctrl.h"

namespace tolvex_python {

// An argument or a result: none, an integer, a real, a text (UTF-8) or a
// truth value.
using AutomationValue = std::variant<std::monostate, std::int64_t, double, std::string, bool>;

struct CallOutcome {
  bool hasResult = false;  // the method declares a result
  AutomationValue result;
  std::vector<AutomationValue> outs;  // the by-reference parameters, in order
};

// The automation methods of one control, through the IDispatch and type
// information it serves, as any host calls them. The control must outlive
// it.
class ControlAutomation {
 public:
  explicit ControlAutomation(control::CTerrain3DCtrl& control);

  // Calls the method by name. The arguments are the method's parameters
  // in order, the by-reference ones left out (they start at 0) or all of
  // them given (the by-reference ones start at the values given). Throws
  // AutomationFailure with the method's result code and the argument at
  // fault, counted as written.
  CallOutcome Call(const std::string& name, const std::vector<AutomationValue>& args);

  // Each method with its parameters and result, as Python would write
  // them: "GetInfo(out aBearing: float, out aHeight: float) -> bool".
  std::vector<std::pair<std::string, std::string>> Signatures() const;

 private:
  automation::ComPtr<IDispatch> dispatch_;
  std::vector<automation::FuncInfo> functions_;  // as the type information declares them
};

}  // namespace tolvex_python
