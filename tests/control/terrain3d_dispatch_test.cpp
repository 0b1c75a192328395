/*
 * Calls the control's methods as a late-bound automation client does, by identifier through the
 * dispatch table's Invoke, and checks both the answer and the state left behind. A test lists its
 * arguments in declared order; Invoke turns them into DISPPARAMS, makes the call and clears them,
 * and an Outcome keeps the HRESULT, the result, the exception texts and the index of a refused
 * argument. What a call changed is then read straight from the fixture's control or from
 * control::Module(). Module() belongs to no single fixture, so the tests that request a print
 * clear PrintPending before they end.
 */
#include "control/terrain3d_dispatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "automation/bstr.h"
#include "automation/variant.h"
#include "control/module_globals.h"
#include "support/control_fixture.h"
#include "support/scoped_host_ground.h"
#include "support/temp_folder.h"
#include "tolvex3d/module.h"

namespace {

using automation::BstrView;
using automation::Variant;
using automation::VariantBstrFromUtf8;
using automation::VariantI4;
using automation::VariantR8;
using automation::VariantRef;
using testing_support::ControlFixture;

const automation::DispatchTable<control::Terrain3DCtrlImpl>& Table() { return control::Terrain3DDispatchTable(); }

// What one call gave back. argErr starts at 0xFFFFFFFF because 0 is a real argument index, so a
// value left untouched can be told from a refusal of rgvarg[0]. The destructor frees the two
// exception texts; SysFreeString accepts the null pointers that remain after a call without an
// exception.
struct Outcome {
  HRESULT hr = S_OK;
  std::uint32_t argErr = 0xFFFFFFFFu;
  Variant result;
  EXCEPINFO exception{};
  ~Outcome() {
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
  }
};

// Invokes id with the arguments first to last; DISPPARAMS holds them last
// first.
void Invoke(control::Terrain3DCtrlImpl& c, DISPID id, std::vector<VARIANT> args, Outcome& out) {
  // The VARIANTs are copied bit by bit, so a BSTR in args and in reversed is the same allocation.
  std::vector<VARIANT> reversed(args.rbegin(), args.rend());
  DISPPARAMS params{reversed.data(), nullptr, static_cast<std::uint32_t>(reversed.size()), 0};
  out.hr = Table().Invoke(c, id, &IID_NULL, DISPATCH_METHOD, &params, &out.result, &out.exception, &out.argErr);
  // Ends the life of the arguments: a caller must not clear them or pass them again afterwards.
  // Clearing a VT_BYREF variant leaves the variable it points to alone, which is why tests can
  // read their out parameters after the call.
  for (VARIANT& v : reversed) VariantClear(&v);
}

// Looks up a single name and returns DISPID_UNKNOWN when the table has no such method. The
// const_cast is there because GetIDsOfNames takes an array of non-const strings.
DISPID IdOf(const std::u16string& name) {
  OLECHAR* names[] = {const_cast<OLECHAR*>(name.c_str())};
  DISPID id = 0;
  return Table().GetIDsOfNames(names, 1, &id) == S_OK ? id : DISPID_UNKNOWN;
}

// The seven arguments of Init in declared order. Each call allocates new BSTRs, so a list serves
// for one Invoke; a test that swaps an entry clears the old one first.
std::vector<VARIANT> InitArgs(const char* mapType = "Sample") {
  return {VariantBstrFromUtf8(mapType), VariantR8(400.0), VariantR8(25000.0), VariantBstrFromUtf8(""),
          VariantBstrFromUtf8(""),      VariantI4(1000),  VariantI4(2000)};
}

TEST(Terrain3DDispatch, NamesFindTheirIdentifiersWithoutRegardToCase) {
  const std::pair<std::u16string, DISPID> names[] = {
      {u"ProcessKeyDown", 1}, {u"needupdate", 2},        {u"UPDATEPOSITION", 11}, {u"SSFindNext", 17},
      {u"MoveLeft", 20},      {u"SetVertExageration", 26}, {u"CheckForSaveFiles", 35}, {u"SetSunAngle", 40},
      {u"init", 44},          {u"GetInfo", 47},
  };
  // The table above mixes the declared spelling with all-lower and all-upper forms, so a
  // case-sensitive lookup would fail on needupdate or UPDATEPOSITION.
  for (const auto& [name, id] : names) EXPECT_EQ(IdOf(name), id) << automation::Utf8FromUtf16(name);
  // The name is spelt with one g, as the interface has always had it.
  EXPECT_EQ(IdOf(u"SetVertExaggeration"), DISPID_UNKNOWN);
  EXPECT_EQ(IdOf(u"AboutBox"), DISPID_UNKNOWN);
  // Changes whenever a method is added to or removed from the table;
  // BadCallsAreRefusedWithTheArgumentAtFault also relies on 48 being an unused identifier.
  EXPECT_EQ(Table().Functions().size(), 47u);
}

// A plain argument of the declared type, by value or by reference.
VARIANT ArgumentOf(VARTYPE type, std::vector<double>& cells, std::vector<std::int32_t>& ints,
                   std::vector<VARIANT_BOOL>& flags) {
  switch (type) {
    case VT_I4:
    case VT_INT:
      return VariantI4(1);
    case VT_R8:
      return VariantR8(2.5);
    case VT_BOOL:
      return automation::VariantBool(true);
    case VT_BSTR:
      return VariantBstrFromUtf8("Sample");
    case VT_BYREF | VT_R8:
      return VariantRef(&cells.emplace_back(0));
    case VT_BYREF | VT_I4:
      return VariantRef(&ints.emplace_back(0));
    // Everything not listed above is passed as a reference to a VARIANT_BOOL. A method declaring a
    // new parameter type needs its own case here, or it is handed the wrong kind of argument.
    default:
      return VariantRef(&flags.emplace_back(VARIANT_FALSE));
  }
}

// Takes the parameter types, the result type and the identifier from the table itself, so a new
// method is covered without touching this test. Both ways of finding the method must agree on the
// identifier before the call is made.
TEST(Terrain3DDispatch, EveryMethodAnswersByNameAndByIdentifierWithItsDeclaredResult) {
  for (const automation::FuncInfo& function : Table().Functions()) {
    SCOPED_TRACE(function.name);
    for (const bool byName : {true, false}) {
      // A fresh, initialised control for each call keeps one method's effects, such as a reset,
      // from reaching the next.
      ControlFixture f;
      testing_support::ScopedHostGround ground([](double, double) { return 10.0; });
      ASSERT_EQ(f.InitDefault(), 0);
      std::vector<double> cells;
      std::vector<std::int32_t> ints;
      std::vector<VARIANT_BOOL> flags;
      // The by-reference arguments point into these vectors. Reserving room first keeps
      // emplace_back from reallocating and leaving earlier pointers dangling; a method with more
      // than eight reference parameters of one kind would need a larger reserve.
      cells.reserve(8), ints.reserve(8), flags.reserve(8);
      std::vector<VARIANT> args;
      for (const automation::ParamInfo& p : function.params) args.push_back(ArgumentOf(p.type, cells, ints, flags));
      // Widens char by char, which is right only for ASCII method names.
      const std::u16string name(function.name.begin(), function.name.end());
      const DISPID id = byName ? IdOf(name) : function.id;
      ASSERT_EQ(id, function.id);
      Outcome call;
      Invoke(*f.control, id, args, call);
      EXPECT_EQ(call.hr, S_OK);
      EXPECT_EQ(call.result.vt, function.result);
      // The sweep also calls PrintToFile, which leaves a print pending in the module state.
      control::Module().PrintPending = false;
    }
  }
}

TEST(Terrain3DDispatch, InitAndItsBooleansGoThroughInvoke) {
  ControlFixture f;
  Outcome before;
  Invoke(*f.control, DISPID_TERRAIN3D_IsInitialised, {}, before);
  ASSERT_EQ(before.hr, S_OK);
  EXPECT_EQ(before.result.vt, VT_BOOL);
  EXPECT_EQ(before.result.boolVal, VARIANT_FALSE);

  Outcome init;
  Invoke(*f.control, DISPID_TERRAIN3D_Init, InitArgs(), init);
  ASSERT_EQ(init.hr, S_OK);
  EXPECT_EQ(init.result.vt, VT_I4);
  EXPECT_EQ(init.result.lVal, 0);
  EXPECT_EQ(f.control->SettingsState().MapTypeName, "Sample");
  // 1000 is the sixth argument of InitArgs, so this also shows that the reversed arguments reached
  // their proper parameters.
  EXPECT_EQ(f.control->Camera().State().EyeX, 1000);

  Outcome after;
  Invoke(*f.control, DISPID_TERRAIN3D_IsInitialised, {}, after);
  // VARIANT_TRUE is -1, so a plain C++ true stored as 1 would fail here.
  EXPECT_EQ(after.result.boolVal, VARIANT_TRUE);
}

TEST(Terrain3DDispatch, CheckForSaveFilesIsTrueBeforeAndAfterInit) {
  ControlFixture f;
  // Round 0 asks before any Init. The InitDefault at the end of the body then makes round 1 ask an
  // initialised control.
  for (int round = 0; round < 2; ++round) {
    Outcome check;
    Invoke(*f.control, DISPID_TERRAIN3D_CheckForSaveFiles, {}, check);
    ASSERT_EQ(check.hr, S_OK);
    EXPECT_EQ(check.result.vt, VT_BOOL);
    EXPECT_EQ(check.result.boolVal, VARIANT_TRUE) << "round " << round;
    ASSERT_EQ(f.InitDefault(), 0);
  }
}

TEST(Terrain3DDispatch, SetSunAngleTakesTheCallersRealRoundedHalfToEven) {
  ControlFixture f;
  // The pairs tell the rounding rules apart: truncation would turn 29.6 into 29, and rounding
  // halves away from zero would turn 30.5 into 31 and -0.5 into -1.
  const std::pair<double, int> pairs[] = {{30.5, 30}, {31.5, 32}, {29.6, 30}, {-0.5, 0}};
  for (const auto& [given, degrees] : pairs) {
    Outcome set;
    Invoke(*f.control, DISPID_TERRAIN3D_SetSunAngle, {VariantR8(given)}, set);
    ASSERT_EQ(set.hr, S_OK);
    // The camera keeps radians, so 30.5 given becomes 30 degrees and is stored as 30 / 180 * pi,
    // about 0.5236.
    EXPECT_DOUBLE_EQ(f.control->Camera().State().SunAngle, degrees / 180.0 * std::numbers::pi) << given;
  }
  Outcome text;
  // A text is converted to a number first and then rounded by the same rule, so "44.5" gives 44
  // and not 45.
  Invoke(*f.control, DISPID_TERRAIN3D_SetSunAngle, {VariantBstrFromUtf8("44.5")}, text);
  EXPECT_DOUBLE_EQ(f.control->Camera().State().SunAngle, 44 / 180.0 * std::numbers::pi);
}

// A variant of type vt holding value's bytes, as a late-bound caller fills
// it.
template <class T>
VARIANT Typed(VARTYPE vt, T value) {
  // The variant starts zeroed and the value is copied to the start of the data union, which the
  // scalar members share. T must therefore fit in the eight bytes of llVal; a pointer for a
  // VT_BYREF type is copied the same way.
  VARIANT v{};
  std::memcpy(&v.llVal, &value, sizeof value);
  v.vt = vt;
  return v;
}

TEST(Terrain3DDispatch, ScalarsOfEveryTypeReachTheMethods) {
  using Control = control::Terrain3DCtrlImpl;
  // Radians in one degree; the sun reader divides by it so that the table can state its angles in
  // degrees.
  const double kDegree = std::numbers::pi / 180;
  // This and smallInteger are passed by address in the table below, so they must live until the
  // last case has run.
  float quarter = 0.25f;
  VARIANT smallInteger = Typed(VT_I1, std::int8_t{-3});
  VARIANT twoAndAHalf{};
  // A DECIMAL is its integer divided by ten to the power of scale, so 25 with scale 1 is 2.5. It
  // fills the variant beyond the eight bytes that Typed copies, hence the separate construction.
  twoAndAHalf.decVal.scale = 1;
  twoAndAHalf.decVal.Lo64 = 25;
  twoAndAHalf.vt = VT_DECIMAL;
  struct Case {
    const char* what;
    DISPID id;
    VARIANT argument;
    HRESULT hr;
    std::function<double(const Control&)> read;  // what the call set
    double expected = 0;
  };
  auto moveMode = [](const Control& c) { return c.KeyCommands().MoveMode; };
  auto sun = [&](const Control& c) { return c.Camera().State().SunAngle / kDegree; };
  auto speed = [](const Control& c) { return c.KeyCommands().MoveSpeedAdjust; };
  auto marker = [](const Control& c) { return c.Camera().State().OffsetMarker; };
  const double freeFlight = navigation::KeyCommands::kFreeFlight;
  const double groundFollowing = navigation::KeyCommands::kGroundFollowing;
  // Some rows rest on arithmetic. A CY counts ten-thousandths, so 315000 is 31.5 and rounds to the
  // even 32. The UI2 60000 would read as -5536 if taken for a signed 16-bit number. The I8 1 << 31
  // is 2147483648, one more than an I4 can hold, and the top UI8 would become -1 if it were merely
  // cut to 32 bits.
  Case cases[] = {
      {"a move mode as I2", DISPID_TERRAIN3D_SetMoveMode, Typed(VT_I2, std::int16_t{2}), S_OK, moveMode, freeFlight},
      {"a move mode as UI1 0", DISPID_TERRAIN3D_SetMoveMode, Typed(VT_UI1, std::uint8_t{0}), S_OK, moveMode,
       groundFollowing},
      {"a sun angle as R4, half to even", DISPID_TERRAIN3D_SetSunAngle, Typed(VT_R4, 30.5f), S_OK, sun, 30},
      {"a sun angle as I2", DISPID_TERRAIN3D_SetSunAngle, Typed(VT_I2, std::int16_t{45}), S_OK, sun, 45},
      {"a sun angle as CY 31.5", DISPID_TERRAIN3D_SetSunAngle, Typed(VT_CY, CY{315000}), S_OK, sun, 32},
      {"a sun angle as DECIMAL 2.5", DISPID_TERRAIN3D_SetSunAngle, twoAndAHalf, S_OK, sun, 2},
      {"a speed as R4", DISPID_TERRAIN3D_SetMoveSpeedAdjust, Typed(VT_R4, 1.5f), S_OK, speed, 1.5},
      {"a speed as I8", DISPID_TERRAIN3D_SetMoveSpeedAdjust, Typed(VT_I8, std::int64_t{3}), S_OK, speed, 3},
      {"a speed as a reference to R4", DISPID_TERRAIN3D_SetMoveSpeedAdjust, Typed(VT_BYREF | VT_R4, &quarter), S_OK,
       speed, 0.25},
      {"a marker as UI2", DISPID_TERRAIN3D_SetOffsetMarker, Typed(VT_UI2, std::uint16_t{60000}), S_OK, marker, 60000},
      {"a marker as R4 2.5", DISPID_TERRAIN3D_SetOffsetMarker, Typed(VT_R4, 2.5f), S_OK, marker, 2},
      {"a marker through a VARIANT holding I1", DISPID_TERRAIN3D_SetOffsetMarker,
       Typed(VT_BYREF | VT_VARIANT, &smallInteger), S_OK, marker, -3},
      {"a marker beyond I4 as I8", DISPID_TERRAIN3D_SetOffsetMarker, Typed(VT_I8, std::int64_t{1} << 31),
       DISP_E_OVERFLOW, marker, 0},
      {"a marker as the top UI8", DISPID_TERRAIN3D_SetOffsetMarker, Typed(VT_UI8, ~std::uint64_t{0}),
       DISP_E_OVERFLOW, marker, 0},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    ControlFixture f;
    Outcome call;
    // Invoke clears its copy of the argument while the row keeps the same bits. That is harmless
    // for the scalars and references here, but a row holding a BSTR would be left with a freed
    // pointer.
    Invoke(*f.control, c.id, {c.argument}, call);
    EXPECT_EQ(call.hr, c.hr);
    if (c.hr == S_OK) {
      EXPECT_DOUBLE_EQ(c.read(*f.control), c.expected);
    } else {
      EXPECT_EQ(call.argErr, 0u);
      // A refused argument must leave the field as a new control has it. The comparison is with 0
      // and not with expected, so a failing row has to read a field that starts at 0, as
      // OffsetMarker does.
      EXPECT_EQ(c.read(*f.control), 0);
    }
  }
}

TEST(Terrain3DDispatch, OutParametersKeepTheCallersValuesWhileTheControlIsNotInitialised) {
  ControlFixture f;
  // Three different values, so that an out parameter overwritten or swapped with its neighbour
  // shows. The call still answers S_OK before Init.
  double hor = 7, vert = 8, height = 9;
  Outcome get;
  Invoke(*f.control, DISPID_TERRAIN3D_GetPositionValues, {VariantRef(&hor), VariantRef(&vert), VariantRef(&height)},
         get);
  ASSERT_EQ(get.hr, S_OK);
  EXPECT_EQ(hor, 7);
  EXPECT_EQ(vert, 8);
  EXPECT_EQ(height, 9);

  testing_support::ScopedHostGround ground([](double, double) { return 100.0; });
  ASSERT_EQ(f.InitDefault(), 0);
  Outcome set;
  // The third value is a height above the ground: 40 here over ground at 100 makes the eye height
  // of 140 that GetInfo reports below.
  Invoke(*f.control, DISPID_TERRAIN3D_SetPositionValues, {VariantR8(1.25), VariantR8(-0.5), VariantR8(40)}, set);
  Invoke(*f.control, DISPID_TERRAIN3D_GetPositionValues, {VariantRef(&hor), VariantRef(&vert), VariantRef(&height)},
         get);
  EXPECT_EQ(hor, 1.25);
  EXPECT_EQ(vert, -0.5);
  EXPECT_DOUBLE_EQ(height, 40);

  double bearing = 0, eyeHeight = 0;
  Outcome info;
  Invoke(*f.control, DISPID_TERRAIN3D_GetInfo, {VariantRef(&bearing), VariantRef(&eyeHeight)}, info);
  EXPECT_EQ(info.result.vt, VT_BOOL);
  EXPECT_EQ(info.result.boolVal, VARIANT_TRUE);
  double directBearing = 0, directHeight = 0;
  // The direct call gives the reference values, so a swap of the two out parameters on the way
  // through Invoke would be noticed.
  f.control->GetInfo(&directBearing, &directHeight);
  EXPECT_EQ(bearing, directBearing);
  EXPECT_EQ(eyeHeight, directHeight);
  EXPECT_DOUBLE_EQ(eyeHeight, 140);
}

TEST(Terrain3DDispatch, SectionNamesComeBackAsTextsWithTheirOutParameters) {
  ControlFixture f;
  // The environment variable TOLVEX3D_SOURCE_DIR must name the source directory when this test
  // runs.
  const std::string ini = std::string(std::getenv("TOLVEX3D_SOURCE_DIR")) + "/samples/sample.ini";
  Outcome start;
  Invoke(*f.control, DISPID_TERRAIN3D_SSFindStart, {VariantBstrFromUtf8(ini)}, start);
  ASSERT_EQ(start.hr, S_OK);
  EXPECT_EQ(start.result.vt, VT_I4);
  EXPECT_NE(start.result.lVal, 0);
  // The enumeration sets its flag TRUE for each name it hands out and
  // leaves the number alone.
  std::int32_t index = -5;
  // Contrary to its name, TRUE here comes with a name that was found. Starting from FALSE makes
  // the change visible.
  VARIANT_BOOL noMore = VARIANT_FALSE;
  Outcome next;
  // Continues the search that SSFindStart opened on this same control, so the two calls must come
  // in this order.
  Invoke(*f.control, DISPID_TERRAIN3D_SSFindNext, {VariantRef(&index), VariantRef(&noMore)}, next);
  ASSERT_EQ(next.hr, S_OK);
  EXPECT_EQ(next.result.vt, VT_BSTR);
  EXPECT_EQ(BstrView(next.result.bstrVal), u"Fast");
  EXPECT_EQ(noMore, VARIANT_TRUE);
  EXPECT_EQ(index, -5);
}

TEST(Terrain3DDispatch, BadCallsAreRefusedWithTheArgumentAtFault) {
  ControlFixture f;
  Outcome tooFew;
  std::vector<VARIANT> six = InitArgs();
  VariantClear(&six.back());
  six.pop_back();
  Invoke(*f.control, DISPID_TERRAIN3D_Init, six, tooFew);
  EXPECT_EQ(tooFew.hr, DISP_E_BADPARAMCOUNT);

  // The second of seven arguments sits at rgvarg[5].
  std::vector<VARIANT> badScale = InitArgs();
  VariantClear(&badScale[1]);
  badScale[1] = VariantBstrFromUtf8("four hundred");
  Outcome mismatch;
  Invoke(*f.control, DISPID_TERRAIN3D_Init, badScale, mismatch);
  EXPECT_EQ(mismatch.hr, DISP_E_TYPEMISMATCH);
  EXPECT_EQ(mismatch.argErr, 5u);
  // The arguments are converted before the method runs, so one bad value means that Init has no
  // effect at all.
  EXPECT_FALSE(f.control->IsInitialised());

  double real = 0;
  Outcome wrongRef;
  // Both references are to a real where SSFindNext wants an I4 and a VARIANT_BOOL. The first as
  // written is reported, and with two arguments it sits at rgvarg[1]. Values can be converted, but
  // a reference the method writes through must match its declared type.
  Invoke(*f.control, DISPID_TERRAIN3D_SSFindNext, {VariantRef(&real), VariantRef(&real)}, wrongRef);
  EXPECT_EQ(wrongRef.hr, DISP_E_TYPEMISMATCH);
  EXPECT_EQ(wrongRef.argErr, 1u);

  Outcome unknown;
  Invoke(*f.control, 48, {}, unknown);
  EXPECT_EQ(unknown.hr, DISP_E_MEMBERNOTFOUND);
}

TEST(Terrain3DDispatch, AnExceptionFromAHostCallbackStopsAtInvoke) {
  ControlFixture f;
  // The throw starts in the host's height callback, passes through SetCameraFromTwoPoints and must
  // end in Invoke, which answers DISP_E_EXCEPTION and hands the what() text back as the
  // description.
  testing_support::ScopedHostGround ground([](double, double) -> double { throw std::runtime_error("no heights"); });
  Outcome call;
  Invoke(*f.control, DISPID_TERRAIN3D_SetCameraFromTwoPoints,
         {VariantR8(0), VariantR8(0), VariantR8(0), VariantR8(10), VariantR8(50)}, call);
  EXPECT_EQ(call.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(BstrView(call.exception.bstrDescription), u"no heights");
  // The control goes on answering, and asks the host for heights again.
  Outcome check;
  Invoke(*f.control, DISPID_TERRAIN3D_CheckForSaveFiles, {}, check);
  EXPECT_EQ(check.hr, S_OK);
  ground.ground = [](double, double) { return 5.0; };
  EXPECT_EQ(control::Callbacks().GroundHeight(1, 2), 5.0);
}

TEST(Terrain3DDispatch, PrintToFileTakesIntegersAndAnswersTrue) {
  ControlFixture f;
  Outcome print;
  Invoke(*f.control, DISPID_TERRAIN3D_PrintToFile, {VariantBstrFromUtf8("/tmp/none.png"), VariantR8(640.4), VariantI4(480)},
         print);
  ASSERT_EQ(print.hr, S_OK);
  EXPECT_EQ(print.result.vt, VT_BOOL);
  EXPECT_EQ(print.result.boolVal, VARIANT_TRUE);
  // The width was passed as the real 640.4 and arrives as the integer 640.
  EXPECT_EQ(control::Module().PrintWidth, 640);
  EXPECT_EQ(control::Module().PrintHeight, 480);
  control::Module().PrintPending = false;
}

// A BSTR holding a NUL: "a\0b" and the rest of a path.
VARIANT TextWithNul(const std::u16string& before, const std::u16string& after) {
  const std::u16string text = before + u'\0' + after;
  VARIANT v{};
  v.vt = VT_BSTR;
  // The length is given explicitly because the text contains a NUL; SysAllocString would stop
  // there and lose the rest.
  v.bstrVal = SysAllocStringLen(text.data(), static_cast<std::uint32_t>(text.size()));
  return v;
}

TEST(Terrain3DDispatch, FileNamesReachTheSystemAsUtf8) {
  TempFolder folder;
  // One name part is a Latin letter with an accent and the other is Chinese, so no single-byte
  // code page could carry both.
  const std::string ini = folder.Write("jos\u00e9/\u6f22\u5b57.ini", "[Display Settings - Alpha]\r\nMaxTextureWidth=64\r\n");
  ControlFixture f;
  Outcome start;
  Invoke(*f.control, DISPID_TERRAIN3D_SSFindStart, {VariantBstrFromUtf8(ini)}, start);
  ASSERT_EQ(start.hr, S_OK);
  EXPECT_NE(start.result.lVal, 0) << "the settings file was not found";
  std::int32_t index = 0;
  VARIANT_BOOL more = VARIANT_FALSE;
  Outcome next;
  Invoke(*f.control, DISPID_TERRAIN3D_SSFindNext, {VariantRef(&index), VariantRef(&more)}, next);
  // Only the part of the section heading after "Display Settings - " is handed out.
  EXPECT_EQ(BstrView(next.result.bstrVal), u"Alpha");

  const std::string picture = folder.PathOf("jos\u00e9/view.png");
  Outcome print;
  Invoke(*f.control, DISPID_TERRAIN3D_PrintToFile, {VariantBstrFromUtf8(picture), VariantI4(64), VariantI4(32)},
         print);
  ASSERT_EQ(print.hr, S_OK);
  EXPECT_EQ(control::Module().PrintFileName, picture);
  control::Module().PrintPending = false;
}

// C file functions end a name at the first NUL, so "/tmp/a.ini", NUL, "b" would open /tmp/a.ini, a
// different file from the one the text names. Such a text is refused as a type mismatch before the
// method runs.
TEST(Terrain3DDispatch, AFileNameHoldingANulIsRefused) {
  struct Case {
    DISPID id;
    std::vector<VARIANT> args;
    std::uint32_t argErr;  // the file name's place in rgvarg
  };
  std::vector<Case> cases;
  cases.push_back({DISPID_TERRAIN3D_SSFindStart, {TextWithNul(u"/tmp/a.ini", u"b")}, 0});
  cases.push_back({DISPID_TERRAIN3D_PrintToFile, {TextWithNul(u"/tmp/view", u".png"), VariantI4(64), VariantI4(32)}, 2});
  cases.push_back({DISPID_TERRAIN3D_DatabaseImport, {TextWithNul(u"/tmp", u"/data")}, 0});
  std::vector<VARIANT> init = InitArgs();
  VariantClear(&init[3]);
  init[3] = TextWithNul(u"/tmp/x.ini", u"y");
  // The file name is the fourth of seven arguments, which puts it at rgvarg[7 - 1 - 3], that is 3.
  // For PrintToFile, the first of three sits at 2.
  cases.push_back({DISPID_TERRAIN3D_Init, std::move(init), 3});
  for (Case& c : cases) {
    SCOPED_TRACE(c.id);
    ControlFixture f;
    Outcome call;
    Invoke(*f.control, c.id, c.args, call);
    EXPECT_EQ(call.hr, DISP_E_TYPEMISMATCH);
    EXPECT_EQ(call.argErr, c.argErr);
    // Neither the print nor the Init may have taken effect. This holds only if earlier tests in
    // the same process have cleared their own PrintPending.
    EXPECT_FALSE(control::Module().PrintPending);
    EXPECT_FALSE(f.control->IsInitialised());
  }
}

}  // namespace
