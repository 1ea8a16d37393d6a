#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <thread>

namespace ivra::logger {
// Message types are views of static text; any name is a valid type.
using Type = std::string_view;

enum class Level : int32_t {
    Off = 0,
    Normal = 1,
    Debug = 2,
    Full = 3,
};

enum class Color : int32_t {
    None = 0,
    Black,
    Red,
    Green,
    Yellow,
    Blue,
    Magenta,
    Cyan,
    White,
};

struct Date {
    int day = 0;
    int month = 0;
    int year = 0;
};

struct Time {
    int msec = 0;
    int sec = 0;
    int min = 0;
    int hour = 0;
};

struct DateTime {
    Date date;
    Time time;

    // Local time of the system clock; all fields 0 when the conversion fails.
    static DateTime now();
};

struct LogMsg {
    Type type;
    std::string_view tag;
    std::string message;
    DateTime datetime;
    std::thread::id thread;
    Color color = Color::None;

    LogMsg() = default;
    LogMsg(const Type& t, const std::string_view& tg, const Color& c);
    LogMsg(const Type& t, const std::string_view& tg, const Color& c, const std::string& m);
};
}
