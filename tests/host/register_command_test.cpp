// tolvex3d register / unregister: what they tell the user, and the stores
// they are pointed at, run in this process on the module in the build.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/cli/command_line.h"
#include "host/command_runner.h"
#include "platform/shared_file.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace {

using testing::HasSubstr;
using testing::Not;
using testing_support::CommandOutput;
using testing_support::RunCommand;

class RegisterCommandTest : public testing::Test {
 protected:
  std::string Bytes(const std::string& path) const {
    const auto bytes = platform::ReadWholeFile(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
  }

  TempFolder folder_;
  // The commands set the store's variable from --registry; it is put back.
  ScopedEnv env_{"TOLVEX3D_REGISTRY", folder_.PathOf("default.reg").c_str()};
};

// Every byte of a store's name is shown, its control characters escaped.
TEST_F(RegisterCommandTest, SuccessLinesEscapeControlCharactersOfTheStoresName) {
  const std::string store = folder_.PathOf("ev\x1b[31mil\x07.reg");
  for (const char* command : {"register", "unregister"}) {
    SCOPED_TRACE(command);
    const CommandOutput run = RunCommand(command, {"--registry", store});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr(folder_.PathOf("ev\\x1B[31mil\\x07.reg:\n")));
    EXPECT_THAT(run.out, Not(HasSubstr("\x1b")));
    EXPECT_THAT(run.out, Not(HasSubstr("\x07")));
  }
}

// A store that refuses any part of the registration is left exactly as it
// was, and the one line says which step was refused and why.
TEST_F(RegisterCommandTest, AFailedRegistrationChangesNothingAndSaysWhy) {
  const std::string header = "Windows Registry Editor Version 5.00\n\n";
  const std::string damagedClass =
      header + "[HKEY_CLASSES_ROOT\\CLSID\\{61FD35FE-2B9E-45D7-9987-D77D73DB11AF}]\n@=\"x\"\nbroken line\n";
  const std::string damagedLibrary =
      header + "[HKEY_CLASSES_ROOT\\TypeLib\\{7B53EBFE-13F7-4F79-889B-F013456C82BE}\\1.0]\nbroken line\n";
  using namespace std::string_literals;
  const std::string bigEndian = "\xFE\xFF\0W\0i\0n"s;
  const std::string loop = folder_.PathOf("loop");
  ASSERT_EQ(symlink("loop", loop.c_str()), 0);
  ASSERT_EQ(mkfifo(folder_.PathOf("pipe.reg").c_str(), 0600), 0);
  std::filesystem::create_directory(folder_.PathOf("folder.reg"));
  struct Case {
    const char* what;
    std::string store;
    std::optional<std::string> bytes;  // what a regular store holds, before and after
    std::string says;
  };
  const Case cases[] = {
      {"a class key with a line that is no value", folder_.Write("class.reg", damagedClass), damagedClass,
       "0x80040201 (SELFREG_E_CLASS: the class step failed; nothing was changed): cannot write the registry store " +
           folder_.PathOf("class.reg") +
           ": its key [HKEY_CLASSES_ROOT\\CLSID\\{61FD35FE-2B9E-45D7-9987-D77D73DB11AF}] holds a line that is no "
           "value (line 5: broken line)"},
      {"the type library's key damaged", folder_.Write("library.reg", damagedLibrary), damagedLibrary,
       "0x80040200 (SELFREG_E_TYPELIB: the type library step failed; nothing was changed): cannot write the "
       "registry store " + folder_.PathOf("library.reg") + ": its key [HKEY_CLASSES_ROOT\\TypeLib\\"},
      {"UTF-16 big-endian", folder_.Write("be.reg", bigEndian), bigEndian, "it is UTF-16 big-endian"},
      {"a folder", folder_.PathOf("folder.reg"), std::nullopt, "0x80040200 (SELFREG_E_TYPELIB"},
      {"a named pipe", folder_.PathOf("pipe.reg"), std::nullopt, "it is not a regular file (a device, pipe or socket)"},
      {"a link to itself", loop, std::nullopt, "Too many levels of symbolic links"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CommandOutput run = RunCommand("register", {"--registry", c.store});
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.err, HasSubstr(c.says));
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    if (c.bytes) {
      EXPECT_EQ(Bytes(c.store), *c.bytes);
    }
  }
  EXPECT_TRUE(std::filesystem::is_directory(folder_.PathOf("folder.reg")));
  EXPECT_TRUE(std::filesystem::is_empty(folder_.PathOf("folder.reg")));
}

TEST_F(RegisterCommandTest, TheStoreIsTheOneNamed) {
  // A bare relative name is a file in the current folder, created there.
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder_.path());
  const CommandOutput relative = RunCommand("register", {"--registry", "r3.reg"});
  std::filesystem::current_path(before);
  EXPECT_EQ(relative.status, 0) << relative.err;
  EXPECT_THAT(Bytes(folder_.PathOf("r3.reg")), HasSubstr("Tolvex3D.Terrain3DCtrl.1"));

  // An empty name would be the default store.
  EXPECT_THROW(RunCommand("register", {"--registry", ""}), host::UsageError);
  EXPECT_THROW(RunCommand("unregister", {"--registry", ""}), host::UsageError);
  EXPECT_FALSE(std::filesystem::exists(folder_.PathOf("default.reg")));

  // Nothing is removed from a store that is not there, and nothing made.
  const std::string missing = folder_.PathOf("missing.reg");
  const CommandOutput un = RunCommand("unregister", {"--registry", missing});
  EXPECT_EQ(un.status, 0) << un.err;
  EXPECT_EQ(un.out, "unregister: the registry store " + missing + " does not exist; nothing to remove\n");
  EXPECT_FALSE(std::filesystem::exists(missing));
}

}  // namespace
