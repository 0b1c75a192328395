/*
 * Binds a file and a section name once, so callers pass just a key and its default. The typed
 * readers all fetch through Text and then convert, which means a default text obeys the same
 * conversion rules as a written value.
 */
#include "settings/section_reader.h"

#include <utility>

#include "platform/ini_file.h"
#include "settings/value_conversion.h"

namespace settings {

SectionReader::SectionReader(std::string iniFile, std::string section)
    : iniFile_(std::move(iniFile)), section_(std::move(section)) {}

std::string SectionReader::Text(const std::string& key, const std::string& defaultText) const {
  return platform::ReadProfileString(section_, key, defaultText, iniFile_);
}

double SectionReader::Real(const std::string& key, const std::string& defaultText) const {
  return ToReal(Text(key, defaultText));
}

std::int32_t SectionReader::Whole(const std::string& key, const std::string& defaultText) const {
  // Text without leading digits gives 0, not the default; values beyond 32 bits saturate.
  return ToWhole(Text(key, defaultText));
}

bool SectionReader::Flag(const std::string& key, const std::string& defaultText) const {
  return ToFlag(Text(key, defaultText));
}

std::int8_t SectionReader::KeyCode(const std::string& key, const std::string& defaultText) const {
  return ToKeyCode(Text(key, defaultText));
}

}  // namespace settings
