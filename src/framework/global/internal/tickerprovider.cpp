#include "tickerprovider.h"

#include <atomic>

#include <QTimer>

using namespace orva;

namespace {
uint32_t newTaskId()
{
    static std::atomic<uint32_t> lastId { 0 };
    return ++lastId;
}
}

TickerProvider::~TickerProvider()
{
    m_timer.reset();
    m_retiredTimers.clear();
}

bool TickerProvider::isActive() const
{
    return m_timer && m_timer->isActive();
}

void TickerProvider::releaseTimer()
{
    if (!m_timer) {
        return;
    }
    m_timer->stop();
    if (m_inTick) {
        // A task stops or restarts the provider: the timer that runs it is still emitting.
        m_retiredTimers.push_back(std::move(m_timer));
    } else {
        m_timer.reset();
    }
}

void TickerProvider::start()
{
    if (!m_inTick) {
        m_retiredTimers.clear();
    }
    releaseTimer();

    m_tickCount = 0;
    m_timer = std::make_shared<QTimer>();
    m_timer->setInterval(kIntervalMs);
    m_timer->setSingleShot(true);
    QTimer* timer = m_timer.get();
    QObject::connect(timer, &QTimer::timeout, timer, [this]() { tick(); }, Qt::DirectConnection);
    m_timer->start();
}

void TickerProvider::stop()
{
    releaseTimer();
}

void TickerProvider::forceSchedule()
{
    if (!m_timer) {
        start();
    } else if (!m_timer->isActive()) {
        m_timer->start();
    }
}

uint32_t TickerProvider::addTask(const Task& task)
{
    const uint32_t id = newTaskId();
    m_pendingAdditions.emplace(id, task);
    return id;
}

void TickerProvider::removeTask(uint32_t id)
{
    m_pendingRemovals.push_back(id);
}

void TickerProvider::applyPendingAdditions()
{
    m_tasks.merge(m_pendingAdditions); // an id already present keeps its task
    m_pendingAdditions.clear();
}

void TickerProvider::applyPendingRemovals()
{
    for (uint32_t id : m_pendingRemovals) {
        m_tasks.erase(id);
    }
    m_pendingRemovals.clear();
}

void TickerProvider::tick()
{
    m_retiredTimers.clear();
    // Keeps this tick's timer alive even if a task stops the provider.
    std::shared_ptr<QTimer> timer = m_timer;
    m_inTick = true;

    applyPendingAdditions();
    applyPendingRemovals();

    // The map does not change during the walk: additions wait for the next tick,
    // removals for the pass below.
    for (auto& [id, task] : m_tasks) {
        if (task.interval == 0 || m_tickCount % task.interval == 0) {
            if (task.func) {
                task.func();
            }
            if (!task.repeat) {
                m_pendingRemovals.push_back(id);
            }
        }
    }

    applyPendingRemovals();
    ++m_tickCount;
    m_inTick = false;

    // Re-armed only if no task stopped or restarted the provider meanwhile.
    if (timer && timer == m_timer) {
        m_timer->start();
    }
    if (timer && timer != m_timer) {
        m_retiredTimers.push_back(std::move(timer));
    }
}
