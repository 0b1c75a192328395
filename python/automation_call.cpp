/*
 * Calls a control's automation methods by name with C++ values and turns the results back into
 * such values. The constructor reads the type information once into a list of functions. Each call
 * then looks up the method's identifier, uses the listed parameter types to lay out its arguments,
 * invokes through IDispatch and converts the result and the by-reference parameters back. Those
 * parameters point into cells local to the call, so they are read before it returns. A failed
 * lookup, conversion or invocation leaves as an AutomationFailure, and the signature listing is
 * built from the same list.
 */
#include "automation_call.h"

#include <deque>
#include <limits>

#include "automation/bstr.h"
#include "automation/result_names.h"
#include "automation/variant.h"
#include "errors.h"

namespace tolvex_python {

namespace {

bool ByReference(VARTYPE type) { return (type & VT_BYREF) != 0; }
VARTYPE Base(VARTYPE type) { return static_cast<VARTYPE>(type & ~VT_BYREF); }

// The by-reference flag is dropped first, so an out parameter shows the name of the type it points
// to.
const char* PythonType(VARTYPE type) {
  switch (Base(type)) {
    case VT_I4:
    case VT_INT:
      return "int";
    case VT_R8:
      return "float";
    case VT_BOOL:
      return "bool";
    case VT_BSTR:
      return "str";
    case VT_EMPTY:
      return "None";
    default:
      return "object";
  }
}

// The variant a value is sent as; a whole number beyond 32 bits goes as a
// real, so that the method's own coercion judges its range.
VARIANT ToVariant(const AutomationValue& value) {
  if (const auto* whole = std::get_if<std::int64_t>(&value)) {
    if (*whole >= std::numeric_limits<std::int32_t>::min() && *whole <= std::numeric_limits<std::int32_t>::max()) {
      return automation::VariantI4(static_cast<std::int32_t>(*whole));
    }
    // 3000000000, for example, is above 2147483647 and goes as the real 3000000000.0.
    return automation::VariantR8(static_cast<double>(*whole));
  }
  if (const auto* real = std::get_if<double>(&value)) return automation::VariantR8(*real);
  if (const auto* text = std::get_if<std::string>(&value)) return automation::VariantBstrFromUtf8(*text);
  if (const auto* flag = std::get_if<bool>(&value)) return automation::VariantBool(*flag);
  // What is left is the value that holds nothing, sent as VT_EMPTY.
  VARIANT empty{};
  VariantInit(&empty);
  return empty;
}

// By-reference variants are read through their pointer, so the cell they point to must still
// exist. Text is converted to a UTF-8 string of its own, and a type not listed here comes back as
// the empty value.
AutomationValue FromVariant(const VARIANT& v) {
  switch (v.vt) {
    case VT_I4:
      return std::int64_t{v.lVal};
    case VT_INT:
      return std::int64_t{v.intVal};
    case VT_R8:
      return v.dblVal;
    case VT_BOOL:
      return v.boolVal != 0;
    case VT_BSTR:
      return automation::Utf8FromUtf16(automation::BstrView(v.bstrVal));
    case VT_BYREF | VT_I4:
      return std::int64_t{*v.plVal};
    case VT_BYREF | VT_R8:
      return *v.pdblVal;
    case VT_BYREF | VT_BOOL:
      return *v.pboolVal != 0;
    default:
      return std::monostate{};
  }
}

// The argument is a position counted from 0 in the caller's own list, not in the reversed one that
// Invoke sees. It goes both into the message and into the exception, next to the result code.
[[noreturn]] void Fail(const std::string& method, HRESULT hr, std::optional<int> argument, const std::string& more) {
  const char* name = automation::ResultName(hr);
  std::string message = method + ": " + (name ? std::string(name) + " " : "") + "(" + automation::ResultHex(hr) + ")";
  if (argument) message += " at argument " + std::to_string(*argument);
  if (!more.empty()) message += ": " + more;
  throw AutomationFailure(message, static_cast<std::uint32_t>(hr), argument);
}

// The storage of the by-reference parameters, which the variants point
// into; a deque keeps its elements where they are.
struct OutCells {
  std::deque<std::int32_t> ints;
  std::deque<double> reals;
  std::deque<VARIANT_BOOL> flags;
};

// The functions the type information declares, with their parameters'
// names and types.
std::vector<automation::FuncInfo> Declared(IDispatch& dispatch) {
  // Without type information the list stays empty, and Call then passes its arguments by value,
  // just as written.
  std::vector<automation::FuncInfo> functions;
  automation::ComPtr<ITypeInfo> info;
  if (dispatch.GetTypeInfo(0, 0, info.out()) != S_OK) return functions;
  TYPEATTR* attributes = nullptr;
  if (info->GetTypeAttr(&attributes) != S_OK) return functions;
  // The count is copied out because the attributes may not be used once they are released.
  const std::uint16_t count = attributes->cFuncs;
  info->ReleaseTypeAttr(attributes);
  for (std::uint32_t i = 0; i < count; ++i) {
    FUNCDESC* description = nullptr;
    if (info->GetFuncDesc(i, &description) != S_OK) continue;
    automation::FuncInfo f;
    f.id = description->memid;
    f.result = description->elemdescFunc.vt;
    // One slot more than the parameters: names[0] is the function's own name and parameter p is at
    // p + 1. A parameter beyond the names returned is called arg0, arg1 and so on by its position.
    std::vector<BSTR> names(static_cast<std::size_t>(description->cParams) + 1, nullptr);
    std::uint32_t got = 0;
    info->GetNames(f.id, names.data(), static_cast<std::uint32_t>(names.size()), &got);
    if (got > 0) f.name = automation::Utf8FromUtf16(automation::BstrView(names[0]));
    for (std::int16_t p = 0; p < description->cParams; ++p) {
      const std::size_t at = static_cast<std::size_t>(p) + 1;
      f.params.push_back(
          {at < got ? automation::Utf8FromUtf16(automation::BstrView(names[at])) : "arg" + std::to_string(p),
           description->lprgelemdescParam[p].vt});
    }
    // The strings from GetNames belong to the caller. Slots that were not filled are still null,
    // which SysFreeString ignores.
    for (BSTR n : names) SysFreeString(n);
    info->ReleaseFuncDesc(description);
    functions.push_back(std::move(f));
  }
  return functions;
}

}  // namespace

// The function list is read through dispatch_, so dispatch_ must be declared before functions_:
// members are initialised in the order of their declaration.
ControlAutomation::ControlAutomation(control::CTerrain3DCtrl& control)
    : dispatch_(control::NewDispatch(control)), functions_(Declared(*dispatch_.get())) {}

CallOutcome ControlAutomation::Call(const std::string& name, const std::vector<AutomationValue>& args) {
  const automation::Bstr wide(automation::BstrFromUtf8(name));
  OLECHAR* names[] = {wide.get()};
  DISPID id = DISPID_UNKNOWN;
  if (const HRESULT hr = dispatch_->GetIDsOfNames(&IID_NULL, names, 1, 0, &id); hr != S_OK)
    Fail(name, hr, std::nullopt, "no such method");
  // If no listed function has this identifier, declared keeps no parameters and the arguments all
  // go by value.
  automation::FuncInfo declared;
  for (const automation::FuncInfo& f : functions_)
    if (f.id == id) declared = f;

  std::size_t ins = 0;
  for (const automation::ParamInfo& p : declared.params) ins += ByReference(p.type) ? 0u : 1u;
  // Which written argument each parameter takes (-1: none, an out that
  // starts at 0); the arguments as written when they fit neither way, for
  // the method to count.
  std::vector<int> written;
  // For one in parameter followed by two outs, one argument gives 0, -1, -1 and three give 0, 1,
  // 2, the last two being starting values. Two arguments fit neither way and stay 0, 1.
  const bool outsGiven = args.size() == declared.params.size();
  if (outsGiven || args.size() != ins) {
    for (std::size_t i = 0; i < args.size(); ++i) written.push_back(static_cast<int>(i));
  } else {
    int next = 0;
    for (const automation::ParamInfo& p : declared.params) written.push_back(ByReference(p.type) ? -1 : next++);
  }

  std::vector<automation::Variant> values(written.size());
  OutCells cells;
  for (std::size_t i = 0; i < written.size(); ++i) {
    const AutomationValue& given = written[i] >= 0 ? args[static_cast<std::size_t>(written[i])] : AutomationValue{};
    VARIANT& v = values[i];
    const VARTYPE type = i < declared.params.size() ? declared.params[i].type : static_cast<VARTYPE>(VT_EMPTY);
    if (!ByReference(type)) {
      static_cast<VARIANT&>(v) = ToVariant(given);
      continue;
    }
    automation::Variant start;
    // An omitted out starts as the integer 0, which the conversion below turns into the declared
    // type, such as 0.0 for a real.
    static_cast<VARIANT&>(start) = written[i] >= 0 ? ToVariant(given) : automation::VariantI4(0);
    automation::Variant cell;
    // Both integer types share the 32-bit cells, so VT_INT is handled as VT_I4.
    const VARTYPE base = Base(type) == VT_INT ? static_cast<VARTYPE>(VT_I4) : Base(type);
    // A starting value of another type is coerced here, since the cell must have exactly the type
    // the method writes. One that cannot be coerced ends the call before the method runs.
    if (const HRESULT hr = VariantChangeType(&cell, &start, 0, base); hr != S_OK) {
      Fail(name, hr, written[i], std::string("the variable's start is no ") + PythonType(type));
    }
    if (base == VT_I4) {
      v = automation::VariantRef(&cells.ints.emplace_back(cell.lVal));
    } else if (base == VT_R8) {
      v = automation::VariantRef(&cells.reals.emplace_back(cell.dblVal));
    } else if (base == VT_BOOL) {
      v = automation::VariantRef(&cells.flags.emplace_back(cell.boolVal));
    } else {
      Fail(name, DISP_E_BADVARTYPE, written[i], "no variable of that type");
    }
  }

  // DISPPARAMS holds the arguments last first; it owns none of them.
  std::vector<VARIANT> reversed;
  // These are shallow copies, so values must outlive the Invoke below; a by-reference copy still
  // points to the same cell.
  for (auto it = values.rbegin(); it != values.rend(); ++it) reversed.push_back(*it);
  DISPPARAMS params{reversed.data(), nullptr, static_cast<std::uint32_t>(reversed.size()), 0};
  automation::Variant result;
  EXCEPINFO exception{};
  // Starts at a value no argument count reaches, so an index the method never set fails the range
  // test below.
  std::uint32_t argErr = std::numeric_limits<std::uint32_t>::max();
  const HRESULT hr = dispatch_->Invoke(id, &IID_NULL, 0, DISPATCH_METHOD, &params, &result, &exception, &argErr);
  if (hr != S_OK) {
    std::string description;
    if (exception.bstrDescription)
      description = automation::Utf8FromUtf16(automation::BstrView(exception.bstrDescription));
    // The caller of Invoke owns these three strings, so they are freed here, after the description
    // has been copied. Null ones are ignored.
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
    std::optional<int> argument;
    if (argErr < params.cArgs) {
      // The index counts from the last argument: with three sent, 0 means the third, written[2].
      // An omitted out gives -1 there, and the failure then names no argument.
      const int index = written[params.cArgs - 1 - argErr];
      if (index >= 0) argument = index;
    }
    Fail(name, hr, argument, description);
  }
  CallOutcome outcome;
  outcome.hasResult = declared.result != VT_EMPTY;
  outcome.result = FromVariant(result);
  // The outs are returned in parameter order, whether or not the caller gave them starting values.
  // The variants still point at the cells, which now hold what the method wrote.
  for (std::size_t i = 0; i < declared.params.size(); ++i)
    if (ByReference(declared.params[i].type)) outcome.outs.push_back(FromVariant(values[i]));
  return outcome;
}

// Pairs each method's name with a line such as "Name(a: int, out b: float) -> None", in the order
// of the type information.
std::vector<std::pair<std::string, std::string>> ControlAutomation::Signatures() const {
  std::vector<std::pair<std::string, std::string>> methods;
  for (const automation::FuncInfo& f : functions_) {
    std::string signature = f.name + "(";
    for (std::size_t i = 0; i < f.params.size(); ++i) {
      const automation::ParamInfo& p = f.params[i];
      signature +=
          (i ? ", " : "") + std::string(ByReference(p.type) ? "out " : "") + p.name + ": " + PythonType(p.type);
    }
    signature += std::string(") -> ") + PythonType(f.result);
    methods.emplace_back(f.name, signature);
  }
  return methods;
}

}  // namespace tolvex_python
