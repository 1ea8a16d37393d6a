/*
 * Implements the clock stamp and the message constructors; each message records the local time and
 * the calling thread when it is built.
 */
#include "logtypes.h"

#include <chrono>
#include <ctime>

using namespace ivra::logger;

DateTime DateTime::now()
{
    using namespace std::chrono;
    // A single clock read gives both the seconds for localtime_r and the milliseconds, so the two
    // cannot disagree across a second boundary.
    const int64_t us = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    const std::time_t secs = static_cast<std::time_t>(us / 1000000);

    DateTime dt;
    std::tm tm {};
    if (!localtime_r(&secs, &tm)) {
        return dt;
    }

    dt.date.day = tm.tm_mday;
    dt.date.month = tm.tm_mon + 1;
    dt.date.year = tm.tm_year + 1900;
    dt.time.hour = tm.tm_hour;
    dt.time.min = tm.tm_min;
    dt.time.sec = tm.tm_sec;
    // Milliseconds come from the same microsecond count: 1,234,567 µs gives 234.
    dt.time.msec = static_cast<int>((us / 1000) % 1000);
    return dt;
}

LogMsg::LogMsg(const Type& t, const std::string_view& tg, const Color& c)
    : type(t), tag(tg), datetime(DateTime::now()), thread(std::this_thread::get_id()), color(c)
{
}

LogMsg::LogMsg(const Type& t, const std::string_view& tg, const Color& c, const std::string& m)
    : type(t), tag(tg), message(m), datetime(DateTime::now()), thread(std::this_thread::get_id()), color(c)
{
}
