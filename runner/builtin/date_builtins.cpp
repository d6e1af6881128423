/*
 * Converts date values, which are doubles counting days, to calendar components and back, and
 * builds the date functions of the script language on that. Reading goes from the double to whole
 * seconds since 1970 and then to a std::tm; writing goes through MakeTime and Date_FromSeconds.
 * Dates before 1970 have no components, and the functions that need them then give a fixed
 * fallback answer. One shared flag selects UTC or local time for both directions, so a date
 * created in one mode can show other components when read in the other.
 */
#include "runner/builtin/date_builtins.h"

#include <atomic>
#include <locale.h>
#include <cmath>
#include <cstring>

#include "runner/platform/number_text.h"
#include "runner/script/error/error.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/rvalue.h"

namespace date_builtins {

// The date value that corresponds to second 0 of Unix time.
constexpr double kUnixEpochDay = 25569.0;
// February has its common-year length here; MonthLength adds the leap day.
constexpr int32_t kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Read by every conversion to or from components. Relaxed order is enough because the flag stands
// alone and no other data is published through it.
std::atomic<bool> g_utc{false};

// 2024 and 2000 are leap years, 1900 is not.
bool IsLeap(int64_t year) { return year % 4 == 0 && (year % 400 == 0 || year % 100 != 0); }

int32_t MonthLength(int64_t year, int32_t month0) {
    // A month outside 0-11 has no days, which also keeps the table index in range.
    if (month0 < 0 || month0 > 11) return 0;
    return month0 == 1 && IsLeap(year) ? 29 : kMonthDays[month0];
}

// Seconds from the start of the year; month is 1-12.
int64_t SecondsOfYear(int64_t year, int32_t month, int64_t day, int64_t hour, int64_t minute, int64_t second) {
    if (year < 0) return 0;
    int64_t days = 0;
    for (int32_t m = 0; m < month - 1 && m < 12; ++m) days += MonthLength(year, m);
    // The day is 1-based, so one is taken off: 2 January 01:00:00 gives 86400 + 3600 = 90000.
    return (days + day - 1) * 86400 + hour * 3600 + minute * 60 + second;
}

// Seconds from components in the current mode, normalising what overflows; -1 on failure.
int64_t MakeTime(std::tm tm) {
    // A negative value lets mktime work out whether daylight saving applies. The tm is a copy, so
    // normalising it does not change the caller's components.
    tm.tm_isdst = -1;
    return int64_t(date_builtins::g_utc.load(std::memory_order_relaxed) ? timegm(&tm) : mktime(&tm));
}

bool Calendar(double date, std::tm* out) { return Date_ToCalendar(date, out); }

// Components of the date, or the neutral answer in result when it has none.
using ComponentRead = double (*)(const std::tm& tm);

// The neutral answer is stored first and replaced only when the date has components. read is a
// plain function pointer, so the lambdas passed in cannot capture anything.
void ReadComponent(RValue& result, const ArgView& a, double none, ComponentRead read) {
    result.SetReal(none);
    std::tm tm;
    if (Calendar(a.Real(0), &tm)) result.SetReal(read(tm));
}

int64_t Year(const std::tm& tm) { return int64_t(tm.tm_year) + 1900; }

int64_t DayOfYear(const std::tm& tm) {
    // Passing the day plus one makes the result 1-based: 1 January gives 1 and 1 February gives
    // 32. The time of day disappears in the integer division.
    return SecondsOfYear(Year(tm), tm.tm_mon + 1, tm.tm_mday + 1, tm.tm_hour, tm.tm_min, tm.tm_sec) / 86400;
}

int64_t SecondOfYear(const std::tm& tm) {
    return SecondsOfYear(Year(tm), tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
}

enum class Unit { Year, Month, Week, Day, Hour, Minute, Second };

// Adds to one component and leaves the carrying to MakeTime. A month added to 31 January gives 31
// February, which normalises to 3 March, or to 2 March in a leap year. A date without components
// answers -1.
void Increment(RValue& result, const ArgView& a, Unit unit) {
    result.SetReal(-1.0);
    std::tm tm;
    if (!Calendar(a.Real(0), &tm)) return;
    const int32_t n = a.Int32(1);
    switch (unit) {
        case Unit::Year: tm.tm_year += n; break;
        case Unit::Month: tm.tm_mon += n; break;
        case Unit::Week: tm.tm_mday += 7 * n; break;
        case Unit::Day: tm.tm_mday += n; break;
        case Unit::Hour: tm.tm_hour += n; break;
        case Unit::Minute: tm.tm_min += n; break;
        case Unit::Second: tm.tm_sec += n; break;
    }
    result.SetReal(Date_FromSeconds(MakeTime(tm)));
}

// The factor turns days into the wanted unit, and the order of the two dates does not matter.
// Dates 1.5 days apart with factor 24 give 36 hours.
void Span(RValue& result, const ArgView& a, double factor) {
    result.SetReal(std::fabs(a.Real(0) - a.Real(1)) * factor);
}

int32_t Order(int64_t a, int64_t b) { return a > b ? 1 : (a < b ? -1 : 0); }

// A date without components keys as -1: before every date that has them.
void CompareKeys(RValue& result, const ArgView& a, int64_t (*key)(const std::tm&)) {
    int64_t keys[2];
    for (int32_t i = 0; i < 2; ++i) {
        std::tm tm;
        keys[i] = Calendar(a.Real(i), &tm) ? key(tm) : -1;
    }
    result.SetReal(Order(keys[0], keys[1]));
}

void Format(RValue& result, const ArgView& a, const char* format) {
    std::tm tm;
    char text[1024] = "invalid time";
    if (Calendar(a.Real(0), &tm)) {
        // The user's own notation, as the environment names it, in a locale object of its own:
        // the process's locale is left as it is, for the other threads' conversions and for
        // whatever a library set. An environment naming no locale this machine has gives "C".
        locale_t user = newlocale(LC_TIME_MASK, "", locale_t(0));
        const locale_t notation = user ? user : NumberText_CLocale();
        // strftime_l returns 0 when the text does not fit, and the buffer's contents are then
        // unspecified, so it is made an empty string.
        if (strftime_l(text, sizeof text, format, &tm, notation) == 0) text[0] = '\0';
        // Only the locale object created here is freed; the fallback belongs to
        // NumberText_CLocale.
        if (user) freelocale(user);
    }
    result.Free();
    RValue_InitString(&result, text);
}

}  // namespace date_builtins


int64_t Date_ToSeconds(double date) {
    const double seconds = (date - date_builtins::kUnixEpochDay) * 86400.0;
    // Written as a negated range test because comparisons with NaN are false, so NaN is caught
    // too. The bounds keep the cast below within int64_t, and the negative answer makes
    // Date_ToCalendar refuse the date.
    if (!(seconds > -9.2e18 && seconds < 9.2e18)) return INT64_MIN;  // not a number or out of range
    return int64_t(seconds);
}

// The extra half second guards the round trip: Date_ToSeconds truncates, and a rounding error in
// the double could otherwise drop the value into the second before.
double Date_FromSeconds(int64_t seconds) { return (double(seconds) + 0.5) / 86400.0 + date_builtins::kUnixEpochDay; }

bool Date_ToCalendar(double date, std::tm* out) {
    const int64_t seconds = Date_ToSeconds(date);
    // Covers dates before 1970 as well as the INT64_MIN of an unusable value.
    if (seconds < 0) return false;
    const time_t t = time_t(seconds);
    return (date_builtins::g_utc.load(std::memory_order_relaxed) ? gmtime_r(&t, out) : localtime_r(&t, out)) != nullptr;
}

bool Date_IsUtc() { return date_builtins::g_utc.load(std::memory_order_relaxed); }
void Date_SetUtc(bool utc) { date_builtins::g_utc.store(utc, std::memory_order_relaxed); }

// Uses the same mode as Date_ToCalendar, so that the two results can be compared field by field.
bool Date_NowCalendar(std::tm* out) {
    const time_t now = std::time(nullptr);
    if (now < 0) return false;
    return (Date_IsUtc() ? gmtime_r(&now, out) : localtime_r(&now, out)) != nullptr;
}

BUILTIN(F_DateCurrentDatetime) {
    result.SetReal(Date_FromSeconds(int64_t(std::time(nullptr))));
}

BUILTIN(F_DateCreateDatetime) {
    ArgView a(argc, args);
    std::tm tm{};
    const int32_t year = a.Int32(0);
    // tm_year counts from 1900, and earlier years are raised to 1900.
    tm.tm_year = year - 1900 < 0 ? 0 : year - 1900;
    // Components outside their usual range are accepted and carried over by MakeTime: month 13
    // becomes January of the next year.
    tm.tm_mon = a.Int32(1) - 1;
    tm.tm_mday = a.Int32(2);
    tm.tm_hour = a.Int32(3);
    tm.tm_min = a.Int32(4);
    tm.tm_sec = a.Int32(5);
    result.SetReal(0.0);
    const int64_t seconds = date_builtins::MakeTime(tm);
    // The answer is still 0 when the error is raised.
    if (seconds == -1) {
        Script_RuntimeError("invalid date conversion - dates earlier than 1 Jan 1970 will be incorrect");
        return;
    }
    result.SetReal(Date_FromSeconds(seconds));
}

BUILTIN(F_DateValidDatetime) {
    ArgView a(argc, args);
    const int32_t year = a.Int32(0), month = a.Int32(1), day = a.Int32(2);
    const int32_t hour = a.Int32(3), minute = a.Int32(4), second = a.Int32(5);
    // The month is checked before its length is asked for. 29 February passes in 2024 and fails in
    // 2023.
    const bool valid = year >= 1970 && month >= 1 && month <= 12 && day >= 1 && day <= date_builtins::MonthLength(year, month - 1) &&
                       hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
    result.SetReal(valid ? 1.0 : 0.0);
}

BUILTIN(F_DateIncYear) { date_builtins::Increment(result, ArgView(argc, args), date_builtins::Unit::Year); }
BUILTIN(F_DateIncMonth) { date_builtins::Increment(result, ArgView(argc, args), date_builtins::Unit::Month); }
BUILTIN(F_DateIncWeek) { date_builtins::Increment(result, ArgView(argc, args), date_builtins::Unit::Week); }
BUILTIN(F_DateIncDay) { date_builtins::Increment(result, ArgView(argc, args), date_builtins::Unit::Day); }
BUILTIN(F_DateIncHour) { date_builtins::Increment(result, ArgView(argc, args), date_builtins::Unit::Hour); }
BUILTIN(F_DateIncMinute) { date_builtins::Increment(result, ArgView(argc, args), date_builtins::Unit::Minute); }
BUILTIN(F_DateIncSecond) { date_builtins::Increment(result, ArgView(argc, args), date_builtins::Unit::Second); }

BUILTIN(F_DateGetYear) {
    date_builtins::ReadComponent(result, ArgView(argc, args), -1, [](const std::tm& tm) { return double(date_builtins::Year(tm)); });
}
BUILTIN(F_DateGetMonth) {
    date_builtins::ReadComponent(result, ArgView(argc, args), -1, [](const std::tm& tm) { return double(tm.tm_mon + 1); });
}
BUILTIN(F_DateGetWeek) {
    // Whole weeks counted from the 1-based day of the year: 1 to 6 January give 0 and 7 January
    // gives 1.
    date_builtins::ReadComponent(result, ArgView(argc, args), -1, [](const std::tm& tm) { return std::floor(double(date_builtins::DayOfYear(tm)) / 7.0); });
}
BUILTIN(F_DateGetDay) {
    date_builtins::ReadComponent(result, ArgView(argc, args), -1, [](const std::tm& tm) { return double(tm.tm_mday); });
}
BUILTIN(F_DateGetHour) {
    date_builtins::ReadComponent(result, ArgView(argc, args), -1, [](const std::tm& tm) { return double(tm.tm_hour); });
}
BUILTIN(F_DateGetMinute) {
    date_builtins::ReadComponent(result, ArgView(argc, args), -1, [](const std::tm& tm) { return double(tm.tm_min); });
}
BUILTIN(F_DateGetSecond) {
    date_builtins::ReadComponent(result, ArgView(argc, args), -1, [](const std::tm& tm) { return double(tm.tm_sec); });
}
BUILTIN(F_DateGetWeekday) {
    date_builtins::ReadComponent(result, ArgView(argc, args), -1, [](const std::tm& tm) { return double(tm.tm_wday); });
}
BUILTIN(F_DateGetDayOfYear) {
    date_builtins::ReadComponent(result, ArgView(argc, args), 0, [](const std::tm& tm) { return double(date_builtins::DayOfYear(tm)); });
}
BUILTIN(F_DateGetHourOfYear) {
    // The division is on integers, so the hours are whole: second 90000 is hour 25.
    date_builtins::ReadComponent(result, ArgView(argc, args), 0, [](const std::tm& tm) { return double(date_builtins::SecondOfYear(tm) / 3600); });
}
BUILTIN(F_DateGetMinuteOfYear) {
    date_builtins::ReadComponent(result, ArgView(argc, args), 0, [](const std::tm& tm) { return double(date_builtins::SecondOfYear(tm) / 60); });
}
BUILTIN(F_DateGetSecondOfYear) {
    date_builtins::ReadComponent(result, ArgView(argc, args), 0, [](const std::tm& tm) { return double(date_builtins::SecondOfYear(tm)); });
}

// A year counts as 365.25 days on average, so 730.5 days make exactly 2; the month span uses a
// twelfth of that year.
BUILTIN(F_DateYearSpan) { date_builtins::Span(result, ArgView(argc, args), 1.0 / 365.25); }
BUILTIN(F_DateMonthSpan) { date_builtins::Span(result, ArgView(argc, args), 12.0 / 365.25); }
BUILTIN(F_DateWeekSpan) { date_builtins::Span(result, ArgView(argc, args), 1.0 / 7.0); }
BUILTIN(F_DateDaySpan) { date_builtins::Span(result, ArgView(argc, args), 1.0); }
BUILTIN(F_DateHourSpan) { date_builtins::Span(result, ArgView(argc, args), 24.0); }
BUILTIN(F_DateMinuteSpan) { date_builtins::Span(result, ArgView(argc, args), 1440.0); }
BUILTIN(F_DateSecondSpan) { date_builtins::Span(result, ArgView(argc, args), 86400.0); }

BUILTIN(F_DateCompareDatetime) {
    ArgView a(argc, args);
    const double first = a.Real(0), second = a.Real(1);
    // The doubles are compared exactly, fractions of a second included.
    result.SetReal(first > second ? 1.0 : (first == second ? 0.0 : -1.0));
}

BUILTIN(F_DateCompareDate) {
    // A year weighs 12 x 31: with 366 the last days of December would outrank 1 January.
    date_builtins::CompareKeys(result, ArgView(argc, args), [](const std::tm& tm) {
        // 31 December gives 31 + 11 * 31 = 372 above its year's base, and the next 1 January gives
        // 372 + 1 = 373, so the order holds across the year's end.
        return int64_t(tm.tm_mday) + int64_t(tm.tm_mon) * 31 + int64_t(tm.tm_year) * 372;
    });
}

BUILTIN(F_DateCompareTime) {
    // The key is the second of the day, so the calendar day has no influence. Midnight keys as 0,
    // still above the -1 of a date without components.
    date_builtins::CompareKeys(result, ArgView(argc, args),
                               [](const std::tm& tm) { return (int64_t(tm.tm_hour) * 60 + tm.tm_min) * 60 + tm.tm_sec; });
}

BUILTIN(F_DateDateOf) {
    ArgView a(argc, args);
    result.SetReal(-1.0);
    std::tm tm;
    if (!date_builtins::Calendar(a.Real(0), &tm)) return;
    // Midnight is taken in the current mode, and MakeTime works out daylight saving again for that
    // moment.
    tm.tm_hour = tm.tm_min = tm.tm_sec = 0;
    result.SetReal(Date_FromSeconds(date_builtins::MakeTime(tm)));
}

BUILTIN(F_DateTimeOf) {
    ArgView a(argc, args);
    result.SetReal(-1.0);
    std::tm tm;
    if (!date_builtins::Calendar(a.Real(0), &tm)) return;
    // Moves the time of day to 1 January 1970, so in UTC mode 06:00 gives the epoch day plus a
    // quarter. The weekday and day of the year are set to match, though mktime and timegm ignore
    // them on input.
    tm.tm_year = 70;
    tm.tm_mon = 0;
    tm.tm_mday = 1;
    tm.tm_wday = 4;
    tm.tm_yday = 0;
    result.SetReal(Date_FromSeconds(date_builtins::MakeTime(tm)));
}

BUILTIN(F_DateDatetimeString) { date_builtins::Format(result, ArgView(argc, args), "%c"); }
BUILTIN(F_DateDateString) { date_builtins::Format(result, ArgView(argc, args), "%x"); }
BUILTIN(F_DateTimeString) { date_builtins::Format(result, ArgView(argc, args), "%X"); }

BUILTIN(F_DateDaysInMonth) {
    date_builtins::ReadComponent(result, ArgView(argc, args), 0, [](const std::tm& tm) { return double(date_builtins::MonthLength(date_builtins::Year(tm), tm.tm_mon)); });
}
BUILTIN(F_DateDaysInYear) {
    // A date without components answers 365, the length of a common year.
    date_builtins::ReadComponent(result, ArgView(argc, args), 365, [](const std::tm& tm) { return date_builtins::IsLeap(date_builtins::Year(tm)) ? 366.0 : 365.0; });
}
BUILTIN(F_DateLeapYear) {
    date_builtins::ReadComponent(result, ArgView(argc, args), 0, [](const std::tm& tm) { return date_builtins::IsLeap(date_builtins::Year(tm)) ? 1.0 : 0.0; });
}

BUILTIN(F_DateIsToday) {
    ArgView a(argc, args);
    result.SetReal(0.0);
    std::tm tm, now;
    if (!date_builtins::Calendar(a.Real(0), &tm) || !Date_NowCalendar(&now)) return;
    // Both sides were broken down in the same mode, so today means the current day in UTC or in
    // local time, as the flag says.
    const bool today = tm.tm_year == now.tm_year && tm.tm_mon == now.tm_mon && date_builtins::DayOfYear(tm) == date_builtins::DayOfYear(now);
    result.SetReal(today ? 1.0 : 0.0);
}

BUILTIN(F_DateSetTimezone) {
    ArgView a(argc, args);
    // Any nonzero number selects UTC and 0 selects local time. Existing date values are not
    // converted; only later reads and writes of components follow the new mode.
    Date_SetUtc(a.Int32(0) != 0);
    result.SetUndefined();
}

BUILTIN(F_DateGetTimezone) {
    result.SetReal(Date_IsUtc() ? 1.0 : 0.0);
}
