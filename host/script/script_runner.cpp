/*
 * Runs a script line by line: a line is split into words, and the first decides whether it is a
 * directive, marked by '!', or a method called on the control through IDispatch. Results and
 * errors go to the output stream as JSON lines. A failed line does not stop the script; its number
 * is collected and returned at the end. Some state lasts from line to line: named values, the
 * mouse button, the open property frame and the variables handed out by reference.
 */
#include "host/script/script_runner.h"

#include <cstdio>
#include <limits>
#include <optional>

#include "automation/bstr.h"
#include "automation/property_frame.h"
#include "automation/result_names.h"
#include "automation/type_library.h"
#include "automation/variant.h"
#include "host/cli/json_lines.h"
#include "host/region/png_file.h"
#include "host/script/script_callbacks.h"
#include "host/script_line/clock_text.h"
#include "host/script_line/json_literal.h"
#include "host/script_line/virtual_keys.h"
#include "platform/control_base.h"
#include "platform/win_types.h"
#include "platform/windows1252.h"

namespace host {

namespace {

constexpr long long kDefaultSettleFrames = 20000;

// Covers the types a script can pass or read back; a value of another type, such as an object,
// prints as null, just like an empty one.
std::string JsonOf(const VARIANT& v) {
  switch (v.vt) {
    case VT_EMPTY:
      return "null";
    case VT_I4:
    case VT_INT:
      return std::to_string(v.lVal);
    case VT_R8:
      return JsonNumber(v.dblVal);
    case VT_BOOL:
      return v.boolVal != 0 ? "true" : "false";
    case VT_BSTR: {
      std::string text;
      AppendJsonString(text, automation::Utf8FromUtf16(automation::BstrView(v.bstrVal)));
      return text;
    }
    default:
      return "null";
  }
}

// A whole number that fits 32 bits, from a script word.
std::optional<std::int32_t> Int32Of(const std::string& word) {
  std::string error;
  const auto literal = ParseJsonLiteral(word, &error);
  if (!literal) return std::nullopt;
  // A literal held as a real, a text or a flag is refused here, not rounded or converted.
  const auto* whole = std::get_if<std::int64_t>(&literal->value);
  // 2147483647 passes and 2147483648 does not, so the cast below cannot change the number.
  if (!whole || *whole < std::numeric_limits<std::int32_t>::min() || *whole > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return static_cast<std::int32_t>(*whole);
}

// Whole numbers are widened, so both halves of a point such as 3,4.5 are accepted.
std::optional<double> RealOf(const std::string& word) {
  std::string error;
  const auto literal = ParseJsonLiteral(word, &error);
  if (!literal) return std::nullopt;
  if (const auto* whole = std::get_if<std::int64_t>(&literal->value)) return static_cast<double>(*whole);
  if (const auto* real = std::get_if<double>(&literal->value)) return *real;
  return std::nullopt;
}

}  // namespace

// What the type library says of a method: its parameters' names and types.
struct ScriptRunner::Declared {
  // Both lists run in parameter order and have the same length; a type keeps its VT_BYREF flag.
  std::vector<std::string> names;
  std::vector<VARTYPE> types;
};

ScriptRunner::ScriptRunner(ControlSite& site, std::ostream& out, std::ostream& log)
    : site_(site), out_(out), log_(log) {
  // Lets a script write $host and $control as arguments. The handles are narrowed to 32 bits
  // because named values are passed as VT_I4; $control is 0 when the control gave no window.
  names_["host"] = static_cast<std::int32_t>(site.hostWindow());
  names_["control"] = static_cast<std::int32_t>(site.controlWindow());
}

// Numbers start at 1 and count blank lines too, so they match what an editor shows.
std::vector<int> ScriptRunner::Run(std::istream& in) {
  std::vector<int> failed;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!RunLine(line, number)) failed.push_back(number);
  }
  return failed;
}

bool ScriptRunner::RunLine(const std::string& line, int number) {
  std::string error;
  const auto words = SplitScriptLine(line, &error);
  // The line could not be split, so no method or directive is known yet; the empty kind leaves
  // that field out of the printed error.
  if (!words) return Fail("", "", error, number);
  if (words->empty()) return true;
  if ((*words)[0][0] == '!') return Directive(*words, number);
  return Call(*words, number);
}

// The result is false in every case, so that a caller can report and leave with one return
// statement.
bool ScriptRunner::Fail(const char* kind, const std::string& name, const std::string& why, int number) {
  JsonLine line;
  if (*kind) line.Text(kind, name);
  out_ << line.Text("error", why).Integer("line", number).str() << '\n' << std::flush;
  return false;
}

// Walks the functions of the type library until the ids match. Without type information the lists
// stay empty, and calls that pass everything by value still work.
ScriptRunner::Declared ScriptRunner::DeclaredFor(DISPID id) {
  Declared declared;
  automation::ComPtr<ITypeInfo> info;
  if (site_.dispatch()->GetTypeInfo(0, 0, info.out()) != S_OK) return declared;
  TYPEATTR* attr = nullptr;
  if (info->GetTypeAttr(&attr) != S_OK) return declared;
  // Copied out first, because the attributes must be handed back to the type information and not
  // read afterwards.
  const std::uint16_t count = attr->cFuncs;
  info->ReleaseTypeAttr(attr);
  for (std::uint32_t i = 0; i < count; ++i) {
    FUNCDESC* desc = nullptr;
    if (info->GetFuncDesc(i, &desc) != S_OK) continue;
    if (desc->memid == id) {
      // GetNames puts the method's own name first, so two parameters need three slots and
      // parameter p is found at p + 1.
      std::vector<BSTR> names(static_cast<std::size_t>(desc->cParams) + 1, nullptr);
      std::uint32_t got = 0;
      info->GetNames(id, names.data(), static_cast<std::uint32_t>(names.size()), &got);
      for (std::int16_t p = 0; p < desc->cParams; ++p) {
        declared.types.push_back(desc->lprgelemdescParam[p].vt);
        const std::size_t at = static_cast<std::size_t>(p) + 1;
        // The library may name fewer parameters than it declares; the others become arg0, arg1 and
        // so on, by position.
        declared.names.push_back(at < got ? automation::Utf8FromUtf16(automation::BstrView(names[at]))
                                          : "arg" + std::to_string(p));
      }
      // The strings belong to the caller. Slots that were not filled are still null, which
      // SysFreeString accepts.
      for (BSTR n : names) SysFreeString(n);
    }
    info->ReleaseFuncDesc(desc);
  }
  return declared;
}

// Finds the method's id, turns the words into arguments, invokes and prints. No method is invoked
// until every word has been converted, so a bad argument leaves the control uncalled.
bool ScriptRunner::Call(const std::vector<std::string>& words, int number) {
  const std::string& method = words[0];
  const automation::Bstr wide(automation::BstrFromUtf8(method));
  OLECHAR* names[] = {wide.get()};
  DISPID id = DISPID_UNKNOWN;
  // Leaves the line number out, so that the Invoke failure below can add the argument and
  // description before it.
  auto failure = [&](HRESULT hr) {
    const char* name = automation::ResultName(hr);
    return JsonLine().Text("call", method).Text("error", name ? name : "HRESULT").Text("hresult", automation::ResultHex(hr));
  };
  if (const HRESULT hr = site_.dispatch()->GetIDsOfNames(&IID_NULL, names, 1, 0, &id); hr != S_OK) {
    out_ << failure(hr).Integer("line", number).str() << '\n' << std::flush;
    return false;
  }
  const Declared declared = DeclaredFor(id);

  // Arguments in the order written; DISPPARAMS takes them last first.
  std::vector<automation::Variant> args(words.size() - 1);
  struct Out {
    std::string name;
    const VARIANT* ref;
  };
  // Each entry points into args, which got its full size above and must not grow, or the pointers
  // would dangle.
  std::vector<Out> outs;
  for (std::size_t i = 1; i < words.size(); ++i) {
    const std::string& word = words[i];
    VARIANT& arg = args[i - 1];
    const std::size_t position = i - 1;
    std::string error;
    std::optional<JsonLiteral> literal;
    std::optional<std::int32_t> named;
    // '&' asks for a variable passed by reference. It may stand alone or be followed by a start
    // value, as in &2.5 or &$host.
    const bool byRef = word[0] == '&';
    const std::string valueText = byRef ? word.substr(1) : word;
    if (!valueText.empty() && valueText[0] == '$') {
      const auto found = names_.find(valueText.substr(1));
      if (found == names_.end()) return Fail("call", method, "no value is named " + valueText, number);
      named = found->second;
    } else if (!valueText.empty()) {
      literal = ParseJsonLiteral(valueText, &error);
      if (!literal) return Fail("call", method, "argument " + std::to_string(position) + ": " + error, number);
    }
    if (!byRef) {
      if (named) {
        // Arguments by value take their type from the word alone and go without the type library.
        // A whole number is sent as VT_I4 even where the method wants a real; converting it is up
        // to the control.
        arg = automation::VariantI4(*named);
      } else if (const auto* whole = std::get_if<std::int64_t>(&literal->value)) {
        if (*whole < std::numeric_limits<std::int32_t>::min() || *whole > std::numeric_limits<std::int32_t>::max())
          return Fail("call", method, "argument " + std::to_string(position) + ": " + word + " does not fit 32 bits", number);
        arg = automation::VariantI4(static_cast<std::int32_t>(*whole));
      } else if (const auto* real = std::get_if<double>(&literal->value)) {
        arg = automation::VariantR8(*real);
      } else if (const auto* text = std::get_if<std::string>(&literal->value)) {
        arg = automation::VariantBstrFromUtf8(*text);
      } else {
        arg = automation::VariantBool(std::get<bool>(literal->value));
      }
      continue;
    }
    // A variable of the declared type, starting at 0 or at the value given.
    if (position >= declared.types.size())
      return Fail("call", method, "argument " + std::to_string(position) + ": the type library declares no such parameter",
                  number);
    // Drops the reference flag to get the type of the variable itself: VT_BYREF | VT_R8 becomes
    // VT_R8.
    const VARTYPE base = static_cast<VARTYPE>(declared.types[position] & ~VT_BYREF);
    automation::Variant start;
    if (named) {
      static_cast<VARIANT&>(start) = automation::VariantI4(*named);
    } else if (literal) {
      if (const auto* whole = std::get_if<std::int64_t>(&literal->value)) {
        // Held as a real for now, so a start value past 32 bits is not refused here as it is by
        // value, but left to the conversion below.
        static_cast<VARIANT&>(start) = automation::VariantR8(static_cast<double>(*whole));
      } else if (const auto* real = std::get_if<double>(&literal->value)) {
        static_cast<VARIANT&>(start) = automation::VariantR8(*real);
      } else if (const auto* flag = std::get_if<bool>(&literal->value)) {
        static_cast<VARIANT&>(start) = automation::VariantBool(*flag);
      } else {
        return Fail("call", method, "argument " + std::to_string(position) + ": a variable starts at a number or a flag",
                    number);
      }
    }
    automation::Variant value;
    // VT_INT and VT_I4 both keep their value in lVal, so one kind of variable serves for the two.
    const VARTYPE as = base == VT_INT ? static_cast<VARTYPE>(VT_I4) : base;
    // Just these three types have a store below to keep the variable in; a reference to a string,
    // for example, is refused.
    if (as != VT_I4 && as != VT_R8 && as != VT_BOOL) {
      return Fail("call", method, "argument " + std::to_string(position) + ": no variable of type " + automation::TypeName(base),
                  number);
    }
    // A start that was given no value is still VT_EMPTY and converts to 0 or false.
    if (VariantChangeType(&value, &start, 0, as) != S_OK) {
      return Fail("call", method, "argument " + std::to_string(position) + ": " + valueText + " is no " + automation::TypeName(base),
                  number);
    }
    if (as == VT_I4) {
      // The variable lives in the runner, so its address outlasts this call. The store must not
      // move its elements when it grows, since earlier arguments of the same call may already
      // point into it.
      arg = automation::VariantRef(&ints_.emplace_back(value.lVal));
    } else if (as == VT_R8) {
      arg = automation::VariantRef(&reals_.emplace_back(value.dblVal));
    } else {
      arg = automation::VariantRef(&flags_.emplace_back(value.boolVal));
    }
    // The declared name becomes the key under which the value is printed after the call.
    outs.push_back({declared.names[position], &arg});
  }

  std::vector<VARIANT> reversed;
  // These are plain VARIANT copies that free nothing; any strings in them still belong to args,
  // which must live until Invoke has returned.
  for (auto it = args.rbegin(); it != args.rend(); ++it) reversed.push_back(*it);
  DISPPARAMS params{reversed.data(), nullptr, static_cast<std::uint32_t>(reversed.size()), 0};
  automation::Variant result;
  EXCEPINFO exception{};
  // The largest value stands for "no argument named", as it can never be below the argument count.
  std::uint32_t argErr = std::numeric_limits<std::uint32_t>::max();
  const HRESULT hr = site_.dispatch()->Invoke(id, &IID_NULL, 0, DISPATCH_METHOD, &params, &result, &exception, &argErr);
  if (hr != S_OK) {
    JsonLine line = failure(hr);
    // The index counts in the reversed order and is turned back: with three arguments, 0 means the
    // last one written and is printed as 2.
    if (argErr < params.cArgs) line.Integer("arg", params.cArgs - 1 - argErr);
    if (exception.bstrDescription) {
      line.Text("description", automation::Utf8FromUtf16(automation::BstrView(exception.bstrDescription)));
    }
    // Whoever calls Invoke owns these strings and must free them; those left null do no harm.
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
    out_ << line.Integer("line", number).str() << '\n' << std::flush;
    return false;
  }
  // The host's map follows the scale of an Init that took it, and only
  // then: a refused one leaves the control as it was.
  if (id == DISPID_TERRAIN3D_Init && site_.view() && onInit_ && args.size() > 1 && result.vt == VT_I4 &&
      result.lVal == 0) {
    automation::Variant scale;
    // args is in the order written, so this is the second argument. If it does not convert to a
    // number, the host's map keeps its scale.
    if (VariantChangeType(&scale, &args[1], 0, VT_R8) == S_OK) onInit_(scale.dblVal);
  }
  JsonLine line;
  line.Text("call", method).Raw("result", JsonOf(result));
  if (!outs.empty()) {
    JsonLine values;
    for (const Out& o : outs) {
      // Needs no clearing, because the variables are whole numbers, reals or flags and own no
      // memory.
      VARIANT read{};
      // Converting to the type without VT_BYREF reads through the pointer and so fetches what the
      // method left there.
      VariantChangeType(&read, o.ref, 0, static_cast<VARTYPE>(o.ref->vt & ~VT_BYREF));
      values.Raw(o.name, JsonOf(read));
    }
    line.Raw("out", values.str());
  }
  // A successful call carries no line number, unlike an error.
  out_ << line.str() << '\n' << std::flush;
  return true;
}

// Gives 0 for a control without a view state. !settle uses it as a difference, so frames drawn by
// earlier lines do not count against its limit.
std::int32_t ScriptRunner::FramesDrawn() const {
  std::uint32_t frames = 0;
  if (site_.view()) site_.view()->GetFrameCount(&frames);
  return static_cast<std::int32_t>(frames);
}

// Checks the words of a directive before acting, so a usage error changes nothing in the control.
// True means the line was carried out, which is not the same as the control having reacted to it.
bool ScriptRunner::Directive(const std::vector<std::string>& words, int number) {
  const std::string& d = words[0];
  const std::size_t n = words.size() - 1;
  auto usage = [&](const char* form) { return Fail("directive", d, std::string("expected ") + form, number); };
  const platform::HWND control = site_.controlWindow();
  // Reports the error itself when there is no window, so callers just return false.
  auto needsWindow = [&] { return control == 0 ? Fail("directive", d, "the control tells its container no window", number) : true; };
  platform::WindowSystem& windows = site_.windows();

  if (d == "!tick") {
    const auto ms = n == 1 ? Int32Of(words[1]) : std::nullopt;
    if (!ms || *ms < 0) return usage("!tick MS");
    windows.Advance(*ms);
    return true;
  }
  if (d == "!settle") {
    // The limit counts frames drawn, not milliseconds; without a number the default applies.
    const auto limit = n == 0 ? std::optional<std::int32_t>(kDefaultSettleFrames) : n == 1 ? Int32Of(words[1]) : std::nullopt;
    if (!limit || *limit < 1) return usage("!settle [FRAMES]");
    // Without a view state there is no frame to wait for, so the line counts as done.
    if (!site_.view()) return true;
    const std::int32_t start = FramesDrawn();
    // Starts as pending, so that a query failing on the first pass is logged as not settled.
    std::int32_t pending = 1;
    // Time moves one millisecond per pass, so the loop stops close behind the frame that settles
    // the view. Reaching the limit is logged but does not fail the line.
    while (site_.view()->IsFramePending(&pending) == S_OK && pending && FramesDrawn() - start < *limit)
      windows.Advance(1);
    if (pending) log_ << "script: line " << number << ": still drawing after " << *limit << " frames\n";
    return true;
  }
  if (d == "!clock") {
    const auto time = n == 1 ? ParseClockText(words[1]) : std::nullopt;
    if (!time) return usage("!clock HH:MM:SS.mmm");
    // Sets the time directly, without the window system's Advance that !tick goes through.
    site_.clock().Set(*time);
    return true;
  }
  if (d == "!key") {
    const auto key = n == 2 ? VirtualKeyOf(words[2]) : std::nullopt;
    if (!key) return usage("!key down|up|tap KEY (a letter, a digit or a VK_ name)");
    if (words[1] == "down") {
      site_.keyboard().Press(*key);
    } else if (words[1] == "up") {
      site_.keyboard().Release(*key);
    } else if (words[1] == "tap") {
      site_.keyboard().Tap(*key);
    } else {
      return usage("!key down|up|tap KEY");
    }
    return true;
  }
  if (d == "!foreground") {
    if (n != 1) return usage("!foreground control|host|other|none");
    const std::string& which = words[1];
    if (which == "control") {
      if (!needsWindow()) return false;
      windows.SetForegroundWindow(control);
    } else if (which == "host") {
      windows.SetForegroundWindow(site_.hostWindow());
    } else if (which == "other") {
      windows.SetForegroundWindow(site_.otherWindow());
    } else if (which == "none") {
      // Handle 0 leaves no window in the foreground.
      windows.SetForegroundWindow(0);
    } else {
      return usage("!foreground control|host|other|none");
    }
    return true;
  }
  if (d == "!mouse") {
    // A wrong number of words also yields nullopt, so the one test below covers both the count and
    // the numbers.
    const auto x = n == 3 ? Int32Of(words[2]) : std::nullopt;
    const auto y = n == 3 ? Int32Of(words[3]) : std::nullopt;
    if (!x || !y) return usage("!mouse down|move|up X Y");
    if (!needsWindow()) return false;
    if (words[1] != "down" && words[1] != "move" && words[1] != "up") return usage("!mouse down|move|up X Y");
    // The mouse is not captured: the window system gives the control only
    // what happens over its client area. The button's state still follows
    // the user's hand.
    const platform::Rect client = windows.ClientRect(control);
    // The right and bottom edges lie outside: in a window of 640x480 the last point delivered is
    // 639,479. A point outside is reported as not delivered, and the line still succeeds.
    if (*x < 0 || *y < 0 || *x >= client.Width() || *y >= client.Height()) {
      // A press outside followed by a move inside therefore reaches the control with the button
      // shown as held.
      if (words[1] != "move") buttonDown_ = words[1] == "down";
      const std::string mouse = JsonLine()
                                    .Text("event", words[1])
                                    .Integer("x", *x)
                                    .Integer("y", *y)
                                    .Bool("delivered", false)
                                    .Text("why", "outside the control's window of " + std::to_string(client.Width()) +
                                                     "x" + std::to_string(client.Height()))
                                    .str();
      out_ << JsonLine().Raw("mouse", mouse).str() << '\n' << std::flush;
      return true;
    }
    const platform::LPARAM point = platform::MakePointParam(*x, *y);
    if (words[1] == "down") {
      buttonDown_ = true;
      windows.SendMessage(control, platform::WM_LBUTTONDOWN, platform::MK_LBUTTON, point);
    } else if (words[1] == "move") {
      windows.SendMessage(control, platform::WM_MOUSEMOVE, buttonDown_ ? platform::MK_LBUTTON : 0, point);
    } else {
      buttonDown_ = false;
      // The button flag is 0 because the message describes the state after the release.
      windows.SendMessage(control, platform::WM_LBUTTONUP, 0, point);
    }
    return true;
  }
  if (d == "!focus") {
    if (n != 1 || words[1] != "lost") return usage("!focus lost");
    if (!needsWindow()) return false;
    // The control has to hold the focus before it can lose it; otherwise moving the focus to the
    // host would tell it nothing.
    if (windows.FocusWindow() != control) windows.SetFocus(control);
    windows.SetFocus(site_.hostWindow());
    return true;
  }
  if (d == "!activate") {
    if (n != 0) return usage("!activate");
    if (!needsWindow()) return false;
    windows.SendMessage(control, platform::WM_ACTIVATE, platform::WA_ACTIVE, 0);
    return true;
  }
  if (d == "!size") {
    const auto w = n == 2 ? Int32Of(words[1]) : std::nullopt;
    const auto h = n == 2 ? Int32Of(words[2]) : std::nullopt;
    if (!w || !h || *w < 1 || *h < 1 || *w > 8192 || *h > 8192) return usage("!size W H (1 to 8192 each)");
    if (!needsWindow()) return false;
    windows.Resize(control, *w, *h);
    return true;
  }
  if (d == "!path") {
    // The name counts as one word, so this asks for at least one point.
    if (n < 2) return usage("!path NAME X,Y X,Y ...");
    using CreatePath = std::int32_t (*)(const double*, std::int32_t);
    // Looked up by name when needed, because a module without this export can still run the rest
    // of a script.
    const auto create = site_.module().ExportAs<CreatePath>("TolvexCreatePath");
    if (!create) return Fail("directive", d, site_.module().path() + " has no export TolvexCreatePath: this module cannot take paths", number);
    std::vector<double> xy;
    for (std::size_t i = 2; i < words.size(); ++i) {
      const std::size_t comma = words[i].find(',');
      const auto x = comma == std::string::npos ? std::nullopt : RealOf(words[i].substr(0, comma));
      const auto y = comma == std::string::npos ? std::nullopt : RealOf(words[i].substr(comma + 1));
      if (!x || !y) return Fail("directive", d, "'" + words[i] + "' is no point X,Y", number);
      xy.push_back(*x);
      xy.push_back(*y);
    }
    // The coordinates lie flat as x, y, x, y, and the count is in points: four numbers make two.
    const std::int32_t handle = create(xy.data(), static_cast<std::int32_t>(xy.size() / 2));
    if (handle == 0) return Fail("directive", d, "the module refused the path", number);
    // Later lines can pass the handle as $NAME. Using a name again replaces its value, and that
    // includes host and control.
    names_[words[1]] = handle;
    out_ << JsonLine().Raw("path", JsonLine().Text("name", words[1]).Integer("handle", handle).Integer("points", static_cast<std::int64_t>(xy.size() / 2)).str()).str()
         << '\n'
         << std::flush;
    return true;
  }
  if (d == "!state") {
    if (n != 0) return usage("!state");
    TERRAIN3DEYESTATE eye{};
    // A control without a view state and one whose query fails give the same error.
    if (!site_.view() || site_.view()->GetEyeState(&eye) != S_OK) return Fail("directive", d, "the control tells no eye", number);
    const std::string state = JsonLine()
                                  .Number("x", eye.x)
                                  .Number("y", eye.y)
                                  .Number("height", eye.height)
                                  .Number("ground", eye.ground)
                                  .Number("bearing", eye.bearing)
                                  .Number("pitch", eye.pitch)
                                  .Integer("move_mode", eye.moveMode)
                                  .Bool("walking", eye.walking != 0)
                                  .Number("walked", eye.walked)
                                  .str();
    out_ << JsonLine().Raw("state", state).str() << '\n' << std::flush;
    return true;
  }
  if (d == "!callbacks") {
    if (n != 1 || (words[1] != "on" && words[1] != "off")) return usage("!callbacks on|off");
    // Callback lines go to the same stream as the results, so those raised during a call appear
    // before that call's own line.
    PrintCallbacks(words[1] == "on" ? &out_ : nullptr);
    return true;
  }
  if (d == "!snapshot") {
    if (n != 1) return usage("!snapshot FILE.png");
    if (!needsWindow()) return false;
    // Takes the picture as the window holds it now. No frame is asked for, so a script must tick
    // or settle first if it wants a newer one.
    const platform::Bitmap* picture = windows.Picture(control);
    try {
      SavePng(words[1], *picture);
    } catch (const std::exception& e) {
      return Fail("directive", d, e.what(), number);
    }
    return true;
  }
  if (d == "!verbs") {
    if (n != 0) return usage("!verbs");
    automation::ComPtr<IOleObjectVerbs> verbs;
    if (site_.dispatch()->QueryInterface(&IID_IOleObjectVerbs, verbs.outVoid()) != S_OK)
      return Fail("directive", d, "the control has no verbs", number);
    OLEVERB verb{};
    // There is no count to ask for; the first index that does not return S_OK ends the list.
    for (std::uint32_t i = 0; verbs->EnumVerbs(i, &verb) == S_OK; ++i) {
      const std::string name = automation::Utf8FromUtf16(verb.lpszVerbName ? verb.lpszVerbName : u"");
      // The name was allocated for the caller and is freed once copied; a null name is printed as
      // empty text and is harmless to free.
      CoTaskMemFree(verb.lpszVerbName);
      out_ << JsonLine()
                  .Raw("verb", JsonLine()
                                   .Integer("number", verb.lVerb)
                                   .Text("name", name)
                                   .Integer("flags", verb.fuFlags)
                                   .Integer("attributes", verb.grfAttribs)
                                   .str())
                  .str()
           << '\n';
    }
    out_ << std::flush;
    return true;
  }
  if (d == "!verb") {
    // Accepts the word "properties" for the standard verb number; other verbs are given by number,
    // negative ones included.
    const auto verbNumber = n == 1 && words[1] == "properties" ? std::optional<std::int32_t>(OLEIVERB_PROPERTIES)
                            : n == 1                           ? Int32Of(words[1])
                                                               : std::nullopt;
    if (!verbNumber) return usage("!verb properties|NUMBER");
    automation::ComPtr<IOleObjectVerbs> verbs;
    if (site_.dispatch()->QueryInterface(&IID_IOleObjectVerbs, verbs.outVoid()) != S_OK)
      return Fail("directive", d, "the control has no verbs", number);
    std::uint32_t opened = 0;
    const HRESULT hr = verbs->DoVerb(*verbNumber, site_.hostWindow(), &opened);
    JsonLine line;
    const char* result = automation::ResultName(hr);
    line.Integer("verb", *verbNumber).Text("result", result ? result : automation::ResultHex(hr));
    // A verb that opens no frame finds none here, and frame_ keeps the one from an earlier line.
    if (const automation::PropertyFrame* frame = automation::PropertyFrame::Find(opened)) {
      frame_ = opened;
      std::string pages = "[";
      for (const std::string& title : frame->pageTitles()) {
        // The text starts as "[", so a length above 1 means a title is already there and a comma
        // is due: ["A","B"].
        if (pages.size() > 1) pages += ',';
        AppendJsonString(pages, platform::Windows1252ToUtf8(title));
      }
      line.Raw("frame", JsonLine()
                            .Integer("window", opened)
                            .Text("caption", platform::Windows1252ToUtf8(frame->caption()))
                            .Raw("pages", pages + "]")
                            .str());
    }
    out_ << line.str() << '\n' << std::flush;
    // OLEOBJ_S_INVALIDVERB is a success code, so the line is not counted as failed; the printed
    // result tells the two apart.
    return hr == S_OK || hr == OLEOBJ_S_INVALIDVERB;
  }
  if (d == "!frame") {
    using Button = automation::PropertyFrame::Button;
    // Looked up afresh from the handle, as the frame may have closed since the line that opened
    // it.
    const automation::PropertyFrame* frame = automation::PropertyFrame::Find(frame_);
    if (!frame) return Fail("directive", d, "no property frame is open", number);
    if (n == 2 && words[1] == "snapshot") {
      // The frame as it shows once painted, the control left alone.
      windows.SendMessage(frame_, platform::WM_PAINT, 0, 0);
      try {
        SavePng(words[2], *windows.Picture(frame_));
      } catch (const std::exception& e) {
        return Fail("directive", d, e.what(), number);
      }
      return true;
    }
    const std::optional<Button> button = n != 1             ? std::nullopt
                                         : words[1] == "ok"     ? std::optional(Button::kOk)
                                         : words[1] == "cancel" ? std::optional(Button::kCancel)
                                         : words[1] == "apply"  ? std::optional(Button::kApply)
                                                                : std::nullopt;
    if (!button) return usage("!frame ok|cancel|apply, or !frame snapshot FILE.png");
    // A click on the button, as the user makes it.
    const platform::Rect r = frame->ButtonRect(*button);
    // Aims at the middle of the button: edges at 10 and 90 give 50.
    const platform::LPARAM at = platform::MakePointParam((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    const platform::HWND window = frame_;
    windows.SendMessage(window, platform::WM_LBUTTONDOWN, platform::MK_LBUTTON, at);
    windows.SendMessage(window, platform::WM_LBUTTONUP, 0, at);
    // The click may have destroyed the frame, so the earlier pointer must not be used from here
    // on; the handle is looked up again instead.
    const bool open = automation::PropertyFrame::Find(window) != nullptr;
    if (!open) frame_ = 0;
    out_ << JsonLine().Raw("frame", JsonLine().Text("clicked", words[1]).Bool("open", open).str()).str() << '\n'
         << std::flush;
    return true;
  }
  // Reached when no name above matched, so a mistyped directive fails its line and is not skipped.
  return Fail("directive", d, "no such directive", number);
}

}  // namespace host
