// Lists the settings names present in an INI file: the names of its
// sections that begin with "Display Settings - ", with that text removed,
// in file order. One enumeration is kept at a time; starting another
// discards the one before.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/ini_file.h"
#include "platform/win_types.h"

namespace settings {

class SectionEnumeration {
 public:
  // Copies a file's section names, read once, into a buffer under the
  // contract of platform::GetPrivateProfileSectionNamesA.
  using NamesCopier = std::function<std::uint32_t(char* buffer, std::uint32_t bufferSize)>;
  // Reads a file's section names, once for each Start however often the
  // buffer is doubled, so that listing stays linear in the file's size.
  // Tests pass a reader that serves names no INI file can hold.
  using SectionNamesReader = NamesCopier (*)(const std::string& path);

  explicit SectionEnumeration(SectionNamesReader readNames = ReadFileSectionNames) : readNames_(readNames) {}

  // The production reader: the file's names by platform::ReadSectionNameList.
  static NamesCopier ReadFileSectionNames(const std::string& path);

  // Reads all section names of fileName, however long the list, and starts
  // at the first. Returns a non-zero value that identifies the enumeration
  // and has no other use. A missing file, or one without sections, starts an
  // enumeration that yields nothing.
  std::int32_t Start(const std::string& fileName);

  // Returns the next settings name and sets *noMore to TRUE (-1); when none
  // is left, or no enumeration is in progress, returns "" and sets *noMore to
  // FALSE (0). A section named exactly "Display Settings - " gives "" with
  // TRUE. theLong is neither read nor written. A null noMore is not written
  // to; the name is still taken.
  std::string Next(std::int32_t* theLong, platform::BOOL* noMore);

  // Releases the names; Next then answers "" and FALSE until the next Start.
  void End();

 private:
  bool AtEnd() const;

  // Each name ended by a 0, the list ended by one more 0; empty when no
  // enumeration is in progress.
  std::vector<char> SectionNamesBuffer;
  std::size_t SectionNamesCursor = 0;  // index of the next name to examine
  SectionNamesReader readNames_;
  std::int32_t lastId_ = 0;
};

}  // namespace settings
