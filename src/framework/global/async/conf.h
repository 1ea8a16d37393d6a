#pragma once

#include <atomic>
#include <cstddef>

// Process-wide constants of the async library.
namespace ivra::async::conf {
// Upper bound of a channel's thread slots; also the size of the queue pool's thread table.
inline constexpr size_t MAX_THREADS = 100;
// Thread slots of a channel made with the default options.
inline constexpr size_t MAX_THREADS_PER_CHANNEL = 10;
// Ring capacity of every queue a channel creates, and the size of its call-record pool.
inline constexpr size_t QUEUE_CAPACITY = 128;
// A send waits for the messages that did not fit into a full ring to move into it.
inline constexpr bool DO_WAIT_PENDINGS_ON_SEND = true;
// A send whose wait gave up prints a warning.
inline constexpr bool DO_WARN_ON_PENDINGSSEND_TIMEOUT = true;
// Sleep between two wait attempts, and the number of attempts (about 200 ms per send).
inline constexpr int WAIT_PENDINGS_MS = 4;
inline constexpr int MAX_SEND_PENDINGS_ATTEMPTS = 50;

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
