#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <new>
#include <string>
#include <unordered_set>
#include <vector>

namespace orva {
// A pool of equal-sized chunks for the objects of one class. Free chunks form an
// intrusive list through their first 8 bytes; chunks in use hold the object and
// carry no header. Blocks are added when the list runs dry and are kept until the
// pool goes. Nothing is locked: pooled objects live on one thread at a time.
//
// Pooling is switched by s_used; while it is off (as it stays in this system) the
// pooled classes take their memory from the plain heap.
class ObjectAllocator
{
public:
    using Destroyer = void (*)(void*);

    struct Block {
        uint8_t* start = nullptr;
        size_t count = 0;
        size_t chunkSize = 0;
    };

    struct Chunk {
        Chunk* next = nullptr;
    };

    struct Info {
        std::string module;
        std::string name;
        size_t chunkSize = 0;
        size_t blockCount = 0;
        size_t totalChunks = 0;
        size_t freeChunks = 0;
        uint64_t totalAlloc = 0;
        uint64_t totalFree = 0;
    };

    // Bytes of a new block (256 KiB).
    static size_t DEFAULT_BLOCK_SIZE;
    static bool s_used;

    ObjectAllocator(const char* module, const char* name, Destroyer destroyer);
    ~ObjectAllocator();

    ObjectAllocator(const ObjectAllocator&) = delete;
    ObjectAllocator& operator=(const ObjectAllocator&) = delete;

    const char* module() const { return m_module; }
    const char* name() const { return m_name; }

    // One chunk. The first request fixes the chunk size (rounded up to a multiple of
    // 8). A later, larger request (a derived class that inherits the pooled
    // operators) cannot fit a chunk: it is reported as an assertion and served from
    // the heap instead. Null when the system has no memory left.
    void* alloc(size_t size);
    // Takes back a chunk that this pool gave out, or heap memory that alloc() served.
    void free(void* ptr);

    // A new block of max(DEFAULT_BLOCK_SIZE, size) bytes cut into chunks of size bytes,
    // threaded in address order. An empty block when the system has no memory left.
    Block allocateBlock(size_t size) const;

    // Destroys every live object and makes every chunk free again, in block and
    // address order; objects served from the heap are destroyed and released. Keeps
    // the blocks and the counts.
    void cleanup();

    Info stateInfo() const;

    // Reports an operation the pool does not offer and ends the process.
    [[noreturn]] void not_supported(const char* what);

    // Hooks of the engraving project; they leave the switch as it is.
    static void used();
    static void unused();

    template<typename T>
    static void destroyer(void* ptr)
    {
        static_cast<T*>(ptr)->~T();
    }

private:
    const char* m_module = nullptr;
    const char* m_name = nullptr;
    size_t m_chunkSize = 0;
    Destroyer m_destroyer = nullptr;
    Chunk* m_head = nullptr;
    std::vector<Block> m_blocks;
    // Requests larger than a chunk, served from the heap.
    std::unordered_set<void*> m_oversized;
    uint64_t m_totalAlloc = 0;
    uint64_t m_totalFree = 0;
};

// The process-wide list of pools, in registration order. It does not own them.
class AllocatorsRegister
{
public:
    static AllocatorsRegister* instance();

    void reg(ObjectAllocator* a);
    void unreg(ObjectAllocator* a);

    const std::list<ObjectAllocator*>& allocators() const { return m_allocators; }

    // Cleans every pool whose module name equals module exactly.
    void cleanupAll(const std::string& module);

    // Usage and block tables of all pools, logged as one debug message when the log
    // level is Debug or Full. The title is only printed.
    void printStatistic(const std::string& title);
    void printState(const std::string& title);

    std::string statisticText(const std::string& title) const;
    std::string stateText(const std::string& title) const;

private:
    AllocatorsRegister() = default;

    std::list<ObjectAllocator*> m_allocators;
};
}

// Declares pooled allocation for a class: its pool (module, class name) and its own
// allocation and release operators, which use the pool while pooling is switched on.
#define OBJECT_ALLOCATOR(moduleName, className) \
public: \
    static orva::ObjectAllocator& allocator() \
    { \
        static orva::ObjectAllocator a(#moduleName, #className, orva::ObjectAllocator::destroyer<className>); \
        return a; \
    } \
    static void* operator new(size_t size) \
    { \
        if (!orva::ObjectAllocator::s_used) { \
            return ::operator new(size); \
        } \
        void* p = allocator().alloc(size); \
        if (!p) { \
            throw std::bad_alloc(); \
        } \
        return p; \
    } \
    static void operator delete(void* ptr) \
    { \
        if (!orva::ObjectAllocator::s_used) { \
            ::operator delete(ptr); \
            return; \
        } \
        allocator().free(ptr); \
    } \
private:
