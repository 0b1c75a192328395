// Eight processes registering and unregistering the module, and writing
// keys of their own, into one registry store at once. The store stays a
// store every reader can read, and no process's change is lost to
// another's.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "platform/registry_writer.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "tolvex3d/module.h"

namespace reliability {
namespace {

constexpr int kProcesses = 8;
constexpr int kRounds = 10;

std::string OwnKey(int process, int round) {
  return "Software\\Tolvex Test\\Process " + std::to_string(process) + "\\Round " + std::to_string(round);
}

// One process's work: every round registers, adds its own key, and
// unregisters again, except the last round, which leaves the module
// registered. The exit status says what failed.
int Work(int process) {
  for (int round = 0; round < kRounds; ++round) {
    if (DllRegisterServer() != S_OK) return 10;
    const platform::RegistryEntry own{platform::RootKey::CurrentUser,
                                      OwnKey(process, round),
                                      {{"Round", static_cast<std::uint32_t>(round)}}};
    if (platform::AddRegistryEntries({own})) return 11;
    if (round + 1 < kRounds && DllUnregisterServer() != S_OK) return 12;
  }
  return 0;
}

TEST(ConcurrentRegistration, EightProcessesLoseNoKey) {
  TempFolder folder;
  const std::string store = folder.Write("registry.reg",
                                         "Windows Registry Editor Version 5.00\r\n\r\n"
                                         "[HKEY_CURRENT_USER\\Software\\Tolvex Technology\\Tolvex Dizu\\Install]\r\n"
                                         "\"UserPath\"=\"/home/ann/dizu/\"\r\n");
  ScopedEnv env("TOLVEX3D_REGISTRY", store.c_str());

  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t child = fork();
    ASSERT_GE(child, 0) << "cannot start process " << p;
    if (child == 0) _exit(Work(p));
    children.push_back(child);
  }
  for (int p = 0; p < kProcesses; ++p) {
    int status = 0;
    ASSERT_EQ(waitpid(children[static_cast<std::size_t>(p)], &status, 0), children[static_cast<std::size_t>(p)]);
    ASSERT_TRUE(WIFEXITED(status)) << "process " << p << " ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "process " << p;
  }

  const auto install = platform::RegistryKey::Open(platform::RootKey::CurrentUser,
                                                   "Software\\Tolvex Technology\\Tolvex Dizu\\Install");
  ASSERT_TRUE(install) << "the store no longer reads";
  EXPECT_EQ(install->QueryString("UserPath"), "/home/ann/dizu/");
  for (int p = 0; p < kProcesses; ++p) {
    for (int round = 0; round < kRounds; ++round) {
      const auto own = platform::RegistryKey::Open(platform::RootKey::CurrentUser, OwnKey(p, round));
      ASSERT_TRUE(own) << OwnKey(p, round) << " was lost";
      EXPECT_EQ(own->Query("Round"), platform::RegistryValue(static_cast<std::uint32_t>(round)));
    }
  }
  const auto progId =
      platform::RegistryKey::Open(platform::RootKey::ClassesRoot, TOLVEX3D_PROGID_TERRAIN3D "\\CLSID");
  ASSERT_TRUE(progId) << "the module is not registered";
  EXPECT_TRUE(progId->QueryString(""));
  // No temporary file of a writer is left beside the store.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
    names.push_back(entry.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"registry.reg"});
}

}  // namespace
}  // namespace reliability
