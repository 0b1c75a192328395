// The program's own standard output on a device that takes nothing: every
// command that prints says so and fails, instead of exiting 0 with its
// results lost.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/special_files.h"
#include "support/temp_folder.h"
#include "support/user_data_fixture.h"

extern char** environ;

namespace {

using testing_support::kFullDevice;
using testing_support::kNullDevice;
using testing_support::MakeDeviceNode;

struct ProgramRun {
  int status = -1;
  std::string err;
};

// Runs the built program with standard output on stdoutPath and standard
// error in a file.
ProgramRun RunProgram(const std::vector<std::string>& args, const std::string& stdoutPath, const TempFolder& folder) {
  const std::string errPath = folder.PathOf("stderr.txt");
  std::vector<std::string> all = {TOLVEX3D_HOST_PROGRAM};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, stdoutPath.c_str(), O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t child = 0;
  ProgramRun run;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    ADD_FAILURE() << "cannot run " << argv[0] << ": " << std::strerror(spawned);
    return run;
  }
  int wait = 0;
  waitpid(child, &wait, 0);
  run.status = WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
  std::ifstream err(errPath);
  run.err.assign(std::istreambuf_iterator<char>(err), {});
  return run;
}

TEST(StandardOutput, ACommandWhoseOutputIsLostFailsWithOneLine) {
  TempFolder folder;
  const std::string full = folder.PathOf("full"), null = folder.PathOf("null");
  const std::string why = MakeDeviceNode(full, kFullDevice) + MakeDeviceNode(null, kNullDevice);
  if (!why.empty()) GTEST_SKIP() << why;
  const std::string ini = folder.Write("s.ini", "[Display Settings - Fast]\n[Display Settings - Slow]\n");
  testing_support::UserDataFixture userData;
  userData.Write("WayPoint.bin", testing_support::WaypointFile({{1, 0, 0, 0}}));

  struct Case {
    std::string command;
    std::vector<std::string> args;
  };
  const std::vector<Case> cases = {
      {"settings", {"settings", "--ini", ini, "--map-type", "Sample", "--map-scale", "25000"}},
      {"sections", {"sections", ini}},
      {"sections", {"sections", "--flags", ini}},
      {"import", {"import", "--registry", userData.RegistryPath()}},
      {"render", {"render", "--help"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    const ProgramRun lost = RunProgram(c.args, full, folder);
    EXPECT_EQ(lost.status, 1) << lost.err;
    // The last line; the reason is known when the failure came at the
    // final flush, not when a write to standard error flushed the output
    // first (as import's summary does).
    const std::size_t last = lost.err.rfind('\n', lost.err.size() - 2) + 1;
    const std::string line = lost.err.substr(last);
    const std::string said = "tolvex3d " + c.command + ": cannot write to standard output";
    EXPECT_TRUE(line == said + "\n" || line == said + ": " + std::strerror(ENOSPC) + "\n") << lost.err;

    const ProgramRun kept = RunProgram(c.args, null, folder);
    EXPECT_EQ(kept.status, 0) << kept.err;
    EXPECT_EQ(kept.err.find("standard output"), std::string::npos) << kept.err;
  }
  const ProgramRun help = RunProgram({"--help"}, full, folder);
  EXPECT_EQ(help.status, 1);
  EXPECT_EQ(help.err, "tolvex3d: cannot write to standard output: " + std::string(std::strerror(ENOSPC)) + "\n");
}

}  // namespace
