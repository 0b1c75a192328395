/*
 * Pins down how variants convert between numbers, flags and texts, and how they are copied,
 * cleared and changed in place. The larger tests are tables of Conversion rows; Check converts
 * each into a fresh destination, compares the member that fits the target type and clears the
 * source. The other tests cover references, in-place conversion, flags written as words, copies
 * and the rounding function alone.
 */
#include "automation/variant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "automation/bstr.h"

namespace automation {
namespace {

VARIANT Text(const char* utf8) { return VariantBstrFromUtf8(utf8); }

// One conversion and its expected outcome. Only the field that fits the target type is compared,
// so a row expecting a text fills number and flag with zeros merely to reach it.
struct Conversion {
  const char* what;
  VARIANT source;  // owned by the case; cleared after it
  VARTYPE to;
  HRESULT hr;
  double number = 0;           // I4, INT, R8: the value
  VARIANT_BOOL flag = 0;       // BOOL
  std::string text{};          // BSTR, as UTF-8
};

// Can run only once per row, because it clears the row's source at the end.
void Check(Conversion& c) {
  SCOPED_TRACE(c.what);
  Variant dest;
  EXPECT_EQ(VariantChangeType(&dest, &c.source, 0, c.to), c.hr);
  if (c.hr == S_OK) {
    EXPECT_EQ(dest.vt, c.to);
    switch (c.to) {
      case VT_I4:
        // A double holds every 32-bit integer exactly, so comparing with number loses nothing.
        EXPECT_EQ(dest.lVal, c.number);
        break;
      case VT_INT:
        EXPECT_EQ(dest.intVal, c.number);
        break;
      case VT_R8:
        EXPECT_EQ(dest.dblVal, c.number);
        break;
      case VT_BOOL:
        EXPECT_EQ(dest.boolVal, c.flag);
        break;
      case VT_BSTR:
        EXPECT_EQ(Utf8FromUtf16(BstrView(dest.bstrVal)), c.text);
        break;
      default:
        break;
    }
  } else {
    EXPECT_EQ(dest.vt, VT_EMPTY) << "a failed conversion leaves dest as it was";
  }
  VariantClear(&c.source);
}

TEST(VariantChangeType, RealsRoundToTheNearestWholeNumberWithHalvesToEven) {
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  // The range is judged after rounding. 2147483647.4 rounds down to the largest I4 and fits, while
  // 2147483647.5 goes to the even 2147483648, one too many. At the other end -2147483648.5 goes to
  // the even -2147483648 and still fits. NaN and infinity count as overflow, not as a type
  // mismatch.
  Conversion cases[] = {
      {"30.5", VariantR8(30.5), VT_I4, S_OK, 30},
      {"31.5", VariantR8(31.5), VT_I4, S_OK, 32},
      {"0.5", VariantR8(0.5), VT_I4, S_OK, 0},
      {"-0.5", VariantR8(-0.5), VT_I4, S_OK, 0},
      {"-1.5", VariantR8(-1.5), VT_I4, S_OK, -2},
      {"2.4999", VariantR8(2.4999), VT_I4, S_OK, 2},
      {"2.5001", VariantR8(2.5001), VT_I4, S_OK, 3},
      {"INT 30.5", VariantR8(30.5), VT_INT, S_OK, 30},
      {"largest", VariantR8(2147483647.4), VT_I4, S_OK, 2147483647},
      {"past the largest", VariantR8(2147483647.5), VT_I4, DISP_E_OVERFLOW},
      {"smallest, a half to even", VariantR8(-2147483648.5), VT_I4, S_OK, -2147483648.0},
      {"past the smallest", VariantR8(-2147483649.0), VT_I4, DISP_E_OVERFLOW},
      {"NaN", VariantR8(kNaN), VT_I4, DISP_E_OVERFLOW},
      {"infinity", VariantR8(std::numeric_limits<double>::infinity()), VT_I4, DISP_E_OVERFLOW},
  };
  for (Conversion& c : cases) Check(c);
}

TEST(VariantChangeType, TextsConvertWhenTheyReadInFullAsNumbers) {
  // Blanks may surround a number but not split it, and nothing else may follow it. A text bound
  // for I4 may have a fraction or exponent: "2.5" rounds to the even 2, and "1.5e3" gives 1500. A
  // text that reads as a number but doesn't fit is an overflow, as 3000000000 is for I4, whereas
  // 1e-999 is too small for R8 and becomes zero.
  Conversion cases[] = {
      {"whole", Text("42"), VT_I4, S_OK, 42},
      {"blanks around", Text(" \t-17 "), VT_I4, S_OK, -17},
      {"a point rounds", Text("2.5"), VT_I4, S_OK, 2},
      {"exponent", Text("1.5e3"), VT_I4, S_OK, 1500},
      {"plus sign", Text("+8"), VT_R8, S_OK, 8},
      {"leading point", Text(".25"), VT_R8, S_OK, 0.25},
      {"trailing point", Text("7."), VT_R8, S_OK, 7},
      {"no number", Text("forward"), VT_I4, DISP_E_TYPEMISMATCH},
      {"empty", Text(""), VT_R8, DISP_E_TYPEMISMATCH},
      {"trailing text", Text("12px"), VT_I4, DISP_E_TYPEMISMATCH},
      {"a comma is no point", Text("1,5"), VT_R8, DISP_E_TYPEMISMATCH},
      {"bare exponent", Text("1e"), VT_R8, DISP_E_TYPEMISMATCH},
      {"hexadecimal", Text("0x10"), VT_I4, DISP_E_TYPEMISMATCH},
      {"blank inside", Text("1 2"), VT_I4, DISP_E_TYPEMISMATCH},
      {"too big for I4", Text("3000000000"), VT_I4, DISP_E_OVERFLOW},
      {"too big for R8", Text("1e999"), VT_R8, DISP_E_OVERFLOW},
      {"too small for R8 is zero", Text("1e-999"), VT_R8, S_OK, 0},
      {"true", Text("True"), VT_BOOL, S_OK, 0, VARIANT_TRUE},
      {"false in any case", Text("fALSE"), VT_BOOL, S_OK, 0, VARIANT_FALSE},
      {"a number as a flag", Text("2"), VT_BOOL, S_OK, 0, VARIANT_TRUE},
      {"no flag", Text("yes"), VT_BOOL, DISP_E_TYPEMISMATCH},
      {"text to text", Text("Gr\xC3\xBC\xC3\x9F"), VT_BSTR, S_OK, 0, 0, "Gr\xC3\xBC\xC3\x9F"},
  };
  for (Conversion& c : cases) Check(c);
}

TEST(VariantChangeType, NumbersFlagsAndEmptyConvertAsAutomationDoes) {
  // VARIANT_TRUE is -1, and so it stays as a number or a text. A real becomes a flag by being
  // non-zero, without rounding first: 0.25 is true although it would round to 0. The smallest I4
  // is written as a subtraction because 2147483648 does not fit an int.
  Conversion cases[] = {
      {"empty to I4", VARIANT{}, VT_I4, S_OK, 0},
      {"empty to text", VARIANT{}, VT_BSTR, S_OK, 0, 0, ""},
      {"I4 to R8", VariantI4(-3), VT_R8, S_OK, -3},
      {"I4 to BOOL", VariantI4(7), VT_BOOL, S_OK, 0, VARIANT_TRUE},
      {"zero to BOOL", VariantI4(0), VT_BOOL, S_OK, 0, VARIANT_FALSE},
      {"TRUE to I4 is -1", VariantBool(true), VT_I4, S_OK, -1},
      {"TRUE to R8", VariantBool(true), VT_R8, S_OK, -1},
      {"TRUE to text", VariantBool(true), VT_BSTR, S_OK, 0, 0, "-1"},
      {"R8 to BOOL", VariantR8(0.25), VT_BOOL, S_OK, 0, VARIANT_TRUE},
      {"I4 to text", VariantI4(-2147483647 - 1), VT_BSTR, S_OK, 0, 0, "-2147483648"},
      {"R8 to text", VariantR8(0.1), VT_BSTR, S_OK, 0, 0, "0.1"},
      {"big R8 to text", VariantR8(1e20), VT_BSTR, S_OK, 0, 0, "1E+20"},
      {"unsupported target", VariantI4(1), VT_DISPATCH, DISP_E_BADVARTYPE},
      {"by-reference target", VariantI4(1), VT_BYREF | VT_I4, DISP_E_BADVARTYPE},
  };
  for (Conversion& c : cases) Check(c);

  // Null is not empty: empty converts to 0, but null is refused as a mismatch.
  VARIANT null{};
  null.vt = VT_NULL;
  Conversion nullCase{"null", null, VT_I4, DISP_E_TYPEMISMATCH};
  Check(nullCase);
  VARIANT unknownType{};
  unknownType.vt = 77;
  Conversion unknownCase{"unknown source type", unknownType, VT_I4, DISP_E_BADVARTYPE};
  Check(unknownCase);
}

TEST(VariantChangeType, ReadsThroughAReferenceAndConvertsInPlace) {
  double real = 31.5;
  const VARIANT byRef = VariantRef(&real);
  Variant dest;
  ASSERT_EQ(VariantChangeType(&dest, &byRef, 0, VT_I4), S_OK);
  EXPECT_EQ(dest.lVal, 32);
  EXPECT_EQ(real, 31.5);

  VARIANT nowhere = VariantRef(static_cast<double*>(nullptr));
  // A null reference gives E_INVALIDARG here, whereas the dispatch table answers E_POINTER when
  // one is passed for a by-reference parameter.
  EXPECT_EQ(VariantChangeType(&dest, &nowhere, 0, VT_I4), E_INVALIDARG);

  // dest and src may be one: the text is freed once its number is read.
  Variant inPlace;
  // Assigning through the base overwrites the raw struct, so it must hold nothing to free at that
  // point: it is empty here and an I4 the next time.
  static_cast<VARIANT&>(inPlace) = VariantBstrFromUtf8("123");
  ASSERT_EQ(VariantChangeType(&inPlace, &inPlace, 0, VT_I4), S_OK);
  EXPECT_EQ(inPlace.vt, VT_I4);
  EXPECT_EQ(inPlace.lVal, 123);
  static_cast<VARIANT&>(inPlace) = VariantBstrFromUtf8("abc");
  EXPECT_EQ(VariantChangeType(&inPlace, &inPlace, 0, VT_I4), DISP_E_TYPEMISMATCH);
  // After the failure the variant still holds its text and still has to free it.
  EXPECT_EQ(inPlace.vt, VT_BSTR);
}

TEST(VariantChangeType, AlphaBoolWritesTrueAndFalse) {
  const VARIANT yes = VariantBool(true);
  Variant text;
  // Without this flag the same conversion writes "-1".
  ASSERT_EQ(VariantChangeType(&text, &yes, VARIANT_ALPHABOOL, VT_BSTR), S_OK);
  EXPECT_EQ(BstrView(text.bstrVal), u"True");
}

TEST(Variant, CopyDuplicatesTextsAndClearFreesThem) {
  Variant original;
  static_cast<VARIANT&>(original) = VariantBstrFromUtf8("map");
  Variant copy;
  ASSERT_EQ(VariantCopy(&copy, &original), S_OK);
  ASSERT_EQ(copy.vt, VT_BSTR);
  // Each variant needs a buffer of its own; with a shared one, clearing both would free it twice.
  EXPECT_NE(copy.bstrVal, original.bstrVal);
  EXPECT_EQ(BstrView(copy.bstrVal), u"map");
  EXPECT_EQ(VariantClear(&copy), S_OK);
  EXPECT_EQ(copy.vt, VT_EMPTY);
}

TEST(RoundHalfEven, GoesToTheEvenNeighbourOnlyForExactHalves) {
  // 0.49999999999999994 is the largest double below one half; adding 0.5 and rounding down would
  // wrongly give 1, since the sum itself rounds to 1. 1e300 is already whole but far too big for
  // an integer type, so it must come back unchanged.
  const double pairs[][2] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-2.5, -2}, {-3.5, -4}, {1e300, 1e300}, {0.49999999999999994, 0}};
  for (const auto& p : pairs) EXPECT_EQ(RoundHalfEven(p[0]), p[1]) << p[0];
}

}  // namespace
}  // namespace automation
