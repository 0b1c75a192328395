/*
 * Reads a sample type library through ITypeLib and ITypeInfo and compares the answers with the
 * data behind it. Library() holds three types in a fixed order, and its coclass refers to the
 * other two by index. The tests reach a type by index, by GUID or by following a reference from
 * another type. Descriptions go back through the Release call that matches their Get, and strings
 * are freed by their holder.
 */
#include "automation/type_library.h"

#include <gtest/gtest.h>

#include "automation/bstr.h"
#include "automation/com_object.h"
#include "automation/guid.h"

namespace automation {
namespace {

const TypeLibraryData& Library() {
  static const TypeLibraryData lib = [] {
    // The version is not set here; the first test reads the default back as 1.0.
    TypeLibraryData l;
    l.libid = {0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};
    l.name = "SAMPLELib";
    l.helpString = "Sample module";
    l.helpFile = "Sample.hlp";
    TypeInfoData dispatch;
    dispatch.kind = TKIND_DISPATCH;
    dispatch.name = "_DSample";
    dispatch.guid = {0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0, 0, 0, 0, 0, 1}};
    dispatch.helpString = "Dispatch interface";
    dispatch.flags = TYPEFLAG_FHIDDEN | TYPEFLAG_FDISPATCHABLE;
    dispatch.funcs = {{1, "Move", VT_EMPTY, {}},
                      {2, "GetInfo", VT_BOOL, {{"aBearing", VT_BYREF | VT_R8}, {"aHeight", VT_BYREF | VT_R8}}}};
    TypeInfoData events;
    events.name = "_DSampleEvents";
    events.guid = {0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0, 0, 0, 0, 0, 2}};
    TypeInfoData coclass;
    coclass.kind = TKIND_COCLASS;
    coclass.name = "Sample";
    coclass.guid = {0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0, 0, 0, 0, 0, 3}};
    coclass.flags = TYPEFLAG_FCANCREATE | TYPEFLAG_FCONTROL;
    // The first number of each pair is an index into l.types: 0 is _DSample and 1 is
    // _DSampleEvents. Reordering the list below means changing these too.
    coclass.implTypes = {{0, IMPLTYPEFLAG_FDEFAULT}, {1, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE}};
    l.types = {dispatch, events, coclass};
    return l;
  }();
  return lib;
}

std::string Utf8(const Bstr& b) { return Utf8FromUtf16(BstrView(b.get())); }

TEST(TypeLibrary, DescribesItselfAndEachTypeInOrder) {
  ComPtr<ITypeLib> lib(NewTypeLib(Library()));
  ASSERT_EQ(lib->GetTypeInfoCount(), 3u);
  TLIBATTR* attr = nullptr;
  ASSERT_EQ(lib->GetLibAttr(&attr), S_OK);
  EXPECT_EQ(attr->guid, Library().libid);
  EXPECT_EQ(attr->wMajorVerNum, 1);
  EXPECT_EQ(attr->wMinorVerNum, 0);
  lib->ReleaseTLibAttr(attr);

  Bstr name, doc, file;
  // Index -1 asks about the library itself, while 0 to 2 ask about its types. Null is passed for
  // an answer that isn't wanted.
  ASSERT_EQ(lib->GetDocumentation(-1, name.out(), doc.out(), nullptr, file.out()), S_OK);
  EXPECT_EQ(Utf8(name), "SAMPLELib");
  EXPECT_EQ(Utf8(doc), "Sample module");
  EXPECT_EQ(Utf8(file), "Sample.hlp");
  ASSERT_EQ(lib->GetDocumentation(2, name.out(), doc.out(), nullptr, nullptr), S_OK);
  EXPECT_EQ(Utf8(name), "Sample");
  EXPECT_EQ(lib->GetDocumentation(3, name.out(), nullptr, nullptr, nullptr), TYPE_E_ELEMENTNOTFOUND);

  TYPEKIND kind = TKIND_ENUM;
  ASSERT_EQ(lib->GetTypeInfoType(2, &kind), S_OK);
  EXPECT_EQ(kind, TKIND_COCLASS);
  ComPtr<ITypeInfo> none;
  EXPECT_EQ(lib->GetTypeInfo(3, none.out()), TYPE_E_ELEMENTNOTFOUND);
  EXPECT_FALSE(none);
}

TEST(TypeLibrary, ListsAnInterfacesMethodsWithTheirParameters) {
  ComPtr<ITypeInfo> info;
  ASSERT_EQ(GetTypeInfoOfGuid(Library(), Library().types[0].guid, info.out()), S_OK);
  TYPEATTR* attr = nullptr;
  ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
  EXPECT_EQ(attr->typekind, TKIND_DISPATCH);
  EXPECT_EQ(attr->cFuncs, 2);
  EXPECT_EQ(attr->wTypeFlags, TYPEFLAG_FHIDDEN | TYPEFLAG_FDISPATCHABLE);
  info->ReleaseTypeAttr(attr);

  FUNCDESC* desc = nullptr;
  // The index is the function's position, not its identifier: position 1 holds GetInfo, whose
  // identifier is 2.
  ASSERT_EQ(info->GetFuncDesc(1, &desc), S_OK);
  EXPECT_EQ(desc->memid, 2);
  EXPECT_EQ(desc->elemdescFunc.vt, VT_BOOL);
  ASSERT_EQ(desc->cParams, 2);
  EXPECT_EQ(desc->lprgelemdescParam[1].vt, VT_BYREF | VT_R8);
  // Must come after the last use of desc, since the parameter array is reached through it.
  info->ReleaseFuncDesc(desc);
  // Position 2 is past the end, although a function with identifier 2 exists.
  EXPECT_EQ(info->GetFuncDesc(2, &desc), TYPE_E_ELEMENTNOTFOUND);

  BSTR names[3] = {};
  std::uint32_t count = 0;
  // GetNames goes by identifier, so 2 is GetInfo. Its own name comes first and then its
  // parameters, which makes 1 + 2 = 3 strings for the caller to free.
  ASSERT_EQ(info->GetNames(2, names, 3, &count), S_OK);
  ASSERT_EQ(count, 3u);
  EXPECT_EQ(BstrView(names[0]), u"GetInfo");
  EXPECT_EQ(BstrView(names[2]), u"aHeight");
  for (BSTR n : names) SysFreeString(n);
  EXPECT_EQ(info->GetNames(1, names, 1, &count), S_OK);
  EXPECT_EQ(count, 1u);
  SysFreeString(names[0]);

  // As with a dispatch table, the first name gives the member's identifier, 2, and the next a
  // parameter's position; aBearing is 0, so aHeight is 1.
  OLECHAR* lookup[] = {const_cast<OLECHAR*>(u"getinfo"), const_cast<OLECHAR*>(u"AHEIGHT")};
  MEMBERID ids[2] = {};
  ASSERT_EQ(info->GetIDsOfNames(lookup, 2, ids), S_OK);
  EXPECT_EQ(ids[0], 2);
  EXPECT_EQ(ids[1], 1);

  Bstr name, doc;
  // MEMBERID_NIL asks for the documentation of the type and not of one of its members.
  ASSERT_EQ(info->GetDocumentation(MEMBERID_NIL, name.out(), doc.out(), nullptr, nullptr), S_OK);
  EXPECT_EQ(Utf8(name), "_DSample");
  EXPECT_EQ(Utf8(doc), "Dispatch interface");
}

TEST(TypeLibrary, ACoclassNamesItsInterfacesAndItsLibrary) {
  ComPtr<ITypeLib> lib(NewTypeLib(Library()));
  ComPtr<ITypeInfo> coclass;
  ASSERT_EQ(lib->GetTypeInfo(2, coclass.out()), S_OK);
  std::int32_t flags = 0;
  ASSERT_EQ(coclass->GetImplTypeFlags(1, &flags), S_OK);
  EXPECT_EQ(flags, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE);
  HREFTYPE ref = 0;
  // The reference is a handle to be passed to GetRefTypeInfo on the same type info, which turns it
  // into the events interface.
  ASSERT_EQ(coclass->GetRefTypeOfImplType(1, &ref), S_OK);
  ComPtr<ITypeInfo> events;
  ASSERT_EQ(coclass->GetRefTypeInfo(ref, events.out()), S_OK);
  Bstr name;
  ASSERT_EQ(events->GetDocumentation(MEMBERID_NIL, name.out(), nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(Utf8(name), "_DSampleEvents");

  ComPtr<ITypeLib> containing;
  std::uint32_t index = 99;
  // The way back from a type to its library also gives its place there: 1 for the events
  // interface, replacing the 99.
  ASSERT_EQ(events->GetContainingTypeLib(containing.out(), &index), S_OK);
  EXPECT_EQ(index, 1u);
  EXPECT_EQ(containing->GetTypeInfoCount(), 3u);
}

// I4 and INT keep separate names though both are 32-bit integers, a by-reference type is written
// as PTR around its base, and VT_EMPTY, the result type of functions that return nothing, is VOID.
TEST(TypeLibrary, NamesTypesAsTheLibraryWritesThem) {
  EXPECT_EQ(TypeName(VT_I4), "I4");
  EXPECT_EQ(TypeName(VT_INT), "INT");
  EXPECT_EQ(TypeName(VT_BYREF | VT_BOOL), "PTR(BOOL)");
  EXPECT_EQ(TypeName(VT_EMPTY), "VOID");
}

}  // namespace
}  // namespace automation
