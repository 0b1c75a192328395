// Whether what the commands printed reached standard output. Printing is
// buffered, so a full disk or a closed pipe shows only when the buffer is
// flushed: main checks once, after every command, instead of each command
// checking its own prints.
#pragma once

#include <optional>
#include <string>

namespace host {

// Flushes standard output (the C++ stream and the C stream under it) and
// tells whether everything written to it so far got there. Empty when it
// did; else the reason, such as "No space left on device" (empty text when
// the failure was in an earlier, automatic flush whose reason is gone).
std::optional<std::string> StandardOutputFailure();

// The exit status of a command that returned status: 1, with one line on
// standard error naming the command (null: none), when its output was lost;
// status otherwise.
int FinishStandardOutput(const char* command, int status);

}  // namespace host
