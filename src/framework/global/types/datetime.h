#pragma once

class QDateTime;

namespace orva {
class String;

enum class DateFormat {
    IsoFormat = 0,          // "%Y-%m-%d", "%H:%M:%S", "%Y-%m-%dT%H:%M:%S"
    LocaleShortFormat = 1,  // "%x", "%R", "%x %R"
};

// Calendar values in the machine's local time: no time zone, no milliseconds. They
// print through the standard strftime and are not validated; out-of-range fields
// are stored as given and printed with the clamps described at toString.
class Date
{
public:
    constexpr Date() = default;
    constexpr Date(int year, int month, int day)
        : m_year(year), m_month(month), m_day(day) {}

    constexpr int year() const { return m_year; }
    constexpr int month() const { return m_month; }
    constexpr int day() const { return m_day; }
    // All three fields 0.
    constexpr bool isNull() const { return m_year == 0 && m_month == 0 && m_day == 0; }

    // Today in local time; all zeros when the clock cannot be read.
    static Date currentDate();

    // Whole days from this date to the other (positive when the other is later),
    // letting mktime normalise out-of-range fields; 0 when either date is null.
    int daysTo(const Date& other) const;

    // An unknown format gives an empty text. A year below 1900 prints as 1900, a month
    // below 1 as January, a day below 1 as the 1st.
    String toString(DateFormat format = DateFormat::IsoFormat) const;
    // "yyyy-mm-dd"; text that does not read as such gives the null date.
    static Date fromStringISOFormat(const String& str);

    constexpr bool operator==(const Date& o) const = default;

private:
    int m_year = 0;
    int m_month = 0;
    int m_day = 0;
};

class Time
{
public:
    constexpr Time() = default;
    constexpr Time(int hour, int minute, int second)
        : m_hour(hour), m_minute(minute), m_second(second) {}

    constexpr int hour() const { return m_hour; }
    constexpr int minute() const { return m_minute; }
    constexpr int second() const { return m_second; }

    static Time currentTime();

    // Negative fields print as 0.
    String toString(DateFormat format = DateFormat::IsoFormat) const;
    // "hh:mm:ss"; text that does not read as such gives 00:00:00.
    static Time fromStringISOFormat(const String& str);

    constexpr bool operator==(const Time& o) const = default;

private:
    int m_hour = 0;
    int m_minute = 0;
    int m_second = 0;
};

class DateTime
{
public:
    constexpr DateTime() = default;
    constexpr DateTime(const Date& date, const Time& time)
        : m_date(date), m_time(time) {}

    constexpr const Date& date() const { return m_date; }
    constexpr const Time& time() const { return m_time; }

    // Date and time from one reading of the clock.
    static DateTime currentDateTime();

    String toString(DateFormat format = DateFormat::IsoFormat) const;
    // "yyyy-mm-ddThh:mm:ss"; text that does not read as such gives the null date and
    // 00:00:00.
    static DateTime fromStringISOFormat(const String& str);
    // Milliseconds are dropped.
    static DateTime fromQDateTime(const QDateTime& dt);

    constexpr bool operator==(const DateTime& o) const = default;

private:
    Date m_date;
    Time m_time;
};
}
