#pragma once

#include <string>

#include "conf.h"

namespace ivra::async {
enum class SendMode {
    Auto = 0,  // receivers on the sending thread are called at once, other threads get queued calls
    Queue = 1, // every thread with receivers, the sender's own included, gets a queued call
};

struct ChannelOpt {
    std::string name;                        // diagnostics only
    size_t maxThreads = conf::kMaxThreadsPerChannel;
    size_t queueCapacity = conf::kQueueCapacity;
    bool doWaitPendingsOnSend = conf::kDoWaitPendingsOnSend;
    bool doWarnOnPendingsSendTimeout = conf::kDoWarnOnPendingssendTimeout;
};
}
