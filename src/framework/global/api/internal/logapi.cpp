/*
 * Lets scripts write to the framework log, the overloads without a tag using "Api". Each level
 * goes through one helper that checks the level and streams the message under the script's tag,
 * with the type and colour of the framework's own statements of that level. Debug lines appear
 * only at the debug level; errors, warnings and info at the normal level.
 */
#include "logapi.h"

#include <string>

#include "global/log.h"

using namespace orva::api;
using namespace ivra::logger;

namespace {
const QString kDefaultTag = QStringLiteral("Api");

// One line as the framework's statement of the same type makes it, with the script's tag.
void write(Level minLevel, const Type& type, Color color, const QString& tag, const QString& message)
{
    // Nothing is built or written unless the log level is at least minLevel.
    IF_LOGLEVEL(minLevel) {
        // The tag is converted up front and kept alive for the whole statement.
        const std::string tagText = tag.toStdString();
        LOG_STREAM(type, tagText, color) << message;
    }
}
}

LogApi::LogApi(IApiEngine* e)
    : ApiObject(e)
{
}

void LogApi::error(const QString& message)
{
    error(kDefaultTag, message);
}

void LogApi::error(const QString& tag, const QString& message)
{
    write(Level::Normal, Logger::ERRR, Color::Red, tag, message);
}

void LogApi::warn(const QString& message)
{
    warn(kDefaultTag, message);
}

void LogApi::warn(const QString& tag, const QString& message)
{
    write(Level::Normal, Logger::WARN, Color::Yellow, tag, message);
}

void LogApi::info(const QString& message)
{
    info(kDefaultTag, message);
}

void LogApi::info(const QString& tag, const QString& message)
{
    write(Level::Normal, Logger::INFO, Color::Green, tag, message);
}

void LogApi::debug(const QString& message)
{
    debug(kDefaultTag, message);
}

void LogApi::debug(const QString& tag, const QString& message)
{
    // Debug lines are written without colour.
    write(Level::Debug, Logger::DEBG, Color::None, tag, message);
}
