/*
 * Registers a callback as a one-shot or repeating task with the injected ticker provider and
 * removes it on stop or destruction, tracking it by the provider's task id.
 */
#include "ticker.h"

using namespace orva;

Ticker::~Ticker()
{
    stop();
}

void Ticker::start(uint32_t interval, const std::function<void()>& f, Mode mode)
{
    const auto& provider = tickerProvider.get();
    // Without a provider nothing is registered and any earlier id stays.
    if (!provider) {
        return;
    }
    ITickerProvider::Task task;
    task.interval = interval;
    task.repeat = (mode == Mode::Repeat);
    task.func = f;
    m_taskId = provider->addTask(task);
}

void Ticker::stop()
{
    // Id 0 marks that no task is held.
    if (m_taskId == 0) {
        return;
    }
    if (const auto& provider = tickerProvider.get()) {
        provider->removeTask(m_taskId);
    }
    m_taskId = 0;
}
