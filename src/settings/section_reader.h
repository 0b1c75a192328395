// Reads single values from one section of an INI file, each as text with
// its default text and then converted (see value_conversion.h). The default
// text is used only when the file, the section or the key is missing; a key
// written with an empty value reads as "" and converts to 0. Nothing fails:
// a missing or unreadable file reads as all defaults.
#pragma once

#include <cstdint>
#include <string>

namespace settings {

class SectionReader {
 public:
  SectionReader(std::string iniFile, std::string section);

  std::string Text(const std::string& key, const std::string& defaultText) const;
  double Real(const std::string& key, const std::string& defaultText) const;
  std::int32_t Whole(const std::string& key, const std::string& defaultText) const;
  bool Flag(const std::string& key, const std::string& defaultText) const;
  std::int8_t KeyCode(const std::string& key, const std::string& defaultText) const;

 private:
  std::string iniFile_;
  std::string section_;
};

}  // namespace settings
