/*
 * Tests the listing of settings names, taken from INI section headers that begin with "Display
 * Settings - ". Start takes in the section names of a file, Next hands out one per call until the
 * list ends, and End drops what is left. Small helpers gather the results into values that can be
 * compared as a whole. Some tests pass the constructor a reader of their own, to observe buffer
 * sizes and file reads that the results alone would not show.
 */
#include "settings/section_enumeration.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_folder.h"

namespace {

using settings::SectionEnumeration;

// One SSFindNext result.
struct Found {
  std::string name;
  // Runs against its name: -1 comes with a name that was found, and 0 means the list has ended.
  platform::BOOL noMore;
  friend bool operator==(const Found&, const Found&) = default;
};

// GoogleTest finds this by argument type and uses it in failure messages, which then read like
// "Fast" -1.
void PrintTo(const Found& f, std::ostream* os) { *os << '"' << f.name << "\" " << f.noMore; }

// Both arguments start with marker values. The first must come back unchanged, and a noMore left
// at 7 would match neither answer in the comparisons.
Found Next(SectionEnumeration& e) {
  std::int32_t theLong = 0x5eed;
  platform::BOOL noMore = 7;  // anything but the two answers
  std::string name = e.Next(&theLong, &noMore);
  EXPECT_EQ(theLong, 0x5eed) << "theLong is neither read nor written";
  return {std::move(name), noMore};
}

// Every result up to and including the first that ends the list.
std::vector<Found> All(SectionEnumeration& e) {
  std::vector<Found> all;
  // The bound stops the test if the end is never reported. It lies well above the 40001 results of
  // the largest list here.
  for (int i = 0; i < 100000; ++i) {
    all.push_back(Next(e));
    if (all.back().noMore == 0) break;
  }
  return all;
}

const Found kEnd{"", 0};

TEST(SectionEnumeration, YieldsEachSettingsNameWithTrueThenAnEmptyTextWithFalse) {
  TempFolder folder;
  // [Keys] and [Sample] lack the prefix and must be passed over without a result of their own.
  const std::string ini = folder.Write("e.ini",
                                       "[Keys]\nMoveUp=R\n"
                                       "[Display Settings - Fast]\nMaxTextureWidth=256\n"
                                       "[Sample]\nSampleDistance=25\n"
                                       "[Display Settings - Slow]\n");
  SectionEnumeration e;
  EXPECT_NE(e.Start(ini), 0);
  const std::vector<Found> expected = {{"Fast", -1}, {"Slow", -1}, kEnd};
  EXPECT_EQ(All(e), expected);
  EXPECT_EQ(Next(e), kEnd);  // and stays at the end
}

TEST(SectionEnumeration, ASectionWrittenAsThePrefixAloneGivesAnEmptyNameWithTrue) {
  TempFolder folder;
  // The prefix takes just one blank after the hyphen and the rest belongs to the name, so two
  // blanks before Spaced leave one. The header that ends right at the hyphen is not listed.
  const std::string ini = folder.Write("e.ini",
                                       "[Display Settings - ]\nMaxTextureWidth=64\n"
                                       "[Display Settings -]\n"
                                       "[Display Settings -  Spaced ]\n");
  SectionEnumeration e;
  e.Start(ini);
  const std::vector<Found> expected = {{"", -1}, {" Spaced ", -1}, kEnd};
  EXPECT_EQ(All(e), expected);
}

TEST(SectionEnumeration, OnlyTheExactPrefixCounts) {
  TempFolder folder;
  // Case matters here, although ReadDisplaySettings finds a section in any case. The prefix is
  // removed once only, so the doubled header yields "Display Settings - Twice".
  const std::string ini = folder.Write("e.ini",
                                       "[display settings - Lower]\n"
                                       "[Display Settings -Tight]\n"
                                       "[Display Settings]\n"
                                       "[Display Settings - Two Words]\n"
                                       "[Display Settings - Display Settings - Twice]\n"
                                       "[Settings - Fast]\n");
  SectionEnumeration e;
  e.Start(ini);
  const std::vector<Found> expected = {{"Two Words", -1}, {"Display Settings - Twice", -1}, kEnd};
  EXPECT_EQ(All(e), expected);
}

TEST(SectionEnumeration, NothingToYieldBeforeStartAfterEndOrFromAnEmptyOrMissingFile) {
  TempFolder folder;
  SectionEnumeration e;
  EXPECT_EQ(Next(e), kEnd);

  // A missing file still gives a nonzero answer, so the result of Start does not tell whether
  // there is anything to list.
  EXPECT_NE(e.Start(folder.PathOf("absent.ini")), 0);
  EXPECT_EQ(Next(e), kEnd);
  EXPECT_NE(e.Start(folder.Write("empty.ini", "")), 0);
  EXPECT_EQ(Next(e), kEnd);
  EXPECT_NE(e.Start(folder.Write("keys.ini", "[Keys]\n[Sample]\n")), 0);
  EXPECT_EQ(Next(e), kEnd);

  e.Start(folder.Write("one.ini", "[Display Settings - Fast]\n"));
  // Fast has not been handed out yet; End discards it.
  e.End();
  EXPECT_EQ(Next(e), kEnd);
  e.End();  // twice is harmless
  EXPECT_EQ(Next(e), kEnd);
}

TEST(SectionEnumeration, NullPointersFromTheHostAreNotWrittenTo) {
  TempFolder folder;
  SectionEnumeration e;
  e.Start(folder.Write("e.ini", "[Display Settings - A]\n[Display Settings - B]\n"));
  // The name is still returned and the position still moves on, so the next call gives B.
  EXPECT_EQ(e.Next(nullptr, nullptr), "A");
  EXPECT_EQ(Next(e), (Found{"B", -1}));
}

TEST(SectionEnumeration, StartingAgainBeginsAfreshWithTheFileAsItIsNow) {
  TempFolder folder;
  const std::string ini = folder.Write("e.ini", "[Display Settings - A]\n[Display Settings - B]\n");
  SectionEnumeration e;
  const std::int32_t first = e.Start(ini);
  EXPECT_EQ(Next(e), (Found{"A", -1}));
  // B is still unread when the file changes. The second Start must drop it and list only C.
  folder.Write("e.ini", "[Display Settings - C]\n");
  const std::int32_t second = e.Start(ini);
  EXPECT_NE(second, 0);
  // Each Start answers with a new value, so a host can tell two enumerations apart.
  EXPECT_NE(second, first);
  const std::vector<Found> expected = {{"C", -1}, kEnd};
  EXPECT_EQ(All(e), expected);
}

// Sections whose names, each with its 0, take exactly listLength (at least
// 21) characters; every one of them is a settings name.
std::pair<std::string, std::vector<Found>> FileOfListLength(std::size_t listLength) {
  const std::string prefix = "Display Settings - ";
  std::string text;
  std::vector<Found> expected;
  std::size_t left = listLength;
  for (int i = 0; left > 0; ++i) {
    // Short names while plenty is left, then one that uses up the rest.
    const std::string name = left >= 60 ? "N" + std::to_string(i) : "Z" + std::string(left - prefix.size() - 2, 'x');
    // The prefix has 19 characters and the closing 0 is one more. With 37 left, the last name is Z
    // and 16 x, 17 characters, and 19 + 17 + 1 uses up all 37. Switching below 60 ensures that a
    // short name never leaves fewer than the 21 needed for a final Z.
    left -= prefix.size() + name.size() + 1;
    text += "[" + prefix + name + "]\n";
    expected.push_back({name, -1});
  }
  expected.push_back(kEnd);
  return {text, expected};
}

TEST(SectionEnumeration, ListsEveryNameHoweverLongTheList) {
  TempFolder folder;
  // Around the first buffer of 1024 characters, whose "too small" answer is
  // 1022, and lists that need the buffer doubled several times.
  for (const std::size_t length : {1020u, 1021u, 1022u, 1023u, 1024u, 1025u, 2046u, 2047u, 5000u, 70000u}) {
    SCOPED_TRACE(length);
    const auto [text, expected] = FileOfListLength(length);
    SectionEnumeration e;
    e.Start(folder.Write("long.ini", text));
    EXPECT_EQ(All(e), expected);
  }
}

// A reader of fixed names with the "buffer too small" answer, for names no
// INI file can hold and to see the buffer sizes asked for.
std::string gNames;  // each name ended by a 0
std::vector<std::uint32_t> gSizesAsked;

// The path is ignored. The returned copier reads gNames when it is called, so a test must fill
// gNames before Start.
SectionEnumeration::NamesCopier FixedNames(const std::string&) {
  return [](char* buffer, std::uint32_t size) {
    gSizesAsked.push_back(size);
    // Strictly less, to leave room for one more 0 after the last name's own; the two zeros
    // together mark the end of the list.
    if (gNames.size() < size) {
      std::memcpy(buffer, gNames.data(), gNames.size());
      buffer[gNames.size()] = '\0';
      return static_cast<std::uint32_t>(gNames.size());
    }
    std::memcpy(buffer, gNames.data(), size - 2);
    buffer[size - 2] = buffer[size - 1] = '\0';
    // A list of exactly size - 2 characters fits, yet the branch above returns this same number
    // for it. The caller cannot tell the two apart from the count, so trying a larger buffer is
    // the way to be sure.
    return size - 2;
  };
}

TEST(SectionEnumeration, ASectionNamedExactlyThePrefixGivesAnEmptyNameWithTrue) {
  using namespace std::string_literals;
  // The s suffix keeps the zeros inside the text; a string made from the bare literal would stop
  // after Keys.
  gNames = "Keys\0Display Settings - \0Display Settings - Fast\0"s;
  SectionEnumeration e(FixedNames);
  e.Start("any.ini");
  const std::vector<Found> expected = {{"", -1}, {"Fast", -1}, kEnd};
  EXPECT_EQ(All(e), expected);
}

TEST(SectionEnumeration, DoublesTheBufferFrom1024WhileTheNamesDoNotFit) {
  gNames.clear();
  // The lengths add up to 10 * 21 + 90 * 22 + 100 * 23 = 4490 characters, too many for 4096 but
  // not for 8192.
  for (int i = 0; i < 200; ++i) gNames += "Display Settings - " + std::to_string(i) + '\0';  // over 4096
  gSizesAsked.clear();
  SectionEnumeration e(FixedNames);
  e.Start("any.ini");
  EXPECT_EQ(gSizesAsked, (std::vector<std::uint32_t>{1024, 2048, 4096, 8192}));
  const std::vector<Found> all = All(e);
  // 200 names and the closing entry.
  ASSERT_EQ(all.size(), 201u);
  EXPECT_EQ(all.front(), (Found{"0", -1}));
  EXPECT_EQ(all[199], (Found{"199", -1}));
}

// The file's own reader, counted: however often the buffer doubles, the
// file is read once.
int gFileReads = 0;
SectionEnumeration::NamesCopier CountedFileReader(const std::string& path) {
  // Counted here and not in the returned copier, which runs again for every buffer size.
  ++gFileReads;
  return SectionEnumeration::ReadFileSectionNames(path);
}

TEST(SectionEnumeration, ReadsAFileOf40000SectionsOnceAndListsThemAll) {
  TempFolder folder;
  std::string text;
  // The names with prefix and closing 0 come to 1028890 characters, so a buffer that starts at
  // 1024 has to double ten times, to 1048576.
  for (int i = 0; i < 40000; ++i) {
    text += "[Display Settings - S" + std::to_string(i) + "]\nMaxTextureWidth=256\n";
    // Repeats in another case, which are listed once.
    if (i % 1000 == 999) text += "[display settings - s" + std::to_string(i) + "]\n";
  }
  gFileReads = 0;
  SectionEnumeration e(CountedFileReader);
  e.Start(folder.Write("big.ini", text));
  EXPECT_EQ(gFileReads, 1);
  const std::vector<Found> all = All(e);
  ASSERT_EQ(all.size(), 40001u);
  // Samples every 4999th entry to show that order and numbering hold across the list; the size
  // check above covers the count.
  for (std::size_t i = 0; i < 40000; i += 4999) EXPECT_EQ(all[i], (Found{"S" + std::to_string(i), -1}));
  EXPECT_EQ(all[39999], (Found{"S39999", -1}));
  EXPECT_EQ(all.back(), kEnd);
}

}  // namespace
