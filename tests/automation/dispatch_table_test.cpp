/*
 * Exercises the table that turns automation calls into calls of ordinary C++ member functions.
 * Table() registers Target's functions once, by identifier and declared types; Invoke reverses the
 * arguments, sends them through that table and keeps the outcome in a Call, while Target records
 * what arrived. The tests go from name lookup through conversion, results and out-parameters to
 * refusals, exceptions and the listing of functions. The table is shared, but each test or case
 * makes its own Target, so recorded values don't carry over.
 */
#include "automation/dispatch_table.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "automation/bstr.h"
#include "automation/variant.h"

namespace automation {
namespace {

// The variant owns a new BSTR, which Invoke below clears after the call.
VARIANT Text(const char* utf8) { return VariantBstrFromUtf8(utf8); }

// A target that records what its functions received.
class Target {
 public:
  std::int32_t Echo(std::int32_t aValue) { return aValue; }
  void Angle(std::int32_t aAngle) { angles.push_back(aAngle); }
  // The flag is stored as a double so that one vector compares all three values.
  void Place(double aX, double aY, std::int32_t aFlag) { placed = {aX, aY, static_cast<double>(aFlag)}; }
  std::int32_t Name(const char* aName) {
    names.push_back(aName);
    return 1;
  }
  // When not initialised it returns before touching either pointer, which lets a test see what
  // happens to out-parameters nobody wrote.
  std::string Next(std::int32_t* aIndex, std::int32_t* aNoMore) {
    if (!initialised) return "";
    *aIndex += 1;
    *aNoMore = 1;
    // Target's texts are single bytes, 0xFC and 0xDF here; the caller gets them as the UTF-16
    // characters U+00FC and U+00DF.
    return "Gr\xFC\xDF";
  }
  void Read(double* aValue) const {
    if (initialised) *aValue = 2.5;
  }
  void Window(std::uint32_t aHWND) { window = aHWND; }
  void Fail() { throw std::runtime_error("it broke"); }

  bool initialised = true;
  std::vector<std::int32_t> angles;
  std::vector<double> placed;
  std::vector<std::string> names;
  std::uint32_t window = 0;
};

// Each entry gives identifier, name, result type and parameters. Angle's parameter carries two
// types: it is listed as VT_R8 but converted to VT_I4 before the call, which is where 30.5 becomes
// 30. Name returns an int32_t declared as VT_BOOL, so its 1 reaches the caller as VARIANT_TRUE.
const DispatchTable<Target>& Table() {
  static const DispatchTable<Target> table = [] {
    DispatchTable<Target> t;
    t.Add<&Target::Echo>(1, "Echo", VT_I4, {{"aValue", VT_I4}})
        .Add<&Target::Angle>(2, "Angle", VT_EMPTY, {{"aAngle", VT_R8, VT_I4}})
        .Add<&Target::Place>(3, "Place", VT_EMPTY, {{"aX", VT_R8}, {"aY", VT_R8}, {"aFlag", VT_BOOL}})
        .Add<&Target::Name>(4, "Name", VT_BOOL, {{"aName", VT_BSTR}})
        .Add<&Target::Next>(5, "Next", VT_BSTR, {{"aIndex", VT_BYREF | VT_I4}, {"aNoMore", VT_BYREF | VT_BOOL}})
        .Add<&Target::Read>(6, "Read", VT_EMPTY, {{"aValue", VT_BYREF | VT_R8}})
        .Add<&Target::Window>(7, "Window", VT_EMPTY, {{"aHWND", VT_I4}})
        .Add<&Target::Fail>(8, "Fail", VT_EMPTY);
    return t;
  }();
  return table;
}

// Calls id with args given first to last (reversed into DISPPARAMS order).
struct Call {
  HRESULT hr = S_OK;
  // No argument index has this value, so finding it after a call means the table reported no
  // argument at fault.
  std::uint32_t argErr = 0xFFFFFFFFu;
  Variant result;
};

// Takes over the variants in args: they are cleared here after the call, so a caller must not
// clear or reuse them.
void Invoke(Target& target, DISPID id, std::vector<VARIANT> args, Call& call, std::uint16_t flags = DISPATCH_METHOD,
            EXCEPINFO* exception = nullptr) {
  // This copies the structs, not the texts they point to. Only the reversed copies are cleared
  // below; clearing args as well would free each BSTR twice.
  std::vector<VARIANT> reversed(args.rbegin(), args.rend());
  DISPPARAMS params{reversed.data(), nullptr, static_cast<std::uint32_t>(reversed.size()), 0};
  call.hr = Table().Invoke(target, id, &IID_NULL, flags, &params, &call.result, exception, &call.argErr);
  for (VARIANT& v : reversed) VariantClear(&v);
}

DISPID IdOf(const char16_t* name) {
  OLECHAR* names[] = {const_cast<OLECHAR*>(name)};
  DISPID id = 0;
  EXPECT_EQ(Table().GetIDsOfNames(names, 1, &id), S_OK) << Utf8FromUtf16(name);
  return id;
}

TEST(DispatchTable, FindsMembersByNameWithoutRegardToCaseAndParametersByPosition) {
  EXPECT_EQ(IdOf(u"Echo"), 1);
  EXPECT_EQ(IdOf(u"pLACE"), 3);
  // The first name is the member and the rest are its parameters, answered by position: aX is 0,
  // aY 1 and aFlag 2. An unknown name such as aZ fails the call as a whole but gets DISPID_UNKNOWN
  // only in its own slot.
  OLECHAR* names[] = {const_cast<OLECHAR*>(u"place"), const_cast<OLECHAR*>(u"AFLAG"),
                      const_cast<OLECHAR*>(u"aZ"), const_cast<OLECHAR*>(u"ax")};
  DISPID ids[4] = {};
  EXPECT_EQ(Table().GetIDsOfNames(names, 4, ids), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(ids[0], 3);
  EXPECT_EQ(ids[1], 2);
  EXPECT_EQ(ids[2], DISPID_UNKNOWN);
  EXPECT_EQ(ids[3], 0);

  // A name must match in full; a leading part of "Echo" is not enough.
  OLECHAR* unknown[] = {const_cast<OLECHAR*>(u"Ech")};
  DISPID id = 0;
  EXPECT_EQ(Table().GetIDsOfNames(unknown, 1, &id), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(id, DISPID_UNKNOWN);
}

TEST(DispatchTable, ConvertsArgumentsInDisplayOrderAndResultsToVariants) {
  Target t;
  Call echo;
  Invoke(t, 1, {Text("41")}, echo);
  ASSERT_EQ(echo.hr, S_OK);
  EXPECT_EQ(echo.result.vt, VT_I4);
  EXPECT_EQ(echo.result.lVal, 41);

  Call place;
  // The I4 10 widens to 10.0, and the 5 becomes a true flag, which the function receives as 1
  // rather than VARIANT_TRUE's -1.
  Invoke(t, 3, {VariantI4(10), VariantR8(-2.25), VariantI4(5)}, place);
  ASSERT_EQ(place.hr, S_OK);
  EXPECT_EQ(t.placed, (std::vector<double>{10, -2.25, 1}));
  EXPECT_EQ(place.result.vt, VT_EMPTY);

  Call name;
  // The UTF-8 text is turned into single bytes for the function: the euro sign becomes 0x80, and
  // U+0100, which has no byte of its own, becomes a question mark.
  Invoke(t, 4, {VariantBstrFromUtf8("Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xC4\x80")}, name);
  ASSERT_EQ(name.hr, S_OK);
  ASSERT_EQ(t.names.size(), 1u);
  EXPECT_EQ(t.names[0], "Gr\xFC\xDF \x80 ?");
  EXPECT_EQ(name.result.vt, VT_BOOL);
  EXPECT_EQ(name.result.boolVal, VARIANT_TRUE);

  Call window;
  // The bits pass unchanged into the unsigned parameter: -2 becomes 4294967294, or 0xFFFFFFFE.
  Invoke(t, 7, {VariantI4(-2)}, window);
  EXPECT_EQ(t.window, 0xFFFFFFFEu);
}

TEST(DispatchTable, ARealTakenAsAnIntegerRoundsHalvesToEven) {
  Target t;
  // 30.5 and 31.5 lie midway between two whole numbers and go to the even one, 30 and 32. -0.5
  // goes to 0, and 44.49, being no half, to 44.
  for (const double angle : {30.5, 31.5, -0.5, 44.49}) {
    Call c;
    Invoke(t, 2, {VariantR8(angle)}, c);
    EXPECT_EQ(c.hr, S_OK);
  }
  EXPECT_EQ(t.angles, (std::vector<std::int32_t>{30, 32, 0, 44}));
}

// Next writes an int32_t, but the caller's VARIANT_BOOL has only 16 bits, so the function can't
// write to that cell directly. Whatever is copied back must depend on the function having written,
// or the odd value 5 would not survive.
TEST(DispatchTable, OutParametersAreTheCallersAndAreLeftAloneWhenTheFunctionDoesNotWrite) {
  Target t;
  std::int32_t index = 7;
  VARIANT_BOOL noMore = 5;  // not a canonical boolean: it must survive untouched
  Call untouched;
  t.initialised = false;
  Invoke(t, 5, {VariantRef(&index), VariantRef(&noMore)}, untouched);
  ASSERT_EQ(untouched.hr, S_OK);
  EXPECT_EQ(index, 7);
  EXPECT_EQ(noMore, 5);
  // An empty text is still a result of type VT_BSTR, not VT_EMPTY.
  EXPECT_EQ(untouched.result.vt, VT_BSTR);
  EXPECT_EQ(BstrView(untouched.result.bstrVal), u"");

  t.initialised = true;
  noMore = VARIANT_FALSE;
  Call written;
  // Next adds one to the 7 it finds, so the caller's value also goes in; its 1 for aNoMore comes
  // back as VARIANT_TRUE.
  Invoke(t, 5, {VariantRef(&index), VariantRef(&noMore)}, written);
  ASSERT_EQ(written.hr, S_OK);
  EXPECT_EQ(index, 8);
  EXPECT_EQ(noMore, VARIANT_TRUE);
  EXPECT_EQ(BstrView(written.result.bstrVal), u"Gr\u00FC\u00DF");

  double value = -1;
  Call read;
  Invoke(t, 6, {VariantRef(&value)}, read);
  EXPECT_EQ(value, 2.5);
}

// One call and its expected outcome. The arguments come from a function because Invoke clears
// them, so each case builds its own when it runs.
struct Refusal {
  const char* what;
  DISPID id;
  std::vector<VARIANT> (*args)();
  HRESULT hr;
  std::uint32_t argErr;  // 0xFFFFFFFF: not set
};

// The usual automation mark for an argument left out: it keeps its place in the array but has no
// value.
VARIANT Missing() {
  VARIANT v{};
  v.vt = VT_ERROR;
  v.scode = DISP_E_PARAMNOTFOUND;
  return v;
}

TEST(DispatchTable, RefusesBadCallsWithTheirCodeAndTheArgumentAtFault) {
  // Static, so that the lambdas below can use them without a capture; one with a capture would not
  // convert to the function pointer in Refusal.
  static std::int32_t cell = 0;
  static double real = 0;
  // 1e10 is a number but exceeds 2147483647, hence overflow and not a type mismatch. One row
  // succeeds: a reference passed where Echo takes a value is read through.
  const Refusal cases[] = {
      {"unknown identifier", 99, [] { return std::vector<VARIANT>{}; }, DISP_E_MEMBERNOTFOUND, 0xFFFFFFFFu},
      {"too few", 3, [] { return std::vector<VARIANT>{VariantR8(1), VariantR8(2)}; }, DISP_E_BADPARAMCOUNT,
       0xFFFFFFFFu},
      {"too many", 1, [] { return std::vector<VARIANT>{VariantI4(1), VariantI4(2)}; }, DISP_E_BADPARAMCOUNT,
       0xFFFFFFFFu},
      // rgvarg holds the last argument first: the second of three is index 1,
      // the first is index 2.
      {"no number, second", 3, [] { return std::vector<VARIANT>{VariantR8(1), Text("north"), VariantI4(0)}; },
       DISP_E_TYPEMISMATCH, 1},
      {"no number, first", 3, [] { return std::vector<VARIANT>{Text("x"), VariantR8(1), VariantI4(0)}; },
       DISP_E_TYPEMISMATCH, 2},
      {"no flag, last", 3, [] { return std::vector<VARIANT>{VariantR8(1), VariantR8(1), Text("maybe")}; },
       DISP_E_TYPEMISMATCH, 0},
      {"overflow", 1, [] { return std::vector<VARIANT>{VariantR8(1e10)}; }, DISP_E_OVERFLOW, 0},
      {"a value for a reference", 6, [] { return std::vector<VARIANT>{VariantR8(1)}; }, DISP_E_TYPEMISMATCH, 0},
      {"a reference of another type", 6, [] { return std::vector<VARIANT>{VariantRef(&cell)}; },
       DISP_E_TYPEMISMATCH, 0},
      {"a reference to nothing", 6, [] { return std::vector<VARIANT>{VariantRef(static_cast<double*>(nullptr))}; },
       E_POINTER, 0},
      {"a reference where a value goes", 1, [] { return std::vector<VARIANT>{VariantRef(&real)}; }, S_OK,
       0xFFFFFFFFu},
      {"missing", 3, [] { return std::vector<VARIANT>{VariantR8(1), Missing(), VariantI4(0)}; },
       DISP_E_PARAMNOTOPTIONAL, 1},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.what);
    Target t;
    Call call;
    Invoke(t, c.id, c.args(), call);
    EXPECT_EQ(call.hr, c.hr);
    EXPECT_EQ(call.argErr, c.argErr);
    // One bad argument keeps the function from running, even if those before it converted.
    EXPECT_TRUE(t.placed.empty());
  }
}

TEST(DispatchTable, RefusesNamedArgumentsPropertyPutsAndOtherInterfaces) {
  Target t;
  VARIANT arg = VariantI4(1);
  DISPID named = 0;
  DISPPARAMS withNames{&arg, &named, 1, 1};
  Variant result;
  EXPECT_EQ(Table().Invoke(t, 1, &IID_NULL, DISPATCH_METHOD, &withNames, &result, nullptr, nullptr),
            DISP_E_NONAMEDARGS);
  DISPPARAMS plain{&arg, nullptr, 1, 0};
  EXPECT_EQ(Table().Invoke(t, 1, &IID_NULL, DISPATCH_PROPERTYPUT, &plain, &result, nullptr, nullptr),
            DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(Table().Invoke(t, 1, &IID_IDispatch, DISPATCH_METHOD, &plain, &result, nullptr, nullptr),
            DISP_E_UNKNOWNINTERFACE);
  EXPECT_EQ(Table().Invoke(t, 1, &IID_NULL, DISPATCH_METHOD, nullptr, &result, nullptr, nullptr), E_INVALIDARG);
  // Claims one argument but gives no array, so it must be refused before the array is read.
  DISPPARAMS noArray{nullptr, nullptr, 1, 0};
  EXPECT_EQ(Table().Invoke(t, 1, &IID_NULL, DISPATCH_METHOD, &noArray, &result, nullptr, nullptr), E_INVALIDARG);
  // A property get of a method is a call, as script hosts make it; a
  // caller may leave out the result.
  EXPECT_EQ(Table().Invoke(t, 1, &IID_NULL, DISPATCH_PROPERTYGET, &plain, nullptr, nullptr, nullptr), S_OK);
}

TEST(DispatchTable, AnExceptionStopsAtInvokeAndIsDescribed) {
  Target t;
  // Zeroed first; the call puts strings in it that the caller then owns, hence the two frees at
  // the end.
  EXCEPINFO info{};
  Call call;
  Invoke(t, 8, {}, call, DISPATCH_METHOD, &info);
  EXPECT_EQ(call.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(info.scode, E_FAIL);
  EXPECT_EQ(BstrView(info.bstrDescription), u"it broke");
  SysFreeString(info.bstrSource);
  SysFreeString(info.bstrDescription);
}

TEST(DispatchTable, ListsItsFunctionsWithTheDeclaredTypes) {
  const std::vector<FuncInfo> functions = Table().Functions();
  // The list keeps the order of the Add calls, so index 1 is identifier 2, Angle. Its parameter
  // shows the declared VT_R8, not the VT_I4 the function is given.
  ASSERT_EQ(functions.size(), 8u);
  EXPECT_EQ(functions[1].name, "Angle");
  ASSERT_EQ(functions[1].params.size(), 1u);
  EXPECT_EQ(functions[1].params[0].type, VT_R8);
  EXPECT_EQ(functions[4].result, VT_BSTR);
  EXPECT_EQ(functions[4].params[1].type, VT_BYREF | VT_BOOL);
}

}  // namespace
}  // namespace automation
