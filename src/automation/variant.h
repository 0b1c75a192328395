// VARIANT helpers for C++ callers. The C functions (VariantInit,
// VariantClear, VariantCopy, VariantChangeType) are declared in
// tolvex3d/automation.h and defined in variant.cpp.
#pragma once

#include <cstdint>
#include <string_view>

#include "automation/automation_api.h"
#include "tolvex3d/automation.h"

namespace automation {

// A VARIANT that clears itself.
struct TOLVEX_AUTOMATION_API Variant : VARIANT {
  Variant() { VariantInit(this); }
  ~Variant() { VariantClear(this); }
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;
};

// Plain values; the BSTR form allocates (the variant owns the text).
TOLVEX_AUTOMATION_API VARIANT VariantI4(std::int32_t value);
TOLVEX_AUTOMATION_API VARIANT VariantR8(double value);
TOLVEX_AUTOMATION_API VARIANT VariantBool(bool value);
TOLVEX_AUTOMATION_API VARIANT VariantBstrFromUtf8(std::string_view utf8);
// By-reference forms: the variant points at the caller's variable.
TOLVEX_AUTOMATION_API VARIANT VariantRef(std::int32_t* target);
TOLVEX_AUTOMATION_API VARIANT VariantRef(double* target);
TOLVEX_AUTOMATION_API VARIANT VariantRef(VARIANT_BOOL* target);

// Rounds to the nearest whole number, halves to the even neighbour.
TOLVEX_AUTOMATION_API double RoundHalfEven(double value);

// Reads a whole text as a decimal number ("C" locale): blanks around it,
// an optional sign, digits with an optional point, an optional exponent.
// DISP_E_TYPEMISMATCH when the text is no such number, DISP_E_OVERFLOW
// when it lies beyond a double.
TOLVEX_AUTOMATION_API HRESULT ParseNumber(std::u16string_view text, double* value);

}  // namespace automation
