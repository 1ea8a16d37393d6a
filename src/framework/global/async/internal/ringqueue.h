#pragma once

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace ivra::async {
// Fixed-size ring for exactly one producer thread and one consumer thread.
// head counts pushes and is written by the producer only; tail counts pops and is
// written by the consumer only. Both only grow, so head - tail is the fill level.
// They sit on cache lines of their own so the two sides do not fight over a line.
template<typename T>
class alignas(64) RingQueue
{
public:
    // The capacity is rounded up to a power of two (0 gives 1) so that indices are masked.
    explicit RingQueue(size_t capacity)
        : m_capacity(std::bit_ceil(capacity < 1 ? size_t(1) : capacity)), m_mask(m_capacity - 1),
        m_buffer(new T[m_capacity])
    {
    }

    RingQueue(const RingQueue&) = delete;
    RingQueue& operator=(const RingQueue&) = delete;

    size_t capacity() const { return m_capacity; }

    // Producer only. False when the ring is full.
    template<typename U>
    bool tryPush(U&& value)
    {
        const uint64_t head = m_head.load(std::memory_order_relaxed);
        if (head - m_tailSeen >= m_capacity) {
            // Looks full from what the producer last saw: ask the consumer's side again.
            m_tailSeen = m_tail.load(std::memory_order_acquire);
            if (head - m_tailSeen >= m_capacity) {
                return false;
            }
        }
        m_buffer[head & m_mask] = std::forward<U>(value);
        m_head.store(head + 1, std::memory_order_release);
        return true;
    }

    // Consumer only. Moves every queued element into dst (replacing its contents),
    // oldest first. False when the ring is empty.
    bool tryPopAll(std::vector<T>& dst)
    {
        const uint64_t head = m_head.load(std::memory_order_acquire);
        const uint64_t tail = m_tail.load(std::memory_order_relaxed);
        const uint64_t n = head - tail;
        if (n == 0) {
            return false;
        }
        dst.resize(n);
        for (uint64_t i = 0; i < n; ++i) {
            dst[i] = std::move(m_buffer[(tail + i) & m_mask]);
        }
        m_tail.store(head, std::memory_order_release);
        return true;
    }

    // Exact on either side's own thread, a snapshot elsewhere.
    size_t size() const
    {
        return m_head.load(std::memory_order_acquire) - m_tail.load(std::memory_order_acquire);
    }

    bool empty() const { return size() == 0; }

private:
    const size_t m_capacity;
    const size_t m_mask;
    std::unique_ptr<T[]> m_buffer;
    alignas(64) std::atomic<uint64_t> m_head { 0 };
    // The producer's last view of tail (never ahead of it), so that most pushes do not
    // touch the consumer's cache line.
    uint64_t m_tailSeen = 0;
    alignas(64) std::atomic<uint64_t> m_tail { 0 };
};
}
