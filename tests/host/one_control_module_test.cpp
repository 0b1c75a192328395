// The tolvex3d program holds one control: the module its script container
// loads at run time is the one the program links, and no other file mapped
// into the process carries a host callback table of its own. Seen from
// outside, in a running program's /proc/PID/maps.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A symbol only the module's host callback table defines: the setter of
// the height callback, one of the C interface's entry points.
constexpr const char* kTableSymbol = "SetCallBackPointerHeight";

// The running tolvex3d script container, fed line by line.
class ScriptProcess {
 public:
  ScriptProcess() {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
      execl(TOLVEX3D_HOST_PROGRAM, TOLVEX3D_HOST_PROGRAM, "script", "-", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    toChild_ = fdopen(in[1], "w");
    fromChild_ = fdopen(out[0], "r");
  }
  ~ScriptProcess() {
    if (toChild_) std::fclose(toChild_);
    if (fromChild_) std::fclose(fromChild_);
    if (pid_ > 0 && !waited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool Running() const { return pid_ > 0 && toChild_ && fromChild_; }
  pid_t pid() const { return pid_; }

  // Sends one line and returns the line the container answers with.
  std::string Call(const std::string& line) {
    std::fputs((line + "\n").c_str(), toChild_);
    std::fflush(toChild_);
    std::string answer;
    for (int c = std::fgetc(fromChild_); c != EOF && c != '\n'; c = std::fgetc(fromChild_))
      answer += static_cast<char>(c);
    return answer;
  }
  // Ends the script and returns the exit status.
  int Finish() {
    std::fclose(toChild_);
    toChild_ = nullptr;
    int status = 0;
    waitpid(pid_, &status, 0);
    waited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  bool waited_ = false;
  std::FILE* toChild_ = nullptr;
  std::FILE* fromChild_ = nullptr;
};

// The files mapped into a process.
std::set<fs::path> MappedFiles(pid_t pid) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::set<fs::path> files;
  std::string line;
  while (std::getline(maps, line)) {
    const std::size_t slash = line.find(" /");
    if (slash != std::string::npos) files.insert(fs::path(line.substr(slash + 1)));
  }
  return files;
}

// Whether a file's symbol tables (static or dynamic) define the symbol.
bool Defines(const fs::path& file, const std::string& symbol) {
  const std::string command = "{ nm --defined-only '" + file.string() + "'; nm -D --defined-only '" + file.string() +
                              "'; } 2>/dev/null";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return false;
  char buffer[512];
  bool found = false;
  while (std::fgets(buffer, sizeof buffer, pipe)) {
    std::istringstream words(buffer);
    std::string address, type, name;
    if (words >> address >> type >> name && name == symbol) found = true;
  }
  pclose(pipe);
  return found;
}

TEST(OneControlModule, TheScriptContainerDrivesTheModuleTheProgramLinks) {
  ScriptProcess script;
  ASSERT_TRUE(script.Running());
  // By now the container has loaded the module and created a control
  // through it.
  const std::string answer = script.Call("Init \"Sample\" 400.0 25000.0 \"\" \"\" 20000 20000");
  ASSERT_NE(answer.find("\"call\":\"Init\""), std::string::npos) << answer;

  // Only the build tree's files can hold the project's code.
  const fs::path tree = fs::canonical(fs::path(TOLVEX3D_HOST_PROGRAM)).parent_path().parent_path();
  std::vector<std::string> modules, tables;
  for (const fs::path& file : MappedFiles(script.pid())) {
    std::error_code error;
    const fs::path real = fs::canonical(file, error);
    if (error || real.string().rfind(tree.string() + "/", 0) != 0) continue;
    if (real.filename().string().rfind("libtolvex3d.so", 0) == 0) modules.push_back(real.string());
    if (Defines(real, kTableSymbol)) tables.push_back(real.string());
  }
  EXPECT_EQ(script.Finish(), 0);

  ASSERT_EQ(modules.size(), 1u) << "control modules mapped: " << testing::PrintToString(modules);
  ASSERT_EQ(tables.size(), 1u) << "files with a callback table: " << testing::PrintToString(tables);
  EXPECT_EQ(tables.front(), modules.front());
}

}  // namespace
