// Times of day as scripts and options write them: HH:MM:SS.mmm (UTC).
#pragma once

#include <optional>
#include <string>

#include "platform/clock.h"

namespace host {

// Exactly two digits each for hours (0-23), minutes and seconds (0-59), a
// point and three for milliseconds; empty for anything else.
std::optional<platform::SystemTime> ParseClockText(const std::string& text);

}  // namespace host
