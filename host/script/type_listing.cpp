/*
 * Walks from a control's IDispatch to its type description, from there to the library that
 * contains it, and prints that library as JSON lines. ListTypeLibrary drives the walk: each type
 * gets one line, with a coclass's interfaces built into that line by ListInterfaces, while
 * ListMethods writes its own lines to the stream after it. The first call that does not return
 * S_OK ends the listing with its code, and lines printed by then stay printed.
 */
#include "host/script/type_listing.h"

#include <string>
#include <vector>

#include "automation/bstr.h"
#include "automation/com_object.h"
#include "automation/guid.h"
#include "automation/type_library.h"
#include "host/cli/json_lines.h"

namespace host {

namespace {

using automation::Bstr;
using automation::ComPtr;

std::string Utf8(const Bstr& b) { return automation::Utf8FromUtf16(automation::BstrView(b.get())); }

std::string Quoted(const std::string& text) {
  std::string out;
  AppendJsonString(out, text);
  return out;
}

// Three flags are reported, in this order, and other bits are ignored; with none of the three set
// the result is an empty array. Creatable and control together give ["creatable","control"].
std::string Attributes(std::uint16_t flags) {
  std::vector<const char*> names;
  if (flags & TYPEFLAG_FHIDDEN) names.push_back("hidden");
  if (flags & TYPEFLAG_FCANCREATE) names.push_back("creatable");
  if (flags & TYPEFLAG_FCONTROL) names.push_back("control");
  std::string list = "[";
  // The opening bracket is one character, so a longer list already holds a name and needs a comma.
  for (const char* n : names) list += (list.size() > 1 ? "," : "") + Quoted(n);
  return list + "]";
}

const char* KindName(TYPEKIND kind) {
  switch (kind) {
    case TKIND_DISPATCH:
      return "dispatch";
    case TKIND_COCLASS:
      return "coclass";
    case TKIND_INTERFACE:
      return "interface";
    default:
      return "other";
  }
}

// A count of 0 prints nothing and gives S_OK. The FUNCDESC and the names must be given back by
// this function, so both are released before a failure of GetNames is returned.
HRESULT ListMethods(ITypeInfo* info, const std::string& interfaceName, std::uint16_t count, std::ostream& out) {
  for (std::uint32_t i = 0; i < count; ++i) {
    FUNCDESC* desc = nullptr;
    if (const HRESULT hr = info->GetFuncDesc(i, &desc); hr != S_OK) return hr;
    // Slot 0 takes the method's name and slot p + 1 that of parameter p. The slots start as null
    // because GetNames may fill fewer of them, and SysFreeString accepts null.
    std::vector<BSTR> names(static_cast<std::size_t>(desc->cParams) + 1, nullptr);
    std::uint32_t got = 0;
    const HRESULT hr = info->GetNames(desc->memid, names.data(), static_cast<std::uint32_t>(names.size()), &got);
    if (hr == S_OK) {
      std::string params = "[";
      for (std::int16_t p = 0; p < desc->cParams; ++p) {
        const auto at = static_cast<std::size_t>(p) + 1;
        // A parameter beyond the names returned is listed with an empty name, so the array still
        // has one entry per parameter.
        const std::string name = at < got ? automation::Utf8FromUtf16(automation::BstrView(names[at])) : "";
        params += (p > 0 ? "," : "") + JsonLine()
                                           .Text("name", name)
                                           .Text("type", automation::TypeName(desc->lprgelemdescParam[p].vt))
                                           .str();
      }
      params += "]";
      out << JsonLine()
                 .Text("method", automation::Utf8FromUtf16(automation::BstrView(names[0])))
                 .Text("interface", interfaceName)
                 .Integer("id", desc->memid)
                 .Raw("params", params)
                 .Text("result", automation::TypeName(desc->elemdescFunc.vt))
                 .str()
          << '\n';
    }
    for (BSTR n : names) SysFreeString(n);
    info->ReleaseFuncDesc(desc);
    if (hr != S_OK) return hr;
  }
  return S_OK;
}

// On failure the list is left as an unfinished array without its closing bracket, so the caller
// must drop it, as ListTypeLibrary does by returning at once.
HRESULT ListInterfaces(ITypeInfo* info, std::uint16_t count, std::string* list) {
  *list = "[";
  for (std::uint32_t i = 0; i < count; ++i) {
    HREFTYPE ref = 0;
    std::int32_t flags = 0;
    ComPtr<ITypeInfo> target;
    Bstr name;
    HRESULT hr = info->GetRefTypeOfImplType(i, &ref);
    if (hr == S_OK) hr = info->GetImplTypeFlags(i, &flags);
    if (hr == S_OK) hr = info->GetRefTypeInfo(ref, target.out());
    if (hr == S_OK) hr = target->GetDocumentation(MEMBERID_NIL, name.out(), nullptr, nullptr, nullptr);
    if (hr != S_OK) return hr;
    *list += (i > 0 ? "," : "") + JsonLine()
                                      .Text("name", Utf8(name))
                                      .Bool("default", (flags & IMPLTYPEFLAG_FDEFAULT) != 0)
                                      .Bool("source", (flags & IMPLTYPEFLAG_FSOURCE) != 0)
                                      .str();
  }
  *list += "]";
  return S_OK;
}

}  // namespace

HRESULT ListTypeLibrary(IDispatch* dispatch, std::ostream& out) {
  ComPtr<ITypeInfo> own;
  ComPtr<ITypeLib> lib;
  HRESULT hr = dispatch->GetTypeInfo(0, 0, own.out());
  if (hr == S_OK) hr = own->GetContainingTypeLib(lib.out(), nullptr);
  TLIBATTR* libAttr = nullptr;
  if (hr == S_OK) hr = lib->GetLibAttr(&libAttr);
  if (hr != S_OK) return hr;
  // The attributes belong to the library and end with ReleaseTLibAttr, so what is printed later is
  // copied out first.
  const GUID libid = libAttr->guid;
  const std::string version = std::to_string(libAttr->wMajorVerNum) + "." + std::to_string(libAttr->wMinorVerNum);
  lib->ReleaseTLibAttr(libAttr);
  Bstr name, help, file;
  // Index -1 asks for the documentation of the library itself rather than of one of its types.
  if ((hr = lib->GetDocumentation(-1, name.out(), help.out(), nullptr, file.out())) != S_OK) return hr;
  out << JsonLine()
             .Text("library", Utf8(name))
             .Text("version", version)
             .Text("guid", automation::GuidToString(libid))
             .Text("help", Utf8(help))
             .Text("help_file", Utf8(file))
             .str()
      << '\n';

  for (std::uint32_t i = 0; i < lib->GetTypeInfoCount(); ++i) {
    ComPtr<ITypeInfo> type;
    TYPEATTR* attr = nullptr;
    if ((hr = lib->GetTypeInfo(i, type.out())) != S_OK) return hr;
    if ((hr = type->GetTypeAttr(&attr)) != S_OK) return hr;
    // The copy outlives ReleaseTypeAttr; what is read from it below are plain values, not the
    // pointers it carries.
    const TYPEATTR a = *attr;
    type->ReleaseTypeAttr(attr);
    if ((hr = type->GetDocumentation(MEMBERID_NIL, name.out(), help.out(), nullptr, nullptr)) != S_OK) return hr;
    JsonLine line;
    line.Text("type", Utf8(name))
        .Text("kind", KindName(a.typekind))
        .Text("guid", automation::GuidToString(a.guid))
        .Text("help", Utf8(help))
        .Raw("attributes", Attributes(a.wTypeFlags));
    if (a.typekind == TKIND_COCLASS) {
      std::string interfaces;
      if ((hr = ListInterfaces(type.get(), a.cImplTypes, &interfaces)) != S_OK) return hr;
      line.Raw("interfaces", interfaces);
    }
    out << line.str() << '\n';
    if ((hr = ListMethods(type.get(), Utf8(name), a.cFuncs, out)) != S_OK) return hr;
  }
  out.flush();
  return S_OK;
}

}  // namespace host
