/*
 * Exercises the output-file code on a real folder: whole-buffer writes, the step-by-step open,
 * write, seek and commit, and the check that only asks whether a path could be written. GoogleTest
 * builds a new fixture for each test, so the folder listing can be compared with exactly the names
 * that test made; a stray temporary file or a replaced link then shows up as a mismatch. The error
 * text in the fixture is shared by the calls of a test, and the write helper clears it first.
 * Device tests need a node to be created and are skipped with a reason when that fails.
 */
#include "platform/file_output.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "support/file_size_limit.h"
#include "support/special_files.h"
#include "support/temp_folder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using testing_support::IsCharacterDevice;
using testing_support::kFullDevice;
using testing_support::kNullDevice;
using testing_support::MakeDeviceNode;
using testing_support::PipeReader;

const std::string kContents = "new contents\n";

// A file that cannot be opened reads as an empty string, so a missing file differs from any
// non-empty expectation without a separate check.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Uses lstat, so a link would report its own mode and not its target's. The mask 07777 keeps the
// set-id and sticky bits next to the permissions, which lets a test notice that 04640 became 0640.
mode_t ModeOf(const std::string& path) {
  struct stat info {};
  lstat(path.c_str(), &info);
  return info.st_mode & 07777;
}

class FileOutputTest : public ::testing::Test {
 protected:
  bool Write(const std::string& path, const std::string& bytes = kContents) {
    error_.clear();
    return WriteOutputFile(path, bytes.data(), bytes.size(), &error_);
  }
  // Every name in the folder, so that a temporary file left behind shows.
  std::vector<std::string> Entries() const {
    // Directory iteration has no defined order, hence the sort; expected lists must be written in
    // byte order. Only the top level is listed, so a subfolder appears as one name.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_.path())) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Returns the path even when the node could not be made. The reason is then in skip_, which the
  // caller must look at before using the path.
  std::string Device(const std::string& name, testing_support::DeviceNumbers numbers) {
    const std::string path = folder_.PathOf(name);
    skip_ = MakeDeviceNode(path, numbers);
    return path;
  }

  TempFolder folder_;
  std::string error_;
  std::string skip_;
};

TEST_F(FileOutputTest, ANewFileGetsTheContentsAndTheUsualPermissions) {
  const std::string path = folder_.PathOf("new.png");
  ASSERT_TRUE(Write(path)) << error_;
  EXPECT_EQ(ReadBytes(path), kContents);
  // The mask can only be read by setting it, so it is set to 0 and put back at once. With a mask
  // of 022 the expected mode is 0666 & ~022 = 0644.
  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(ModeOf(path), 0666 & ~mask);
  EXPECT_EQ(Entries(), std::vector<std::string>{"new.png"});
}

TEST_F(FileOutputTest, ARegularFileIsReplacedWholeAndKeepsItsPermissionBits) {
  const std::string path = folder_.Write("old.png", "old contents that are longer than the new ones");
  ASSERT_EQ(chmod(path.c_str(), 04640), 0);
  struct stat before {};
  stat(path.c_str(), &before);
  ASSERT_TRUE(Write(path)) << error_;
  EXPECT_EQ(ReadBytes(path), kContents);
  // Set-id bits are not carried over to new contents.
  EXPECT_EQ(ModeOf(path), 0640u);
  struct stat after {};
  stat(path.c_str(), &after);
  // The old file still exists while a replacement is being written, so the two cannot share an
  // inode number. An equal number would mean the old file itself was overwritten.
  EXPECT_NE(after.st_ino, before.st_ino) << "written in place rather than replaced";
  EXPECT_EQ(Entries(), std::vector<std::string>{"old.png"});
}

TEST_F(FileOutputTest, LinksAreFollowedToTheirTargetAndStayLinks) {
  // A chain: link.png -> sub/hop.png -> ../target.png (each relative to
  // its own folder).
  const std::string target = folder_.Write("target.png", "old");
  fs::create_directory(folder_.PathOf("sub"));
  fs::create_symlink("../target.png", folder_.PathOf("sub/hop.png"));
  fs::create_symlink("sub/hop.png", folder_.PathOf("link.png"));
  ASSERT_TRUE(Write(folder_.PathOf("link.png"))) << error_;
  // Read through the target's own path: reading through link.png would also succeed if the link
  // had been replaced by a regular file.
  EXPECT_EQ(ReadBytes(target), kContents);
  EXPECT_TRUE(fs::is_symlink(folder_.PathOf("link.png")));
  EXPECT_EQ(fs::read_symlink(folder_.PathOf("link.png")), "sub/hop.png");
  EXPECT_TRUE(fs::is_symlink(folder_.PathOf("sub/hop.png")));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"link.png", "sub", "target.png"}));
}

TEST_F(FileOutputTest, ADanglingLinkCreatesItsTargetAndALoopIsAnError) {
  fs::create_symlink("made.png", folder_.PathOf("dangling.png"));
  ASSERT_TRUE(Write(folder_.PathOf("dangling.png"))) << error_;
  EXPECT_TRUE(fs::is_symlink(folder_.PathOf("dangling.png")));
  EXPECT_EQ(ReadBytes(folder_.PathOf("made.png")), kContents);

  fs::create_symlink("loop-b", folder_.PathOf("loop-a"));
  fs::create_symlink("loop-a", folder_.PathOf("loop-b"));
  // Following these two links never reaches a file, so the write has to give up with an error, and
  // it must not replace either link on the way.
  EXPECT_FALSE(Write(folder_.PathOf("loop-a")));
  EXPECT_NE(error_.find("loop-a"), std::string::npos) << error_;
  EXPECT_TRUE(fs::is_symlink(folder_.PathOf("loop-a")));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"dangling.png", "loop-a", "loop-b", "made.png"}));
}

TEST_F(FileOutputTest, ANullDeviceIsWrittenInPlaceNotReplaced) {
  const std::string device = Device("null", kNullDevice);
  // GTEST_SKIP returns only from the function it stands in, so it has to be here in the test body
  // and not in Device.
  if (!skip_.empty()) GTEST_SKIP() << skip_;
  fs::create_symlink("null", folder_.PathOf("to-null"));
  EXPECT_TRUE(Write(device)) << error_;
  EXPECT_TRUE(Write(folder_.PathOf("to-null"))) << error_;
  // Moving a finished temporary file over the path would have turned the node into a regular file.
  EXPECT_TRUE(IsCharacterDevice(device));
  EXPECT_TRUE(fs::is_symlink(folder_.PathOf("to-null")));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"null", "to-null"}));
}

TEST_F(FileOutputTest, AFullDeviceIsAnErrorDirectlyOrThroughALink) {
  const std::string device = Device("full", kFullDevice);
  if (!skip_.empty()) GTEST_SKIP() << skip_;
  fs::create_symlink(device, folder_.PathOf("to-full"));
  for (const std::string& path : {device, folder_.PathOf("to-full")}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(Write(path));
    // Named as the caller named it, the link rather than its target.
    EXPECT_EQ(error_, "cannot write " + path + ": " + strerror(ENOSPC));
  }
  // Even nothing to write is only a success once the close succeeded.
  std::optional<OutputFile> file = OutputFile::Open(device, &error_);
  ASSERT_TRUE(file) << error_;
  // Zero bytes give the device nothing to refuse, so this succeeds; the failure first appears with
  // the next, non-empty write.
  EXPECT_TRUE(file->Write(kContents.data(), 0));
  EXPECT_FALSE(file->Write(kContents.data(), kContents.size()));
  // The commit is expected to fail after a failed write, so a caller that looks only at the commit
  // still learns that bytes were lost.
  EXPECT_FALSE(file->Commit());
  EXPECT_TRUE(IsCharacterDevice(device));
  EXPECT_TRUE(fs::is_symlink(folder_.PathOf("to-full")));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"full", "to-full"}));
}

TEST_F(FileOutputTest, ANamedPipeIsWrittenToItsReader) {
  const std::string path = folder_.PathOf("pipe");
  PipeReader reader(path);
  ASSERT_TRUE(reader.made());
  // More than a pipe holds at once, so the writer has to wait for the
  // reader on the way.
  const std::string big(1 << 20, 'p');
  // 1 << 20 is 1,048,576 bytes, while a Linux pipe holds 65,536 by default. The write therefore
  // comes back only if the reader drains the pipe meanwhile, and partial writes must be continued.
  ASSERT_TRUE(Write(path, big)) << error_;
  EXPECT_EQ(reader.Bytes(), big);
  EXPECT_TRUE(fs::is_fifo(path));
  EXPECT_EQ(Entries(), std::vector<std::string>{"pipe"});

  // A pipe reached through the kernel's own link, as "--out >(command)"
  // gives it: the link's text ("pipe:[...]") names no file.
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const std::string fdPath = "/proc/self/fd/" + std::to_string(ends[1]);
  EXPECT_TRUE(CanWriteOutput(fdPath, &error_)) << error_;
  // The 13 bytes fit in the pipe's buffer, so the write finishes although nothing reads until
  // afterwards on this same thread.
  EXPECT_TRUE(Write(fdPath)) << error_;
  close(ends[1]);
  std::string got(100, '\0');
  // A failed read returns -1; clamping it to 0 keeps the cast from turning it into an enormous
  // size.
  got.resize(static_cast<std::size_t>(std::max<ssize_t>(read(ends[0], got.data(), got.size()), 0)));
  close(ends[0]);
  EXPECT_EQ(got, kContents);
}

TEST_F(FileOutputTest, APipeWhoseReaderLeftIsAnErrorNotASignal) {
  const std::string path = folder_.PathOf("pipe");
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  // O_NONBLOCK lets the read end open at once without a writer. Having it open in turn lets the
  // writer's open below succeed without waiting.
  const int readEnd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(readEnd, 0);
  std::optional<OutputFile> file = OutputFile::Open(path, &error_);
  ASSERT_TRUE(file) << error_;
  // Must come after the open, which needs a reader, and before the write, which is meant to find
  // none.
  close(readEnd);
  // Without the signal held, this would end the test process.
  EXPECT_FALSE(file->Write(kContents.data(), kContents.size()));
  EXPECT_NE(file->error().find(strerror(EPIPE)), std::string::npos) << file->error();
  // The signal must not be left pending either, or it would be delivered as soon as it was
  // unblocked.
  sigset_t pending;
  sigpending(&pending);
  EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
}

// A disk that fills up half-way: the file size limit fails the write the
// same way, with EFBIG instead of ENOSPC.
TEST_F(FileOutputTest, AFailedWriteKeepsTheOldFileAndLeavesNothingBehind) {
  const std::string path = folder_.Write("old.png", "old");
  ScopedFileSizeLimit limit(4096);
  ASSERT_TRUE(limit.set());
  const bool wrote = Write(path, std::string(10000, 'x'));
  // Lifted before the expectations, because the limit covers the whole process and could also cut
  // short a log file the test run writes to. That is why the result is kept in a variable.
  limit.Lift();
  EXPECT_FALSE(wrote);
  EXPECT_NE(error_.find(path), std::string::npos) << error_;
  EXPECT_EQ(ReadBytes(path), "old");
  EXPECT_EQ(Entries(), std::vector<std::string>{"old.png"});
}

// A muxer goes back to fill in a size once the contents are known.
TEST_F(FileOutputTest, ANewFileCanGoBackAndAPipeCannot) {
  const std::string path = folder_.PathOf("video.mp4");
  std::optional<OutputFile> file = OutputFile::Open(path, &error_);
  ASSERT_TRUE(file) << error_;
  ASSERT_TRUE(file->seekable());
  ASSERT_TRUE(file->Write("size????body", 12));
  // Offsets count from the start of the file: "size" fills 0 to 3 and the question marks 4 to 7,
  // which "0008" overwrites. Offset 12 is the end again, so "!" becomes the thirteenth byte.
  ASSERT_TRUE(file->Seek(4));
  ASSERT_TRUE(file->Write("0008", 4));
  ASSERT_TRUE(file->Seek(12));
  ASSERT_TRUE(file->Write("!", 1));
  ASSERT_TRUE(file->Commit()) << file->error();
  EXPECT_EQ(ReadBytes(path), "size0008body!");

  PipeReader reader(folder_.PathOf("pipe"));
  ASSERT_TRUE(reader.made());
  {
    std::optional<OutputFile> piped = OutputFile::Open(folder_.PathOf("pipe"), &error_);
    ASSERT_TRUE(piped) << error_;
    EXPECT_FALSE(piped->seekable());
    // A refused seek must not count as a failed output: the write and the commit after it still
    // have to succeed.
    EXPECT_FALSE(piped->Seek(0));
    EXPECT_TRUE(piped->Write(kContents.data(), kContents.size())) << piped->error();
    EXPECT_TRUE(piped->Commit()) << piped->error();
  }
  EXPECT_EQ(reader.Bytes(), kContents);
}

TEST_F(FileOutputTest, AnAbandonedFileChangesNothing) {
  const std::string path = folder_.Write("old.png", "old");
  {
    std::optional<OutputFile> file = OutputFile::Open(path, &error_);
    ASSERT_TRUE(file) << error_;
    ASSERT_TRUE(file->Write(kContents.data(), kContents.size()));
    // A moved-from optional still holds an object, so two OutputFile destructors run at the
    // closing brace. Between them they must drop the unfinished output without touching old.png.
    std::optional<OutputFile> moved = std::move(file);
  }
  EXPECT_EQ(ReadBytes(path), "old");
  EXPECT_EQ(Entries(), std::vector<std::string>{"old.png"});
}

TEST_F(FileOutputTest, PathsThatCannotBeWrittenSayWhyAndCreateNothing) {
  fs::create_directory(folder_.PathOf("folder"));
  folder_.Write("file", "x");
  struct Case {
    std::string path;
    int error;
  };
  const std::vector<Case> cases = {
      {folder_.PathOf("missing/out.png"), ENOENT},
      {folder_.PathOf("folder"), EISDIR},
      {folder_.PathOf("folder/"), EISDIR},
      {folder_.PathOf("file/out.png"), ENOTDIR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string reason = strerror(c.error);
    EXPECT_FALSE(Write(c.path));
    EXPECT_EQ(error_, "cannot write " + c.path + ": " + reason);
    std::string checked;
    EXPECT_FALSE(CanWriteOutput(c.path, &checked));
    // The check made beforehand must give the same text as the real write, path and reason
    // included, so a user sees one message whichever of them fails.
    EXPECT_EQ(checked, error_);
  }
  EXPECT_EQ(Entries(), (std::vector<std::string>{"file", "folder"}));
}

TEST_F(FileOutputTest, AReadOnlyFileIsNotReplaced) {
  if (geteuid() == 0) GTEST_SKIP() << "a privileged process may write any file";
  const std::string path = folder_.Write("kept.png", "old");
  // The folder stays writable, so renaming a new file over this one would be allowed by the
  // system. The refusal has to come from looking at the file's own permissions.
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  EXPECT_FALSE(Write(path));
  EXPECT_FALSE(CanWriteOutput(path, &error_));
  EXPECT_EQ(ReadBytes(path), "old");
}

TEST_F(FileOutputTest, TheCheckOpensAndCreatesNothing) {
  const std::string pipe = folder_.PathOf("pipe");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // The two links differ in the folder they lead to: "nowhere" does not exist, so nothing could be
  // created there, while made-later.png would land in the existing test folder.
  fs::create_symlink("nowhere/x.png", folder_.PathOf("dangling-into-nothing"));
  fs::create_symlink("made-later.png", folder_.PathOf("dangling"));
  // Opening the pipe for writing would wait for a reader that never comes.
  EXPECT_TRUE(CanWriteOutput(pipe, &error_)) << error_;
  EXPECT_TRUE(CanWriteOutput(folder_.PathOf("new.png"), &error_)) << error_;
  EXPECT_TRUE(CanWriteOutput(folder_.PathOf("dangling"), &error_)) << error_;
  EXPECT_FALSE(CanWriteOutput(folder_.PathOf("dangling-into-nothing"), &error_));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"dangling", "dangling-into-nothing", "pipe"}));
}

}  // namespace
}  // namespace platform
