// Dates of variants (days since 30 December 1899; the fraction the time of
// day, forward from midnight also before that day) as texts and back, in
// the forms of the English (United States) locale and ISO 8601's date.
//
// Pure functions; any thread.
#pragma once

#include <string>
#include <string_view>

#include "tolvex3d/automation.h"

namespace automation {

// The years 100 to 9999, as variant dates reach.
inline constexpr double kFirstDate = -657434.0;  // 1 January 100
inline constexpr double kEndOfDates = 2958466.0;  // 1 January 10000, not itself a date

// "M/D/YYYY h:mm:ss AM", to the nearest second; the time is left out at
// midnight and the date on 30 December 1899 (unless the time is midnight
// too). DISP_E_OVERFLOW outside the years 100 to 9999.
HRESULT DateText(double date, std::string* text);

// A date "YYYY-MM-DD" or "M/D/YYYY", a time "h:mm" or "h:mm:ss" (hours 0 to
// 23, or 1 to 12 followed by AM or PM), or a date and a time after it,
// blanks around and between. DISP_E_TYPEMISMATCH for any other text or
// for a day, month or time that does not exist, DISP_E_OVERFLOW for a year
// outside 100 to 9999.
HRESULT ParseDateText(std::u16string_view text, double* date);

}  // namespace automation
