/*
 * Implements the process-wide logger. The singleton starts with one console destination, the four
 * standard types and Qt message capture. Each write then passes the type gate and goes to every
 * destination in turn under one mutex. Qt messages enter through logMsgHandler, which maps Qt's
 * message kinds onto the logger's types and colors before calling write. The logger owns and
 * deletes its destinations, and the alive flag makes statements made after destruction return at
 * once.
 */
#include "logger.h"

#include <algorithm>
#include <atomic>

#include <QString>

#include "funcinfo.h"
#include "logdest.h"
#include "consolelogdest.h"

using namespace ivra::logger;

const Type Logger::ERRR = "ERROR";
const Type Logger::WARN = "WARN";
const Type Logger::INFO = "INFO";
const Type Logger::DEBG = "DEBUG";

namespace {
// Statements run from other objects' destructors at exit may come after the
// logger's own destruction; they are dropped rather than touch a dead object.
std::atomic<bool> s_alive { false };
}

// The flag is raised last, once destinations and types exist.
Logger::Logger()
{
    setupDefault();
    s_alive = true;
}

// The flag is lowered first, so statements that check it afterwards return before the destinations
// are deleted; removing the handler stops Qt from calling into this instance.
Logger::~Logger()
{
    s_alive = false;
    setLevel(Level::Off);
    qInstallMessageHandler(nullptr);
    clearDests();
}

// Earlier destinations are deleted before the console one is added, so calling this again resets
// the set-up instead of adding a second console.
void Logger::setupDefault()
{
    clearDests();
    addDest(new ConsoleLogDest(LogLayout("${time} | ${type|5} | ${thread|15} | ${tag|15} | ${message}")));
    setLevel(Level::Normal);
    setTypes({ ERRR, WARN, INFO, DEBG });
    setIsCatchQtMsg(true);
}

void Logger::write(const LogMsg& logMsg)
{
    if (!s_alive) {
        return;
    }

    // The lock is held across all destinations, so each message reaches every destination before
    // the next message starts.
    std::lock_guard<std::mutex> lock(m_mutex);

    const Level level = this->level();
    if (level == Level::Off || level == Level::Debug) {
        if (!isType(logMsg.type)) {
            return;
        }
    }

    for (LogDest* dest : m_destinations) {
        dest->write(logMsg);
    }
}

bool Logger::isAsseptMsg(const Type& type) const
{
    const Level level = this->level();
    if (level == Level::Normal || level == Level::Full) {
        return true;
    }
    return isType(type);
}

bool Logger::isType(const Type& type) const
{
    return std::find(m_types.cbegin(), m_types.cend(), type) != m_types.cend();
}

void Logger::setType(const Type& type, bool enb)
{
    if (enb) {
        if (!isType(type)) {
            m_types.push_back(type);
        }
    } else {
        m_types.erase(std::remove(m_types.begin(), m_types.end(), type), m_types.end());
    }
}

void Logger::setTypes(const std::vector<Type>& types)
{
    m_types = types;
}

std::vector<Type> Logger::types() const
{
    return m_types;
}

void Logger::setLevel(const Level& level)
{
    m_level.store(level, std::memory_order_relaxed);
}

void Logger::addDest(LogDest* dest)
{
    m_destinations.push_back(dest);
}

void Logger::removeDest(LogDest* dest)
{
    m_destinations.erase(std::remove(m_destinations.begin(), m_destinations.end(), dest), m_destinations.end());
}

void Logger::clearDests()
{
    // A destination added twice is deleted once.
    std::vector<LogDest*> dests = std::move(m_destinations);
    // A moved-from vector is only valid but unspecified, so clear() is what makes it surely empty.
    m_destinations.clear();
    // Sorting brings equal pointers together so unique can drop the repeats; deleting one pointer
    // twice would be undefined behaviour.
    std::sort(dests.begin(), dests.end());
    dests.erase(std::unique(dests.begin(), dests.end()), dests.end());
    for (LogDest* dest : dests) {
        delete dest;
    }
}

std::vector<LogDest*> Logger::dests() const
{
    return m_destinations;
}

void Logger::setIsCatchQtMsg(bool arg)
{
    // Passing null restores Qt's default handler.
    qInstallMessageHandler(arg ? &Logger::logMsgHandler : nullptr);
}

void Logger::logMsgHandler(QtMsgType type, const QMessageLogContext& context, const QString& msg)
{
    // Qt calls a plain function, so the handler reaches the singleton through instance(), which
    // also builds it if Qt logs first.
    Logger* logger = Logger::instance();

    // Qt kinds without a case, such as info messages, keep the INFO type and green.
    Type msgType = INFO;
    Color color = Color::Green;
    switch (type) {
    case QtDebugMsg:
        // Qt debug output is dropped at the Off and Normal levels before its text is converted.
        if (logger->level() < Level::Debug) {
            return;
        }
        msgType = DEBG;
        color = Color::None;
        break;
    case QtWarningMsg:
        msgType = WARN;
        color = Color::Yellow;
        break;
    case QtCriticalMsg:
    case QtFatalMsg:
        msgType = ERRR;
        color = Color::Red;
        break;
    default:
        break;
    }

    // The context's function text is Qt's static text, so the tag view stays valid.
    std::string_view tag = "Qt";
    if (context.function) {
        tag = ivra::funcinfo::classFuncBySig(context.function);
    }

    // The Qt text is converted into a std::string owned by the message.
    logger->write(LogMsg(msgType, tag, color, msg.toStdString()));
}
