#include "settings/section_enumeration.h"

#include <cstring>
#include <limits>
#include <utility>

#include "settings/display_settings.h"

namespace settings {
namespace {

constexpr std::uint32_t kFirstBufferSize = 1024;
constexpr platform::BOOL kNameReturned = -1;  // TRUE as automation writes it

}  // namespace

SectionEnumeration::NamesCopier SectionEnumeration::ReadFileSectionNames(const std::string& path) {
  return [list = platform::ReadSectionNameList(path.c_str())](char* buffer, std::uint32_t bufferSize) {
    return platform::CopySectionNameList(list, buffer, bufferSize);
  };
}

std::int32_t SectionEnumeration::Start(const std::string& fileName) {
  const NamesCopier copyNames = readNames_(fileName);
  std::vector<char> buffer(kFirstBufferSize);
  std::uint32_t length = 0;
  for (;;) {
    const auto size = static_cast<std::uint32_t>(buffer.size());
    length = copyNames(buffer.data(), size);
    // size - 2 is the reader's "did not fit"; the cap only keeps the size
    // from wrapping round should a reader report that for ever.
    if (length != size - 2 || size > std::numeric_limits<std::uint32_t>::max() / 2) break;
    buffer.assign(std::size_t{size} * 2, '\0');
  }
  // Keep the names and the list's final 0, and no more than was written.
  buffer.resize(std::size_t{length} + 1);
  buffer.back() = '\0';
  SectionNamesBuffer = std::move(buffer);
  SectionNamesCursor = 0;
  lastId_ = lastId_ == std::numeric_limits<std::int32_t>::max() ? 1 : lastId_ + 1;
  return lastId_;
}

std::string SectionEnumeration::Next(std::int32_t* /*theLong*/, platform::BOOL* noMore) {
  // The pointer comes from the host; without one the name is still taken.
  platform::BOOL ignored = platform::kFalse;
  if (noMore == nullptr) noMore = &ignored;
  *noMore = platform::kFalse;
  const std::size_t prefixLength = std::strlen(kDisplaySectionPrefix);
  while (!AtEnd()) {
    const char* name = SectionNamesBuffer.data() + SectionNamesCursor;
    // The buffer ends with a 0, so the name's length stays inside it.
    const std::size_t nameLength = std::strlen(name);
    SectionNamesCursor += nameLength + 1;
    if (nameLength >= prefixLength && std::memcmp(name, kDisplaySectionPrefix, prefixLength) == 0) {
      *noMore = kNameReturned;
      return std::string(name + prefixLength, nameLength - prefixLength);
    }
  }
  return "";
}

void SectionEnumeration::End() {
  SectionNamesBuffer.clear();
  SectionNamesBuffer.shrink_to_fit();
  SectionNamesCursor = 0;
}

bool SectionEnumeration::AtEnd() const {
  return SectionNamesCursor >= SectionNamesBuffer.size() || SectionNamesBuffer[SectionNamesCursor] == '\0';
}

}  // namespace settings
