/*
 * Tests Date, Time and DateTime: ISO text and short locale text, clamping of out-of-range fields
 * when printing, ISO parsing that gives the null value on malformed input, day differences with
 * calendar rollover, and conversion from QDateTime, which drops milliseconds.
 */
#include <gtest/gtest.h>

#include <QDateTime>

#include "global/types/datetime.h"
#include "global/types/string.h"

using namespace orva;

TEST(DateTimeTests, iso_and_locale_text)
{
    const Date d(2024, 3, 5);
    const Time t(7, 8, 9);
    EXPECT_EQ(d.toString(DateFormat::IsoFormat), String(u"2024-03-05"));
    EXPECT_EQ(t.toString(DateFormat::IsoFormat), String(u"07:08:09"));
    EXPECT_EQ(DateTime(d, t).toString(DateFormat::IsoFormat), String(u"2024-03-05T07:08:09"));
    // The short locale time is expected without its seconds.
    EXPECT_EQ(Time(14, 30, 59).toString(DateFormat::LocaleShortFormat), String(u"14:30"));
    EXPECT_FALSE(d.toString(DateFormat::LocaleShortFormat).empty());

    // A value outside the defined formats gives empty text instead of falling back to another
    // format.
    const DateFormat unknown = static_cast<DateFormat>(2);
    EXPECT_TRUE(d.toString(unknown).empty());
    EXPECT_TRUE(t.toString(unknown).empty());
    EXPECT_TRUE(DateTime(d, t).toString(unknown).empty());
}

TEST(DateTimeTests, out_of_range_fields_are_clamped_for_printing)
{
    struct Case {
        Date date;
        const char16_t* printed;
        const char* label;
    };
    // Printing raises each field to its smallest allowed value: a year below 1900 prints as 1900,
    // a day or month of 0 as 1, and the null date as the first day of 1900.
    const Case cases[] = {
        { Date(1850, 6, 7), u"1900-06-07", "year before 1900" },
        { Date(2024, 6, 0), u"2024-06-01", "day 0" },
        { Date(2024, 0, 9), u"2024-01-09", "month 0" },
        { Date(), u"1900-01-01", "null date" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.date.toString(), String(c.printed));
    }
    // Negative hours and seconds print as 00.
    EXPECT_EQ(Time(-1, 5, -3).toString(), String(u"00:05:00"));
}

TEST(DateTimeTests, reading_iso_text)
{
    struct Case {
        const char16_t* text;
        Date expected;
        const char* label;
    };
    // Parsing needs a full year, month and day with a valid month; anything shorter or out of
    // range gives the null date, while text after a complete date is ignored.
    const Case cases[] = {
        { u"2024-06-30", Date(2024, 6, 30), "well formed" },
        { u"", Date(), "empty gives the null date" },
        { u"abc", Date(), "not a date gives the null date" },
        { u"2024-06", Date(), "incomplete gives the null date" },
        { u"2024-06-", Date(), "missing day gives the null date" },
        { u"2024-13-01", Date(), "month 13 gives the null date" },
        { u"2024-06-30T10:00", Date(2024, 6, 30), "trailing text is ignored" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Date::fromStringISOFormat(String(c.text)), c.expected);
    }

    EXPECT_EQ(Time::fromStringISOFormat(String(u"23:59:58")), Time(23, 59, 58));
    EXPECT_EQ(Time::fromStringISOFormat(String(u"noon")), Time());
    // Time parsing needs seconds, so hours and minutes alone give the null time.
    EXPECT_EQ(Time::fromStringISOFormat(String(u"12:30")), Time());
    EXPECT_EQ(DateTime::fromStringISOFormat(String(u"2024-03-05T07:08:09")), DateTime(Date(2024, 3, 5), Time(7, 8, 9)));
    // DateTime parsing needs the 'T' separator; a blank in its place gives the null value.
    EXPECT_EQ(DateTime::fromStringISOFormat(String(u"2024-03-05 07:08:09")), DateTime());
    EXPECT_TRUE(DateTime::fromStringISOFormat(String(u"garbage")).date().isNull());
}

TEST(DateTimeTests, days_between_dates)
{
    struct Case {
        Date from, to;
        int days;
        const char* label;
    };
    // A day past the end of its month rolls over, so April 31 counts as May 1, and a null date at
    // either end gives 0.
    const Case cases[] = {
        { Date(2024, 2, 28), Date(2024, 3, 1), 2, "leap year" },
        { Date(2024, 3, 1), Date(2024, 2, 28), -2, "backwards" },
        { Date(2024, 4, 30), Date(2024, 4, 31), 1, "April 31 normalised to May 1" },
        { Date(2024, 4, 30), Date(2024, 5, 1), 1, "May 1" },
        { Date(), Date(2024, 5, 1), 0, "from null" },
        { Date(2024, 5, 1), Date(), 0, "to null" },
        { Date(2023, 1, 1), Date(2024, 1, 1), 365, "a whole year" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.from.daysTo(c.to), c.days);
    }
}

TEST(DateTimeTests, current_values_and_toolkit_conversion)
{
    const DateTime now = DateTime::currentDateTime();
    // Only loose bounds are checked because the value comes from the current clock.
    EXPECT_GE(now.date().year(), 2024);
    EXPECT_GE(now.date().month(), 1);
    EXPECT_LE(now.time().hour(), 23);
    EXPECT_FALSE(Date::currentDate().isNull());

    const QDateTime q(QDate(2021, 12, 31), QTime(23, 59, 58, 999));
    // Milliseconds are dropped rather than rounded: 999 ms does not carry the seconds up to 59.
    EXPECT_EQ(DateTime::fromQDateTime(q), DateTime(Date(2021, 12, 31), Time(23, 59, 58)));
}
