#include "automation/variant.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "automation/bstr.h"

namespace automation {

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

bool EqualsIgnoringCase(std::u16string_view text, std::string_view ascii) {
  if (text.size() != ascii.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != static_cast<char16_t>(ascii[i])) return false;
  }
  return true;
}

std::u16string_view Trimmed(std::u16string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// The value a variant holds, read through one level of reference. Only the
// types this runtime converts.
struct Scalar {
  VARTYPE vt = VT_EMPTY;
  std::int32_t i = 0;
  double d = 0;
  VARIANT_BOOL b = VARIANT_FALSE;
  SCODE scode = 0;
  BSTR text = nullptr;  // not owned
};

HRESULT ReadScalar(const VARIANT& v, Scalar* out) {
  const VARTYPE base = static_cast<VARTYPE>(v.vt & ~VT_BYREF);
  const bool byRef = (v.vt & VT_BYREF) != 0;
  if (byRef && v.byref == nullptr) return E_INVALIDARG;
  out->vt = base == VT_INT ? static_cast<VARTYPE>(VT_I4) : base;
  switch (base) {
    case VT_EMPTY:
    case VT_NULL:
      return byRef ? DISP_E_BADVARTYPE : S_OK;
    case VT_I4:
    case VT_INT:
      out->i = byRef ? *v.plVal : v.lVal;
      return S_OK;
    case VT_R8:
      out->d = byRef ? *v.pdblVal : v.dblVal;
      return S_OK;
    case VT_BOOL:
      out->b = byRef ? *v.pboolVal : v.boolVal;
      return S_OK;
    case VT_BSTR:
      out->text = byRef ? *v.pbstrVal : v.bstrVal;
      return S_OK;
    case VT_ERROR:
      if (byRef) return DISP_E_BADVARTYPE;
      out->scode = v.scode;
      return S_OK;
    case VT_VARIANT:
      if (!byRef || (v.pvarVal->vt & VT_BYREF) != 0) return DISP_E_BADVARTYPE;
      return ReadScalar(*v.pvarVal, out);
    case VT_DISPATCH:
    case VT_UNKNOWN:
      return DISP_E_TYPEMISMATCH;
    default:
      return DISP_E_BADVARTYPE;
  }
}

HRESULT ToInt32(double d, std::int32_t* out) {
  const double r = RoundHalfEven(d);
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) return DISP_E_OVERFLOW;
  *out = static_cast<std::int32_t>(r);
  return S_OK;
}

HRESULT ToI4(const Scalar& s, std::int32_t* out) {
  switch (s.vt) {
    case VT_EMPTY:
      *out = 0;
      return S_OK;
    case VT_I4:
      *out = s.i;
      return S_OK;
    case VT_R8:
      return ToInt32(s.d, out);
    case VT_BOOL:
      *out = s.b;
      return S_OK;
    case VT_ERROR:
      *out = s.scode;
      return S_OK;
    case VT_BSTR: {
      double d = 0;
      const HRESULT hr = ParseNumber(BstrView(s.text), &d);
      return hr == S_OK ? ToInt32(d, out) : hr;
    }
    default:
      return DISP_E_TYPEMISMATCH;
  }
}

HRESULT ToR8(const Scalar& s, double* out) {
  switch (s.vt) {
    case VT_EMPTY:
      *out = 0;
      return S_OK;
    case VT_I4:
      *out = s.i;
      return S_OK;
    case VT_R8:
      *out = s.d;
      return S_OK;
    case VT_BOOL:
      *out = s.b;
      return S_OK;
    case VT_BSTR:
      return ParseNumber(BstrView(s.text), out);
    default:
      return DISP_E_TYPEMISMATCH;
  }
}

HRESULT ToBool(const Scalar& s, VARIANT_BOOL* out) {
  bool value = false;
  switch (s.vt) {
    case VT_EMPTY:
      break;
    case VT_I4:
      value = s.i != 0;
      break;
    case VT_R8:
      value = s.d != 0;
      break;
    case VT_BOOL:
      value = s.b != 0;
      break;
    case VT_BSTR: {
      const std::u16string_view text = Trimmed(BstrView(s.text));
      if (EqualsIgnoringCase(text, "true")) {
        value = true;
      } else if (!EqualsIgnoringCase(text, "false")) {
        double d = 0;
        const HRESULT hr = ParseNumber(text, &d);
        if (hr != S_OK) return hr;
        value = d != 0;
      }
      break;
    }
    default:
      return DISP_E_TYPEMISMATCH;
  }
  *out = value ? static_cast<VARIANT_BOOL>(VARIANT_TRUE) : static_cast<VARIANT_BOOL>(VARIANT_FALSE);
  return S_OK;
}

HRESULT ToText(const Scalar& s, std::uint16_t flags, BSTR* out) {
  std::string text;
  switch (s.vt) {
    case VT_EMPTY:
      break;
    case VT_I4:
      text = std::to_string(s.i);
      break;
    case VT_R8: {
      // Fifteen significant digits, as automation prints a double.
      char buffer[32];
      std::snprintf(buffer, sizeof buffer, "%.15G", s.d);
      text = buffer;
      break;
    }
    case VT_BOOL:
      if ((flags & VARIANT_ALPHABOOL) != 0) {
        text = s.b ? "True" : "False";
      } else {
        text = s.b ? "-1" : "0";
      }
      break;
    case VT_BSTR:
      *out = SysAllocStringLen(s.text, SysStringLen(s.text));
      return *out || !s.text ? S_OK : E_OUTOFMEMORY;
    default:
      return DISP_E_TYPEMISMATCH;
  }
  *out = BstrFromUtf8(text);
  return *out ? S_OK : E_OUTOFMEMORY;
}

}  // namespace

double RoundHalfEven(double value) {
  if (std::fabs(value - std::trunc(value)) == 0.5) return 2.0 * std::round(value / 2.0);
  return std::round(value);
}

HRESULT ParseNumber(std::u16string_view text, double* value) {
  text = Trimmed(text);
  // The grammar is checked here; from_chars then reads the digits the same
  // way in every locale.
  std::string ascii;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
    if (text[i] == u'-') ascii += '-';
    ++i;
  }
  // Where the first significant digit stands, in powers of ten, tells an
  // overflow from an underflow when from_chars finds the value out of range.
  long long magnitude = 0;
  bool significant = false;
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
      exponent = std::min(exponent * 10 + (text[i] - u'0'), 1000000000LL);
    }
    if (i == start) return DISP_E_TYPEMISMATCH;
    magnitude += negative ? -exponent : exponent;
  }
  if (i != text.size()) return DISP_E_TYPEMISMATCH;
  double parsed = 0;
  const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), parsed);
  if (error == std::errc::result_out_of_range) {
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
  v.boolVal = value ? static_cast<VARIANT_BOOL>(VARIANT_TRUE) : static_cast<VARIANT_BOOL>(VARIANT_FALSE);
  return v;
}

VARIANT VariantBstrFromUtf8(std::string_view utf8) {
  VARIANT v{};
  v.vt = VT_BSTR;
  v.bstrVal = BstrFromUtf8(utf8);
  return v;
}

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

void VariantInit(VARIANT* v) {
  if (!v) return;
  v->vt = VT_EMPTY;
  v->wReserved1 = v->wReserved2 = v->wReserved3 = 0;
  v->dblVal = 0;
}

HRESULT VariantClear(VARIANT* v) {
  if (!v) return E_INVALIDARG;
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
  if (dest == src) return S_OK;
  VARIANT copy = *src;
  if (src->vt == VT_BSTR && src->bstrVal) {
    copy.bstrVal = SysAllocStringLen(src->bstrVal, SysStringLen(src->bstrVal));
    if (!copy.bstrVal) return E_OUTOFMEMORY;
  } else if (src->vt == VT_DISPATCH && src->pdispVal) {
    src->pdispVal->AddRef();
  } else if (src->vt == VT_UNKNOWN && src->punkVal) {
    src->punkVal->AddRef();
  }
  VariantClear(dest);
  *dest = copy;
  return S_OK;
}

HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, std::uint16_t flags, VARTYPE vt) {
  using namespace automation;
  if (!dest || !src) return E_INVALIDARG;
  Scalar s;
  if (const HRESULT hr = ReadScalar(*src, &s); hr != S_OK) return hr;
  VARIANT result{};
  result.vt = vt;
  HRESULT hr = S_OK;
  switch (vt) {
    case VT_EMPTY:
      break;
    case VT_I4:
      hr = ToI4(s, &result.lVal);
      break;
    case VT_INT:
      hr = ToI4(s, &result.intVal);
      break;
    case VT_R8:
      hr = ToR8(s, &result.dblVal);
      break;
    case VT_BOOL:
      hr = ToBool(s, &result.boolVal);
      break;
    case VT_BSTR:
      hr = ToText(s, flags, &result.bstrVal);
      break;
    default:
      return DISP_E_BADVARTYPE;
  }
  if (hr != S_OK) return hr;
  // Clearing dest may free the text src points at when they are one.
  VariantClear(dest);
  *dest = result;
  return S_OK;
}

}  // extern "C"
