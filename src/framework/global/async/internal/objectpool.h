#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

namespace ivra::async {
// A fixed number of slots that fill one after another and are then reused, never
// emptied, while the pool lives. Lookups take no lock: a slot is filled before the
// count that publishes it is raised. Creation is serialised by a mutex.
//
// T is a pointer-like type whose empty value means "no object": a plain pointer
// (the pool owns and deletes the objects) or a shared pointer.
template<typename T>
class ObjectPool
{
public:
    explicit ObjectPool(size_t slotCount)
        : m_slots(slotCount) {}

    ~ObjectPool() { clear(); }

    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    size_t capacity() const { return m_slots.size(); }

    // Filled slots are exactly [0, size()).
    size_t size() const { return m_size.load(std::memory_order_acquire); }

    // The object of a filled slot (i below a size() read before).
    const T& at(size_t i) const { return m_slots[i]; }

    // An existing object the finder accepts, else a new one from the creator in the
    // next free slot, else the empty value when every slot is taken. The finder gets
    // each filled slot's object by const reference; it must be safe to call while
    // other threads use the object. Two threads that miss at the same time may each
    // create one.
    //
    // The scan starts at slot `start` (wrapping round), so that callers that take any
    // free object can spread their lookups instead of retrying the same busy slots.
    template<typename Finder, typename Creator>
    T tryGet(const Finder& finder, const Creator& creator, size_t start = 0)
    {
        const size_t n = m_size.load(std::memory_order_acquire);
        for (size_t k = 0; k < n; ++k) {
            const size_t i = (start + k) % n;
            const T& obj = m_slots[i];
            if (obj && finder(obj)) {
                return obj;
            }
        }

        std::lock_guard lock(m_mutex);
        for (size_t i = m_size.load(std::memory_order_acquire); i < m_slots.size(); ++i) {
            if (!m_slots[i]) {
                m_slots[i] = creator();
                m_size.fetch_add(1, std::memory_order_seq_cst);
                return m_slots[i];
            }
        }
        return T();
    }

    // Only while the owner is being destroyed: deletes or releases every object.
    // The count stays as it was.
    void clear()
    {
        for (T& obj : m_slots) {
            if constexpr (std::is_pointer_v<T>) {
                delete obj;
            }
            obj = T();
        }
    }

private:
    std::atomic<size_t> m_size { 0 };
    std::mutex m_mutex;
    std::vector<T> m_slots;
};
}
