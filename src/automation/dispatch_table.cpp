/*
 * Carries out calls on an object by member number: it finds the member, turns the caller's
 * variants into the values the C++ function receives, calls it through the member's function
 * pointer and hands back the result. Add has to fill the table first; it keeps a list of names
 * beside the members for GetIDsOfNames. Invoke refuses a malformed call before converting
 * anything, and the converted values live in an Arguments that lasts for that one call. An
 * exception from the function ends as an HRESULT with a description.
 */
#include "automation/dispatch_table.h"

#include <exception>

#include "automation/bstr.h"
#include "automation/guid.h"
#include "automation/variant.h"

namespace automation {

namespace {

constexpr const char* kExceptionSource = "Tolvex3D";

// The record is wiped first, so fields not set here read as zero. The strings then belong to the
// caller's EXCEPINFO.
void Describe(EXCEPINFO* exception, const char* what) {
  if (!exception) return;
  *exception = EXCEPINFO{};
  exception->bstrSource = BstrFromWindows1252(kExceptionSource);
  exception->bstrDescription = BstrFromUtf8(what);
  exception->scode = E_FAIL;
}

bool IsByRef(VARTYPE vt) { return (vt & VT_BYREF) != 0; }

}  // namespace

void StoreInt32Result(std::int32_t value, VARTYPE declared, VARIANT* result) {
  if (!result) return;
  VariantInit(result);
  // An automation boolean is -1 or 0, so a function result of 5 is stored as VARIANT_TRUE, not as
  // 5.
  if (declared == VT_BOOL) {
    result->vt = VT_BOOL;
    result->boolVal = value != 0 ? static_cast<VARIANT_BOOL>(VARIANT_TRUE) : static_cast<VARIANT_BOOL>(VARIANT_FALSE);
  } else {
    result->vt = declared;
    result->lVal = value;
  }
}

void StoreTextResult(const std::string& windows1252, VARIANT* result) {
  if (!result) return;
  VariantInit(result);
  result->vt = VT_BSTR;
  result->bstrVal = BstrFromWindows1252(windows1252);
  // A null BSTR reads as an empty string, so without the throw a failed allocation would look like
  // an empty result.
  if (!result->bstrVal) throw std::bad_alloc();
}

// The names are copied before member is moved from; in the other order they would be read from an
// emptied info.
void DispatchInvoker::Add(Member member) {
  MemberNames names{member.info.id, member.info.name, {}};
  for (const ParamInfo& p : member.info.params) names.params.push_back(p.name);
  names_.push_back(std::move(names));
  members_.push_back(std::move(member));
}

std::vector<FuncInfo> DispatchInvoker::Functions() const {
  std::vector<FuncInfo> functions;
  for (const Member& m : members_) functions.push_back(m.info);
  return functions;
}

// Searches in the order of Add, so of two members with one identifier the first added answers.
const DispatchInvoker::Member* DispatchInvoker::Find(DISPID id) const {
  for (const Member& m : members_)
    if (m.info.id == id) return &m;
  return nullptr;
}

HRESULT DispatchInvoker::GetIDsOfNames(OLECHAR** names, std::uint32_t count, DISPID* ids) const {
  return LookUpNames(names_, names, count, ids);
}

HRESULT DispatchInvoker::Invoke(void* target, DISPID id, const IID* riid, std::uint16_t flags, DISPPARAMS* params,
                                VARIANT* result, EXCEPINFO* exception, std::uint32_t* argErr) const {
  if (riid && !(*riid == IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
  const Member* member = Find(id);
  if (!member || (flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET)) == 0) return DISP_E_MEMBERNOTFOUND;
  if (!params || (params->cArgs > 0 && !params->rgvarg)) return E_INVALIDARG;
  if (params->cNamedArgs > 0) return DISP_E_NONAMEDARGS;
  const std::size_t count = member->received.size();
  if (params->cArgs != count) return DISP_E_BADPARAMCOUNT;

  try {
    Arguments args;
    args.slots_.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
      // The first argument is the last in rgvarg.
      const auto position = static_cast<std::uint32_t>(count - 1 - i);
      const VARIANT& given = params->rgvarg[position];
      Arguments::Slot& slot = args.slots_[i];
      const VARTYPE wanted = member->received[i];
      auto fail = [&](HRESULT hr) {
        if (argErr) *argErr = position;
        return hr;
      };
      // An argument the caller left out arrives as a VT_ERROR variant with this code; it must be
      // caught before the coercion sees it.
      if (given.vt == VT_ERROR && given.scode == DISP_E_PARAMNOTFOUND) return fail(DISP_E_PARAMNOTOPTIONAL);
      if (IsByRef(wanted)) {
        if (given.vt != wanted) return fail(DISP_E_TYPEMISMATCH);
        if (!given.byref) return fail(E_POINTER);
        slot.value = given;
        if (wanted == (VT_BYREF | VT_I4)) slot.intTarget = given.plVal;
        if (wanted == (VT_BYREF | VT_BOOL)) {
          slot.boolTarget = given.pboolVal;
          // The function works on a 32-bit BOOL while the caller owns a 16-bit VARIANT_BOOL, hence
          // the cell in between. VARIANT_TRUE (-1) arrives as 1, and a cell still 1 after the call
          // is not written back. slots_ got its full size before the loop, so the cell's address
          // stays valid.
          slot.boolCell = slot.boolGiven = *given.pboolVal != 0 ? 1 : 0;
          slot.intTarget = &slot.boolCell;
        }
        continue;
      }
      Variant converted;
      const HRESULT hr = VariantChangeType(&converted, &given, 0, wanted);
      if (hr != S_OK) return fail(hr);
      if (wanted == VT_BOOL) {
        slot.value.vt = VT_I4;
        slot.value.lVal = converted.boolVal != 0 ? 1 : 0;
      } else if (wanted == VT_BSTR && member->texts[i] == Param::kPath) {
        const std::u16string_view path = BstrView(converted.bstrVal);
        // A NUL would cut the name short: another file than the one meant.
        if (path.find(u'\0') != std::u16string_view::npos) return fail(DISP_E_TYPEMISMATCH);
        slot.text = Utf8FromUtf16(path);
      } else if (wanted == VT_BSTR) {
        // Text hands the function a pointer into the slot, so the slot needs its own string:
        // converted ends with this pass of the loop.
        slot.text = Windows1252FromUtf16(BstrView(converted.bstrVal));
      } else {
        slot.value = converted;
      }
    }

    Variant produced;
    member->call(target, args, member->info.result, &produced);
    for (const Arguments::Slot& slot : args.slots_) {
      // Untouched, the caller's variable keeps its own value, whatever
      // non-zero value it held.
      if (slot.boolTarget && slot.boolCell != slot.boolGiven) {
        *slot.boolTarget =
            slot.boolCell != 0 ? static_cast<VARIANT_BOOL>(VARIANT_TRUE) : static_cast<VARIANT_BOOL>(VARIANT_FALSE);
      }
    }
    if (result) {
      VariantInit(result);
      *result = produced;
      // The plain copy above gave any BSTR to the caller; emptying produced leaves that string
      // with one owner.
      VariantInit(&produced);
    }
    return S_OK;
  } catch (const std::exception& e) {
    Describe(exception, e.what());
  } catch (...) {
    Describe(exception, "unknown failure");
  }
  return DISP_E_EXCEPTION;
}

}  // namespace automation
