/*
 * Registers and unregisters the module's classes through its own entry points and checks what
 * reaches the registry store. The store is a file in a temporary folder, to which the environment
 * variable TOLVEX3D_REGISTRY points the module, and it starts out holding entries of other
 * programs. Some tests read single keys back through RegistryKey; others compare the whole file
 * byte for byte, so that a changed foreign entry or a half-done write shows. The failure tests
 * make the store unwritable or damage it, then check the returned code, the thread's error text
 * and the unchanged file.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "automation/error_info.h"
#include "automation/guid.h"
#include "control/module.h"
#include "platform/registry.h"
#include "platform/shared_file.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "tolvex3d/module.h"

namespace {

using automation::GuidToString;
using platform::RegistryKey;
using platform::RootKey;

// The seed is eight lines, each ended by CR LF, and covers both a user key and a class key. The
// refused class step test counts on this length for the line number it expects.
const std::string kUnrelated =
    "Windows Registry Editor Version 5.00\r\n"
    "\r\n"
    "[HKEY_CURRENT_USER\\Software\\Tolvex Technology\\Tolvex Dizu\\Install]\r\n"
    "\"UserPath\"=\"/home/ann/dizu/\"\r\n"
    "\r\n"
    "; another program's class\r\n"
    "[HKEY_CLASSES_ROOT\\CLSID\\{0F0F0F0F-1111-2222-3333-444444444444}\\InprocServer32]\r\n"
    "@=\"/usr/lib/libother.so\"\r\n";

class RegistrationTest : public ::testing::Test {
 protected:
  // The members are built in the order they are declared: the folder, the path inside it, then the
  // environment variable made from that path. Moving env_ above store_ would read a string not yet
  // constructed.
  RegistrationTest() : env_("TOLVEX3D_REGISTRY", store_.c_str()) { folder_.Write("registry.reg", kUnrelated); }

  // A store that cannot be read gives an empty string, which still fails a comparison with
  // kUnrelated.
  std::string Store() const {
    const auto bytes = platform::ReadWholeFile(store_);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
  }
  // A missing key and a missing value both give nullopt, which is unequal to any expected text, so
  // an EXPECT_EQ against a string also checks that the key exists.
  static std::optional<std::string> Value(const std::string& key, const std::string& name = "") {
    const auto k = RegistryKey::Open(RootKey::ClassesRoot, key);
    return k ? k->QueryString(name) : std::nullopt;
  }

  TempFolder folder_;
  std::string store_ = folder_.PathOf("registry.reg");
  ScopedEnv env_;
};

// Reads a little-endian number by starting at its last byte: 16, 0 with a count of 2 gives 0, then
// 0 << 8 | 16 = 16. The result holds at most 4 bytes.
std::uint32_t Little(const std::uint8_t* bytes, int count) {
  std::uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[i];
  return value;
}

TEST_F(RegistrationTest, EachControlsToolboxBitmapIsOneTheModuleCarries) {
  ASSERT_EQ(DllRegisterServer(), S_OK);
  for (const GUID* clsid : {&CLSID_RasterMap, &CLSID_Terrain3D}) {
    SCOPED_TRACE(GuidToString(*clsid));
    const auto value = Value("CLSID\\" + GuidToString(*clsid) + "\\ToolboxBitmap32");
    ASSERT_TRUE(value);
    // The value reads "module path, number". Searching from the end keeps a comma within the path
    // from being taken for the separator, and comma + 2 skips the comma and the blank.
    const std::size_t comma = value->rfind(", ");
    ASSERT_NE(comma, std::string::npos);
    const auto number = static_cast<std::uint32_t>(std::stoul(value->substr(comma + 2)));
    const std::uint8_t* dib = nullptr;
    std::uint32_t size = 0;
    ASSERT_EQ(TolvexFindBitmap(number, &dib, &size), S_OK);
    // The info header of a bottom-up, uncompressed 16 x 15 bitmap of 4
    // bits a pixel, its 16 colours, its rows of 8 bytes.
    ASSERT_EQ(size, 40u + 16 * 4 + 15 * 8);
    // The offsets are those of a BITMAPINFOHEADER: its own size, width, height, planes, bits a
    // pixel, compression and, at 32, the colours used. A positive height is what makes the bitmap
    // bottom-up.
    EXPECT_EQ(Little(dib, 4), 40u);
    EXPECT_EQ(Little(dib + 4, 4), 16u);
    EXPECT_EQ(Little(dib + 8, 4), 15u);
    EXPECT_EQ(Little(dib + 12, 2), 1u);
    EXPECT_EQ(Little(dib + 14, 2), 4u);
    EXPECT_EQ(Little(dib + 16, 4), 0u);
    EXPECT_EQ(Little(dib + 32, 4), 16u);
    // A drawing, not one colour: at least four colours in its pixels.
    std::vector<bool> used(16);
    // The pixels begin at byte 104, after header and colours, and each byte holds two of them, one
    // in each half. A row of 16 pixels fills its 8 bytes exactly, so no padding is counted as a
    // colour.
    for (std::uint32_t i = 40 + 64; i < size; ++i) used[dib[i] >> 4] = used[dib[i] & 15] = true;
    EXPECT_GE(std::count(used.begin(), used.end(), true), 4);
  }
  const std::uint8_t* untouched = nullptr;
  std::uint32_t size = 7;
  // An unknown number must leave both outputs alone; the 7 is there to show a write.
  EXPECT_EQ(TolvexFindBitmap(225, &untouched, &size), E_INVALIDARG);
  EXPECT_EQ(untouched, nullptr);
  EXPECT_EQ(size, 7u);
  // 224 is the number registered for the 3D control, so the null pointer is what gets this call
  // refused.
  EXPECT_EQ(TolvexFindBitmap(224, nullptr, &size), E_POINTER);
}

TEST_F(RegistrationTest, WritesTheTypeLibraryInterfacesAndClasses) {
  ASSERT_EQ(DllRegisterServer(), S_OK);
  const std::string module = control::CRasterMapApp::ModulePath();
  ASSERT_FALSE(module.empty());
  // The help folder is expected without a trailing slash.
  const std::string folder = module.substr(0, module.rfind('/'));
  const std::string libid = GuidToString(LIBID_RASTERMAPLib);
  const std::string lib = "TypeLib\\" + libid + "\\1.0";
  EXPECT_EQ(Value(lib), "Tolvex3D ActiveX Control module");
  EXPECT_EQ(Value(lib + "\\0\\linux64"), module);
  EXPECT_EQ(Value(lib + "\\FLAGS"), "0");
  EXPECT_EQ(Value(lib + "\\HELPDIR"), folder);

  const std::pair<const GUID*, const char*> interfaces[] = {{&DIID__DRasterMap, "_DRasterMap"},
                                                            {&DIID__DRasterMapEvents, "_DRasterMapEvents"},
                                                            {&DIID__DTerrain3D, "_DTerrain3D"},
                                                            {&DIID__DTerrain3DEvents, "_DTerrain3DEvents"}};
  for (const auto& [iid, name] : interfaces) {
    const std::string key = "Interface\\" + GuidToString(*iid);
    EXPECT_EQ(Value(key), name);
    EXPECT_EQ(Value(key + "\\TypeLib"), libid);
    EXPECT_EQ(Value(key + "\\TypeLib", "Version"), "1.0");
  }

  struct Control {
    const GUID* clsid;
    const char* progId;
    const char* typeName;
    const char* bitmap;
  };
  const Control controls[] = {{&CLSID_RasterMap, "RASTERMAP.RasterMapCtrl.1", "Tolvex3D Control RasterMap", "1"},
                              {&CLSID_Terrain3D, "Tolvex3D.Terrain3DCtrl.1", "Tolvex3D Control Terrain 3D", "224"}};
  for (const Control& c : controls) {
    SCOPED_TRACE(c.progId);
    const std::string clsid = GuidToString(*c.clsid);
    const std::string key = "CLSID\\" + clsid;
    EXPECT_EQ(Value(key), c.typeName);
    EXPECT_EQ(Value(key + "\\InprocServer32"), module);
    EXPECT_EQ(Value(key + "\\InprocServer32", "ThreadingModel"), "Apartment");
    EXPECT_EQ(Value(key + "\\ProgID"), c.progId);
    EXPECT_TRUE(RegistryKey::Open(RootKey::ClassesRoot, key + "\\Control"));
    EXPECT_EQ(Value(key + "\\ToolboxBitmap32"), module + ", " + c.bitmap);
    EXPECT_EQ(Value(key + "\\MiscStatus\\1"), "131473");
    EXPECT_EQ(Value(key + "\\TypeLib"), libid);
    EXPECT_EQ(Value(key + "\\Version"), "1.0");
    EXPECT_EQ(Value(c.progId), c.typeName);
    EXPECT_EQ(Value(std::string(c.progId) + "\\CLSID"), clsid);
  }
  // Property pages are registered as classes but get no ProgID, neither below their class key nor
  // as a key of their own.
  for (const GUID* page : {&CLSID_RasterMapPropPage, &CLSID_Terrain3DPropPage}) {
    const std::string key = "CLSID\\" + GuidToString(*page);
    EXPECT_EQ(Value(key), "Tolvex3D Property Page");
    EXPECT_EQ(Value(key + "\\InprocServer32"), module);
    EXPECT_FALSE(RegistryKey::Open(RootKey::ClassesRoot, key + "\\ProgID"));
  }
  EXPECT_FALSE(RegistryKey::Open(RootKey::ClassesRoot, "RASTERMAP.RasterMapPropPage.1"));
  EXPECT_FALSE(RegistryKey::Open(RootKey::ClassesRoot, "TERRAIN3D.Terrain3DPropPage.1"));
  EXPECT_EQ(Value("CLSID\\{0F0F0F0F-1111-2222-3333-444444444444}\\InprocServer32"), "/usr/lib/libother.so");
}

// Registering again must neither duplicate nor reorder anything, and unregistering with nothing
// left to remove still succeeds.
TEST_F(RegistrationTest, UnregisteringGivesBackTheStoreAsItWasAndTwiceIsOnce) {
  ASSERT_EQ(DllRegisterServer(), S_OK);
  const std::string once = Store();
  ASSERT_EQ(DllRegisterServer(), S_OK);
  EXPECT_EQ(Store(), once);
  ASSERT_EQ(DllUnregisterServer(), S_OK);
  EXPECT_EQ(Store(), kUnrelated);
  ASSERT_EQ(DllUnregisterServer(), S_OK);
  EXPECT_EQ(Store(), kUnrelated);
}

TEST_F(RegistrationTest, AStoreThatCannotBeWrittenFailsTheTypeLibraryStepAndStaysAsItWas) {
  ASSERT_EQ(chmod(store_.c_str(), 0444), 0);
  // The literal is the value of SELFREG_E_TYPELIB, spelled out because a caller sees the number.
  EXPECT_EQ(DllRegisterServer(), static_cast<HRESULT>(0x80040200u));
  EXPECT_EQ(Store(), kUnrelated);
  // The caller learns why from the thread's error information, once.
  EXPECT_EQ(automation::TakeErrorText(), "cannot write the registry store " + store_ + ": it is read-only");
  // Taking the text also clears it.
  EXPECT_EQ(automation::TakeErrorText(), "");
  EXPECT_EQ(DllUnregisterServer(), static_cast<HRESULT>(0x80040200u));
  EXPECT_EQ(Store(), kUnrelated);
  // The last part needs a store that can be written again.
  chmod(store_.c_str(), 0644);

  // A store whose folder cannot exist.
  {
    // The path runs through store_, which is a regular file, so no folder of that name can be
    // made.
    ScopedEnv underAFile("TOLVEX3D_REGISTRY", (store_ + "/registry.reg").c_str());
    EXPECT_EQ(DllRegisterServer(), SELFREG_E_TYPELIB);
    EXPECT_EQ(Store(), kUnrelated);
  }
  // A success leaves no error of an earlier failure to be taken for its own.
  ASSERT_EQ(DllRegisterServer(), S_OK);
  // The failure just above left its error untaken, so finding none here shows that the successful
  // call cleared it.
  IErrorInfo* info = nullptr;
  EXPECT_EQ(GetErrorInfo(0, &info), S_FALSE);
  EXPECT_EQ(info, nullptr);
}

// A key of one class that cannot be read back refuses the class step; the
// type library's keys, which could have been written, are not.
TEST_F(RegistrationTest, ARefusedClassStepWritesNothingAtAll) {
  // The seed's eight lines, a blank one and the key's header put the bad line at 11, the number
  // the error text must name.
  const std::string damaged = kUnrelated + "\r\n[HKEY_CLASSES_ROOT\\CLSID\\" + GuidToString(CLSID_RasterMap) +
                              "]\r\nnot a value\r\n";
  folder_.Write("registry.reg", damaged);
  EXPECT_EQ(DllRegisterServer(), SELFREG_E_CLASS);
  EXPECT_EQ(Store(), damaged);
  EXPECT_NE(automation::TakeErrorText().find("holds a line that is no value (line 11: not a value)"),
            std::string::npos);
}

}  // namespace
