// The date built-ins: a date-time is a real number of days since 30 December 1899 (1 January
// 1970 00:00 UTC is day 25569). One process-wide switch decides whether components are read and
// built in local time or in UTC; the number itself always names the same moment.
#pragma once

#include <cstdint>
#include <ctime>

#include "runner/script/code/builtin_kit.h"

// The calendar components of the present moment in the current mode; false when the clock's
// seconds do not convert. Serves the current_year ... current_second variables as well.
bool Date_NowCalendar(std::tm* out);

// The conversions the built-ins use, exposed for the variables and for tests.
int64_t Date_ToSeconds(double date);
double Date_FromSeconds(int64_t seconds);
// Components of a date in the current mode; false for moments before 1970 (no components).
bool Date_ToCalendar(double date, std::tm* out);
// True: components are read and built in UTC.
bool Date_IsUtc();
void Date_SetUtc(bool utc);

BUILTIN(F_DateCurrentDatetime);
BUILTIN(F_DateCreateDatetime);
BUILTIN(F_DateValidDatetime);
BUILTIN(F_DateIncYear);
BUILTIN(F_DateIncMonth);
BUILTIN(F_DateIncWeek);
BUILTIN(F_DateIncDay);
BUILTIN(F_DateIncHour);
BUILTIN(F_DateIncMinute);
BUILTIN(F_DateIncSecond);
BUILTIN(F_DateGetYear);
BUILTIN(F_DateGetMonth);
BUILTIN(F_DateGetWeek);
BUILTIN(F_DateGetDay);
BUILTIN(F_DateGetHour);
BUILTIN(F_DateGetMinute);
BUILTIN(F_DateGetSecond);
BUILTIN(F_DateGetWeekday);
BUILTIN(F_DateGetDayOfYear);
BUILTIN(F_DateGetHourOfYear);
BUILTIN(F_DateGetMinuteOfYear);
BUILTIN(F_DateGetSecondOfYear);
BUILTIN(F_DateYearSpan);
BUILTIN(F_DateMonthSpan);
BUILTIN(F_DateWeekSpan);
BUILTIN(F_DateDaySpan);
BUILTIN(F_DateHourSpan);
BUILTIN(F_DateMinuteSpan);
BUILTIN(F_DateSecondSpan);
BUILTIN(F_DateCompareDatetime);
BUILTIN(F_DateCompareDate);
BUILTIN(F_DateCompareTime);
BUILTIN(F_DateDateOf);
BUILTIN(F_DateTimeOf);
BUILTIN(F_DateDatetimeString);
BUILTIN(F_DateDateString);
BUILTIN(F_DateTimeString);
BUILTIN(F_DateDaysInMonth);
BUILTIN(F_DateDaysInYear);
BUILTIN(F_DateLeapYear);
BUILTIN(F_DateIsToday);
BUILTIN(F_DateSetTimezone);
BUILTIN(F_DateGetTimezone);
