/*
 * Converts variant dates to text and back by way of whole days and whole seconds. DateText splits
 * the number, rounds the time and turns the day into a calendar date; ParseDateText splits the
 * text into words, reads an optional date and then an optional time, and joins them again. Both
 * count days from 1970 inside the calendar functions and shift by kDayZeroFrom1970, and both write
 * their output only on success.
 */
#include "automation/date_text.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

namespace automation {

namespace {

constexpr long long kSecondsADay = 86400;
// Days from 1 January 1970 to 30 December 1899, the dates' day 0.
constexpr long long kDayZeroFrom1970 = -25569;

struct Civil {
  long long year;
  int month, day;
};

// The proleptic Gregorian calendar from days since 1 January 1970 and
// back, by eras of 400 years.
Civil CivilFromDays(long long z) {
  // Counts from 1 March of year 0, so that a leap day falls at the end of its counted year. Day 0
  // becomes 719468: era 4, year 369 of the era, day 306 of that year, which is 1 January 1970.
  z += 719468;
  // Division truncates toward zero, so negative days are moved down first to make the era round
  // down and keep doe within 0 to 146096.
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months run from March as 0; five of them in a row take 153 days, which gives the month without
  // a table.
  const long long mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February belong to the counted year before, so they need one year added back.
  return {yoe + era * 400 + (month <= 2), month, day};
}

long long DaysFromCivil(long long year, int month, int day) {
  year -= month <= 2;
  const long long era = (year >= 0 ? year : year - 399) / 400;
  const long long yoe = year - era * 400;
  // For 2 January 2000 the year is now 1999 and the month counts as 10, so doy is 306 + 1 = 307
  // and the result is 10958.
  const long long doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

int DaysInMonth(long long year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// The text as words split at blanks, each word's characters as ASCII;
// none when a character is not ASCII.
std::optional<std::vector<std::string>> Words(std::u16string_view text) {
  std::vector<std::string> words;
  std::string word;
  for (const char16_t c : text) {
    if (c > 0x7F) return std::nullopt;
    if (c == u' ' || c == u'\t') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += static_cast<char>(c);
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

// Whole numbers separated by one separator: "2000-01-02" by '-'.
std::optional<std::vector<long long>> Fields(const std::string& word, char separator) {
  std::vector<long long> fields;
  long long value = 0;
  int digits = 0;
  for (std::size_t i = 0; i <= word.size(); ++i) {
    // The end of the word closes the last field like a separator does, and an empty field rejects
    // the whole word. A word without the separator yields a single field, so callers must check
    // the count.
    if (i == word.size() || word[i] == separator) {
      if (digits == 0) return std::nullopt;
      fields.push_back(value);
      value = 0;
      digits = 0;
    } else if (word[i] >= '0' && word[i] <= '9' && digits < 6) {
      value = value * 10 + (word[i] - '0');
      ++digits;
    } else {
      return std::nullopt;
    }
  }
  return fields;
}

bool EqualsIgnoringCase(const std::string& word, const char* upper) {
  std::size_t i = 0;
  for (; i < word.size() && upper[i]; ++i) {
    const char c = word[i] >= 'a' && word[i] <= 'z' ? static_cast<char>(word[i] - 'a' + 'A') : word[i];
    if (c != upper[i]) return false;
  }
  return i == word.size() && !upper[i];
}

}  // namespace

HRESULT DateText(double date, std::string* text) {
  // Written as a negated range so that NaN, which fails both comparisons, is refused too.
  if (!(date >= kFirstDate && date < kEndOfDates)) return DISP_E_OVERFLOW;
  long long day = static_cast<long long>(std::trunc(date));
  // The fraction's sign is dropped because time runs forward on negative days as well: -1.25 is
  // day -1 at 6:00 AM.
  long long seconds = std::llround(std::fabs(date - std::trunc(date)) * kSecondsADay);
  // A time that rounds up to a full day becomes midnight of the next day instead of hour 24.
  if (seconds == kSecondsADay) {
    seconds = 0;
    ++day;
  }
  const Civil civil = CivilFromDays(day + kDayZeroFrom1970);
  char buffer[64];
  std::string out;
  if (day != 0 || seconds == 0) {
    std::snprintf(buffer, sizeof buffer, "%d/%d/%lld", civil.month, civil.day, civil.year);
    out = buffer;
  }
  if (seconds != 0) {
    const long long hour = seconds / 3600;
    std::snprintf(buffer, sizeof buffer, "%lld:%02lld:%02lld %s", hour % 12 == 0 ? 12 : hour % 12, seconds / 60 % 60,
                  seconds % 60, hour < 12 ? "AM" : "PM");
    if (!out.empty()) out += ' ';
    out += buffer;
  }
  *text = out;
  return S_OK;
}

HRESULT ParseDateText(std::u16string_view text, double* date) {
  const auto words = Words(text);
  if (!words || words->empty()) return DISP_E_TYPEMISMATCH;
  std::size_t next = 0;
  std::optional<long long> day;
  const std::string& first = (*words)[0];
  if (const auto iso = Fields(first, '-'); iso && iso->size() == 3) {
    const long long year = (*iso)[0], month = (*iso)[1], dayOfMonth = (*iso)[2];
    if (year < 100 || year > 9999) return DISP_E_OVERFLOW;
    // The month is tested first, since DaysInMonth uses it as a table index.
    if (month < 1 || month > 12 || dayOfMonth < 1 || dayOfMonth > DaysInMonth(year, static_cast<int>(month)))
      return DISP_E_TYPEMISMATCH;
    day = DaysFromCivil(year, static_cast<int>(month), static_cast<int>(dayOfMonth)) - kDayZeroFrom1970;
    next = 1;
  } else if (const auto us = Fields(first, '/'); us && us->size() == 3) {
    const long long month = (*us)[0], dayOfMonth = (*us)[1], year = (*us)[2];
    if (year < 100 || year > 9999) return DISP_E_OVERFLOW;
    if (month < 1 || month > 12 || dayOfMonth < 1 || dayOfMonth > DaysInMonth(year, static_cast<int>(month)))
      return DISP_E_TYPEMISMATCH;
    day = DaysFromCivil(year, static_cast<int>(month), static_cast<int>(dayOfMonth)) - kDayZeroFrom1970;
    next = 1;
  }
  long long seconds = 0;
  bool timeGiven = false;
  if (next < words->size()) {
    const auto time = Fields((*words)[next], ':');
    if (!time || time->size() < 2 || time->size() > 3) return DISP_E_TYPEMISMATCH;
    long long hour = (*time)[0];
    const long long minute = (*time)[1], second = time->size() == 3 ? (*time)[2] : 0;
    if (minute > 59 || second > 59) return DISP_E_TYPEMISMATCH;
    ++next;
    if (next < words->size()) {
      const bool am = EqualsIgnoringCase((*words)[next], "AM");
      const bool pm = EqualsIgnoringCase((*words)[next], "PM");
      if ((!am && !pm) || hour < 1 || hour > 12) return DISP_E_TYPEMISMATCH;
      // 12 AM becomes hour 0 and 12 PM hour 12, while 3 PM becomes 15.
      hour = hour % 12 + (pm ? 12 : 0);
      ++next;
    } else if (hour > 23) {
      return DISP_E_TYPEMISMATCH;
    }
    seconds = hour * 3600 + minute * 60 + second;
    timeGiven = true;
  }
  // Words left over after the time make the text invalid. A time alone falls on day 0.
  if (next != words->size() || (!day && !timeGiven)) return DISP_E_TYPEMISMATCH;
  const double fraction = static_cast<double>(seconds) / kSecondsADay;
  const long long d = day.value_or(0);
  // Before day 0 the fraction still runs forward from midnight.
  *date = d < 0 ? static_cast<double>(d) - fraction : static_cast<double>(d) + fraction;
  return S_OK;
}

}  // namespace automation
