/*
 * Resolves member and parameter names to identifiers by a linear search that folds only ASCII
 * letters. LookUpNames finds the member first, then searches just that member's parameters.
 */
#include "automation/dispatch_names.h"

namespace automation {

namespace {

char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

}  // namespace

bool NameMatches(const OLECHAR* name, std::string_view ascii) {
  if (!name) return false;
  std::size_t i = 0;
  for (; i < ascii.size(); ++i) {
    // Testing for the terminator first stops the loop before it reads past a shorter name.
    if (name[i] == u'\0' || Lower(name[i]) != Lower(static_cast<char16_t>(ascii[i]))) return false;
  }
  return name[i] == u'\0';
}

HRESULT LookUpNames(const std::vector<MemberNames>& members, OLECHAR** names, std::uint32_t count, DISPID* ids) {
  if (count == 0) return S_OK;
  if (!names || !ids) return E_POINTER;
  // Filled in beforehand, so each name that is not found keeps this value, even when the member
  // itself is missing.
  for (std::uint32_t i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
  const MemberNames* member = nullptr;
  for (const MemberNames& m : members) {
    if (NameMatches(names[0], m.name)) {
      member = &m;
      break;
    }
  }
  if (!member) return DISP_E_UNKNOWNNAME;
  ids[0] = member->id;
  HRESULT hr = S_OK;
  for (std::uint32_t i = 1; i < count; ++i) {
    for (std::size_t p = 0; p < member->params.size(); ++p) {
      if (NameMatches(names[i], member->params[p])) {
        ids[i] = static_cast<DISPID>(p);
        break;
      }
    }
    // The loop goes on after a miss, so later parameters still get their positions.
    if (ids[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
  }
  return hr;
}

}  // namespace automation
