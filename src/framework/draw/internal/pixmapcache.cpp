/*
 * Decodes pixmap bytes into QImages once and keeps them in one process-wide cache. A list ordered
 * by last use holds the entries, and a hash multimap points into that list. Lookups and inserts
 * take the mutex but decoding does not, and each insert trims the list from its tail until the
 * summed cost fits the budget.
 */
#include "pixmapcache.h"

using namespace orva;
using namespace orva::draw;

PixmapCache* PixmapCache::instance()
{
    static PixmapCache s_cache;
    return &s_cache;
}

PixmapCache::PixmapCache(size_t budgetBytes)
    : m_budget(budgetBytes)
{
}

uint64_t PixmapCache::hashOf(int width, int height, int32_t key)
{
    // Mixes key, width and height with a multiplier. Equal hashes only pick candidates, which
    // image() then compares in full.
    uint64_t h = static_cast<uint32_t>(key);
    h = h * 1000003u ^ static_cast<uint32_t>(width);
    h = h * 1000003u ^ static_cast<uint32_t>(height);
    return h;
}

QImage PixmapCache::image(const Pixmap& pm)
{
    const uint64_t h = hashOf(pm.width(), pm.height(), pm.key());
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto range = m_index.equal_range(h);
        for (auto it = range.first; it != range.second; ++it) {
            Entry& e = *it->second;
            if (e.width == pm.width() && e.height == pm.height() && e.key == pm.key() && e.data == pm.data()) {
                // A hit moves to the front, so eviction from the tail removes the least recently
                // used entry.
                m_lru.splice(m_lru.begin(), m_lru, it->second);
                return e.image;
            }
        }
    }

    // Decoding happens outside the lock; a second thread decoding the same image
    // meanwhile only costs time, the entry is inserted once.
    QImage decoded;
    if (!pm.data().empty()) {
        decoded.loadFromData(pm.data().constData(), static_cast<int>(pm.data().size()));
    }

    std::lock_guard<std::mutex> lock(m_mutex);
    // Searched again because another thread may have inserted the same image while this one was
    // decoding.
    auto range = m_index.equal_range(h);
    for (auto it = range.first; it != range.second; ++it) {
        const Entry& e = *it->second;
        if (e.width == pm.width() && e.height == pm.height() && e.key == pm.key() && e.data == pm.data()) {
            return e.image;
        }
    }

    // Cost counts both the decoded pixels and the kept source bytes. Bytes that do not decode give
    // a null image, whose cost is just the bytes.
    const size_t cost = static_cast<size_t>(decoded.sizeInBytes()) + pm.data().size();
    m_lru.push_front(Entry { pm.width(), pm.height(), pm.key(), pm.data(), decoded });
    m_index.emplace(h, m_lru.begin());
    m_used += cost;

    // The newest entry is never evicted. A decoded image of 80,000,000 bytes (5000 x 4000 at 4
    // bytes a pixel) is alone over the 64 MiB budget, and it stays as the only entry.
    while (m_used > m_budget && m_lru.size() > 1) {
        auto last = std::prev(m_lru.end());
        const uint64_t lh = hashOf(last->width, last->height, last->key);
        auto r = m_index.equal_range(lh);
        // Several entries can share a hash, so only the index item pointing at this exact list
        // node is erased.
        for (auto it = r.first; it != r.second; ++it) {
            if (it->second == last) {
                m_index.erase(it);
                break;
            }
        }
        m_used -= static_cast<size_t>(last->image.sizeInBytes()) + last->data.size();
        m_lru.erase(last);
    }

    return decoded;
}

size_t PixmapCache::count() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lru.size();
}

void PixmapCache::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lru.clear();
    m_index.clear();
    m_used = 0;
}
