// Every command of the built program under hostile arguments: sizes of 0, 1
// and 100000, NaN and infinite numbers, heights of +-1e12, unknown options
// and missing values. Each is either carried out or refused with one line
// on standard error and exit status 1 or 2; never a signal, a hang or an
// allocation the machine cannot give. The program runs in a child under a
// memory limit and a deadline.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_folder.h"

namespace host {
namespace {

#if defined(__SANITIZE_ADDRESS__)
// Runs the built program once for each argument list and judges it from outside, by its exit
// status, its error text and the files it leaves. The tests hold tables of cases; Check gives each
// case a new temporary folder, turns placeholder words into paths there and hands the result to
// Run. Run forks, redirects the standard streams, limits the child's memory, starts the program
// and polls until it ends or the deadline passes. The Outcome it returns is then compared with
// what the case expects. This flag chooses which kind of memory limit the child gets.
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

// Address space for the child: the real program needs a few hundred
// megabytes at most; an allocation past this fails as one the machine
// could not give would. AddressSanitizer reserves terabytes of address
// space, so there the same bound is its largest single allocation instead.
constexpr rlim_t kAddressSpace = 3ull << 30;
// Bounds a single allocation, at 1024 MB, not the sum of them. With allocator_may_return_null=0 a
// larger request ends the process instead of returning null.
constexpr const char* kSanitizerLimit = "max_allocation_size_mb=1024:allocator_may_return_null=0";
// Counted for each run of the program, not for a whole test.
constexpr auto kDeadline = std::chrono::seconds(120);

// The defaults are what Run returns when fork fails: neither timed out nor exited, so Check fails
// at its exited assertion.
struct Outcome {
  bool exited = false;
  int status = -1;  // exit status, or the signal when not exited
  bool timedOut = false;
  std::string err;
};

// A file that does not exist reads as empty text.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Output goes to files, not pipes: the parent only waits and reads nothing meanwhile, so a child
// with much to say would block on a full pipe and look like a hang.
Outcome Run(const std::vector<std::string>& args, const TempFolder& folder) {
  const std::string out = folder.PathOf("stdout"), err = folder.PathOf("stderr");
  std::vector<std::string> words = {TOLVEX3D_HOST_PROGRAM};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of words, which must not change or go away before execv.
  // The list ends with a null pointer, as execv requires.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  const pid_t child = fork();
  if (child == 0) {
    int in[2];
    // The child leaves with _exit, so it does not run the test program's exit handlers or flush
    // its copied buffers. 125 and 126 lie outside 0, 1 and 2, so a failed setup cannot pass for
    // either expected result.
    if (pipe(in) != 0) _exit(125);
    close(in[1]);  // standard input at its end at once
    dup2(in[0], 0);
    const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (o < 0 || e < 0) _exit(125);
    dup2(o, 1);
    dup2(e, 2);
    if (kAddressSanitizer) {
      const char* old = getenv("ASAN_OPTIONS");
      // Options already set are kept, and the limit follows them so that it has the last word.
      // Only the child's environment changes.
      const std::string options = std::string(old ? old : "") + (old ? ":" : "") + kSanitizerLimit;
      setenv("ASAN_OPTIONS", options.c_str(), 1);
    } else {
      // Both the soft and the hard limit are set, in the child alone, and they stay in force
      // across execv.
      const rlimit limit{kAddressSpace, kAddressSpace};
      setrlimit(RLIMIT_AS, &limit);
    }
    execv(argv[0], argv.data());
    // Reached only when execv fails, since on success it does not return.
    _exit(126);
  }
  Outcome outcome;
  if (child < 0) return outcome;
  const auto deadline = std::chrono::steady_clock::now() + kDeadline;
  int status = 0;
  // With WNOHANG, waitpid gives 0 while the child still runs, so the loop ends as soon as there is
  // a status to read. The steady clock keeps the deadline unaffected by changes of the system
  // time.
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      // Waits without WNOHANG this time: the killed child must be collected, both to fill status
      // and to leave no zombie.
      waitpid(child, &status, 0);
      outcome.timedOut = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  outcome.exited = WIFEXITED(status);
  outcome.status = outcome.exited ? WEXITSTATUS(status) : WTERMSIG(status);
  // Read only after the child has ended, so the text is complete.
  outcome.err = ReadAll(err);
  return outcome;
}

enum class Expect { kDone, kRefused };

// Files are named by placeholder words because the folder they lie in exists only while Check
// handles the case.
struct Case {
  Expect expect;
  // In the test's folder: "OUT" a picture file, "DIR" a folder for frames,
  // "PATH" a path file of two points across the sample region, "BADPATH"
  // one whose points are no numbers, "REG" a registry store, "NOTDIR/x" a
  // path below a file; "SCRIPT=LINES" a script file holding LINES.
  std::vector<std::string> args;
};

// Check passes the arguments as the table has them, so a failure shows the row to look for and not
// the temporary paths.
std::string Shown(const std::vector<std::string>& args) {
  std::string text = "tolvex3d";
  for (const std::string& a : args) text += " " + a;
  return text;
}

// Works on a copy of the arguments, runs the program, and then tests from the broadest demand to
// the narrowest: it ended, it ended by itself, the status fits, the error is readable, and a
// refusal left no output.
void Check(const Case& c) {
  TempFolder folder;
  std::vector<std::string> args = c.args;
  for (std::string& a : args) {
    if (a == "OUT") a = folder.PathOf("view.png");
    if (a == "DIR") a = folder.PathOf("frames");
    if (a == "PATH") a = folder.Write("path.txt", "19000 19000\n21000 21500\n");
    // Neither point can be used: the first holds nan, and 1e999 is beyond the range of a double.
    if (a == "BADPATH") a = folder.Write("bad.txt", "nan 0\n1e999,5\n");
    if (a == "REG") a = folder.PathOf("registry.reg");
    // The parent is a regular file, so nothing can be created below it, even by a user whom
    // permissions would not stop.
    if (a == "NOTDIR/x") a = folder.Write("file", "") + "/x";
    if (a.rfind("SCRIPT=", 0) == 0) {
      std::string lines = a.substr(7);
      // In a script only the quoted word is replaced, quotes included, which is the five
      // characters the replace call counts. Searching again from the start finds any further ones.
      for (std::size_t at = lines.find("\"OUT\""); at != std::string::npos; at = lines.find("\"OUT\""))
        lines.replace(at, 5, "\"" + folder.PathOf("view.png") + "\"");
      a = folder.Write("script.txt", lines);
    }
  }
  SCOPED_TRACE(Shown(c.args));
  const Outcome o = Run(args, folder);
  // Tested before the exit itself, because a child killed at the deadline would otherwise be
  // reported only as ended by SIGKILL.
  ASSERT_FALSE(o.timedOut) << "did not end within the deadline";
  ASSERT_TRUE(o.exited) << "ended by signal " << o.status << "\n" << o.err;
  // Applies to both expectations: running out of memory does not count as a refusal, even when the
  // program reports it in one line with status 1.
  EXPECT_EQ(o.err.find("bad_alloc"), std::string::npos) << o.err;
  // For an accepted case the status decides; whether a picture or frames were written is not
  // looked at.
  if (c.expect == Expect::kDone) {
    EXPECT_EQ(o.status, 0) << o.err;
    return;
  }
  EXPECT_TRUE(o.status == 1 || o.status == 2) << "exit status " << o.status;
  // Progress lines may come first; the error is the last line, and a
  // refused command line is refused before any progress.
  ASSERT_FALSE(o.err.empty());
  EXPECT_EQ(o.err.back(), '\n');
  // The first line break must also be the last character. With status 1 other lines may come
  // before the error, so that case is not held to this.
  if (o.status == 2) {
    EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << "not one line:\n" << o.err;
  }
  // The search starts before the final line break. For "a\nbad\n", six characters, it starts at 4,
  // finds the break at 1, and the error is "bad\n". For a lone "\n" the position wraps to npos,
  // the break at 0 is found, and the error is empty, which the size check below rejects.
  const std::size_t lastLine = o.err.rfind('\n', o.err.size() - 2);
  const std::string error = o.err.substr(lastLine == std::string::npos ? 0 : lastLine + 1);
  // The size includes the line break, so at least twelve characters of text are asked for.
  EXPECT_GT(error.size(), 12u) << "no clear error: " << o.err;
  EXPECT_FALSE(std::filesystem::exists(folder.PathOf("view.png"))) << "a picture was written";
  EXPECT_TRUE(!std::filesystem::exists(folder.PathOf("frames")) || std::filesystem::is_empty(folder.PathOf("frames")))
      << "frames were written";
}

constexpr Expect kDone = Expect::kDone;
constexpr Expect kRefused = Expect::kRefused;

// Small pictures and few frames keep the accepted renders quick.
TEST(HostileArguments, Render) {
  // Most rows change one argument of a plain command, so a wrong result points at that argument.
  // Pairs mark the limits: a pitch of -90 is carried out and -90.5 refused, an exaggeration of
  // 1e12 is carried out and inf refused. A row ending in an option's name tests the missing value.
  const std::vector<Case> cases = {
      {kRefused, {"render", "--out", "OUT", "--size", "0x0"}},
      {kRefused, {"render", "--out", "OUT", "--size", "100000x100000"}},
      {kRefused, {"render", "--out", "OUT", "--size", "100000x1"}},
      {kRefused, {"render", "--out", "OUT", "--size", "1x100000"}},
      {kRefused, {"render", "--out", "OUT", "--size", "nanxinf"}},
      {kRefused, {"render", "--out", "OUT", "--size"}},
      {kDone, {"render", "--out", "OUT", "--size", "1x1", "--frames", "3"}},
      {kRefused, {"render", "--out", "OUT", "--size", "16x16", "--eye", "nan,0"}},
      {kRefused, {"render", "--out", "OUT", "--size", "16x16", "--eye", "0,inf"}},
      {kRefused, {"render", "--out", "OUT", "--size", "16x16", "--eye", "1e12,1e12"}},
      {kRefused, {"render", "--out", "OUT", "--size", "16x16", "--height", "nan"}},
      {kRefused, {"render", "--out", "OUT", "--size", "16x16", "--height", "-inf"}},
      {kDone, {"render", "--out", "OUT", "--size", "16x16", "--height", "1e12", "--frames", "3"}},
      {kDone, {"render", "--out", "OUT", "--size", "16x16", "--height", "-1e12", "--frames", "3"}},
      {kRefused, {"render", "--out", "OUT", "--size", "16x16", "--bearing", "inf"}},
      {kRefused, {"render", "--out", "OUT", "--size", "16x16", "--pitch", "nan"}},
      {kRefused, {"render", "--out", "OUT", "--size", "16x16", "--pitch", "180"}},
      {kRefused, {"render", "--out", "OUT", "--size", "16x16", "--pitch", "-90.5"}},
      {kDone, {"render", "--out", "OUT", "--size", "16x16", "--pitch", "-90", "--frames", "3"}},
      {kRefused, {"render", "--out", "OUT", "--size", "16x16", "--sky", "nan,0,0"}},
      {kRefused, {"render", "--out", "OUT", "--size", "16x16", "--sun", "100000"}},
      {kRefused, {"render", "--out", "OUT", "--size", "16x16", "--info-mode", "100000"}},
      {kRefused, {"render", "--out", "OUT", "--size", "16x16", "--exaggeration", "inf"}},
      {kDone, {"render", "--out", "OUT", "--size", "16x16", "--exaggeration", "1e12", "--frames", "3"}},
      {kRefused, {"render", "--out", "OUT", "--size", "16x16", "--map-scale", "nan"}},
      {kDone, {"render", "--out", "OUT", "--size", "16x16", "--map-scale", "1e12", "--frames", "3"}},
      {kRefused, {"render", "--out", "OUT", "--size", "16x16", "--pixels-per-km", "0"}},
      {kRefused, {"render", "--out", "OUT", "--size", "16x16", "--pixels-per-km", "inf"}},
      {kDone, {"render", "--out", "OUT", "--size", "16x16", "--pixels-per-km", "1e12", "--frames", "3"}},
      {kDone, {"render", "--out", "OUT", "--size", "16x16", "--pixels-per-km", "1e-300", "--frames", "3"}},
      {kRefused, {"render", "--out", "OUT", "--size", "16x16", "--frames", "0"}},
      {kDone, {"render", "--out", "OUT", "--size", "16x16", "--frames", "100000000000"}},
      {kRefused, {"render", "--out", "OUT", "--size", "16x16", "--frames", "1e999"}},
      {kRefused, {"render", "--out", "OUT", "--dem"}},
      {kRefused, {"render", "--out", "OUT", "--dem", "/nonexistent/grid.asc"}},
      {kRefused, {"render", "--out", "OUT", "--bogus"}},
      {kRefused, {"render", "--out", "OUT", "stray"}},
      {kRefused, {"render", "--out"}},
      {kRefused, {"render"}},
  };
  // A failed ASSERT returns from Check only, so the remaining rows still run.
  for (const Case& c : cases) Check(c);
}

TEST(HostileArguments, Flythrough) {
  // The accepted rows use tiny pictures, and nearly all cap the number of frames, to stay well
  // inside the deadline. Most refused rows name a good path and a usable output folder, so that
  // the one bad argument is what gets refused.
  const std::vector<Case> cases = {
      {kDone,
       {"flythrough", "--path", "PATH", "--out", "DIR", "--size", "16x16", "--max-frames", "2", "--frames", "3"}},
      {kRefused, {"flythrough", "--path", "PATH", "--out", "DIR", "--size", "0x0"}},
      {kRefused, {"flythrough", "--path", "PATH", "--out", "DIR", "--size", "100000x100000"}},
      {kRefused, {"flythrough", "--path", "PATH", "--out", "DIR", "--speed", "0"}},
      {kRefused, {"flythrough", "--path", "PATH", "--out", "DIR", "--speed", "nan"}},
      {kRefused, {"flythrough", "--path", "PATH", "--out", "DIR", "--speed", "1e12"}},
      {kDone,
       {"flythrough", "--path", "PATH", "--out", "DIR", "--size", "16x16", "--speed", "100000", "--frames", "3"}},
      {kRefused, {"flythrough", "--path", "PATH", "--out", "DIR", "--fps", "0"}},
      {kRefused, {"flythrough", "--path", "PATH", "--out", "DIR", "--fps", "100000"}},
      {kRefused, {"flythrough", "--path", "PATH", "--out", "DIR", "--ahead", "inf"}},
      {kRefused, {"flythrough", "--path", "PATH", "--out", "DIR", "--max-frames", "0"}},
      {kDone,
       {"flythrough", "--path", "PATH", "--out", "DIR", "--size", "1x1", "--max-frames", "1", "--frames", "3"}},
      {kDone,
       {"flythrough", "--path", "PATH", "--out", "DIR", "--size", "16x16", "--max-frames", "2", "--height", "1e12",
        "--frames", "3"}},
      {kDone,
       {"flythrough", "--path", "PATH", "--out", "DIR", "--size", "16x16", "--max-frames", "2", "--height", "-1e12",
        "--frames", "3"}},
      {kRefused, {"flythrough", "--path", "BADPATH", "--out", "DIR"}},
      {kRefused, {"flythrough", "--path", "/nonexistent/path.txt", "--out", "DIR"}},
      {kRefused, {"flythrough", "--path", "PATH", "--out"}},
      {kRefused, {"flythrough", "--path"}},
      {kRefused, {"flythrough", "--out", "DIR"}},
      {kRefused, {"flythrough", "--path", "PATH", "--out", "DIR", "--bogus"}},
  };
  for (const Case& c : cases) Check(c);
}

// A script's lines are arguments too: each bad one is refused in its own
// JSON line, and the script ends with status 1 and a last line saying so.
TEST(HostileArguments, Script) {
  // Put before the lines that need an initialised view; a script testing Init itself brings its
  // own.
  const std::string start = "Init \"Sample\" 400 25000 \"\" \"\" 20000 20000\n";
  // Without a file name the script comes from standard input, which Run leaves at its end, so an
  // empty script must succeed. The value 1e308 is finite, but doubling it overflows to infinity,
  // and 2147483647 and -2147483648 are the ends of a 32-bit int. The oversized PrintToFile row
  // expects only that the script carries on and ends with 0.
  const std::vector<Case> cases = {
      {kDone, {"script"}},  // standard input, empty
      {kRefused, {"script", "/nonexistent/script.txt"}},
      {kRefused, {"script", "a.txt", "b.txt"}},
      {kRefused, {"script", "--bogus"}},
      {kRefused, {"script", "SCRIPT=!tick 1e12\n!tick -5\n!tick nan\n!settle 1e12\n!bogus\n"}},
      {kRefused, {"script", "SCRIPT=!size 100000 100000\n!size 0 0\n!mouse down 1e12 5\n!path P 1,2 nan,3\n"}},
      {kRefused, {"script", "SCRIPT=SetPositionValues nan 0 0\nNoSuchMethod 1\n!key down NOPE\n!clock 25:00:00.000\n"}},
      {kDone, {"script", "SCRIPT=" + start + "SetPositionValues 1e308 -1e308 1e12\n!settle 5\n"}},
      {kDone, {"script", "SCRIPT=" + start + "SetCameraFromTwoPoints 1e12 -1e12 0 0 -1e12\n!settle 5\n"}},
      {kDone, {"script", "SCRIPT=Init \"Sample\" 1e308 1e308 \"\" \"\" 2147483647 -2147483648\n!settle 5\n"}},
      {kDone, {"script", "SCRIPT=" + start + "PrintToFile \"OUT\" 100000 100000\n!settle 5\nIsInitialised\n"}},
  };
  for (const Case& c : cases) Check(c);
}

TEST(HostileArguments, OtherCommands) {
  // The empty row starts the program with nothing but its own name. Each row has a folder of its
  // own, so unregister with REG does not see the store that the register row made: it too runs
  // where no store exists. All the view rows are refusals.
  const std::vector<Case> cases = {
      {kRefused, {}},
      {kRefused, {"bogus"}},
      {kRefused, {"--bogus"}},
      {kRefused, {"settings"}},
      {kRefused, {"settings", "--ini"}},
      {kRefused, {"settings", "--ini", "x.ini", "--map-type", "A", "--map-scale", "nan"}},
      {kRefused, {"settings", "--ini", "x.ini", "--map-type", "A", "--map-scale", "inf"}},
      {kRefused, {"settings", "--ini", "x.ini", "--map-type", "A", "--map-scale", "1e12"}},
      {kDone, {"settings", "--ini", "x.ini", "--map-type", "A", "--map-scale", "0"}},
      {kRefused, {"settings", "--ini", "x.ini", "--map-type", "A", "--map-scale", "1", "--bogus"}},
      {kRefused, {"sections"}},
      {kRefused, {"sections", "a.ini", "b.ini"}},
      {kRefused, {"sections", "--ini"}},
      {kRefused, {"sections", "--bogus", "a.ini"}},
      {kRefused, {"import", "--registry"}},
      {kRefused, {"import", "--registry", "/nonexistent/registry.reg"}},
      {kRefused, {"import", "--bogus"}},
      {kRefused, {"import", "stray"}},
      {kDone, {"register", "--registry", "REG"}},
      {kRefused, {"register", "--registry", "NOTDIR/x"}},
      {kRefused, {"register", "--registry"}},
      {kRefused, {"register", "--bogus"}},
      {kDone, {"unregister", "--registry", "REG"}},
      {kDone, {"unregister", "--registry", "NOTDIR/x"}},  // no store: nothing to remove
      {kRefused, {"unregister", "--registry"}},
      {kRefused, {"view", "--size", "0x0"}},
      {kRefused, {"view", "--size", "100000x100000"}},
      {kRefused, {"view", "--height", "nan"}},
      {kRefused, {"view", "--bogus"}},
  };
  for (const Case& c : cases) Check(c);
}

}  // namespace
}  // namespace host
