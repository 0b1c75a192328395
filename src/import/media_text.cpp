/*
 * Loads a text file whole, then cuts it at a 0 byte.
 */
#include "import/media_text.h"

#include <algorithm>

#include "platform/shared_file.h"

namespace dbimport {

std::optional<std::string> ReadMediaText(const std::string& path) {
  std::optional<std::string> text = platform::ReadTextFile(path);
  // Without a 0 byte find gives npos, and min keeps the full length.
  if (text) text->resize(std::min(text->find('\0'), text->size()));
  return text;
}

}  // namespace dbimport
