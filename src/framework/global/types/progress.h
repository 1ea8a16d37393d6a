#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "global/async/channel.h"
#include "global/async/notification.h"
#include "global/types/ret.h"
#include "global/types/val.h"

namespace orva {
// What a finished long operation hands back.
using ProgressResult = RetVal<Val>;

// The shared progress of a long operation: the operation reports start, steps and
// finish; a progress dialog or a caller listens and may ask for cancellation. Copies
// share one state, so either side may hold one.
class Progress
{
public:
    Progress();

    // --- reporting side

    // Clears a cancel request, marks the operation started with no steps yet, then
    // sends the start notification.
    void start();
    // Reports a step. With a step limit above 0, a larger total is scaled down to the
    // limit (current scaled alike, truncated), so a limit of N gives at most N + 1
    // distinct steps. A step equal to the last one is not sent again.
    void progress(int64_t current, int64_t total, const std::string& message = std::string());
    // Marks the operation finished, then sends the result.
    void finish(const ProgressResult& result);

    // 0 or less: no limit.
    void setStepLimit(int64_t limit);

    // --- listening side

    bool isStarted() const;
    int64_t current() const;
    int64_t total() const;

    // Asks the operation to stop; it reads the request with isCanceled.
    void cancel();
    bool isCanceled() const;

    ivra::async::Notification started() const;
    ivra::async::Channel<int64_t, int64_t, std::string> progressChanged() const;
    ivra::async::Channel<ProgressResult> finished() const;
    ivra::async::Notification canceled() const;

private:
    struct Data {
        ivra::async::Notification startedNotification;
        ivra::async::Channel<ProgressResult> finishedChannel;
        ivra::async::Notification cancelNotification;
        std::atomic<bool> started { false };
        std::atomic<bool> cancelRequested { false };
        std::atomic<int64_t> current { -1 };
        std::atomic<int64_t> total { -1 };
        std::atomic<int64_t> stepLimit { 0 };
        ivra::async::Channel<int64_t, int64_t, std::string> progressChannel;
    };

    std::shared_ptr<Data> m_data;
};
}
