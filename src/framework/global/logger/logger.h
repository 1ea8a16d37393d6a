#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include <QtCore/qlogging.h>

#include "logtypes.h"

class QString;

namespace ivra::logger {
class LogDest;

// The one log hub of the process: filters messages by level and type and hands
// them, one at a time, to its destinations in order.
class Logger
{
public:
    static const Type ERRR;
    static const Type WARN;
    static const Type INFO;
    static const Type DEBG;

    // Built on first use (thread-safe), with the default set-up; destroyed at exit.
    static Logger* instance()
    {
        static Logger logger;
        return &logger;
    }

    void setupDefault();

    void write(const LogMsg& logMsg);

    bool isAsseptMsg(const Type& type) const;
    bool isType(const Type& type) const;
    void setType(const Type& type, bool enb);
    void setTypes(const std::vector<Type>& types);
    std::vector<Type> types() const;

    void setLevel(const Level& level);
    // Read by every statement's gate without a lock; relaxed, so as cheap as a plain load.
    Level level() const { return m_level.load(std::memory_order_relaxed); }

    // Takes ownership; the same destination may be added twice.
    void addDest(LogDest* dest);
    // Removes every entry of the destination and gives it back to the caller.
    void removeDest(LogDest* dest);
    void clearDests();
    std::vector<LogDest*> dests() const;

    void setIsCatchQtMsg(bool arg);
    static void logMsgHandler(QtMsgType type, const QMessageLogContext& context, const QString& msg);

private:
    Logger();
    ~Logger();
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    std::atomic<Level> m_level { Level::Normal };
    std::vector<LogDest*> m_destinations;
    std::vector<Type> m_types;
    std::mutex m_mutex;
};
}
