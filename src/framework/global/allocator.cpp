/*
 * Implements the chunk pools and the register that lists them. alloc() fixes the chunk size on its
 * first call and pops the head of the free list, cutting a new block when the list is empty.
 * free() pushes a chunk back onto the head, so the chunk freed last is the first one reused.
 * Requests larger than a chunk are served from the heap and tracked, so that free() and cleanup()
 * can tell them apart from chunks. Each pool registers itself on construction and unregisters on
 * destruction, and the register builds its debug tables from stateInfo().
 */
#include "allocator.h"

#include <cstdlib>
#include <new>
#include <set>
#include <sstream>

#include "log.h"

using namespace orva;

// The default block size is 256 * 1024 bytes.
size_t ObjectAllocator::DEFAULT_BLOCK_SIZE = 262144;
bool ObjectAllocator::s_used = false;

namespace {
// A table cell: the text cut or padded with blanks to exactly 20 characters.
std::string cell(const std::string& text)
{
    constexpr size_t kWidth = 20;
    std::string s = text.substr(0, kWidth);
    s.resize(kWidth, ' ');
    return s;
}

std::string cell(uint64_t n)
{
    return cell(std::to_string(n));
}
}

ObjectAllocator::ObjectAllocator(const char* module, const char* name, Destroyer destroyer)
    : m_module(module), m_name(name), m_destroyer(destroyer)
{
    AllocatorsRegister::instance()->reg(this);
}

// Memory is released without calling the destroyer, so objects still held in the blocks are not
// destroyed here.
ObjectAllocator::~ObjectAllocator()
{
    AllocatorsRegister::instance()->unreg(this);
    for (const Block& b : m_blocks) {
        std::free(b.start);
    }
    for (void* p : m_oversized) {
        std::free(p);
    }
}

ObjectAllocator::Block ObjectAllocator::allocateBlock(size_t size) const
{
    // A chunk larger than the default block gets a block of exactly its own size that holds one
    // chunk, so a size of 300000 gives a count of 1.
    const size_t bytes = std::max(DEFAULT_BLOCK_SIZE, size);
    uint8_t* start = static_cast<uint8_t*>(std::malloc(bytes));
    // A zero size would divide by zero below, so the memory is released and an empty block reports
    // the failure.
    if (!start || size == 0) {
        std::free(start);
        return Block();
    }

    // For example, a size of 16 gives 262144 / 16 = 16384 chunks. Any remainder at the end of the
    // block stays unused.
    const size_t count = bytes / size;
    for (size_t i = 0; i < count; ++i) {
        Chunk* c = reinterpret_cast<Chunk*>(start + i * size);
        c->next = (i + 1 < count) ? reinterpret_cast<Chunk*>(start + (i + 1) * size) : nullptr;
    }
    return Block { start, count, size };
}

void* ObjectAllocator::alloc(size_t size)
{
    if (m_chunkSize == 0) {
        // Rounded up to a multiple of 8, and at least 8 for the free-list link.
        m_chunkSize = std::max<size_t>((size + 7) & ~size_t(7), sizeof(Chunk));
    }

    // A chunk handed out for a larger object would overlap the next chunk.
    ON_ASSERT_FAILED(size <= m_chunkSize) {
        void* p = std::malloc(size);
        if (!p) {
            LOG_ERROR() << m_name << ": no memory for an object of " << size << " bytes";
            return nullptr;
        }
        m_oversized.insert(p);
        ++m_totalAlloc;
        return p;
    }

    // A block is added only when no chunk is free, and the new block's first chunk becomes the
    // head.
    if (!m_head) {
        Block block = allocateBlock(m_chunkSize);
        if (!block.start) {
            LOG_ERROR() << m_name << ": no memory for a new block of " << std::max(DEFAULT_BLOCK_SIZE, m_chunkSize)
                        << " bytes";
            return nullptr;
        }
        m_blocks.push_back(block);
        m_head = reinterpret_cast<Chunk*>(block.start);
    }

    Chunk* c = m_head;
    m_head = c->next;
    ++m_totalAlloc;
    return c;
}

void ObjectAllocator::free(void* ptr)
{
    if (!ptr) {
        return;
    }
    // The heap set is checked first because a heap pointer lies in no block. The empty test skips
    // the lookup in the usual case.
    if (!m_oversized.empty() && m_oversized.erase(ptr)) {
        std::free(ptr);
        ++m_totalFree;
        return;
    }
    // Any other pointer is taken as a chunk of this pool and becomes the new head.
    Chunk* c = static_cast<Chunk*>(ptr);
    c->next = m_head;
    m_head = c;
    ++m_totalFree;
}

void ObjectAllocator::cleanup()
{
    for (void* p : m_oversized) {
        if (m_destroyer) {
            m_destroyer(p);
        }
        std::free(p);
    }
    m_oversized.clear();

    if (m_blocks.empty()) {
        return;
    }

    // The free chunks are collected first, so that only chunks missing from the set, which hold
    // live objects, are destroyed.
    std::set<const void*> freeChunks;
    for (const Chunk* c = m_head; c; c = c->next) {
        freeChunks.insert(c);
    }

    // All blocks are chained into one list, with the last chunk of a block linked to the first
    // chunk of the next block.
    Chunk* prev = nullptr;
    for (const Block& b : m_blocks) {
        for (size_t i = 0; i < b.count; ++i) {
            Chunk* c = reinterpret_cast<Chunk*>(b.start + i * b.chunkSize);
            if (!freeChunks.count(c) && m_destroyer) {
                m_destroyer(c);
            }
            if (prev) {
                prev->next = c;
            }
            prev = c;
        }
    }
    if (prev) {
        prev->next = nullptr;
    }
    // After cleanup, the first chunk of the first block is handed out first.
    m_head = reinterpret_cast<Chunk*>(m_blocks.front().start);
}

ObjectAllocator::Info ObjectAllocator::stateInfo() const
{
    Info info;
    // Null names are reported as empty strings.
    info.module = m_module ? m_module : "";
    info.name = m_name ? m_name : "";
    info.chunkSize = m_chunkSize;
    info.blockCount = m_blocks.size();
    for (const Block& b : m_blocks) {
        info.totalChunks += b.count;
    }
    // Free chunks are counted by walking the whole free list.
    for (const Chunk* c = m_head; c; c = c->next) {
        ++info.freeChunks;
    }
    info.totalAlloc = m_totalAlloc;
    info.totalFree = m_totalFree;
    return info;
}

void ObjectAllocator::not_supported(const char* what)
{
    LOG_ERROR() << m_name << ": " << what << " not supported";
    std::abort();
}

void ObjectAllocator::used()
{
}

void ObjectAllocator::unused()
{
}

// This is a function-local static, so it is built when the first pool registers.
AllocatorsRegister* AllocatorsRegister::instance()
{
    static AllocatorsRegister r;
    return &r;
}

void AllocatorsRegister::reg(ObjectAllocator* a)
{
    m_allocators.push_back(a);
}

void AllocatorsRegister::unreg(ObjectAllocator* a)
{
    // std::list::remove drops every entry equal to the given pool.
    m_allocators.remove(a);
}

void AllocatorsRegister::cleanupAll(const std::string& module)
{
    for (ObjectAllocator* a : m_allocators) {
        if (module == a->module()) {
            a->cleanup();
        }
    }
}

std::string AllocatorsRegister::statisticText(const std::string& title) const
{
    std::ostringstream ss;
    ss << "\n\n" << title << "\n";
    ss << "allocators: " << m_allocators.size() << "\n";
    ss << cell("Object") << cell("Total alloc") << cell("Total free") << cell("Used (leak?)") << cell("Object size") << "\n";

    uint64_t sumAlloc = 0;
    uint64_t sumFree = 0;
    uint64_t sumUsed = 0;
    uint64_t sumBytes = 0;
    for (const ObjectAllocator* a : m_allocators) {
        const ObjectAllocator::Info info = a->stateInfo();
        // Used counts chunks that were handed out and not returned. Heap-served objects are not
        // included.
        const uint64_t used = info.totalChunks - info.freeChunks;
        ss << cell(info.name) << cell(info.totalAlloc) << cell(info.totalFree) << cell(used) << cell(info.chunkSize) << "\n";
        sumAlloc += info.totalAlloc;
        sumFree += info.totalFree;
        sumUsed += used;
        // Bytes cover every chunk of every block, whether free or in use.
        sumBytes += info.chunkSize * info.totalChunks;
    }

    ss << std::string(92, '-') << "\n";
    ss << cell("Total") << cell(sumAlloc) << cell(sumFree) << cell(sumUsed) << "\n";
    ss << "Total allocated: " << sumBytes << " bytes" << "\n";
    return ss.str();
}

std::string AllocatorsRegister::stateText(const std::string& title) const
{
    std::ostringstream ss;
    ss << "\n\n" << title << "\n";
    ss << "allocators: " << m_allocators.size() << "\n";
    ss << cell("Object") << cell("blockCount") << cell("totalChunks") << cell("freeChunks") << cell("chunkSize")
       << cell("allocatedBytes") << "\n";

    uint64_t sumBytes = 0;
    for (const ObjectAllocator* a : m_allocators) {
        const ObjectAllocator::Info info = a->stateInfo();
        const uint64_t bytes = info.chunkSize * info.totalChunks;
        ss << cell(info.name) << cell(info.blockCount) << cell(info.totalChunks) << cell(info.freeChunks)
           << cell(info.chunkSize) << cell(bytes) << "\n";
        sumBytes += bytes;
    }

    ss << std::string(53, '-') << "\n";
    ss << "Total allocated: " << sumBytes << " bytes" << "\n";
    return ss.str();
}

void AllocatorsRegister::printStatistic(const std::string& title)
{
    LOG_DEBUG() << statisticText(title) << "\n";
}

void AllocatorsRegister::printState(const std::string& title)
{
    LOG_DEBUG() << stateText(title) << "\n";
}
