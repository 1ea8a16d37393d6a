#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "../itickerprovider.h"

class QTimer;

namespace orva {
// A 16 ms single-shot Qt timer re-armed after each tick, so the period is 16 ms plus
// the time the tasks take. Lives on the thread that starts it, whose event loop runs
// the ticks; nothing is locked.
class TickerProvider : public ITickerProvider
{
public:
    static constexpr int kIntervalMs = 16;

    TickerProvider() = default;
    ~TickerProvider() override;

    void start() override;
    void stop() override;
    void forceSchedule() override;

    uint32_t addTask(const Task& task) override;
    void removeTask(uint32_t id) override;

    uint32_t tickCount() const { return m_tickCount; }
    bool isActive() const;

protected:
    // One tick: apply pending additions and removals, run the tasks that are due in
    // ascending id order, apply removals again, count the tick, re-arm the timer.
    void tick();

private:
    void applyPendingAdditions();
    void applyPendingRemovals();
    void releaseTimer();

    uint32_t m_tickCount = 0;
    std::shared_ptr<QTimer> m_timer;
    std::map<uint32_t, Task> m_tasks;
    std::vector<uint32_t> m_pendingRemovals;
    std::map<uint32_t, Task> m_pendingAdditions;
    // Timers dropped while one of them was emitting; deleted outside their emission.
    std::vector<std::shared_ptr<QTimer> > m_retiredTimers;
    bool m_inTick = false;
};
}
