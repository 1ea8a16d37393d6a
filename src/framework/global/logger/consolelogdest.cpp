/*
 * Writes each log message to standard output, coloured with an ANSI escape chosen from the
 * message's colour.
 */
#include "consolelogdest.h"

#include <iostream>

using namespace ivra::logger;

static const char* colorPrefix(Color c)
{
    switch (c) {
    case Color::Black: return "\033[1;30m";
    case Color::Red: return "\033[1;31m";
    case Color::Green: return "\033[1;32m";
    case Color::Yellow: return "\033[1;33m";
    case Color::Blue: return "\033[1;34m";
    case Color::Magenta: return "\033[1;35m";
    case Color::Cyan: return "\033[1;36m";
    case Color::White: return "\033[1;37m";
    case Color::None:
    default:
        break;
    }
    // None and any unlisted colour give the reset sequence, so the line prints in the terminal's
    // default colour.
    return "\033[0m";
}

ConsoleLogDest::ConsoleLogDest(const LogLayout& layout)
    : LogDest(layout)
{
}

std::string ConsoleLogDest::name() const
{
    return "ConsoleLogDest";
}

void ConsoleLogDest::write(const LogMsg& logMsg)
{
    // The trailing reset keeps the colour from spilling into later output, and the flush shows
    // each line at once.
    std::cout << colorPrefix(logMsg.color) << m_layout.output(logMsg) << "\033[0m" << "\n" << std::flush;
}
