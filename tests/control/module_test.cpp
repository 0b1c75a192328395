/*
 * Drives the module as an ActiveX host would, through its exported entry points and COM
 * interfaces. Objects come from DllGetClassObject and a class factory, are then called by name or
 * queried for further interfaces, and hold the module in memory until they are released, which
 * DllCanUnloadNow reports. The fixture puts a manual clock, window system, keyboard and message
 * box behind the process's services, so windows paint only when a test dispatches messages. Type
 * information, property pages and the string table are compared with the texts and numbers a host
 * sees.
 */
#include "control/module.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "automation/bstr.h"
#include "automation/com_object.h"
#include "automation/guid.h"
#include "automation/property_frame.h"
#include "automation/variant.h"
#include "control/property_pages.h"
#include "control/raster_map_ctrl.h"
#include "control/string_table.h"
#include "control/terrain3d_object.h"
#include "platform/registry.h"
#include "platform/services.h"
#include "platform/shared_file.h"
#include "support/fake_d3d.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "tolvex3d/module.h"

// Calls the verbs interface from C. It returns the number of the first verb and stores in invalid
// the result of asking for a verb that does not exist.
extern "C" std::int32_t CFirstVerb(IUnknown* control, HRESULT* invalid);

namespace {

using automation::Bstr;
using automation::BstrView;
using automation::ComPtr;
using automation::GuidToString;
using automation::Variant;

// The process's services replaced by test ones while the object lives:
// objects made by the class factories use the process's services.
class ModuleTest : public ::testing::Test {
 protected:
  // Copies the current services before the body replaces them. Members are initialised in the
  // order of their declaration, so modules_ already exists when graphics_ takes it.
  ModuleTest() : saved_(platform::ProcessServices()), graphics_(modules_) {
    platform::ProcessServices() = platform::Services{&clock_, &windows_, &keyboard_, &messageBox_, &modules_};
  }
  // The body runs before the members are destroyed, so the process never keeps pointers to a clock
  // or window system that is gone.
  ~ModuleTest() override { platform::ProcessServices() = saved_; }

  // Goes through the class factory as a host does. Interface must be the type that iid stands for,
  // because outVoid() passes the pointer untyped. On failure the result is empty, so callers check
  // it before use.
  template <class Interface>
  ComPtr<Interface> Create(const CLSID& clsid, const IID& iid) {
    ComPtr<IClassFactory> factory;
    EXPECT_EQ(DllGetClassObject(&clsid, &IID_IClassFactory, factory.outVoid()), S_OK);
    ComPtr<Interface> object;
    if (factory) {
      EXPECT_EQ(factory->CreateInstance(nullptr, &iid, object.outVoid()), S_OK);
    }
    return object;
  }

  // Looks the name up and then invokes the identifier it got. Callers give the arguments in the
  // order of the declaration and hand over their contents, such as strings, which are freed after
  // the call.
  static HRESULT CallByName(IDispatch* d, const char16_t* name, std::vector<VARIANT> args, VARIANT* result) {
    OLECHAR* names[] = {const_cast<OLECHAR*>(name)};
    DISPID id = 0;
    HRESULT hr = d->GetIDsOfNames(&IID_NULL, names, 1, 0, &id);
    if (hr != S_OK) return hr;
    // Automation passes arguments last first: of the seven for Init, the map type name ends up at
    // index 6.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPPARAMS params{reversed.data(), nullptr, static_cast<std::uint32_t>(reversed.size()), 0};
    hr = d->Invoke(id, &IID_NULL, 0, DISPATCH_METHOD, &params, result, nullptr, nullptr);
    // The two vectors share the same strings, since a VARIANT is copied bit by bit. Clearing only
    // this one frees each string once.
    for (VARIANT& v : reversed) VariantClear(&v);
    return hr;
  }

  platform::Services saved_;
  // Declared before windows_, which takes its address.
  platform::ManualClock clock_{platform::SystemTime{12, 0, 0, 0}};
  platform::WindowSystem windows_{&clock_};
  platform::ScriptedKeyboard keyboard_;
  platform::RecordingMessageBox messageBox_;
  platform::InProcessModules modules_;
  testing_support::FakeGraphicsModule graphics_;
};

TEST_F(ModuleTest, ClassObjectsAreFoundByClassIdOnly) {
  for (const CLSID* clsid : {&CLSID_RasterMap, &CLSID_Terrain3D, &CLSID_RasterMapPropPage, &CLSID_Terrain3DPropPage}) {
    ComPtr<IClassFactory> factory;
    EXPECT_EQ(DllGetClassObject(clsid, &IID_IClassFactory, factory.outVoid()), S_OK) << GuidToString(*clsid);
    EXPECT_TRUE(factory);
  }
  // Starts as a non-null value to show that a failed request sets the pointer to null.
  void* object = reinterpret_cast<void*>(1);
  // This identifies an interface, not a class, so no factory answers to it.
  EXPECT_EQ(DllGetClassObject(&DIID__DTerrain3D, &IID_IClassFactory, &object), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(object, nullptr);
  // The interface asked for is the factory's own. That the control itself has IDispatch does not
  // count here.
  EXPECT_EQ(DllGetClassObject(&CLSID_Terrain3D, &IID_IDispatch, &object), E_NOINTERFACE);
  EXPECT_EQ(DllGetClassObject(&CLSID_Terrain3D, &IID_IClassFactory, nullptr), E_POINTER);
}

TEST_F(ModuleTest, TheModuleStaysWhileAnObjectLivesOrAFactoryIsLocked) {
  EXPECT_EQ(DllCanUnloadNow(), S_OK);
  {
    // The inner scope releases the control, and with it the hold on the module.
    ComPtr<IDispatch> control = Create<IDispatch>(CLSID_Terrain3D, IID_IDispatch);
    ASSERT_TRUE(control);
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
  }
  EXPECT_EQ(DllCanUnloadNow(), S_OK);
  ComPtr<IClassFactory> factory;
  ASSERT_EQ(DllGetClassObject(&CLSID_RasterMapPropPage, &IID_IClassFactory, factory.outVoid()), S_OK);
  factory->LockServer(1);
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
  factory->LockServer(0);
  // The factory is still referenced at this point, so a reference to a factory does not hold the
  // module; only a lock does.
  EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

TEST_F(ModuleTest, AHostCreatesTheControlAndDrivesItByName) {
  ComPtr<IDispatch> control = Create<IDispatch>(CLSID_Terrain3D, DIID__DTerrain3D);
  ASSERT_TRUE(control);
  Variant result;
  ASSERT_EQ(CallByName(control.get(), u"Init",
                       {automation::VariantBstrFromUtf8("Sample"), automation::VariantR8(400),
                        automation::VariantR8(25000), automation::VariantBstrFromUtf8(""),
                        automation::VariantBstrFromUtf8(""), automation::VariantI4(1000), automation::VariantI4(2000)},
                       &result),
            S_OK);
  EXPECT_EQ(result.lVal, 0);
  Variant initialised;
  // Spelled in lower case on purpose: names are matched without regard to case, so this finds
  // IsInitialised.
  ASSERT_EQ(CallByName(control.get(), u"isinitialised", {}, &initialised), S_OK);
  EXPECT_EQ(initialised.boolVal, VARIANT_TRUE);

  ComPtr<ITerrain3DViewState> state;
  ASSERT_EQ(control->QueryInterface(&IID_ITerrain3DViewState, state.outVoid()), S_OK);
  std::uint32_t hwnd = 0;
  // The window exists as soon as the control does, without a host placing it anywhere.
  ASSERT_EQ(state->GetWindow(&hwnd), S_OK);
  EXPECT_TRUE(windows_.IsWindow(hwnd));
  TERRAIN3DEYESTATE eye{};
  ASSERT_EQ(state->GetEyeState(&eye), S_OK);
  EXPECT_EQ(eye.x, 1000);
  EXPECT_EQ(eye.y, 2000);
  // Mode 1 is what a control has before any call of SetMoveMode.
  EXPECT_EQ(eye.moveMode, 1);
  std::int32_t pending = 0;
  ASSERT_EQ(state->IsFramePending(&pending), S_OK);
  // Nothing has been dispatched since Init, so the first frame is still owed.
  EXPECT_EQ(pending, 1);

  ComPtr<ISpecifyPropertyPages> pages;
  ASSERT_EQ(control->QueryInterface(&IID_ISpecifyPropertyPages, pages.outVoid()), S_OK);
  CAUUID ids{};
  ASSERT_EQ(pages->GetPages(&ids), S_OK);
  ASSERT_EQ(ids.cElems, 1u);
  EXPECT_EQ(ids.pElems[0], CLSID_Terrain3DPropPage);
  // GetPages allocates the array and the caller frees it.
  CoTaskMemFree(ids.pElems);
}

TEST_F(ModuleTest, TheRasterMapControlDrawsNothingAndHasNoAboutBox) {
  ComPtr<IDispatch> raster = Create<IDispatch>(CLSID_RasterMap, IID_IDispatch);
  ASSERT_TRUE(raster);
  VARIANT none{};
  DISPPARAMS noArgs{&none, nullptr, 0, 0};
  Variant result;
  std::uint32_t argErr = 0;
  // The method is refused by its identifier here and by its name below, so a host cannot reach it
  // either way.
  EXPECT_EQ(raster->Invoke(DISPID_RASTERMAP_AboutBox, &IID_NULL, 0, DISPATCH_METHOD, &noArgs, &result, nullptr, &argErr),
            DISP_E_MEMBERNOTFOUND);
  OLECHAR* names[] = {const_cast<OLECHAR*>(u"AboutBox")};
  DISPID id = 0;
  EXPECT_EQ(raster->GetIDsOfNames(&IID_NULL, names, 1, 0, &id), DISP_E_UNKNOWNNAME);

  // Its type information still lists AboutBox, as the type library has it.
  ComPtr<ITypeInfo> info;
  ASSERT_EQ(raster->GetTypeInfo(0, 0, info.out()), S_OK);
  FUNCDESC* desc = nullptr;
  ASSERT_EQ(info->GetFuncDesc(0, &desc), S_OK);
  // -552 is the standard dispatch identifier for an about box.
  EXPECT_EQ(desc->memid, -552);
  info->ReleaseFuncDesc(desc);

  ComPtr<ISpecifyPropertyPages> pages;
  ASSERT_EQ(raster->QueryInterface(&IID_ISpecifyPropertyPages, pages.outVoid()), S_OK);
  CAUUID ids{};
  ASSERT_EQ(pages->GetPages(&ids), S_OK);
  EXPECT_EQ(ids.pElems[0], CLSID_RasterMapPropPage);
  CoTaskMemFree(ids.pElems);

  // A paint without erasing leaves whatever the window held.
  auto* object = static_cast<control::RasterMapObject*>(raster.get());
  // The cast relies on the factory for this class making RasterMapObject and nothing else.
  const platform::HWND hwnd = object->control().GetSafeHwnd();
  windows_.Resize(hwnd, 40, 30);
  // Deals with the paint caused by the resize before the picture is filled, so that the check sees
  // the effect of the next paint alone.
  windows_.DispatchPending();
  platform::Bitmap* picture = windows_.Picture(hwnd);
  for (std::uint32_t& p : picture->pixels) p = 0xFF123456u;
  // false asks for a paint without erasing. If the control drew anything, some pixel would lose
  // the value written above.
  windows_.InvalidateRect(hwnd, false);
  windows_.DispatchPending();
  for (const std::uint32_t p : picture->pixels) ASSERT_EQ(p, 0xFF123456u);
}

// The six type descriptions, in order, as the type library holds them.
TEST_F(ModuleTest, TheTypeLibraryHoldsItsSixDescriptionsInOrder) {
  ComPtr<IDispatch> control = Create<IDispatch>(CLSID_Terrain3D, IID_IDispatch);
  ComPtr<ITypeInfo> info;
  ASSERT_EQ(control->GetTypeInfo(0, 0, info.out()), S_OK);
  ComPtr<ITypeLib> lib;
  std::uint32_t index = 0;
  ASSERT_EQ(info->GetContainingTypeLib(lib.out(), &index), S_OK);
  // Indexes count from 0, so _DTerrain3D is the fourth entry of the table below.
  EXPECT_EQ(index, 3u);

  TLIBATTR* attr = nullptr;
  ASSERT_EQ(lib->GetLibAttr(&attr), S_OK);
  EXPECT_EQ(attr->guid, LIBID_RASTERMAPLib);
  EXPECT_EQ(attr->wMajorVerNum, 1);
  EXPECT_EQ(attr->wMinorVerNum, 0);
  lib->ReleaseTLibAttr(attr);
  Bstr name, doc, file;
  // Index -1 asks for the texts of the library itself rather than of one of its types.
  ASSERT_EQ(lib->GetDocumentation(-1, name.out(), doc.out(), nullptr, file.out()), S_OK);
  EXPECT_EQ(BstrView(name.get()), u"RASTERMAPLib");
  EXPECT_EQ(BstrView(doc.get()), u"Tolvex3D ActiveX Control module");
  EXPECT_EQ(BstrView(file.get()), u"Tolvex3D.hlp");

  // One row for each type. funcs is 0 for a class, because its methods belong to the interface it
  // refers to.
  struct Expected {
    TYPEKIND kind;
    const char16_t* name;
    const char16_t* help;
    std::uint16_t flags;
    std::uint16_t funcs;
    const GUID* guid;
  };
  const std::uint16_t hidden = TYPEFLAG_FHIDDEN | TYPEFLAG_FDISPATCHABLE;
  const std::uint16_t control3 = TYPEFLAG_FCANCREATE | TYPEFLAG_FCONTROL;
  const Expected expected[] = {
      {TKIND_DISPATCH, u"_DRasterMap", u"Dispatch interface for Tolvex3D Control", hidden, 1, &DIID__DRasterMap},
      {TKIND_DISPATCH, u"_DRasterMapEvents", u"Event interface for Tolvex3D Control", TYPEFLAG_FDISPATCHABLE, 0,
       &DIID__DRasterMapEvents},
      {TKIND_COCLASS, u"RasterMap", u"Tolvex3D Control Raster Map", control3, 0, &CLSID_RasterMap},
      {TKIND_DISPATCH, u"_DTerrain3D", u"Dispatch interface for Tolvex3D Control", hidden, 47, &DIID__DTerrain3D},
      {TKIND_DISPATCH, u"_DTerrain3DEvents", u"Event interface for Tolvex3D Control", TYPEFLAG_FDISPATCHABLE, 0,
       &DIID__DTerrain3DEvents},
      {TKIND_COCLASS, u"Terrain3D", u"Tolvex3D Control 3D", control3, 0, &CLSID_Terrain3D},
  };
  // Fatal, because the loop uses the same index for the library and for the table.
  ASSERT_EQ(lib->GetTypeInfoCount(), 6u);
  for (std::uint32_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(lib->GetDocumentation(static_cast<std::int32_t>(i), name.out(), doc.out(), nullptr, nullptr), S_OK);
    EXPECT_EQ(BstrView(name.get()), expected[i].name);
    EXPECT_EQ(BstrView(doc.get()), expected[i].help);
    ComPtr<ITypeInfo> type;
    ASSERT_EQ(lib->GetTypeInfo(i, type.out()), S_OK);
    TYPEATTR* t = nullptr;
    ASSERT_EQ(type->GetTypeAttr(&t), S_OK);
    EXPECT_EQ(t->typekind, expected[i].kind);
    EXPECT_EQ(t->wTypeFlags, expected[i].flags);
    EXPECT_EQ(t->cFuncs, expected[i].funcs);
    EXPECT_EQ(t->guid, *expected[i].guid);
    // A class refers to two interfaces: the one it implements, and the one for events, marked as
    // the default source. The library lists them just before the class and uses their index as the
    // reference, so RasterMap at 2 refers to 0 and 1, and Terrain3D at 5 to 3 and 4.
    if (t->typekind == TKIND_COCLASS) {
      ASSERT_EQ(t->cImplTypes, 2);
      HREFTYPE ref = 0;
      std::int32_t flags = 0;
      ASSERT_EQ(type->GetRefTypeOfImplType(0, &ref), S_OK);
      EXPECT_EQ(ref, i - 2);
      ASSERT_EQ(type->GetImplTypeFlags(1, &flags), S_OK);
      EXPECT_EQ(flags, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE);
      ASSERT_EQ(type->GetRefTypeOfImplType(1, &ref), S_OK);
      EXPECT_EQ(ref, i - 1);
    }
    // Each GetTypeAttr needs its release, made through the same type information.
    type->ReleaseTypeAttr(t);
  }
}

// _DTerrain3D as its callers know it: identifier, name, parameters and
// result of all 47 methods.
TEST_F(ModuleTest, TheDispatchInterfaceListsTheFortySevenMethods) {
  // "ID Name(TYPE name, ...) RESULT"
  const char* expected[] = {
      "1 ProcessKeyDown(I4 nChar) I4",
      "2 NeedUpdate() VOID",
      "3 MoveForward() VOID",
      "4 MoveBackward() VOID",
      "5 LookUp() VOID",
      "6 LookDown() VOID",
      "7 LookRight() VOID",
      "8 LookLeft() VOID",
      "9 MoveUp() VOID",
      "10 MoveDown() VOID",
      "11 UpdatePosition(R8 aX, R8 aY) VOID",
      "12 Reset() VOID",
      "13 IsInitialised() BOOL",
      "14 SetSettingsSection(BSTR aName) VOID",
      "15 SSFindEnd() VOID",
      "16 SSFindStart(BSTR aFileName) I4",
      "17 SSFindNext(PTR(I4) aTheLong, PTR(BOOL) aNoMore) BSTR",
      "18 SetPathToWalk(I4 aPLPtr) VOID",
      "19 SetCameraFromTwoPoints(R8 aEyeX, R8 aEyeY, R8 aViewX, R8 aViewY, R8 aHeight) VOID",
      "20 MoveLeft() VOID",
      "21 MoveRight() VOID",
      "22 SetSkyColour(I4 aRed, I4 aGreen, I4 aBlue) VOID",
      "23 SetRotateSpeedAdjust(R8 aFactor) VOID",
      "24 SetMoveSpeedAdjust(R8 aFactor) VOID",
      "25 RegisterKeyHWND(I4 aHWND) VOID",
      "26 SetVertExageration(R8 aFactor) VOID",
      "27 SetPositionValues(R8 aEyeHor, R8 aEyeVert, R8 aHeight) VOID",
      "28 GetPositionValues(PTR(R8) aEyeHor, PTR(R8) aEyeVert, PTR(R8) aHeight) VOID",
      "29 SetWalkSpeed(I4 aMetersPerSec, I4 aDistanceAhead) VOID",
      "30 GetWalkLengthDone(PTR(R8) aLength) VOID",
      "31 SetWalkLengthDone(R8 aLength) VOID",
      "32 StartWalk() VOID",
      "33 StopWalk() VOID",
      "34 SetInfoDisplayMode(I4 aMode) VOID",
      "35 CheckForSaveFiles() BOOL",
      "36 SetDisplayUserData(BOOL aBool, BOOL anotherBool) VOID",
      "37 RefreshChunks() VOID",
      "38 PauseLoad(BOOL aBool) VOID",
      "39 GetShowUserData() BOOL",
      "40 SetSunAngle(R8 aAngle) VOID",
      "41 SetOffsetMarker(I4 aLong) VOID",
      "42 SetMoveMode(I4 aMoveMode) VOID",
      "43 LevelView() VOID",
      "44 Init(BSTR aMapTypeName, R8 aMPerPixel, R8 aMapScale, BSTR aIniFile, BSTR aIniSection, I4 xValue, I4 "
      "yValue) I4",
      "45 DatabaseImport(BSTR aDatabaseDir) VOID",
      "46 PrintToFile(BSTR aFileName, INT width, INT height) BOOL",
      "47 GetInfo(PTR(R8) aBearing, PTR(R8) aHeight) BOOL",
  };
  ComPtr<IDispatch> control = Create<IDispatch>(CLSID_Terrain3D, IID_IDispatch);
  ComPtr<ITypeInfo> info;
  ASSERT_EQ(control->GetTypeInfo(0, 0, info.out()), S_OK);
  // Compared by position, so the order of the methods counts as well as their identifiers: index 0
  // must hold identifier 1.
  for (std::uint32_t i = 0; i < 47; ++i) {
    FUNCDESC* desc = nullptr;
    ASSERT_EQ(info->GetFuncDesc(i, &desc), S_OK);
    // Room for the method's name and seven parameters, which is exactly what Init needs. The
    // entries start as null, and SysFreeString accepts null, so all eight can be freed below
    // whatever the count.
    BSTR names[8] = {};
    std::uint32_t count = 0;
    ASSERT_EQ(info->GetNames(desc->memid, names, 8, &count), S_OK);
    std::string text = std::to_string(desc->memid) + " " + automation::Utf8FromUtf16(BstrView(names[0])) + "(";
    for (std::int16_t p = 0; p < desc->cParams; ++p) {
      if (p > 0) text += ", ";
      // names[0] is the method, so parameter p has its name at p + 1.
      text += automation::TypeName(desc->lprgelemdescParam[p].vt) + " " +
              automation::Utf8FromUtf16(BstrView(names[p + 1]));
    }
    text += ") " + automation::TypeName(desc->elemdescFunc.vt);
    // For the first method the pieces join to "1 ProcessKeyDown(I4 nChar) I4".
    EXPECT_EQ(text, expected[i]);
    for (BSTR n : names) SysFreeString(n);
    info->ReleaseFuncDesc(desc);
  }
}

TEST_F(ModuleTest, BothPropertyPagesShowOnlyTheirStaticTextAndApplyChangesNothing) {
  struct Page {
    const CLSID* clsid;
    const automation::DialogTemplate* dialog;
  };
  const Page pages[] = {{&CLSID_RasterMapPropPage, &control::CRasterMapPropPage::Dialog()},
                        {&CLSID_Terrain3DPropPage, &control::CTerrain3DPropPage::Dialog()}};
  ComPtr<IDispatch> control = Create<IDispatch>(CLSID_Terrain3D, IID_IDispatch);
  // Gives direct access to the control behind the interface, to see below whether a page changed
  // it.
  auto& terrain = static_cast<control::Terrain3DObject*>(control.get())->control();
  const platform::HWND frame = windows_.CreateWindow(nullptr, 400, 300);
  for (const Page& p : pages) {
    SCOPED_TRACE(GuidToString(*p.clsid));
    ComPtr<IPropertyPage> page = Create<IPropertyPage>(*p.clsid, IID_IPropertyPage);
    ASSERT_TRUE(page);
    PROPPAGEINFO info{};
    ASSERT_EQ(page->GetPageInfo(&info), S_OK);
    EXPECT_EQ(std::u16string_view(info.pszTitle), u"General");
    // The template is measured in dialog units, while the page reports its size in pixels.
    const platform::Rect size = automation::DialogUnitsToPixels(0, 0, p.dialog->width, p.dialog->height);
    EXPECT_EQ(info.size.cx, size.Width());
    EXPECT_EQ(info.size.cy, size.Height());
    CoTaskMemFree(info.pszTitle);

    IUnknown* objects[] = {control.get()};
    ASSERT_EQ(page->SetObjects(1, objects), S_OK);
    // The value names no window. The failed call must leave the page able to activate properly on
    // the next line.
    EXPECT_EQ(page->Activate(0x7FFFFFF1u, 1), E_INVALIDARG);
    ASSERT_EQ(page->Activate(frame, 1), S_OK);
    const platform::HWND hwnd = static_cast<automation::PropertyPage*>(page.get())->window();
    // The page is painted only when messages are dispatched, so this comes before its picture is
    // read.
    windows_.DispatchPending();
    const platform::Bitmap& picture = *windows_.Picture(hwnd);
    ASSERT_EQ(p.dialog->items.size(), 1u);
    const automation::DialogItem& text = p.dialog->items[0];
    const platform::Rect inside = automation::DialogUnitsToPixels(text.x, text.y, text.width, text.height);
    // The corner lies outside the text and gives the background colour that the other pixels are
    // compared with.
    const std::uint32_t face = picture.At(0, 0);
    bool ink = false;
    // Outside the rectangle of the text each pixel must have the background colour; inside, at
    // least one must differ. The first stray pixel ends the test, which avoids a failure message
    // for each of them.
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        const bool within = x >= inside.left && x < inside.right && y >= inside.top && y < inside.bottom;
        if (!within) {
          ASSERT_EQ(picture.At(x, y), face) << x << "," << y;
        }
        ink = ink || (within && picture.At(x, y) != face);
      }
    }
    EXPECT_TRUE(ink) << "the static text is drawn";

    // Read before Apply() as a sample of the control's state, to be compared afterwards.
    const std::uint32_t sky = terrain.Sky().SkyClearColour();
    EXPECT_EQ(page->IsPageDirty(), S_FALSE);
    EXPECT_EQ(page->Apply(), S_OK);
    EXPECT_EQ(terrain.Sky().SkyClearColour(), sky);
    EXPECT_FALSE(terrain.IsInitialised());
    EXPECT_EQ(page->Deactivate(), S_OK);
    EXPECT_FALSE(windows_.IsWindow(hwnd));
    // Makes the page let go of the control before the next page is given it.
    EXPECT_EQ(page->SetObjects(0, nullptr), S_OK);
  }
}

TEST_F(ModuleTest, ThePropertiesVerbOpensAFrameWithTheControlsPage) {
  struct Control {
    const CLSID* clsid;
    const char* caption;
    const automation::DialogTemplate* dialog;
  };
  const Control controls[] = {
      {&CLSID_Terrain3D, "Tolvex3D Control Terrain 3D Properties", &control::CTerrain3DPropPage::Dialog()},
      {&CLSID_RasterMap, "Tolvex3D Control RasterMap Properties", &control::CRasterMapPropPage::Dialog()}};
  const platform::HWND host = windows_.CreateWindow(nullptr, 800, 600);
  for (const Control& c : controls) {
    SCOPED_TRACE(c.caption);
    ComPtr<IOleObjectVerbs> verbs = Create<IOleObjectVerbs>(*c.clsid, IID_IOleObjectVerbs);
    ASSERT_TRUE(verbs);
    // The single verb is read first. Its name is allocated by the call and freed by the caller
    // once it has been compared.
    OLEVERB verb{};
    ASSERT_EQ(verbs->EnumVerbs(0, &verb), S_OK);
    EXPECT_EQ(verb.lVerb, OLEIVERB_PROPERTIES);
    EXPECT_EQ(std::u16string_view(verb.lpszVerbName), u"&Properties...");
    EXPECT_EQ(verb.fuFlags, 0u);
    EXPECT_EQ(verb.grfAttribs, static_cast<std::uint32_t>(OLEVERBATTRIB_ONCONTAINERMENU));
    CoTaskMemFree(verb.lpszVerbName);
    // The -99 shows that a request past the last verb leaves the structure untouched.
    OLEVERB past{-99, nullptr, 0, 0};
    EXPECT_EQ(verbs->EnumVerbs(1, &past), S_FALSE);
    EXPECT_EQ(past.lVerb, -99);

    // The same through the C table a C container calls.
    HRESULT invalid = S_OK;
    EXPECT_EQ(CFirstVerb(verbs.get(), &invalid), OLEIVERB_PROPERTIES);
    EXPECT_EQ(invalid, OLEOBJ_S_INVALIDVERB);

    // A value other than 0 to start from, so the check after DoVerb proves that a refused verb
    // writes 0.
    std::uint32_t opened = 77;
    EXPECT_EQ(verbs->DoVerb(1, host, &opened), OLEOBJ_S_INVALIDVERB);
    EXPECT_EQ(opened, 0u);
    EXPECT_EQ(verbs->DoVerb(OLEIVERB_HIDE, host, &opened), E_NOTIMPL);
    // Fails for its parent, which is not a window, although the verb itself is valid. No frame is
    // opened.
    EXPECT_EQ(verbs->DoVerb(OLEIVERB_PROPERTIES, 0x7FFFFFF1u, &opened), E_INVALIDARG);
    EXPECT_EQ(opened, 0u);

    ASSERT_EQ(verbs->DoVerb(OLEIVERB_PROPERTIES, host, &opened), S_OK);
    ASSERT_TRUE(windows_.IsWindow(opened));
    const automation::PropertyFrame* frame = automation::PropertyFrame::Find(opened);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->caption(), c.caption);
    EXPECT_EQ(frame->pageTitles(), std::vector<std::string>{"General"});
    windows_.DispatchPending();
    // The page's static text shows inside the frame, where the page lies.
    const platform::Bitmap& picture = *windows_.Picture(opened);
    const automation::DialogItem& text = c.dialog->items.at(0);
    const platform::Rect inside = automation::DialogUnitsToPixels(text.x, text.y, text.width, text.height);
    const platform::Rect button = frame->ButtonRect(automation::PropertyFrame::Button::kOk);
    // A point 3 pixels left of the OK button and 3 below its top edge shows the bare frame, which
    // gives the background colour.
    const std::uint32_t face = picture.At(button.left - 3, button.top + 3);
    long ink = 0;
    // The rectangle is in the page's coordinates, and the page lies 8 pixels right and 29 down in
    // the frame. A text pixel at (10, 5) of the page is therefore read at (18, 34).
    for (int y = inside.top; y < inside.bottom; ++y)
      for (int x = inside.left; x < inside.right; ++x) ink += picture.At(x + 8, y + 29) != face;
    // A threshold above 20 keeps a few stray pixels from passing as text.
    EXPECT_GT(ink, 20) << "the page's text";
    EXPECT_LT(button.bottom, picture.height);

    // The frame holds the control: the module stays after the host lets go.
    verbs = ComPtr<IOleObjectVerbs>();
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
    // Presses and releases the mouse at the centre of a button. The frame is looked up again for
    // each click, because a click can close it; it must be open at the time of the call.
    auto click = [&](automation::PropertyFrame::Button which) {
      const platform::Rect r = automation::PropertyFrame::Find(opened)->ButtonRect(which);
      const platform::LPARAM at = platform::MakePointParam((r.left + r.right) / 2, (r.top + r.bottom) / 2);
      windows_.SendMessage(opened, platform::WM_LBUTTONDOWN, platform::MK_LBUTTON, at);
      windows_.SendMessage(opened, platform::WM_LBUTTONUP, 0, at);
    };
    // Apply is greyed: no page is dirty, and the frame stays open.
    click(automation::PropertyFrame::Button::kApply);
    ASSERT_TRUE(windows_.IsWindow(opened));
    // One control closes its frame with OK and the other with Cancel, so both ways are covered.
    click(c.clsid == &CLSID_Terrain3D ? automation::PropertyFrame::Button::kOk
                                      : automation::PropertyFrame::Button::kCancel);
    EXPECT_FALSE(windows_.IsWindow(opened));
    EXPECT_EQ(automation::PropertyFrame::Find(opened), nullptr);
    // Closing the frame released the control. This also lets the next pass start with no object
    // alive.
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
  }
}

// Needs no fixture, as the texts are looked up by number alone. Texts 1 and 202, each followed by
// " Properties", are the captions of the frames opened by the verb, and "General" is the title of
// both pages.
TEST(StringTable, HoldsTheClassAndPageTexts) {
  EXPECT_STREQ(control::ModuleString(1), "Tolvex3D Control RasterMap");
  EXPECT_STREQ(control::ModuleString(2), "Tolvex3D Property Page");
  EXPECT_STREQ(control::ModuleString(200), "General");
  EXPECT_STREQ(control::ModuleString(202), "Tolvex3D Control Terrain 3D");
  EXPECT_STREQ(control::ModuleString(204), "Tolvex3D Property Page");
  EXPECT_STREQ(control::ModuleString(205), "General");
  // A number with no text gives an empty string and not null, which EXPECT_STREQ tells apart.
  EXPECT_STREQ(control::ModuleString(3), "");
}

}  // namespace
