/*
 * Takes a small reference-counted automation object from creation to release, through C++ calls
 * and through functions compiled as C. DoublerObject wraps a plain Doubler; its dispatch table and
 * library data supply the answers to calls and type queries. Each DoublerObject counts in g_module
 * while it lives, and factory locks hold the same module. The tests share that module and factory,
 * so each must give back its objects and locks before the next one looks at the counts.
 */
#include "automation/com_object.h"

#include <gtest/gtest.h>

#include <cstddef>

#include "automation/class_factory.h"
#include "automation/dispatch_object.h"
#include "automation/server_module.h"
#include "automation/variant.h"

extern "C" {
// C linkage joins these to their definitions by name alone, so the signatures must be kept in step
// by hand.
HRESULT CCallByName(IUnknown* object, const OLECHAR* name, std::int32_t argument, VARIANT* result);
HRESULT CCreate(IClassFactory* factory, IUnknown** object);
std::uint32_t CRelease(IUnknown* object);
std::size_t CLayout(int which);
}

namespace automation {
namespace {

ServerModule g_module;

class Doubler {
 public:
  std::int32_t Twice(std::int32_t aValue) { return 2 * aValue; }
};

constexpr GUID kDoublerInterface = {0xA1, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};

const TypeLibraryData& DoublerLibrary() {
  static const TypeLibraryData lib{
      {0xA0, 0, 0, {}}, "DOUBLERLib", 1, 0, "", "", {{TKIND_DISPATCH, "_DDoubler", kDoublerInterface, "", 0, {}, {}}}};
  return lib;
}

class DoublerObject final : public DispatchObject<DoublerObject> {
 public:
  // The caller owns the reference that comes with the new object and must release it.
  static IUnknown* Create() { return static_cast<IDispatch*>(new DoublerObject); }
  void* DispatchTarget() { return &doubler_; }
  static const DispatchInvoker& Table() {
    static const DispatchTable<Doubler> table = [] {
      DispatchTable<Doubler> t;
      t.Add<&Doubler::Twice>(1, "Twice", VT_I4, {{"aValue", VT_I4}});
      return t;
    }();
    return table.invoker();
  }
  static const TypeLibraryData& Library() { return DoublerLibrary(); }
  static const GUID& DispatchInterface() { return kDoublerInterface; }

 private:
  // With a private destructor, outside code can neither delete a DoublerObject nor put one on the
  // stack; the befriended base can destroy it.
  friend class ComObject<DoublerObject, IDispatch>;
  ~DoublerObject() = default;
  ModuleObjectCount count_{g_module};
  Doubler doubler_;
};

// Defined after g_module, because objects in one file are constructed in order and the factory is
// given the module.
ClassFactory g_factory(g_module, GUID{0xC1, 0, 0, {}}, &DoublerObject::Create);

TEST(ComObject, CCallersSeeTheSameLayoutsAsCpp) {
  EXPECT_EQ(CLayout(0), sizeof(VARIANT));
  EXPECT_EQ(CLayout(1), offsetof(VARIANT, dblVal));
  EXPECT_EQ(CLayout(2), sizeof(DISPPARAMS));
  EXPECT_EQ(CLayout(3), offsetof(DISPPARAMS, cNamedArgs));
  EXPECT_EQ(CLayout(4), sizeof(EXCEPINFO));
  EXPECT_EQ(CLayout(5), offsetof(EXCEPINFO, scode));
  EXPECT_EQ(CLayout(6), 16u);
  EXPECT_EQ(CLayout(7), sizeof(FUNCDESC));
}

TEST(ComObject, ACCallerCreatesCallsAndReleasesThroughTheTables) {
  IUnknown* object = nullptr;
  ASSERT_EQ(CCreate(&g_factory, &object), S_OK);
  EXPECT_EQ(g_module.liveObjects(), 1);
  Variant result;
  // The lookup ignores case, so "twice" finds Twice, and 2 * 21 gives 42.
  ASSERT_EQ(CCallByName(object, u"twice", 21, &result), S_OK);
  EXPECT_EQ(result.vt, VT_I4);
  EXPECT_EQ(result.lVal, 42);
  // Zero remains only if CCallByName gave back the IDispatch reference it took.
  EXPECT_EQ(CRelease(object), 0u);
  EXPECT_EQ(g_module.liveObjects(), 0);
}

TEST(ComObject, AnswersItsInterfacesAndRefusesOthers) {
  ComPtr<IUnknown> object(DoublerObject::Create());
  ComPtr<IDispatch> dispatch;
  EXPECT_EQ(object->QueryInterface(&IID_IDispatch, dispatch.outVoid()), S_OK);
  ComPtr<IDispatch> byOwnId;
  EXPECT_EQ(object->QueryInterface(&kDoublerInterface, byOwnId.outVoid()), S_OK);
  EXPECT_EQ(byOwnId.get(), dispatch.get());
  ComPtr<IUnknown> unknown;
  EXPECT_EQ(dispatch->QueryInterface(&IID_IUnknown, unknown.outVoid()), S_OK);
  // COM identity: asking for IUnknown through any interface of an object must give the same
  // pointer.
  EXPECT_EQ(unknown.get(), object.get());
  // Starts non-null to show that a refused query sets it to null.
  void* other = reinterpret_cast<void*>(1);
  EXPECT_EQ(object->QueryInterface(&IID_ITypeLib, &other), E_NOINTERFACE);
  EXPECT_EQ(other, nullptr);
  EXPECT_EQ(object->QueryInterface(&IID_IDispatch, nullptr), E_POINTER);

  std::uint32_t count = 0;
  ASSERT_EQ(dispatch->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 1u);
  ComPtr<ITypeInfo> info;
  EXPECT_EQ(dispatch->GetTypeInfo(1, 0, info.out()), DISP_E_BADINDEX);
  ASSERT_EQ(dispatch->GetTypeInfo(0, 0, info.out()), S_OK);
  TYPEATTR* attr = nullptr;
  ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
  EXPECT_EQ(attr->guid, kDoublerInterface);
  info->ReleaseTypeAttr(attr);
}

TEST(ClassFactory, RefusesAggregationAndUnknownInterfacesWithoutLeavingObjects) {
  void* object = reinterpret_cast<void*>(1);
  EXPECT_EQ(g_factory.CreateInstance(reinterpret_cast<IUnknown*>(&g_factory), &IID_IUnknown, &object),
            CLASS_E_NOAGGREGATION);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(g_factory.CreateInstance(nullptr, &IID_ITypeLib, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(g_module.liveObjects(), 0);
}

TEST(ClassFactory, LocksKeepTheModuleAsLiveObjectsDo) {
  EXPECT_TRUE(g_module.CanUnload());
  ComPtr<IClassFactory> factory;
  ASSERT_EQ(g_factory.QueryInterface(&IID_IClassFactory, factory.outVoid()), S_OK);
  factory->LockServer(1);
  EXPECT_FALSE(g_module.CanUnload());
  factory->LockServer(0);
  factory->LockServer(0);  // one unlock too many counts for nothing
  EXPECT_TRUE(g_module.CanUnload());
  // Had the extra unlock taken the count to -1, this lock would only bring it back to 0.
  factory->LockServer(1);
  ComPtr<IUnknown> object;
  ASSERT_EQ(factory->CreateInstance(nullptr, &IID_IUnknown, object.outVoid()), S_OK);
  factory->LockServer(0);
  // The lock is gone, so the live object alone holds the module now.
  EXPECT_FALSE(g_module.CanUnload());
  object = ComPtr<IUnknown>();
  EXPECT_TRUE(g_module.CanUnload());
}

}  // namespace
}  // namespace automation
