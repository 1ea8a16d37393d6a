#pragma once

#include <cstdint>
#include <functional>

#include "modularity/imoduleinterface.h"

namespace orva {
// The framework's one periodic clock on the main thread. Tasks run on the ticks
// whose count (since start) is a multiple of their interval.
class ITickerProvider : public ivra::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(ITickerProvider)

public:
    struct Task {
        uint32_t interval = 0; // ticks between runs; 0: every tick
        bool repeat = false;   // false: removed after its first run
        std::function<void()> func;
    };

    virtual ~ITickerProvider() = default;

    virtual void start() = 0;
    virtual void stop() = 0;
    virtual void forceSchedule() = 0;

    // The task takes part from the next tick on. Ids start at 1.
    virtual uint32_t addTask(const Task& task) = 0;
    // Unknown ids are ignored.
    virtual void removeTask(uint32_t id) = 0;
};
}
