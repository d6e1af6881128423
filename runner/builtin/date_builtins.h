// The date built-ins: a date-time is a real number of days since 30 December 1899 (1 January
// 1970 00:00 UTC is day 25569). One process-wide switch decides whether components are read and
// built in local time or in UTC; the number itself always names the same moment.
#pragma once

#include <cstdint>
#include <ctime>

struct RValue;
class QZObjectBase;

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

#define DATE_ROUTINE(name) \
    void name(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args)

DATE_ROUTINE(F_DateCurrentDatetime);
DATE_ROUTINE(F_DateCreateDatetime);
DATE_ROUTINE(F_DateValidDatetime);
DATE_ROUTINE(F_DateIncYear);
DATE_ROUTINE(F_DateIncMonth);
DATE_ROUTINE(F_DateIncWeek);
DATE_ROUTINE(F_DateIncDay);
DATE_ROUTINE(F_DateIncHour);
DATE_ROUTINE(F_DateIncMinute);
DATE_ROUTINE(F_DateIncSecond);
DATE_ROUTINE(F_DateGetYear);
DATE_ROUTINE(F_DateGetMonth);
DATE_ROUTINE(F_DateGetWeek);
DATE_ROUTINE(F_DateGetDay);
DATE_ROUTINE(F_DateGetHour);
DATE_ROUTINE(F_DateGetMinute);
DATE_ROUTINE(F_DateGetSecond);
DATE_ROUTINE(F_DateGetWeekday);
DATE_ROUTINE(F_DateGetDayOfYear);
DATE_ROUTINE(F_DateGetHourOfYear);
DATE_ROUTINE(F_DateGetMinuteOfYear);
DATE_ROUTINE(F_DateGetSecondOfYear);
DATE_ROUTINE(F_DateYearSpan);
DATE_ROUTINE(F_DateMonthSpan);
DATE_ROUTINE(F_DateWeekSpan);
DATE_ROUTINE(F_DateDaySpan);
DATE_ROUTINE(F_DateHourSpan);
DATE_ROUTINE(F_DateMinuteSpan);
DATE_ROUTINE(F_DateSecondSpan);
DATE_ROUTINE(F_DateCompareDatetime);
DATE_ROUTINE(F_DateCompareDate);
DATE_ROUTINE(F_DateCompareTime);
DATE_ROUTINE(F_DateDateOf);
DATE_ROUTINE(F_DateTimeOf);
DATE_ROUTINE(F_DateDatetimeString);
DATE_ROUTINE(F_DateDateString);
DATE_ROUTINE(F_DateTimeString);
DATE_ROUTINE(F_DateDaysInMonth);
DATE_ROUTINE(F_DateDaysInYear);
DATE_ROUTINE(F_DateLeapYear);
DATE_ROUTINE(F_DateIsToday);
DATE_ROUTINE(F_DateSetTimezone);
DATE_ROUTINE(F_DateGetTimezone);

#undef DATE_ROUTINE
