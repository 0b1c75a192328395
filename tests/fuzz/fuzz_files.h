// Files for fuzz targets: the readers under test take paths, so each input
// is written to a scratch folder of the process first. The folder is made
// once, at first use, and removed when the process ends normally.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fuzzing {

// The scratch folder, without a trailing '/'.
const std::string& ScratchFolder();

// Writes bytes to name (relative to the scratch folder; sub-folders are
// made as needed), replacing what was there, and returns the file's path.
std::string WriteScratchFile(const std::string& name, std::string_view bytes);
// Removes name from the scratch folder if it is there.
void RemoveScratchFile(const std::string& name);

// The input cut at every occurrence of separator: n occurrences give n + 1
// parts, some possibly empty.
std::vector<std::string_view> SplitInput(const std::uint8_t* data, std::size_t size, std::string_view separator);

}  // namespace fuzzing
