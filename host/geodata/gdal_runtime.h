// GDAL as the host uses it: its drivers registered once per process, and
// its messages kept for the host's own one-line errors instead of printed
// on standard error. Every use of GDAL in the host calls StartGdal first.
// GDAL's last message is kept per thread; the host reads data on one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace host {

void StartGdal();

// GDAL's last error message as one printable line, empty when there is
// none; ClearGdalMessage forgets it, so that a later failure is not
// reported with an older failure's words.
std::string LastGdalMessage();
void ClearGdalMessage();

// Text from a file or a library as it may stand in a one-line message:
// every byte but printable ASCII written as \xHH, so that no line break or
// control code reaches the terminal, and more than longest bytes cut with
// "...".
std::string OneLine(std::string_view text, std::size_t longest = 160);

}  // namespace host
