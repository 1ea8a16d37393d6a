#pragma once

#include <cstddef>
#include <list>
#include <mutex>
#include <unordered_map>

#include <QImage>

#include "draw/types/pixmap.h"

namespace orva::draw {
// Decoded images of pixmaps, shared by every Qt painter provider of the process.
// An entry is found by size and content key and then confirmed byte for byte, so two
// different images never share an entry even when their keys collide. Usable from any
// thread; the least recently used images go first when the budget is exceeded.
class PixmapCache
{
public:
    static PixmapCache* instance();

    explicit PixmapCache(size_t budgetBytes = 64 * 1024 * 1024);

    // The decoded image; decodes and inserts it when missing. A null image when the
    // bytes do not decode.
    QImage image(const Pixmap& pm);

    size_t count() const;
    void clear();

private:
    struct Entry {
        int width = 0;
        int height = 0;
        int32_t key = 0;
        ByteArray data;
        QImage image;
    };
    using List = std::list<Entry>;

    static uint64_t hashOf(int width, int height, int32_t key);

    mutable std::mutex m_mutex;
    List m_lru; // most recently used first
    std::unordered_multimap<uint64_t, List::iterator> m_index;
    size_t m_budget = 0;
    size_t m_used = 0;
};
}
