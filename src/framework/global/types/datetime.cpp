/*
 * Converts Date, Time and DateTime to and from text through a std::tm, using strftime for output
 * and std::get_time for input. The clock is read with time and localtime_r. Output fills only the
 * tm fields it needs, clamping fields that are too low, then formats with the pattern chosen by
 * DateFormat. Input parses into a tm pre-filled with a marker value, which catches fields the text
 * never supplied. A failed clock read or parse yields the type's default value.
 */
#include "datetime.h"

#include <climits>
#include <ctime>
#include <iomanip>
#include <sstream>

#include <QDateTime>

#include "global/types/string.h"

using namespace orva;

namespace {
// An enumerator outside the switch gives null, and format then returns an empty String.
const char* pattern(DateFormat format, const char* iso, const char* locale)
{
    switch (format) {
    case DateFormat::IsoFormat: return iso;
    case DateFormat::LocaleShortFormat: return locale;
    }
    return nullptr;
}

void fillDate(std::tm& tm, const Date& d)
{
    // tm counts years from 1900 and months from 0, so 2024-03-05 becomes tm_year 124, tm_mon 2 and
    // tm_mday 5.
    tm.tm_year = d.year() < 1900 ? 0 : d.year() - 1900;
    tm.tm_mon = d.month() < 1 ? 0 : d.month() - 1;
    tm.tm_mday = d.day() < 1 ? 1 : d.day();
}

void fillTime(std::tm& tm, const Time& t)
{
    tm.tm_hour = t.hour() < 0 ? 0 : t.hour();
    tm.tm_min = t.minute() < 0 ? 0 : t.minute();
    tm.tm_sec = t.second() < 0 ? 0 : t.second();
}

String format(const std::tm& tm, const char* pat)
{
    if (!pat) {
        return String();
    }
    char buf[100];
    // strftime returns 0 when the result does not fit in 100 bytes, which gives an empty String.
    const size_t len = std::strftime(buf, sizeof(buf), pat, &tm);
    return String::fromUtf8(std::string_view(buf, len));
}

// INT_MIN is a value no real field can have, so a field still holding it was never written.
constexpr int kUnread = INT_MIN;

// Reads the text with the pattern (trailing text is ignored). False when it does
// not match, or when the text ends before every field of the pattern was read: the
// stream reader reports an early end as success, so unread fields are told apart by
// a marker value.
bool parse(const String& str, const char* pat, bool withDate, bool withTime, std::tm& tm)
{
    tm = std::tm {};
    tm.tm_year = tm.tm_mon = tm.tm_mday = kUnread;
    tm.tm_hour = tm.tm_min = tm.tm_sec = kUnread;

    std::istringstream ss(str.toStdString());
    // Fields missing from the pattern keep the marker, so the pattern decides which fields must be
    // checked.
    ss >> std::get_time(&tm, pat);
    if (ss.fail()) {
        return false;
    }
    if (withDate && (tm.tm_year == kUnread || tm.tm_mon == kUnread || tm.tm_mday == kUnread)) {
        return false;
    }
    if (withTime && (tm.tm_hour == kUnread || tm.tm_min == kUnread || tm.tm_sec == kUnread)) {
        return false;
    }
    return true;
}

bool localNow(std::tm& tm)
{
    const std::time_t now = std::time(nullptr);
    // localtime_r writes into the caller's tm instead of shared static storage. Either a clock
    // failure or a conversion failure yields false.
    return now != std::time_t(-1) && localtime_r(&now, &tm) != nullptr;
}

Date dateOf(const std::tm& tm)
{
    // Undoes the tm offsets, e.g. tm_year 124 and tm_mon 2 give 2024 and 3.
    return Date(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

Time timeOf(const std::tm& tm)
{
    return Time(tm.tm_hour, tm.tm_min, tm.tm_sec);
}
}

// ---------------------------------------------------------------- Date

Date Date::currentDate()
{
    std::tm tm {};
    return localNow(tm) ? dateOf(tm) : Date();
}

int Date::daysTo(const Date& other) const
{
    if (isNull() || other.isNull()) {
        return 0;
    }

    auto toTime = [](const Date& d) {
        std::tm tm {};
        fillDate(tm, d);
        // Both dates are read with the same daylight-saving setting, so their difference is a
        // whole number of days.
        tm.tm_isdst = 0;
        return std::mktime(&tm);
    };

    const std::time_t a = toTime(*this);
    const std::time_t b = toTime(other);
    // mktime returns -1 for a date it cannot represent, and that case counts as 0 days.
    if (a == std::time_t(-1) || b == std::time_t(-1)) {
        return 0;
    }
    // The division truncates toward zero. For example, 2024-03-01 to 2024-03-05 is 345600 seconds,
    // which gives 4; the reverse order gives -4.
    return static_cast<int>(std::difftime(b, a) / 86400.0);
}

String Date::toString(DateFormat f) const
{
    std::tm tm {};
    fillDate(tm, *this);
    // "%x" is the locale's short date form, so the text differs between machines.
    return format(tm, pattern(f, "%Y-%m-%d", "%x"));
}

Date Date::fromStringISOFormat(const String& str)
{
    std::tm tm {};
    return parse(str, "%Y-%m-%d", true, false, tm) ? dateOf(tm) : Date();
}

// ---------------------------------------------------------------- Time

Time Time::currentTime()
{
    std::tm tm {};
    return localNow(tm) ? timeOf(tm) : Time();
}

String Time::toString(DateFormat f) const
{
    std::tm tm {};
    fillTime(tm, *this);
    return format(tm, pattern(f, "%H:%M:%S", "%R"));
}

Time Time::fromStringISOFormat(const String& str)
{
    std::tm tm {};
    // Only the time fields have to be read. A date in the text is not expected by this pattern.
    return parse(str, "%H:%M:%S", false, true, tm) ? timeOf(tm) : Time();
}

// ---------------------------------------------------------------- DateTime

DateTime DateTime::currentDateTime()
{
    std::tm tm {};
    // A single tm supplies both parts, so the date and time cannot straddle midnight.
    return localNow(tm) ? DateTime(dateOf(tm), timeOf(tm)) : DateTime();
}

String DateTime::toString(DateFormat f) const
{
    std::tm tm {};
    fillDate(tm, m_date);
    fillTime(tm, m_time);
    return format(tm, pattern(f, "%Y-%m-%dT%H:%M:%S", "%x %R"));
}

DateTime DateTime::fromStringISOFormat(const String& str)
{
    std::tm tm {};
    // Parsing needs all six fields. Text that stops after the date fails as a whole instead of
    // giving midnight.
    return parse(str, "%Y-%m-%dT%H:%M:%S", true, true, tm) ? DateTime(dateOf(tm), timeOf(tm)) : DateTime();
}

DateTime DateTime::fromQDateTime(const QDateTime& dt)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    // Each field is copied as the QDate and QTime accessors report it, without any checks.
    return DateTime(Date(d.year(), d.month(), d.day()), Time(t.hour(), t.minute(), t.second()));
}
