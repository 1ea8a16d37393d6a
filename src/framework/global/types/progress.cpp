/*
 * Keeps one operation's progress in a shared block, so every copy reports to and reads the same
 * flags, counters and channels; the operation calls start, then progress, then finish.
 */
#include "progress.h"

using namespace orva;

Progress::Progress()
    : m_data(std::make_shared<Data>())
{
}

void Progress::start()
{
    m_data->cancelRequested = false;
    m_data->started = true;
    // -1 in both marks no step yet, so a first step with non-negative numbers is never dropped as
    // a repeat.
    m_data->current = -1;
    m_data->total = -1;
    m_data->startedNotification.notify(ivra::async::SendMode::Auto);
}

void Progress::progress(int64_t current, int64_t total, const std::string& message)
{
    const int64_t limit = m_data->stepLimit;
    if (limit > 0 && total > limit) {
        // Example: limit 100, step 250 of 1000 gives 250 * 0.1 = 25 of 100.
        current = static_cast<int64_t>(double(current) * (double(limit) / double(total)));
        total = limit;
    }

    // Compared after scaling, so raw steps landing on one scaled step are sent once.
    if (current == m_data->current && total == m_data->total) {
        return;
    }
    m_data->current = current;
    m_data->total = total;
    m_data->progressChannel.send(ivra::async::SendMode::Auto, current, total, message);
}

void Progress::finish(const ProgressResult& result)
{
    m_data->current = -1;
    m_data->total = -1;
    m_data->started = false;
    m_data->finishedChannel.send(ivra::async::SendMode::Auto, result);
}

void Progress::setStepLimit(int64_t limit)
{
    m_data->stepLimit = limit;
}

bool Progress::isStarted() const
{
    return m_data->started;
}

int64_t Progress::current() const
{
    return m_data->current;
}

int64_t Progress::total() const
{
    return m_data->total;
}

void Progress::cancel()
{
    // Set before notifying, so a listener reacting to the notification already reads isCanceled as
    // true.
    m_data->cancelRequested = true;
    m_data->cancelNotification.notify(ivra::async::SendMode::Auto);
}

bool Progress::isCanceled() const
{
    return m_data->cancelRequested;
}

ivra::async::Notification Progress::started() const
{
    return m_data->startedNotification;
}

ivra::async::Channel<int64_t, int64_t, std::string> Progress::progressChanged() const
{
    return m_data->progressChannel;
}

ivra::async::Channel<ProgressResult> Progress::finished() const
{
    return m_data->finishedChannel;
}

ivra::async::Notification Progress::canceled() const
{
    return m_data->cancelNotification;
}
