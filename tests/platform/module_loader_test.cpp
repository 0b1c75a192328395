/*
 * Checks how a Windows module name becomes a loaded module, once through shared files and once
 * through modules registered in memory. SharedObjectLoader first turns the name into a path, which
 * TOLVEX3D_D3D9 can replace, then opens that path and looks up exports in the result.
 * InProcessModules goes through the same load, look up and unload steps against a table that the
 * tests fill, and counts the loads and unloads that took effect. The path tests set the variable
 * themselves, so the outcome does not hang on the shell they run in.
 */
#include "platform/module_loader.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

#include <string>

#include "platform/shared_file.h"
#include "support/scoped_env.h"

namespace platform {
namespace {

// The folder of the platform library, where the graphics module belongs.
std::string PlatformLibraryFolder() {
  // dladdr finds the object file that holds a given address, so a function from the platform
  // library leads to that library's path. It returns 0 when no object matches.
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&ReadWholeFile), &info) == 0 || info.dli_fname == nullptr) return {};
  const std::string path = info.dli_fname;
  // For /a/lib/libx.so this gives /a/lib without the last slash, which callers add back.
  return path.substr(0, path.rfind('/'));
}

// The full path of the C library this process runs with: a real shared
// object with a known export to stand in for a graphics module.
std::string CLibraryPath() {
  // RTLD_NOLOAD gives a handle only if the library is already in the process, but still adds a
  // reference, which dlclose below gives back.
  void* libc = dlopen("libc.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (libc == nullptr) return {};
  link_map* map = nullptr;
  std::string path;
  if (dlinfo(libc, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr && map->l_name != nullptr) path = map->l_name;
  // The name has been copied into path by now, so it outlives the link map's own string.
  dlclose(libc);
  return path;
}

struct NameCase {
  const char* name;
  bool mapsToGraphics;
};

TEST(SharedObjectLoader, OnlyTheGraphicsModuleNameMapsToAFile) {
  ScopedEnv noOverride("TOLVEX3D_D3D9", nullptr);
  const std::string graphics = PlatformLibraryFolder() + "/libtolvex-d3d9.so";
  const NameCase cases[] = {
      {"D3D9.DLL", true},  {"d3d9.dll", true},      {"D3d9.Dll", true},       {"D3D9", false},
      {"D3D9.DLL ", false}, {"D3DX9_43.DLL", false}, {"KERNEL32.DLL", false}, {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SharedObjectLoader::PathFor(c.name), c.mapsToGraphics ? graphics : "");
  }
}

TEST(SharedObjectLoader, TheEnvironmentOverridesTheGraphicsModulePath) {
  {
    ScopedEnv override("TOLVEX3D_D3D9", "/opt/gl/libother.so");
    EXPECT_EQ(SharedObjectLoader::PathFor("d3d9.dll"), "/opt/gl/libother.so");
    EXPECT_EQ(SharedObjectLoader::PathFor("D3DX9_43.DLL"), "");
  }
  // A variable set to nothing counts as unset, so the default path is back.
  ScopedEnv empty("TOLVEX3D_D3D9", "");
  EXPECT_EQ(SharedObjectLoader::PathFor("D3D9.DLL"), PlatformLibraryFolder() + "/libtolvex-d3d9.so");
}

TEST(SharedObjectLoader, ANameThatMapsToNothingOrToNoFileFailsToLoad) {
  SharedObjectLoader loader;
  EXPECT_EQ(loader.Load("KERNEL32.DLL"), nullptr);
  ScopedEnv missing("TOLVEX3D_D3D9", "/nonexistent/libtolvex-d3d9.so");
  EXPECT_EQ(loader.Load("D3D9.DLL"), nullptr);
  // A null module has no exports and unloads as nothing.
  EXPECT_EQ(loader.GetProcAddress(nullptr, "Direct3DCreate9"), nullptr);
  loader.Unload(nullptr);
}

TEST(SharedObjectLoader, LoadsTheOverridingFileAndFindsItsExports) {
  const std::string libc = CLibraryPath();
  if (libc.empty()) GTEST_SKIP() << "cannot find the C library's path";
  ScopedEnv override("TOLVEX3D_D3D9", libc.c_str());
  SharedObjectLoader loader;
  const ModuleHandle module = loader.Load("D3D9.DLL");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(loader.GetProcAddress(module, "getpid"), dlsym(RTLD_DEFAULT, "getpid"));
  EXPECT_EQ(loader.GetProcAddress(module, "Direct3DCreate9"), nullptr);
  loader.Unload(module);
}

// Only the addresses matter. The different results keep the two bodies distinct, so a lookup shows
// which registration it came from.
int Seven() { return 7; }
int Eight() { return 8; }

TEST(InProcessModules, LoadsRegisteredNamesAndCountsLoadsAndUnloads) {
  InProcessModules modules;
  EXPECT_EQ(modules.Load("D3D9.DLL"), nullptr);
  EXPECT_EQ(modules.loadCount(), 0);

  modules.Register("D3D9.DLL", {{"Direct3DCreate9", reinterpret_cast<void*>(&Seven)}});
  const ModuleHandle module = modules.Load("d3d9.dll");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(modules.GetProcAddress(module, "Direct3DCreate9"), reinterpret_cast<void*>(&Seven));
  // Export names are exact, as the dynamic linker's are.
  EXPECT_EQ(modules.GetProcAddress(module, "direct3dcreate9"), nullptr);
  EXPECT_EQ(modules.GetProcAddress(module, "Missing"), nullptr);
  EXPECT_EQ(modules.GetProcAddress(nullptr, "Direct3DCreate9"), nullptr);
  EXPECT_EQ(modules.Load("OTHER.DLL"), nullptr);
  // Three loads were tried by now, but only the one that found a registered name counts; the
  // misses before and after it do not.
  EXPECT_EQ(modules.loadCount(), 1);

  modules.Unload(module);
  modules.Unload(nullptr);
  EXPECT_EQ(modules.unloadCount(), 1);
}

TEST(InProcessModules, AModuleWithoutExportsStillLoads) {
  InProcessModules modules;
  modules.Register("D3D9.DLL", {});
  const ModuleHandle module = modules.Load("D3D9.DLL");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(modules.GetProcAddress(module, "Direct3DCreate9"), nullptr);
}

TEST(InProcessModules, AHandleFindsNothingOnceItsRegistrationIsGone) {
  InProcessModules modules;
  modules.Register("D3D9.DLL", {{"Direct3DCreate9", reinterpret_cast<void*>(&Seven)}});
  const ModuleHandle first = modules.Load("D3D9.DLL");
  ASSERT_NE(first, nullptr);

  modules.Unregister("d3d9.DLL");
  EXPECT_EQ(modules.Load("D3D9.DLL"), nullptr);
  EXPECT_EQ(modules.GetProcAddress(first, "Direct3DCreate9"), nullptr);

  modules.Register("D3D9.DLL", {{"Direct3DCreate9", reinterpret_cast<void*>(&Eight)}});
  const ModuleHandle second = modules.Load("D3D9.DLL");
  ASSERT_NE(second, nullptr);
  // A new handle value matters: were the old one reused, first would find Eight's address.
  EXPECT_NE(second, first);
  EXPECT_EQ(modules.GetProcAddress(second, "Direct3DCreate9"), reinterpret_cast<void*>(&Eight));
  EXPECT_EQ(modules.GetProcAddress(first, "Direct3DCreate9"), nullptr);

  // Unregistering a name never registered changes nothing.
  modules.Unregister("OTHER.DLL");
  EXPECT_EQ(modules.GetProcAddress(second, "Direct3DCreate9"), reinterpret_cast<void*>(&Eight));
  EXPECT_EQ(modules.loadCount(), 2);
}

}  // namespace
}  // namespace platform
