/*
 * Serves a read-only description of a type library through ITypeLib and ITypeInfo. NewTypeLib
 * wraps the data; GetTypeInfo makes a new info object per call, and each info object holds a
 * reference on its library object. Neither object copies the data, so the TypeLibraryData must
 * outlive them and its vectors must not change meanwhile. Strings go out as BSTRs for the caller
 * to free; attributes and function descriptions go back through the Release method matching their
 * allocation.
 */
#include "automation/type_library.h"

#include <cstdlib>
#include <new>

#include "automation/bstr.h"
#include "automation/com_object.h"
#include "automation/dispatch_names.h"

namespace automation {

namespace {

// Hands out a copy of text when out is given.
HRESULT GiveText(BSTR* out, const std::string& text) {
  // A null out means the caller does not want this text, which counts as success.
  if (!out) return S_OK;
  *out = BstrFromWindows1252(text);
  return *out ? S_OK : E_OUTOFMEMORY;
}

class TypeLibObject final : public ComObject<TypeLibObject, ITypeLib> {
 public:
  explicit TypeLibObject(const TypeLibraryData& data) : data_(data) {}
  const TypeLibraryData& data() const { return data_; }

  std::uint32_t GetTypeInfoCount() override { return static_cast<std::uint32_t>(data_.types.size()); }
  HRESULT GetTypeInfo(std::uint32_t index, ITypeInfo** info) override;
  HRESULT GetTypeInfoType(std::uint32_t index, TYPEKIND* kind) override {
    if (!kind) return E_POINTER;
    if (index >= data_.types.size()) return TYPE_E_ELEMENTNOTFOUND;
    *kind = data_.types[index].kind;
    return S_OK;
  }
  HRESULT GetTypeInfoOfGuid(const GUID* guid, ITypeInfo** info) override {
    if (!info) return E_POINTER;
    *info = nullptr;
    if (!guid) return E_INVALIDARG;
    // The first type with the guid wins; when none has it, info stays null.
    for (std::uint32_t i = 0; i < data_.types.size(); ++i) {
      if (data_.types[i].guid == *guid) return GetTypeInfo(i, info);
    }
    return TYPE_E_ELEMENTNOTFOUND;
  }
  HRESULT GetLibAttr(TLIBATTR** attr) override {
    if (!attr) return E_POINTER;
    *attr = new (std::nothrow) TLIBATTR{data_.libid, 0, data_.majorVersion, data_.minorVersion, 0};
    return *attr ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT GetDocumentation(std::int32_t index, BSTR* name, BSTR* doc, std::uint32_t* helpContext,
                           BSTR* helpFile) override {
    // -1 stands for the library itself. The size is cast so that the comparison is signed; against
    // an unsigned size, -1 would become a huge number and be refused.
    if (index < -1 || index >= static_cast<std::int32_t>(data_.types.size())) return TYPE_E_ELEMENTNOTFOUND;
    const bool library = index == -1;
    // Stays null for the library; the conditionals below then never read through it.
    const TypeInfoData* type = library ? nullptr : &data_.types[static_cast<std::size_t>(index)];
    if (helpContext) *helpContext = 0;
    HRESULT hr = GiveText(name, library ? data_.name : type->name);
    if (hr == S_OK) hr = GiveText(doc, library ? data_.helpString : type->helpString);
    if (hr == S_OK) hr = GiveText(helpFile, data_.helpFile);
    return hr;
  }
  void ReleaseTLibAttr(TLIBATTR* attr) override { delete attr; }

 private:
  friend class ComObject<TypeLibObject, ITypeLib>;
  ~TypeLibObject() = default;

  const TypeLibraryData& data_;
};

class TypeInfoObject final : public ComObject<TypeInfoObject, ITypeInfo> {
 public:
  // index must be in range: it is used unchecked, and GetTypeInfo tests it before coming here.
  TypeInfoObject(TypeLibObject* library, std::uint32_t index)
      : library_(library), index_(index), type_(library->data().types[index]) {
    // Taken here and given back in the destructor, so an info object stays usable after the client
    // has released the library.
    library_->AddRef();
  }

  HRESULT GetTypeAttr(TYPEATTR** attr) override {
    if (!attr) return E_POINTER;
    const TypeLibraryData& lib = library_->data();
    *attr = new (std::nothrow) TYPEATTR{type_.guid,
                                        0,
                                        type_.kind,
                                        static_cast<std::uint16_t>(type_.funcs.size()),
                                        static_cast<std::uint16_t>(type_.implTypes.size()),
                                        lib.majorVersion,
                                        lib.minorVersion,
                                        type_.flags};
    return *attr ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT GetFuncDesc(std::uint32_t index, FUNCDESC** desc) override {
    if (!desc) return E_POINTER;
    *desc = nullptr;
    if (index >= type_.funcs.size()) return TYPE_E_ELEMENTNOTFOUND;
    const FuncInfo& f = type_.funcs[index];
    // The description and its parameters' descriptions in one block, so
    // that ReleaseFuncDesc frees both.
    void* block = std::malloc(sizeof(FUNCDESC) + f.params.size() * sizeof(ELEMDESC));
    if (!block) return E_OUTOFMEMORY;
    // The parameter array starts right behind the FUNCDESC: with two parameters the block is one
    // FUNCDESC followed by two ELEMDESCs.
    auto* params = reinterpret_cast<ELEMDESC*>(static_cast<unsigned char*>(block) + sizeof(FUNCDESC));
    for (std::size_t i = 0; i < f.params.size(); ++i) new (params + i) ELEMDESC{f.params[i].type};
    *desc = new (block) FUNCDESC{};
    (*desc)->memid = f.id;
    (*desc)->lprgelemdescParam = params;
    (*desc)->cParams = static_cast<std::int16_t>(f.params.size());
    (*desc)->invkind = DISPATCH_METHOD;
    (*desc)->elemdescFunc.vt = f.result;
    return S_OK;
  }
  HRESULT GetNames(MEMBERID memid, BSTR* names, std::uint32_t maxNames, std::uint32_t* count) override {
    if (!count || (maxNames > 0 && !names)) return E_POINTER;
    *count = 0;
    const FuncInfo* f = Find(memid);
    if (!f) return TYPE_E_ELEMENTNOTFOUND;
    // The member's own name comes first, then its parameters. A member with two parameters has 3
    // names; with maxNames 2 the caller gets the member's name and the first parameter's, and a
    // count of 2.
    const std::size_t available = f->params.size() + 1;
    for (std::uint32_t i = 0; i < maxNames && i < available; ++i) {
      names[i] = BstrFromWindows1252(i == 0 ? f->name : f->params[i - 1].name);
      if (!names[i]) {
        // Takes back the strings already made, so a failed call leaves the caller nothing to free.
        for (std::uint32_t k = 0; k < i; ++k) SysFreeString(names[k]);
        *count = 0;
        return E_OUTOFMEMORY;
      }
      *count = i + 1;
    }
    return S_OK;
  }
  // The reference handed out is the type's index in the library, which is why GetRefTypeInfo can
  // pass it straight to GetTypeInfo; the range is checked there.
  HRESULT GetRefTypeOfImplType(std::uint32_t index, HREFTYPE* ref) override {
    if (!ref) return E_POINTER;
    if (index >= type_.implTypes.size()) return TYPE_E_ELEMENTNOTFOUND;
    *ref = type_.implTypes[index].typeIndex;
    return S_OK;
  }
  HRESULT GetImplTypeFlags(std::uint32_t index, std::int32_t* flags) override {
    if (!flags) return E_POINTER;
    if (index >= type_.implTypes.size()) return TYPE_E_ELEMENTNOTFOUND;
    *flags = type_.implTypes[index].flags;
    return S_OK;
  }
  HRESULT GetIDsOfNames(OLECHAR** names, std::uint32_t count, MEMBERID* ids) override {
    if (count == 0) return S_OK;
    if (!names || !ids) return E_POINTER;
    // Copying the names into the form the lookup takes allocates and so may throw, hence the
    // wrapper around the whole step.
    return NoThrow([&] {
      std::vector<MemberNames> members;
      for (const FuncInfo& f : type_.funcs) {
        MemberNames m{f.id, f.name, {}};
        for (const ParamInfo& p : f.params) m.params.push_back(p.name);
        members.push_back(std::move(m));
      }
      return LookUpNames(members, names, count, ids);
    });
  }
  HRESULT GetDocumentation(MEMBERID memid, BSTR* name, BSTR* doc, std::uint32_t* helpContext,
                           BSTR* helpFile) override {
    const std::string* ownName = &type_.name;
    const std::string* ownDoc = &type_.helpString;
    // A function has no help text of its own here; doc then receives empty text rather than the
    // type's.
    static const std::string kNone;
    if (memid != MEMBERID_NIL) {
      const FuncInfo* f = Find(memid);
      if (!f) return TYPE_E_ELEMENTNOTFOUND;
      ownName = &f->name;
      ownDoc = &kNone;
    }
    if (helpContext) *helpContext = 0;
    HRESULT hr = GiveText(name, *ownName);
    if (hr == S_OK) hr = GiveText(doc, *ownDoc);
    if (hr == S_OK) hr = GiveText(helpFile, library_->data().helpFile);
    return hr;
  }
  HRESULT GetRefTypeInfo(HREFTYPE ref, ITypeInfo** info) override { return library_->GetTypeInfo(ref, info); }
  HRESULT GetContainingTypeLib(ITypeLib** lib, std::uint32_t* index) override {
    if (!lib) return E_POINTER;
    // The pointer handed out carries its own reference, which the caller must release.
    library_->AddRef();
    *lib = library_;
    if (index) *index = index_;
    return S_OK;
  }
  void ReleaseTypeAttr(TYPEATTR* attr) override { delete attr; }
  // Must be free, not delete: GetFuncDesc took the block from malloc.
  void ReleaseFuncDesc(FUNCDESC* desc) override { std::free(desc); }

 private:
  friend class ComObject<TypeInfoObject, ITypeInfo>;
  ~TypeInfoObject() { library_->Release(); }

  // Returns the first function with the id, so of several sharing one id only that one is reached
  // this way.
  const FuncInfo* Find(MEMBERID memid) const {
    for (const FuncInfo& f : type_.funcs)
      if (f.id == memid) return &f;
    return nullptr;
  }

  TypeLibObject* library_;
  std::uint32_t index_;
  const TypeInfoData& type_;
};

HRESULT TypeLibObject::GetTypeInfo(std::uint32_t index, ITypeInfo** info) {
  if (!info) return E_POINTER;
  *info = nullptr;
  if (index >= data_.types.size()) return TYPE_E_ELEMENTNOTFOUND;
  *info = new (std::nothrow) TypeInfoObject(this, index);
  return *info ? S_OK : E_OUTOFMEMORY;
}

}  // namespace

std::string TypeName(VARTYPE type) {
  // The flag is cleared before the recursive call, so it recurses once at most: VT_BYREF | VT_I4
  // gives "PTR(I4)".
  if ((type & VT_BYREF) != 0) return "PTR(" + TypeName(static_cast<VARTYPE>(type & ~VT_BYREF)) + ")";
  switch (type) {
    case VT_EMPTY:
      return "VOID";
    case VT_I4:
      return "I4";
    case VT_INT:
      return "INT";
    case VT_R8:
      return "R8";
    case VT_BOOL:
      return "BOOL";
    case VT_BSTR:
      return "BSTR";
    case VT_VARIANT:
      return "VARIANT";
    default:
      return "VT_" + std::to_string(type);
  }
}

ITypeLib* NewTypeLib(const TypeLibraryData& data) { return new (std::nothrow) TypeLibObject(data); }

HRESULT GetTypeInfoOfGuid(const TypeLibraryData& data, const GUID& guid, ITypeInfo** info) {
  // The library object is needed here just for the search; the info found holds its own reference,
  // so it survives when lib lets go.
  ComPtr<ITypeLib> lib(NewTypeLib(data));
  if (!lib) return E_OUTOFMEMORY;
  return lib->GetTypeInfoOfGuid(&guid, info);
}

}  // namespace automation
