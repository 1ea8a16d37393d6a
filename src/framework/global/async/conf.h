#pragma once

#include <atomic>
#include <cstddef>

// Process-wide constants of the async library.
namespace ivra::async::conf {
// Upper bound of a channel's thread slots; also the size of the queue pool's thread table.
inline constexpr size_t kMaxThreads = 100;
// Thread slots of a channel made with the default options.
inline constexpr size_t kMaxThreadsPerChannel = 10;
// Ring capacity of every queue a channel creates, and the size of its call-record pool.
inline constexpr size_t kQueueCapacity = 128;
// A send waits for the messages that did not fit into a full ring to move into it.
inline constexpr bool kDoWaitPendingsOnSend = true;
// A send whose wait gave up prints a warning.
inline constexpr bool kDoWarnOnPendingssendTimeout = true;
// Sleep between two wait attempts, and the number of attempts (about 200 ms per send).
inline constexpr int kWaitPendingsMs = 4;
inline constexpr int kMaxSendPendingsAttempts = 50;

// Set at shut-down: from then on no port is registered and thread records keep their queues.
extern std::atomic<bool> terminated;

inline bool isTerminated()
{
    return terminated.load(std::memory_order_acquire);
}
}

// Framework code reaches the library as orva::async as well (orva::async::make_promise).
namespace orva::async {
using namespace ivra::async;
}
