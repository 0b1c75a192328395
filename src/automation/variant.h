// VARIANT helpers for C++ callers. The C functions (VariantInit,
// VariantClear, VariantCopy, VariantChangeType) are declared in
// tolvex3d/automation.h and defined in variant.cpp.
#pragma once

#include <cstdint>
#include <string_view>

#include "tolvex3d/automation.h"

namespace automation {

// A VARIANT that clears itself.
struct Variant : VARIANT {
  Variant() { VariantInit(this); }
  ~Variant() { VariantClear(this); }
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;
};

// Plain values; the BSTR form allocates (the variant owns the text).
VARIANT VariantI4(std::int32_t value);
VARIANT VariantR8(double value);
VARIANT VariantBool(bool value);
VARIANT VariantBstrFromUtf8(std::string_view utf8);
// By-reference forms: the variant points at the caller's variable.
VARIANT VariantRef(std::int32_t* target);
VARIANT VariantRef(double* target);
VARIANT VariantRef(VARIANT_BOOL* target);

// Rounds to the nearest whole number, halves to the even neighbour.
double RoundHalfEven(double value);

// Reads a whole text as a decimal number ("C" locale): blanks around it,
// an optional sign, digits with an optional point, an optional exponent.
// DISP_E_TYPEMISMATCH when the text is no such number, DISP_E_OVERFLOW
// when it lies beyond a double.
HRESULT ParseNumber(std::u16string_view text, double* value);

}  // namespace automation
