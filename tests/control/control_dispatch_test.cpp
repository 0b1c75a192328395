// IDispatch over a control its host made: the class factory's methods by
// name, with the type information, calling the very control it was made
// for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "automation/bstr.h"
#include "automation/com_object.h"
#include "automation/variant.h"
#include "control/terrain3d_ctrl.h"
#include "support/control_fixture.h"
#include "tolvex3d/module.h"

namespace {

using testing_support::ControlFixture;

// Calls the control the way a script host does, first turning a name into an id and then invoking
// it. The interface pointer is held for as long as this object lives.
struct Dispatch {
  explicit Dispatch(control::CTerrain3DCtrl& c) : p(control::NewDispatch(c)) {}

  // Any failure comes back as DISPID_UNKNOWN, so a misspelt name shows as that id. The names array
  // only borrows the string, so wide has to live until the call returns.
  DISPID IdOf(const char* name) {
    const automation::Bstr wide(automation::BstrFromUtf8(name));
    OLECHAR* names[] = {wide.get()};
    DISPID id = DISPID_UNKNOWN;
    return p->GetIDsOfNames(&IID_NULL, names, 1, 0, &id) == S_OK ? id : DISPID_UNKNOWN;
  }
  // Arguments first to last; the argument at fault in *argErr.
  HRESULT Invoke(const char* name, std::vector<VARIANT> args, std::uint32_t* argErr = nullptr) {
    // DISPPARAMS takes its arguments last to first, so (0.5, -0.2, 400) is passed as 400, -0.2,
    // 0.5. An index in argErr counts in that reversed order.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPPARAMS params{reversed.data(), nullptr, static_cast<std::uint32_t>(reversed.size()), 0};
    automation::Variant result;
    std::uint32_t ignored = 0;
    const HRESULT hr = p->Invoke(IdOf(name), &IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr,
                                 argErr ? argErr : &ignored);
    // The copies in reversed share their texts with args, so clearing one set frees them once. The
    // caller gives up its arguments and must not clear them again.
    for (VARIANT& v : reversed) VariantClear(&v);
    return hr;
  }

  automation::ComPtr<IDispatch> p;
};

TEST(ControlDispatchTest, CallsTheControlItWasMadeForByName) {
  ControlFixture f;
  ASSERT_EQ(f.InitDefault(), 0);
  Dispatch d(*f.control);
  EXPECT_EQ(d.IdOf("SetPositionValues"), DISPID_TERRAIN3D_SetPositionValues);
  EXPECT_EQ(d.IdOf("NoSuchMethod"), DISPID_UNKNOWN);
  ASSERT_EQ(d.Invoke("SetPositionValues", {automation::VariantR8(0.5), automation::VariantR8(-0.2),
                                           automation::VariantR8(400.0)}),
            S_OK);
  double bearing = 0, pitch = 0, height = 0;
  f.control->GetPositionValues(&bearing, &pitch, &height);
  EXPECT_DOUBLE_EQ(bearing, 0.5);
  EXPECT_DOUBLE_EQ(pitch, -0.2);
  // 99 is an index the call cannot mean, so the 0 expected below shows that Invoke really wrote
  // it.
  std::uint32_t argErr = 99;
  EXPECT_EQ(d.Invoke("SetSunAngle", {automation::VariantBstrFromUtf8("north")}, &argErr), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(argErr, 0u);
}

TEST(ControlDispatchTest, ServesTheTypeInformationOfTheControlsInterface) {
  ControlFixture f;
  // The control is never initialised here: its type information has to be available before Init.
  Dispatch d(*f.control);
  automation::ComPtr<ITypeInfo> info;
  ASSERT_EQ(d.p->GetTypeInfo(0, 0, info.out()), S_OK);
  TYPEATTR* attributes = nullptr;
  ASSERT_EQ(info->GetTypeAttr(&attributes), S_OK);
  EXPECT_EQ(attributes->guid, DIID__DTerrain3D);
  // Adding or removing a method of the interface changes this count.
  EXPECT_EQ(attributes->cFuncs, 47);
  // The attributes belong to the type information and must be handed back to it before it is
  // released.
  info->ReleaseTypeAttr(attributes);
  void* same = nullptr;
  ASSERT_EQ(d.p->QueryInterface(&DIID__DTerrain3D, &same), S_OK);
  // QueryInterface added a reference that no smart pointer holds, so it is dropped by hand.
  static_cast<IDispatch*>(same)->Release();
}

}  // namespace
