/*
 * Keeps one scratch folder per process for fuzz inputs and splits an input into parts. Writing and
 * removing both resolve names under ScratchFolder, whose static object creates the folder on the
 * first call. Creating and writing throw on failure, while removal ignores errors.
 */
#include "fuzz/fuzz_files.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fuzzing {
namespace {

class Scratch {
 public:
  Scratch() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tolvex3d-fuzz-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so afterwards the pattern holds the real folder
    // name.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a folder like " + pattern);
    path_ = pattern;
  }
  ~Scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // A copy would delete the same folder a second time, while the other object still used it.
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace

const std::string& ScratchFolder() {
  static const Scratch scratch;
  return scratch.path();
}

std::string WriteScratchFile(const std::string& name, std::string_view bytes) {
  const std::filesystem::path file = std::filesystem::path(ScratchFolder()) / name;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes buffered bytes, so a late write error is visible to the check below.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + file.string());
  return file.string();
}

void RemoveScratchFile(const std::string& name) {
  std::error_code ignored;
  std::filesystem::remove(std::filesystem::path(ScratchFolder()) / name, ignored);
}

// The parts point into data and last only as long as it does. Cutting "a,,b" at "," gives "a", ""
// and "b"; empty input gives one empty part.
std::vector<std::string_view> SplitInput(const std::uint8_t* data, std::size_t size, std::string_view separator) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t found = input.find(separator, start);
    if (found == std::string_view::npos) break;
    parts.push_back(input.substr(start, found - start));
    start = found + separator.size();
  }
  parts.push_back(input.substr(start));
  return parts;
}

}  // namespace fuzzing
