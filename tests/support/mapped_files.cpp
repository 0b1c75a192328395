/*
 * Lists the files a process has mapped, read from Linux's /proc with repeated paths dropped, and
 * lets tests search them by name or print them. If the maps cannot be opened, the list is empty.
 */
#include "support/mapped_files.h"

#include <algorithm>
#include <fstream>

namespace testing_support {

std::vector<std::string> MappedFiles(pid_t pid) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::vector<std::string> files;
  for (std::string line; std::getline(maps, line);) {
    // address perms offset device inode path
    const std::size_t path = line.find('/');
    if (path == std::string::npos) continue;
    const std::string file = line.substr(path);
    if (std::find(files.begin(), files.end(), file) == files.end()) files.push_back(file);
  }
  return files;
}

bool MapsFileNamed(const std::vector<std::string>& files, const std::string& prefix) {
  return std::any_of(files.begin(), files.end(), [&](const std::string& file) {
    // Without a slash, rfind gives npos and adding 1 wraps to 0, so the whole string is compared.
    return file.compare(file.rfind('/') + 1, prefix.size(), prefix) == 0;
  });
}

std::string Listed(const std::vector<std::string>& files) {
  std::string text;
  for (const std::string& f : files) text += f + "\n";
  return text;
}

}  // namespace testing_support
