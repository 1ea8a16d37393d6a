#pragma once

// Log statements and assertions.
//
//   LOG_ERROR() << "cannot open: " << path;
//   LOG_DEBUG("%d items", n) << " left";
//   ON_ASSERT_FAILED(index < size()) { return {}; }
//
// A statement below the logger's level is skipped before anything is built: its
// tag, time and streamed values are not even evaluated. A failed assertion is
// logged as an error and the statement after it runs; nothing aborts.

#include "logger/logger.h"
#include "logger/loginput.h"
#include "logger/funcinfo.h"
#include "logger/assertreport.h"

#define LOG_TAG ivra::funcinfo::classFuncBySig(__PRETTY_FUNCTION__)

// "if (below) {} else": the gate cannot capture an else that follows the statement.
#define IF_LOGLEVEL(minLevel) \
    if (ivra::logger::Logger::instance()->level() < (minLevel)) {} else

#define LOG_STREAM(type, tag, color) ivra::logger::LogInput(type, tag, color).stream()

// Each takes either nothing or a printf format with its values: LOG_INFO() or LOG_INFO("%d", n).
#define LOG_ERROR IF_LOGLEVEL(ivra::logger::Level::Normal) \
    ivra::logger::LogInput(ivra::logger::Logger::ERRR, LOG_TAG, ivra::logger::Color::Red).stream
#define LOG_WARN IF_LOGLEVEL(ivra::logger::Level::Normal) \
    ivra::logger::LogInput(ivra::logger::Logger::WARN, LOG_TAG, ivra::logger::Color::Yellow).stream
#define LOG_INFO IF_LOGLEVEL(ivra::logger::Level::Normal) \
    ivra::logger::LogInput(ivra::logger::Logger::INFO, LOG_TAG, ivra::logger::Color::Green).stream
#define LOG_DEBUG IF_LOGLEVEL(ivra::logger::Level::Debug) \
    ivra::logger::LogInput(ivra::logger::Logger::DEBG, LOG_TAG, ivra::logger::Color::None).stream

// Short forms.
#define LOGE LOG_ERROR
#define LOGW LOG_WARN
#define LOGI LOG_INFO
#define LOGD LOG_DEBUG

// ON_ASSERT_FAILED(cond) statement: the statement runs exactly when cond is false.
// Variadic so that a condition with a comma in it (a template argument list) passes whole.
#define ON_ASSERT_FAILED(...) \
    if (static_cast<bool>(__VA_ARGS__)) {} \
    else if (ivra::logger::reportAssertFailed(__PRETTY_FUNCTION__, #__VA_ARGS__, __FILE__, __LINE__), false) {} \
    else

// Marks a point that must not be reached: reported, then execution goes on.
#define UNREACHABLE \
    ivra::logger::reportUnreachable(__PRETTY_FUNCTION__, __FILE__, __LINE__)
