// The date built-ins, called by name through the misc family: fixed instants in UTC, one
// fixed local zone, and dates that have no calendar components.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "runner/builtin/date_builtins.h"
#include "runner/builtin/misc_registration.h"
#include "tests/builtin/general_fixture.h"
#include "tests/support/user_locale.h"

namespace date_builtins_test {

RValue Real(double d) {
    RValue v;
    v.InitReal(d);
    return v;
}

std::vector<RValue> Reals(std::initializer_list<double> values) {
    std::vector<RValue> out;
    for (double d : values) out.push_back(Real(d));
    return out;
}

// Restores an environment variable (and the zone the C library read from it) at scope end.
class EnvScope {
public:
    // Takes over one variable for the scope. Only the pointer to the name is kept, so the name
    // must outlive the object; the string literals used here do.
    EnvScope(const char* name, const char* value) : name_(name) {
        // The comma puts both assignments under the if. The old value is copied before setenv,
        // because getenv's pointer may not survive the change, and had_ tells a variable that was
        // unset from one that was empty.
        if (const char* old = std::getenv(name)) saved_ = old, had_ = true;
        setenv(name, value, 1);
        // The C library caches the zone, so a new TZ counts for local time conversions only once
        // tzset has read it. For LC_ALL the call changes nothing.
        tzset();
    }
    ~EnvScope() {
        // A variable that did not exist is removed again instead of being left empty, since an
        // empty TZ is not the same as no TZ.
        if (had_) setenv(name_, saved_.c_str(), 1);
        else unsetenv(name_);
        tzset();
    }

private:
    const char* name_;
    std::string saved_;
    bool had_ = false;
};

// Runs each test in UTC unless the test itself switches the mode, so expected values do not depend
// on the machine's zone.
class DateBuiltins : public GeneralBuiltinsTest {
protected:
    void SetUp() override {
        // The base comes first because it sets up the runtime and registers the general family;
        // the misc family, through which the date built-ins are found, is added after it.
        GeneralBuiltinsTest::SetUp();
        Misc_RegisterFunctions();
        // The mode is global to the process, so it is read before being overwritten and put back
        // in TearDown.
        savedUtc_ = Date_IsUtc();
        Date_SetUtc(true);
    }
    void TearDown() override {
        Date_SetUtc(savedUtc_);
        GeneralBuiltinsTest::TearDown();
    }

    // Goes through the built-in itself, so the components are read in whichever mode is set at the
    // time of the call: the same arguments give another number after a switch from local time to
    // UTC.
    double Create(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
        return Number("date_create_datetime", Reals({double(y), double(mo), double(d), double(h), double(mi), double(s)}));
    }
    double Get(const char* name, double date) { return Number(name, {Real(date)}); }
    // Checks the kind before touching str. A wrong kind is reported without ending the test and
    // yields an empty text, so a mismatch never reads a number as a string pointer.
    std::string Text(const char* name, double date) {
        const RValue r = Call(name, {Real(date)});
        EXPECT_EQ(r.Kind(), uint32_t(VALUE_STRING)) << name;
        return r.Kind() == VALUE_STRING ? std::string(r.str->text) : "";
    }

    bool savedUtc_ = false;
};

TEST_F(DateBuiltins, DateTimeNumberIsDaysSince1899WithAHalfSecond) {
    // Day 0 is 30 December 1899, which makes 1 January 1970 day 25569. The built-in adds half a
    // second to the whole seconds, 0.5 / 86400 of a day, and every number it creates carries that.
    EXPECT_DOUBLE_EQ(Create(1970, 1, 1), 25569.0 + 0.5 / 86400.0);
    // 1709208000 is noon UTC on 29 February 2024 in seconds since 1970. Seconds plus the half are
    // divided by 86400 and then moved by 25569 days.
    EXPECT_DOUBLE_EQ(Create(2024, 2, 29, 12), (1709208000.0 + 0.5) / 86400.0 + 25569.0);
}

TEST_F(DateBuiltins, ComponentsOfAFixedInstant) {
    const double leapDay = Create(2024, 2, 29, 12, 34, 56);  // a Thursday
    struct Case {
        const char* name;
        double expected;
    };
    // The day of the year counts from 1 (31 + 29 = 60), while hours, minutes and seconds of the
    // year count from 0. With 59 full days gone, the hour is 59 * 24 + 12 = 1428, the minute 1428
    // * 60 + 34 = 85714 and the second 85714 * 60 + 56 = 5142896.
    const Case cases[] = {
        {"date_get_year", 2024},         {"date_get_month", 2},          {"date_get_day", 29},
        {"date_get_hour", 12},           {"date_get_minute", 34},        {"date_get_second", 56},
        {"date_get_weekday", 4},         {"date_get_day_of_year", 60},   {"date_get_week", 8},
        {"date_get_hour_of_year", 59 * 24 + 12}, {"date_get_minute_of_year", (59 * 24 + 12) * 60 + 34},
        {"date_get_second_of_year", ((59 * 24 + 12) * 60 + 34) * 60 + 56},
        {"date_days_in_month", 29},      {"date_days_in_year", 366},     {"date_leap_year", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(Get(c.name, leapDay), c.expected) << c.name;
    EXPECT_EQ(Get("date_days_in_month", Create(2023, 2, 1)), 28);
    // 2100 divides by 100 but not by 400, so it has 365 days; 2000 divides by 400 and keeps its
    // leap day.
    EXPECT_EQ(Get("date_days_in_year", Create(2100, 6, 1)), 365);  // a century that is no leap year
    EXPECT_EQ(Get("date_days_in_year", Create(2000, 6, 1)), 366);
}

TEST_F(DateBuiltins, DayOfYearAndWeekCountFromTheFirstOfJanuary) {
    EXPECT_EQ(Get("date_get_day_of_year", Create(2023, 1, 1)), 1);
    // The week is the day of the year, counted from 1, divided by 7 and cut to a whole number: 6 /
    // 7 gives 0 and 7 / 7 gives 1. Weekdays play no part, so week 0 has six days.
    EXPECT_EQ(Get("date_get_week", Create(2023, 1, 6)), 0);
    EXPECT_EQ(Get("date_get_week", Create(2023, 1, 7)), 1);
    EXPECT_EQ(Get("date_get_hour_of_year", Create(2023, 1, 1, 5, 30)), 5);
    EXPECT_EQ(Get("date_get_day_of_year", Create(2023, 12, 31)), 365);
}

TEST_F(DateBuiltins, ValidDatetimeChecksEveryComponent) {
    struct Case {
        std::initializer_list<double> args;
        double expected;
    };
    // A date can exist in the calendar and still be refused: anything before 1970 is invalid here.
    // The other rows step just past one limit each, such as 29 February in a common year, hour 24
    // or second 60, and the last second of 2024 shows that the upper limits themselves are
    // accepted.
    const Case cases[] = {
        {{2024, 2, 29, 0, 0, 0}, 1},  {{2023, 2, 29, 0, 0, 0}, 0},   {{1969, 1, 1, 0, 0, 0}, 0},
        {{1970, 1, 1, 0, 0, 0}, 1},   {{2024, 13, 1, 0, 0, 0}, 0},   {{2024, 0, 1, 0, 0, 0}, 0},
        {{2024, 4, 31, 0, 0, 0}, 0},  {{2024, 1, 0, 0, 0, 0}, 0},    {{2024, 1, 1, 24, 0, 0}, 0},
        {{2024, 1, 1, 0, 60, 0}, 0},  {{2024, 1, 1, 0, 0, 60}, 0},   {{2024, 12, 31, 23, 59, 59}, 1},
        {{-4, 1, 1, 0, 0, 0}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Number("date_valid_datetime", Reals(c.args)), c.expected);
}

TEST_F(DateBuiltins, IncrementsLetTheLibraryNormaliseOverflow) {
    const double lastOfJanuary = Create(2023, 1, 31, 10);
    // 31 January plus one month is first 31 February. February 2023 has 28 days, so the surplus of
    // three days lands on 3 March, with the hour unchanged.
    const double nextMonth = Number("date_inc_month", {Real(lastOfJanuary), Real(1)});
    EXPECT_EQ(Get("date_get_month", nextMonth), 3);
    EXPECT_EQ(Get("date_get_day", nextMonth), 3);
    EXPECT_EQ(Get("date_get_hour", nextMonth), 10);

    struct Case {
        const char* name;
        int amount;
        double expected;
    };
    // The last second of a year makes most steps carry through several components: a week later is
    // 38 December, which becomes 7 January, and 31 days back is 0 December, which becomes 30
    // November. The expected values come from Create too, so the half second is on both sides.
    const double base = Create(2023, 12, 31, 23, 59, 59);
    const Case cases[] = {
        {"date_inc_year", 1, Create(2024, 12, 31, 23, 59, 59)},
        {"date_inc_week", 1, Create(2024, 1, 7, 23, 59, 59)},
        {"date_inc_day", -31, Create(2023, 11, 30, 23, 59, 59)},
        {"date_inc_hour", 1, Create(2024, 1, 1, 0, 59, 59)},
        {"date_inc_minute", 1, Create(2024, 1, 1, 0, 0, 59)},
        {"date_inc_second", 1, Create(2024, 1, 1, 0, 0, 0)},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(Number(c.name, {Real(base), Real(c.amount)}), c.expected) << c.name;
}

TEST_F(DateBuiltins, SpansAreRealAndSymmetric) {
    const double a = Create(2023, 1, 1), b = Create(2023, 3, 15, 6);
    EXPECT_DOUBLE_EQ(Number("date_day_span", {Real(a), Real(b)}), Number("date_day_span", {Real(b), Real(a)}));
    // January and February give 31 + 28 days, 1 to 15 March gives 14 and six hours give 0.25. The
    // half seconds of the two dates cancel out.
    EXPECT_NEAR(Number("date_day_span", {Real(a), Real(b)}), 73.25, 1e-9);
    EXPECT_NEAR(Number("date_hour_span", {Real(a), Real(b)}), 73.25 * 24, 1e-6);
    // Spans are plain arithmetic on day numbers, so they work even for day 0, which has no
    // components. A year counts as 365.25 days and a month as a twelfth of that, whatever the
    // calendar says.
    EXPECT_NEAR(Number("date_month_span", {Real(0), Real(365.25)}), 12.0, 1e-12);
    EXPECT_NEAR(Number("date_year_span", {Real(0), Real(365.25)}), 1.0, 1e-12);
    EXPECT_NEAR(Number("date_week_span", {Real(0), Real(3.5)}), 0.5, 1e-12);
    EXPECT_NEAR(Number("date_second_span", {Real(1), Real(1.5)}), 43200, 1e-6);
}

TEST_F(DateBuiltins, ComparisonsByMomentDateAndTime) {
    const double morning = Create(2023, 5, 2, 8), evening = Create(2023, 5, 2, 20), nextMorning = Create(2023, 5, 3, 8);
    struct Case {
        const char* name;
        double a, b;
        double expected;
    };
    // The date comparison ignores the clock, so 08:00 on 3 May is later than 20:00 on 2 May. The
    // year must outweigh month and day, or 1 January 2024 would sort before 31 December 2023.
    const Case cases[] = {
        {"date_compare_datetime", evening, morning, 1},  {"date_compare_datetime", morning, evening, -1},
        {"date_compare_datetime", morning, morning, 0},  {"date_compare_date", evening, morning, 0},
        {"date_compare_date", nextMorning, evening, 1},  {"date_compare_time", nextMorning, morning, 0},
        {"date_compare_time", morning, evening, -1},     {"date_compare_date", Create(2024, 1, 1), Create(2023, 12, 31), 1},
        // A date without components sorts before every date that has them.
        {"date_compare_date", 0, morning, -1},           {"date_compare_time", morning, 0, 1},
        {"date_compare_date", 0, 1, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Number(c.name, {Real(c.a), Real(c.b)}), c.expected) << c.name;
    EXPECT_EQ(Number("date_compare_datetime", {Real(std::nan("")), Real(1)}), -1);
}

TEST_F(DateBuiltins, DateOfAndTimeOfSplitAMoment) {
    const double moment = Create(2024, 2, 29, 12, 34, 56);
    EXPECT_DOUBLE_EQ(Get("date_date_of", moment), Create(2024, 2, 29));
    // The time alone is placed on 1 January 1970, the first day that has components, so the result
    // can be passed to the other date built-ins.
    EXPECT_DOUBLE_EQ(Get("date_time_of", moment), Create(1970, 1, 1, 12, 34, 56));
}

TEST_F(DateBuiltins, ADateBefore1970HasNoComponents) {
    struct Case {
        const char* name;
        double expected;
    };
    // The value returned for a missing calendar differs by function: most give -1, the counts
    // within the year give 0, and the length of the year still gives 365.
    const Case cases[] = {
        {"date_get_year", -1},       {"date_get_month", -1},        {"date_get_weekday", -1},
        {"date_get_week", -1},       {"date_get_day_of_year", 0},   {"date_get_second_of_year", 0},
        {"date_days_in_month", 0},   {"date_days_in_year", 365},    {"date_leap_year", 0},
        {"date_date_of", -1},        {"date_time_of", -1},          {"date_is_today", 0},
    };
    // 25569 is the start of 1970, so 25568.9 falls on the last evening of 1969 and tests close to
    // the limit, while 0 is far below it.
    for (const double date : {0.0, 25568.9}) {
        for (const Case& c : cases) EXPECT_EQ(Get(c.name, date), c.expected) << c.name << " of " << date;
        EXPECT_EQ(Number("date_inc_day", {Real(date), Real(1)}), -1);
        EXPECT_EQ(Text("date_date_string", date), "invalid time");
        EXPECT_EQ(Text("date_datetime_string", date), "invalid time");
    }
}

TEST_F(DateBuiltins, CreateClampsYearsBefore1900AndReportsFailures) {
    // Years before 1900 become 1900; in UTC that is an ordinary (if early) moment, not an error.
    EXPECT_EQ(Error("date_create_datetime", Reals({1800, 1, 1, 0, 0, 0})), "");
    // 1 January 1900 is two days after day 0. The tolerance of 1e-4 days, about 8.6 seconds,
    // leaves room for the added half second.
    EXPECT_NEAR(Create(1800, 1, 1), 2.0, 1e-4);
    EXPECT_EQ(Error("date_create_datetime", Reals({2147483647.0, 2147483647.0, 1, 0, 0, 0})),
              "invalid date conversion - dates earlier than 1 Jan 1970 will be incorrect");
}

TEST_F(DateBuiltins, TextFormsUseTheUsersLocale) {
    // LC_ALL outranks LANG and the other LC_ variables, so the machine's own settings cannot
    // change the expected texts.
    EnvScope locale("LC_ALL", "C");
    const double moment = Create(2024, 2, 29, 12, 34, 56);
    EXPECT_EQ(Text("date_time_string", moment), "12:34:56");
    EXPECT_EQ(Text("date_date_string", moment), "02/29/24");
    EXPECT_EQ(Text("date_datetime_string", moment), "Thu Feb 29 12:34:56 2024");
}

// The user's notation is taken for the date alone: the locale the process holds (the "C" one, or
// the one a library set for the whole process) is left as it is, for every other conversion on
// every thread.
TEST_F(DateBuiltins, TextFormsTakeTheUsersNotationAndLeaveTheProcessesLocale) {
    EnvScope locale("LC_ALL", test_support::UserLocale::kName);
    const double moment = Create(2024, 2, 29, 12, 34, 56);
    // With a null locale setlocale only reports the current one. The name is copied because a
    // later setlocale call may overwrite the returned text.
    const std::string held = std::setlocale(LC_ALL, nullptr);
    EXPECT_EQ(Text("date_date_string", moment), "29.02.2024");
    EXPECT_EQ(Text("date_time_string", moment), "12:34:56");
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), held);
    const test_support::UserLocale german;
    ASSERT_TRUE(german.Taken());
    EXPECT_EQ(Text("date_date_string", moment), "29.02.2024");
    EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), test_support::UserLocale::kName);
}

TEST_F(DateBuiltins, TimeZoneModeChangesComponentsNotMoments) {
    // Five hours behind UTC in winter and four in summer, with the change on the second Sunday in
    // March and the first in November. The rule is spelled out, so no zone database is needed.
    EnvScope zone("TZ", "EST5EDT,M3.2.0,M11.1.0");
    Date_SetUtc(false);
    Call("date_set_timezone", {Real(0)});
    EXPECT_EQ(Number("date_get_timezone", {}), 0);
    const double localNoon = Create(2024, 7, 1, 12);  // daylight saving: four hours behind UTC
    const double localWinterNoon = Create(2024, 1, 15, 12);
    const double nowLocal = Number("date_current_datetime", {});
    EXPECT_EQ(Get("date_get_hour", localNoon), 12);

    // Any argument other than 0 is not kept as it is: 5 selects UTC and reads back as 1.
    Call("date_set_timezone", {Real(5)});
    EXPECT_EQ(Number("date_get_timezone", {}), 1);
    // The stored number has not changed, only its reading: noon becomes 12 + 4 = 16 in July and 12
    // + 5 = 17 in January.
    EXPECT_EQ(Get("date_get_hour", localNoon), 16);
    EXPECT_EQ(Get("date_get_hour", localWinterNoon), 17);
    EXPECT_DOUBLE_EQ(localNoon, Create(2024, 7, 1, 16));
    // The current moment must not jump by the zone's offset when the mode changes; two seconds
    // allow for the time the test itself takes.
    EXPECT_NEAR(Number("date_current_datetime", {}), nowLocal, 2.0 / 86400.0);
    EXPECT_EQ(Get("date_is_today", Number("date_current_datetime", {})), 1);
    EXPECT_EQ(Get("date_is_today", Create(2001, 1, 1)), 0);

    std::tm now{};
    ASSERT_TRUE(Date_NowCalendar(&now));
    EXPECT_EQ(Get("date_get_hour", Number("date_current_datetime", {})), now.tm_hour);
}

}  // namespace date_builtins_test
