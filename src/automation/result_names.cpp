/*
 * Turns result codes into text for messages: ResultName searches a fixed table, ResultHex formats
 * the raw bits. The second also works for codes where the first returns null.
 */
#include "automation/result_names.h"

#include <cstdio>

namespace automation {

const char* ResultName(HRESULT hr) {
  struct Named {
    HRESULT hr;
    const char* name;
  };
  // Static, and filled with string literals, so the returned pointer stays valid and must not be
  // freed. The search below runs in table order, so of two entries with one value the first would
  // win.
  static const Named kNames[] = {
      {S_OK, "S_OK"},
      {S_FALSE, "S_FALSE"},
      {E_NOTIMPL, "E_NOTIMPL"},
      {E_NOINTERFACE, "E_NOINTERFACE"},
      {E_POINTER, "E_POINTER"},
      {E_FAIL, "E_FAIL"},
      {E_UNEXPECTED, "E_UNEXPECTED"},
      {E_OUTOFMEMORY, "E_OUTOFMEMORY"},
      {E_INVALIDARG, "E_INVALIDARG"},
      {DISP_E_UNKNOWNINTERFACE, "DISP_E_UNKNOWNINTERFACE"},
      {DISP_E_MEMBERNOTFOUND, "DISP_E_MEMBERNOTFOUND"},
      {DISP_E_PARAMNOTFOUND, "DISP_E_PARAMNOTFOUND"},
      {DISP_E_TYPEMISMATCH, "DISP_E_TYPEMISMATCH"},
      {DISP_E_UNKNOWNNAME, "DISP_E_UNKNOWNNAME"},
      {DISP_E_NONAMEDARGS, "DISP_E_NONAMEDARGS"},
      {DISP_E_BADVARTYPE, "DISP_E_BADVARTYPE"},
      {DISP_E_EXCEPTION, "DISP_E_EXCEPTION"},
      {DISP_E_OVERFLOW, "DISP_E_OVERFLOW"},
      {DISP_E_BADINDEX, "DISP_E_BADINDEX"},
      {DISP_E_BADPARAMCOUNT, "DISP_E_BADPARAMCOUNT"},
      {DISP_E_PARAMNOTOPTIONAL, "DISP_E_PARAMNOTOPTIONAL"},
      {TYPE_E_ELEMENTNOTFOUND, "TYPE_E_ELEMENTNOTFOUND"},
      {CLASS_E_NOAGGREGATION, "CLASS_E_NOAGGREGATION"},
      {CLASS_E_CLASSNOTAVAILABLE, "CLASS_E_CLASSNOTAVAILABLE"},
      {SELFREG_E_TYPELIB, "SELFREG_E_TYPELIB"},
      {SELFREG_E_CLASS, "SELFREG_E_CLASS"},
      {OLEOBJ_S_INVALIDVERB, "OLEOBJ_S_INVALIDVERB"},
  };
  for (const Named& n : kNames)
    if (n.hr == hr) return n.name;
  return nullptr;
}

std::string ResultHex(HRESULT hr) {
  // Holds "0x", eight digits and the terminator, 11 characters in all. The cast makes failure
  // codes print as their bits: E_FAIL gives 0x80004005.
  char text[12];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
  return text;
}

}  // namespace automation
