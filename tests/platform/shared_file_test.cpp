/*
 * Tests reading through SharedFile and the helpers built around it, on real files in a temporary
 * folder made for each test. The first tests take the raw reader through its position, short
 * reads, failed opens, a growing file and moves. The later ones check ReadWholeFile, which must
 * return the bytes untouched, and the text mode rules, which drop some bytes and may end the input
 * early.
 */
#include "platform/shared_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <utility>

#include "support/temp_folder.h"

namespace platform {
namespace {

using namespace std::string_literals;

class SharedFileTest : public ::testing::Test {
 protected:
  TempFolder folder_;
};

// The buffer starts full of '#' and is cut to the count Read returns, so a count larger than what
// was really written shows up as '#' in the result.
std::string ReadString(SharedFile& file, std::size_t count) {
  std::string bytes(count, '#');
  bytes.resize(file.Read(bytes.data(), count));
  return bytes;
}

TEST_F(SharedFileTest, ReadsRawBytesAndStopsShortAtTheEnd) {
  auto file = SharedFile::OpenForReading(folder_.Write("f.bin", "0123456789"));
  ASSERT_TRUE(file);
  EXPECT_EQ(file->Size(), 10u);
  EXPECT_EQ(ReadString(*file, 4), "0123");
  EXPECT_EQ(file->Position(), 4u);

  // From 8 in a file of 10 bytes, a request for 4 gets 2 and leaves the position at 10, not at 12.
  // The next read then gives 0 bytes, which is how the end is recognised.
  ASSERT_TRUE(file->Seek(8));
  EXPECT_EQ(ReadString(*file, 4), "89");
  EXPECT_EQ(file->Position(), 10u);
  EXPECT_EQ(ReadString(*file, 4), "");
}

TEST_F(SharedFileTest, SeekPastTheEndReadsNothingAndALaterSeekStillReads) {
  // The s suffix keeps the NUL bytes. As a plain C string the content would end after its first
  // byte, and the file would not have the 8 bytes the offsets below count on.
  auto file = SharedFile::OpenForReading(folder_.Write("index", "\x01\x00\x00\x00\x02\x00\x00\x00"s));
  ASSERT_TRUE(file);
  ASSERT_TRUE(file->Seek(100));
  EXPECT_EQ(file->Position(), 100u);
  EXPECT_EQ(ReadString(*file, 4), "");
  // An entry lying partly past the end gives only what is there.
  ASSERT_TRUE(file->Seek(6));
  EXPECT_EQ(ReadString(*file, 4).size(), 2u);
  // One failed read leaves no state behind.
  ASSERT_TRUE(file->Seek(0));
  EXPECT_EQ(ReadString(*file, 4), "\x01\x00\x00\x00"s);
}

TEST_F(SharedFileTest, SeeksBeyondWhatAnOffsetCanHoldFail) {
  auto file = SharedFile::OpenForReading(folder_.Write("f", "abc"));
  ASSERT_TRUE(file);
  // All 64 bits set is more than a signed 64-bit file offset can hold. Seek has to refuse it,
  // since a plain conversion would turn it into -1.
  EXPECT_FALSE(file->Seek(~std::uint64_t{0}));
}

TEST_F(SharedFileTest, MissingFoldersAndUnreadablePathsOpenAsEmpty) {
  EXPECT_FALSE(SharedFile::OpenForReading(folder_.PathOf("missing")));
  // POSIX open() accepts a folder for reading, so a successful open alone does not prove that
  // there is a file to read.
  EXPECT_FALSE(SharedFile::OpenForReading(folder_.path()));
  EXPECT_FALSE(SharedFile::OpenForReading(""));
  EXPECT_FALSE(ReadWholeFile(folder_.path()));
  EXPECT_FALSE(ReadTextFile(folder_.PathOf("missing")));
}

TEST_F(SharedFileTest, FileWithoutReadPermissionOpensAsEmpty) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads any file";
  const std::string path = folder_.Write("locked", "secret");
  ASSERT_EQ(chmod(path.c_str(), 0), 0);
  EXPECT_FALSE(SharedFile::OpenForReading(path));
}

TEST_F(SharedFileTest, SeesWhatAnotherWriterAppendsWhileOpen) {
  const std::string path = folder_.Write("growing", "ab");
  std::ofstream writer(path, std::ios::binary | std::ios::app);
  auto file = SharedFile::OpenForReading(path);
  ASSERT_TRUE(file);
  // The flush matters: without it the two bytes could stay in the stream's buffer. The reader
  // opened the file at 2 bytes and must now report 4, so the size cannot be one remembered from
  // opening.
  writer << "cd" << std::flush;
  EXPECT_EQ(file->Size(), 4u);
  EXPECT_EQ(ReadString(*file, 10), "abcd");
}

TEST_F(SharedFileTest, AMovedFileKeepsReadingAfterItsSourceIsGone) {
  auto source = SharedFile::OpenForReading(folder_.Write("f", "abcdef"));
  ASSERT_TRUE(source);
  EXPECT_EQ(ReadString(*source, 2), "ab");
  // The position travels with the file: 2 bytes were read before the move, so the next two are
  // "cd". Destroying the source must not close what the moved object now reads from.
  SharedFile moved = std::move(*source);
  source.reset();
  EXPECT_EQ(ReadString(moved, 2), "cd");

  auto other = SharedFile::OpenForReading(folder_.Write("g", "xyz"));
  ASSERT_TRUE(other);
  // Assigning over a file that is already open must switch to the new one and its position, here
  // the start.
  moved = std::move(*other);
  other.reset();
  EXPECT_EQ(ReadString(moved, 5), "xyz");
}

TEST_F(SharedFileTest, ReadWholeFileKeepsEveryByte) {
  // The literal is split after \x1A because a hex escape takes in all hex digits that follow, and
  // 'c' is one.
  const std::string bytes = "a\r\nb\x1A" "c\0d\r"s;
  const auto read = ReadWholeFile(folder_.Write("raw", bytes));
  ASSERT_TRUE(read);
  EXPECT_EQ(std::string(read->begin(), read->end()), bytes);

  // An empty file is a successful read of nothing, unlike a folder, which gives no result.
  const auto empty = ReadWholeFile(folder_.Write("empty", ""));
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
}

TEST_F(SharedFileTest, ReadWholeFileReadsFilesLargerThanOneRead) {
  std::string bytes;
  // The pattern repeats after 251 bytes, a prime, so a block of a power of two that was lost,
  // doubled or swapped would not line up with its neighbours and the comparison would fail.
  for (int i = 0; i < 300000; ++i) bytes.push_back(static_cast<char>(i * 7 % 251));
  const auto read = ReadWholeFile(folder_.Write("large", bytes));
  ASSERT_TRUE(read);
  EXPECT_EQ(std::string(read->begin(), read->end()), bytes);
}

struct TextModeCase {
  const char* name;
  std::string bytes;
  std::string text;
};

TEST_F(SharedFileTest, TextModeReading) {
  // A CR is dropped just when the very next byte is LF. In "a\r\r\nb" the first CR is followed by
  // another CR and stays, the second goes. In "a\r\x1A\n" the input ends before the LF is seen, so
  // the CR stays too.
  const TextModeCase cases[] = {
      {"plain", "abc", "abc"},
      {"CR LF reads as LF", "a\r\nb\r\n", "a\nb\n"},
      {"lone CR stays", "a\rb", "a\rb"},
      {"CR CR LF keeps the first CR", "a\r\r\nb", "a\r\nb"},
      {"LF CR is not a pair", "a\n\rb", "a\n\rb"},
      {"CR at the very end stays", "a\r", "a\r"},
      {"0x1A in the middle ends the input", "ab\x1A" "cd\r\n", "ab"},
      {"0x1A first gives nothing", "\x1A" "abc", ""},
      {"0x1A splits a CR LF", "a\r\x1A\n", "a\r"},
      {"NUL bytes are kept", "a\0b"s, "a\0b"s},
      {"high bytes are kept", "\xBA\xE9", "\xBA\xE9"},
      {"empty file", "", ""},
  };
  // Each case goes through the view of bytes in memory and through a real file, which keeps the
  // two paths to the same rules.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto* data = reinterpret_cast<const std::uint8_t*>(c.bytes.data());
    EXPECT_EQ(TextModeView(data, c.bytes.size()), c.text);
    EXPECT_EQ(ReadTextFile(folder_.Write("text", c.bytes)), c.text);
  }
  EXPECT_EQ(TextModeView(nullptr, 0), "");
}

}  // namespace
}  // namespace platform
