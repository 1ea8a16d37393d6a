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
    size_t maxThreads = conf::MAX_THREADS_PER_CHANNEL;
    size_t queueCapacity = conf::QUEUE_CAPACITY;
    bool doWaitPendingsOnSend = conf::DO_WAIT_PENDINGS_ON_SEND;
    bool doWarnOnPendingsSendTimeout = conf::DO_WARN_ON_PENDINGSSEND_TIMEOUT;
};
}
