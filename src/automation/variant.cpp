/*
 * Converts VARIANT values between types. VariantChangeType reads the source into a Scalar, hands
 * that to the conversion function for the target type, and builds the answer in a local variant.
 * Only when everything has succeeded is dest cleared and overwritten, so a failed conversion
 * leaves it as it was and dest may be the source itself. Integers, currency and decimals travel as
 * ExactNumber and do not pass through a double on the way to another exact type.
 */
#include "automation/variant.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <limits>
#include <string>

#include "automation/bstr.h"
#include "automation/date_text.h"
#include "automation/exact_number.h"

namespace automation {

namespace {

// Line breaks are not blanks here, so a number text ending in a newline is refused by ParseNumber.
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// Only text is folded, and only A to Z, so ascii must be given in lower case.
bool EqualsIgnoringCase(std::u16string_view text, std::string_view ascii) {
  if (text.size() != ascii.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != static_cast<char16_t>(ascii[i])) return false;
  }
  return true;
}

// The result is a view into the same characters, so it lives no longer than s does.
std::u16string_view Trimmed(std::u16string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// The value a variant holds, read through one level of reference: the
// integers, the currency and the decimal exactly, the reals and the date
// as doubles.
struct Scalar {
  VARTYPE vt = VT_EMPTY;  // the type read, by value
  ExactNumber exact;      // integers, CY, DECIMAL, and BOOL as -1 or 0
  double real = 0;        // R4, R8, DATE
  bool truth = false;     // BOOL
  SCODE scode = 0;
  BSTR text = nullptr;  // not owned
};

// Callers pass both union members, the value and the pointer, but just one of them is meaningful.
// The pointer is followed only under VT_BYREF, after ReadScalar has ruled out null.
template <class T>
T Read(const VARIANT& v, T value, T* pointer) {
  return (v.vt & VT_BYREF) != 0 ? *pointer : value;
}

HRESULT ReadScalar(const VARIANT& v, Scalar* out) {
  const VARTYPE base = static_cast<VARTYPE>(v.vt & ~VT_BYREF);
  const bool byRef = (v.vt & VT_BYREF) != 0;
  // byref shares its storage with the typed pointers, so this one test covers every by-reference
  // case below.
  if (byRef && v.byref == nullptr) return E_INVALIDARG;
  out->vt = base;
  switch (base) {
    case VT_EMPTY:
    case VT_NULL:
      // A reference to no value is malformed. VT_NULL by value passes here, but the conversion
      // functions refuse it later with DISP_E_TYPEMISMATCH.
      return byRef ? DISP_E_BADVARTYPE : S_OK;
    case VT_I1:
      out->exact = {Read(v, v.cVal, v.pcVal), 0};
      return S_OK;
    case VT_UI1:
      out->exact = {Read(v, v.bVal, v.pbVal), 0};
      return S_OK;
    case VT_I2:
      out->exact = {Read(v, v.iVal, v.piVal), 0};
      return S_OK;
    case VT_UI2:
      out->exact = {Read(v, v.uiVal, v.puiVal), 0};
      return S_OK;
    case VT_I4:
      out->exact = {Read(v, v.lVal, v.plVal), 0};
      return S_OK;
    case VT_UI4:
      out->exact = {Read(v, v.ulVal, v.pulVal), 0};
      return S_OK;
    case VT_I8:
      out->exact = {Read(v, v.llVal, v.pllVal), 0};
      return S_OK;
    case VT_UI8:
      out->exact = {Read(v, v.ullVal, v.pullVal), 0};
      return S_OK;
    case VT_INT:
      out->exact = {Read(v, v.intVal, v.pintVal), 0};
      return S_OK;
    case VT_UINT:
      out->exact = {Read(v, v.uintVal, v.puintVal), 0};
      return S_OK;
    case VT_CY:
      // Currency is an integer count of ten-thousandths, hence scale 4: an int64 of 12345 is
      // 1.2345.
      out->exact = {Read(v, v.cyVal, v.pcyVal).int64, 4};
      return S_OK;
    case VT_DECIMAL:
      return ExactFromDecimal(byRef ? *v.pdecVal : v.decVal, &out->exact);
    case VT_R4:
      out->real = Read(v, v.fltVal, v.pfltVal);
      return S_OK;
    case VT_R8:
      out->real = Read(v, v.dblVal, v.pdblVal);
      return S_OK;
    case VT_DATE:
      out->real = Read(v, v.date, v.pdate);
      return S_OK;
    case VT_BOOL:
      out->truth = Read(v, v.boolVal, v.pboolVal) != 0;
      // True is -1 as a number, so it converts to VT_I4 as -1 and overflows the unsigned types.
      out->exact = {out->truth ? -1 : 0, 0};
      return S_OK;
    case VT_BSTR:
      out->text = Read(v, v.bstrVal, v.pbstrVal);
      return S_OK;
    case VT_ERROR:
      out->scode = Read(v, v.scode, v.pscode);
      return S_OK;
    case VT_VARIANT:
      // The inner variant must hold its value directly. That limits the recursion to one step, and
      // the inner call then replaces out->vt with the type really read.
      if (!byRef || (v.pvarVal->vt & VT_BYREF) != 0) return DISP_E_BADVARTYPE;
      return ReadScalar(*v.pvarVal, out);
    case VT_DISPATCH:
    case VT_UNKNOWN:
      // Objects are not asked for a default value; they do not convert at all.
      return DISP_E_TYPEMISMATCH;
    default:
      return DISP_E_BADVARTYPE;
  }
}

bool IsExact(VARTYPE vt) {
  switch (vt) {
    case VT_I1:
    case VT_UI1:
    case VT_I2:
    case VT_UI2:
    case VT_I4:
    case VT_UI4:
    case VT_I8:
    case VT_UI8:
    case VT_INT:
    case VT_UINT:
    case VT_CY:
    case VT_DECIMAL:
    case VT_BOOL:
      return true;
    default:
      return false;
  }
}

// A date counts as a real, so it converts to a number as its plain day count.
bool IsReal(VARTYPE vt) { return vt == VT_R4 || vt == VT_R8 || vt == VT_DATE; }

// The value as an exact number, a real taken to digits significant digits
// (a whole number when digits is 0: rounded, halves to even, for the
// integer types).
HRESULT ToExact(const Scalar& s, int digits, ExactNumber* out) {
  if (s.vt == VT_EMPTY) {
    *out = {};
    return S_OK;
  }
  if (IsExact(s.vt)) {
    *out = s.exact;
    return S_OK;
  }
  if (IsReal(s.vt)) {
    // Infinities and NaN have no exact form and are reported as overflow.
    if (!std::isfinite(s.real)) return DISP_E_OVERFLOW;
    if (digits > 0) return ExactFromDouble(s.real, digits, out);
    // Far beyond every integer type, and beyond what an Int128 holds.
    if (std::fabs(s.real) >= 1e30) return DISP_E_OVERFLOW;
    *out = {static_cast<Int128>(RoundHalfEven(s.real)), 0};
    return S_OK;
  }
  // Text is parsed straight to an exact number instead of through a double, so digits plays no
  // part for it.
  if (s.vt == VT_BSTR) return ParseExactNumber(BstrView(s.text), out);
  return DISP_E_TYPEMISMATCH;
}

// An integer of the range lo to hi; VT_ERROR's code reaches the 32-bit
// integers.
HRESULT ToWhole(const Scalar& s, Int128 lo, Int128 hi, bool takesErrors, Int128* out) {
  // An error code skips the range check: it is a 32-bit signed value, and takesErrors is set only
  // for the two targets of that range.
  if (s.vt == VT_ERROR) {
    if (!takesErrors) return DISP_E_TYPEMISMATCH;
    *out = s.scode;
    return S_OK;
  }
  ExactNumber exact;
  if (const HRESULT hr = ToExact(s, 0, &exact); hr != S_OK) return hr;
  // Reals arrive already whole from ToExact, so this rounding matters for currency, decimals and
  // text. The range is tested after rounding: for VT_UI1 a double of 255.4 gives 255, while 255.5
  // becomes 256 and overflows.
  const Int128 whole = RoundedWhole(exact);
  if (whole < lo || whole > hi) return DISP_E_OVERFLOW;
  *out = whole;
  return S_OK;
}

// Infinities and NaN pass through unchanged here; callers that cannot take them do their own
// check.
HRESULT ToReal(const Scalar& s, double* out) {
  if (s.vt == VT_EMPTY) {
    *out = 0;
    return S_OK;
  }
  if (IsReal(s.vt)) {
    *out = s.real;
    return S_OK;
  }
  if (IsExact(s.vt)) {
    *out = ToDouble(s.exact);
    return S_OK;
  }
  if (s.vt == VT_BSTR) return ParseNumber(BstrView(s.text), out);
  return DISP_E_TYPEMISMATCH;
}

HRESULT ToDate(const Scalar& s, double* out) {
  double date = 0;
  // Text is read as a date, not as a day number; the other types go through ToReal as day counts.
  if (s.vt == VT_BSTR) {
    if (const HRESULT hr = ParseDateText(BstrView(s.text), &date); hr != S_OK) return hr;
  } else if (const HRESULT hr = ToReal(s, &date); hr != S_OK) {
    return hr;
  }
  // The range is half-open. Testing it in the negated form also catches NaN, which fails both
  // comparisons.
  if (!(date >= kFirstDate && date < kEndOfDates)) return DISP_E_OVERFLOW;
  *out = date;
  return S_OK;
}

HRESULT ToBool(const Scalar& s, VARIANT_BOOL* out) {
  bool value = false;
  if (s.vt == VT_EMPTY) {
    value = false;
  } else if (IsExact(s.vt)) {
    // The scale does not matter for a test against zero, so a currency value of 0.0001 is true.
    value = s.exact.mantissa != 0;
  } else if (IsReal(s.vt)) {
    value = s.real != 0;
  } else if (s.vt == VT_BSTR) {
    // The two words are tried first, then the text is read as a number: "-2" is true, "0.0" is
    // false, and "yes" is a type mismatch.
    const std::u16string_view text = Trimmed(BstrView(s.text));
    if (EqualsIgnoringCase(text, "true")) {
      value = true;
    } else if (!EqualsIgnoringCase(text, "false")) {
      double d = 0;
      const HRESULT hr = ParseNumber(text, &d);
      if (hr != S_OK) return hr;
      value = d != 0;
    }
  } else {
    return DISP_E_TYPEMISMATCH;
  }
  *out = value ? static_cast<VARIANT_BOOL>(VARIANT_TRUE) : static_cast<VARIANT_BOOL>(VARIANT_FALSE);
  return S_OK;
}

HRESULT ToText(const Scalar& s, std::uint16_t flags, BSTR* out) {
  std::string text;
  // Large enough for both formats below: the longest %.15G text, such as -1.23456789012345E-300,
  // has 22 characters.
  char buffer[32];
  switch (s.vt) {
    case VT_EMPTY:
      break;
    case VT_R4:
      // As automation prints a single and a double.
      std::snprintf(buffer, sizeof buffer, "%.7G", s.real);
      text = buffer;
      break;
    case VT_R8:
      std::snprintf(buffer, sizeof buffer, "%.15G", s.real);
      text = buffer;
      break;
    case VT_DATE:
      if (const HRESULT hr = DateText(s.real, &text); hr != S_OK) return hr;
      break;
    case VT_BOOL:
      if ((flags & VARIANT_ALPHABOOL) != 0) {
        text = s.truth ? "True" : "False";
      } else {
        text = s.truth ? "-1" : "0";
      }
      break;
    case VT_BSTR:
      *out = SysAllocStringLen(s.text, SysStringLen(s.text));
      // A null BSTR is a valid source, so a null result is a failure only when there was a text to
      // copy.
      return *out || !s.text ? S_OK : E_OUTOFMEMORY;
    default:
      // Integers, currency and decimals are printed from their exact value; VT_NULL and VT_ERROR
      // end here as mismatches.
      if (!IsExact(s.vt)) return DISP_E_TYPEMISMATCH;
      text = ExactText(s.exact);
      break;
  }
  *out = BstrFromUtf8(text);
  return *out ? S_OK : E_OUTOFMEMORY;
}

// Writes an integer of the target type into result.
HRESULT ToIntegerVariant(const Scalar& s, VARTYPE vt, VARIANT* result) {
  struct Range {
    Int128 lo, hi;
  };
  // The sample's value is ignored; only its type selects the limits.
  auto range = [](auto sample) {
    using T = decltype(sample);
    return Range{std::numeric_limits<T>::min(), std::numeric_limits<T>::max()};
  };
  Range r{};
  // This switch and the one below must list the same types, since any type not named is treated as
  // VT_UI8 in both.
  switch (vt) {
    case VT_I1: r = range(std::int8_t{}); break;
    case VT_UI1: r = range(std::uint8_t{}); break;
    case VT_I2: r = range(std::int16_t{}); break;
    case VT_UI2: r = range(std::uint16_t{}); break;
    case VT_I4: case VT_INT: r = range(std::int32_t{}); break;
    case VT_UI4: case VT_UINT: r = range(std::uint32_t{}); break;
    case VT_I8: r = range(std::int64_t{}); break;
    default: r = range(std::uint64_t{}); break;
  }
  Int128 whole = 0;
  // Of the integer types only VT_I4 and VT_INT accept a VT_ERROR source; for VT_UI4 it is a type
  // mismatch.
  if (const HRESULT hr = ToWhole(s, r.lo, r.hi, vt == VT_I4 || vt == VT_INT, &whole); hr != S_OK) return hr;
  // ToWhole has already held the value to the range, so none of these casts loses anything. The
  // caller sets vt.
  switch (vt) {
    case VT_I1: result->cVal = static_cast<std::int8_t>(whole); break;
    case VT_UI1: result->bVal = static_cast<std::uint8_t>(whole); break;
    case VT_I2: result->iVal = static_cast<std::int16_t>(whole); break;
    case VT_UI2: result->uiVal = static_cast<std::uint16_t>(whole); break;
    case VT_I4: result->lVal = static_cast<std::int32_t>(whole); break;
    case VT_INT: result->intVal = static_cast<std::int32_t>(whole); break;
    case VT_UI4: result->ulVal = static_cast<std::uint32_t>(whole); break;
    case VT_UINT: result->uintVal = static_cast<std::uint32_t>(whole); break;
    case VT_I8: result->llVal = static_cast<std::int64_t>(whole); break;
    default: result->ullVal = static_cast<std::uint64_t>(whole); break;
  }
  return S_OK;
}

HRESULT ToCurrency(const Scalar& s, CY* out) {
  ExactNumber exact;
  // A real is taken to 15 significant digits before scaling, which drops binary noise beyond them.
  if (const HRESULT hr = ToExact(s, 15, &exact); hr != S_OK) return hr;
  // At scale 4 the mantissa is the currency's own unit: 1.5 becomes 15000. The sum is checked in
  // 128 bits before it is narrowed.
  const Int128 units = Rescaled(exact, 4).mantissa;
  if (units < std::numeric_limits<std::int64_t>::min() || units > std::numeric_limits<std::int64_t>::max())
    return DISP_E_OVERFLOW;
  out->int64 = static_cast<std::int64_t>(units);
  return S_OK;
}

HRESULT ToDecimal(const Scalar& s, DECIMAL* out) {
  ExactNumber exact;
  // A single widened to double shows digits it never had: 0.1 becomes 0.100000001490116. Seven
  // digits bring back 0.1, where fifteen would keep the noise.
  if (const HRESULT hr = ToExact(s, s.vt == VT_R4 ? 7 : 15, &exact); hr != S_OK) return hr;
  return DecimalFromExact(exact, out);
}

}  // namespace

double RoundHalfEven(double value) {
  // std::round takes halves away from zero, so an exact half is halved first, which leaves no tie:
  // 2.5 becomes 1.25, rounds to 1 and gives 2; 3.5 becomes 1.75, rounds to 2 and gives 4.
  if (std::fabs(value - std::trunc(value)) == 0.5) return 2.0 * std::round(value / 2.0);
  return std::round(value);
}

// Copies the text to ascii while checking it character by character, so names such as "inf" that
// from_chars would accept are refused. value is written only on success.
HRESULT ParseNumber(std::u16string_view text, double* value) {
  text = Trimmed(text);
  // The grammar is checked here; from_chars then reads the digits the same
  // way in every locale.
  std::string ascii;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
    // from_chars does not accept a leading plus, so that sign is dropped.
    if (text[i] == u'-') ascii += '-';
    ++i;
  }
  // Where the first significant digit stands, in powers of ten, tells an
  // overflow from an underflow when from_chars finds the value out of range.
  long long magnitude = 0;
  bool significant = false;
  // Consumes a run of digits and returns its length, leading zeros included. Along the way it
  // moves magnitude: "123" gives 3, "0.5" gives 0 and "0.001" gives -2.
  auto digits = [&](bool fraction) {
    std::size_t n = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i, ++n) {
      ascii += static_cast<char>(text[i]);
      significant = significant || text[i] != u'0';
      if (!fraction && significant) ++magnitude;
      if (fraction && !significant) --magnitude;
    }
    return n;
  };
  std::size_t mantissa = digits(false);
  if (i < text.size() && text[i] == u'.') {
    ascii += '.';
    ++i;
    mantissa += digits(true);
  }
  // One digit on either side of the point is enough: "5." and ".5" pass, "." does not.
  if (mantissa == 0) return DISP_E_TYPEMISMATCH;
  if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
    ascii += 'e';
    ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
      negative = text[i] == u'-';
      ascii += static_cast<char>(text[i++]);
    }
    long long exponent = 0;
    const std::size_t start = i;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
      ascii += static_cast<char>(text[i]);
      // The cap keeps a very long exponent from overflowing this counter; ascii still receives all
      // its digits.
      exponent = std::min(exponent * 10 + (text[i] - u'0'), 1000000000LL);
    }
    if (i == start) return DISP_E_TYPEMISMATCH;
    magnitude += negative ? -exponent : exponent;
  }
  // Outer blanks are already gone, so anything left over, as in "12 3", makes the text no number.
  if (i != text.size()) return DISP_E_TYPEMISMATCH;
  double parsed = 0;
  const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), parsed);
  if (error == std::errc::result_out_of_range) {
    // "1e400" has magnitude 401 and overflows; "0.01e-400" has -401 and becomes a plain zero.
    if (magnitude > 0) return DISP_E_OVERFLOW;
    parsed = 0;  // too small to tell from zero
  } else if (error != std::errc() || end != ascii.data() + ascii.size()) {
    return DISP_E_TYPEMISMATCH;
  }
  *value = parsed;
  return S_OK;
}

VARIANT VariantI4(std::int32_t value) {
  VARIANT v{};
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}

VARIANT VariantR8(double value) {
  VARIANT v{};
  v.vt = VT_R8;
  v.dblVal = value;
  return v;
}

VARIANT VariantBool(bool value) {
  VARIANT v{};
  v.vt = VT_BOOL;
  // VARIANT_TRUE is -1, not 1, so the C++ bool cannot be stored directly.
  v.boolVal = value ? static_cast<VARIANT_BOOL>(VARIANT_TRUE) : static_cast<VARIANT_BOOL>(VARIANT_FALSE);
  return v;
}

VARIANT VariantBstrFromUtf8(std::string_view utf8) {
  VARIANT v{};
  v.vt = VT_BSTR;
  // A failed allocation shows only as a null bstrVal under VT_BSTR.
  v.bstrVal = BstrFromUtf8(utf8);
  return v;
}

// Only the pointer is stored, so target must outlive the variant, and a later read sees whatever
// target holds by then.
VARIANT VariantRef(std::int32_t* target) {
  VARIANT v{};
  v.vt = VT_BYREF | VT_I4;
  v.plVal = target;
  return v;
}

VARIANT VariantRef(double* target) {
  VARIANT v{};
  v.vt = VT_BYREF | VT_R8;
  v.pdblVal = target;
  return v;
}

VARIANT VariantRef(VARIANT_BOOL* target) {
  VARIANT v{};
  v.vt = VT_BYREF | VT_BOOL;
  v.pboolVal = target;
  return v;
}

}  // namespace automation

extern "C" {

// Overwrites without releasing, which makes it fit for raw storage; a variant that owns something
// needs VariantClear.
void VariantInit(VARIANT* v) {
  if (!v) return;
  v->vt = VT_EMPTY;
  v->wReserved1 = v->wReserved2 = v->wReserved3 = 0;
  v->dblVal = 0;
}

HRESULT VariantClear(VARIANT* v) {
  if (!v) return E_INVALIDARG;
  // The whole vt is compared, flag included, so a by-reference variant matches no case and the
  // caller's string or object is left alone.
  switch (v->vt) {
    case VT_BSTR:
      SysFreeString(v->bstrVal);
      break;
    case VT_DISPATCH:
      if (v->pdispVal) v->pdispVal->Release();
      break;
    case VT_UNKNOWN:
      if (v->punkVal) v->punkVal->Release();
      break;
    default:
      break;
  }
  VariantInit(v);
  return S_OK;
}

HRESULT VariantCopy(VARIANT* dest, const VARIANT* src) {
  if (!dest || !src) return E_INVALIDARG;
  // Without this test, clearing dest below would release the value that is also the source.
  if (dest == src) return S_OK;
  // By-reference variants stay references: the pointer is copied, not what it points at.
  VARIANT copy = *src;
  if (src->vt == VT_BSTR && src->bstrVal) {
    copy.bstrVal = SysAllocStringLen(src->bstrVal, SysStringLen(src->bstrVal));
    if (!copy.bstrVal) return E_OUTOFMEMORY;
  } else if (src->vt == VT_DISPATCH && src->pdispVal) {
    src->pdispVal->AddRef();
  } else if (src->vt == VT_UNKNOWN && src->punkVal) {
    src->punkVal->AddRef();
  }
  // dest is released only after the copy holds its own text or reference, so a failed allocation
  // leaves dest intact and an object that dest alone kept alive survives.
  VariantClear(dest);
  *dest = copy;
  return S_OK;
}

HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, std::uint16_t flags, VARTYPE vt) {
  using namespace automation;
  if (!dest || !src) return E_INVALIDARG;
  Scalar s;
  // The source is read even for a VT_EMPTY target, so an object or a malformed variant fails there
  // too.
  if (const HRESULT hr = ReadScalar(*src, &s); hr != S_OK) return hr;
  VARIANT result{};
  HRESULT hr = S_OK;
  switch (vt) {
    case VT_EMPTY:
      break;
    case VT_I1:
    case VT_UI1:
    case VT_I2:
    case VT_UI2:
    case VT_I4:
    case VT_UI4:
    case VT_I8:
    case VT_UI8:
    case VT_INT:
    case VT_UINT:
      hr = ToIntegerVariant(s, vt, &result);
      break;
    case VT_R4: {
      double d = 0;
      hr = ToReal(s, &d);
      // A finite value beyond the largest single has no single.
      if (hr == S_OK && std::isfinite(d) && std::isinf(static_cast<float>(d))) hr = DISP_E_OVERFLOW;
      // Infinities and NaN are carried over as they are; only finite values can overflow.
      result.fltVal = static_cast<float>(d);
      break;
    }
    case VT_R8:
      hr = ToReal(s, &result.dblVal);
      break;
    case VT_DATE:
      hr = ToDate(s, &result.date);
      break;
    case VT_CY:
      hr = ToCurrency(s, &result.cyVal);
      break;
    case VT_DECIMAL:
      // The decimal fills the variant; vt is set after it.
      hr = ToDecimal(s, &result.decVal);
      break;
    case VT_BOOL:
      hr = ToBool(s, &result.boolVal);
      break;
    case VT_BSTR:
      hr = ToText(s, flags, &result.bstrVal);
      break;
    default:
      // Types outside this list are refused even when the source already has them: VT_NULL to
      // VT_NULL fails.
      return DISP_E_BADVARTYPE;
  }
  // Nothing needs freeing here, because ToText leaves no string behind when it fails.
  if (hr != S_OK) return hr;
  result.vt = vt;
  // Clearing dest may free the text src points at when they are one.
  VariantClear(dest);
  *dest = result;
  return S_OK;
}

}  // extern "C"
