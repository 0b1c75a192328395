// tolvex3d register / unregister: what they tell the user, and the stores
// they are pointed at, run in this process on the module in the build.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

}  // namespace
