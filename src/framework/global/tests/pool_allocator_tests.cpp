/*
 * Exercises ObjectAllocator, a pool that carves fixed-size chunks out of blocks and keeps free
 * chunks on a list, and AllocatorsRegister, which lists the live pools. The first request fixes
 * the chunk size, a freed chunk is handed out first, and cleanup runs the destroyer on each chunk
 * in use before rethreading the list in address order. Other tests cover the registry's text
 * tables and the OBJECT_ALLOCATOR operators, which use the pool only while the static s_used flag
 * is set and send oversize requests to the heap.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "global/allocator.h"

#include "log_testsupport.h"

using namespace orva;

namespace {
// Counts Item destructor runs; it is reset just before each cleanup so that only the destroyer's
// calls are counted.
int g_destroyed = 0;

struct Item {
    int value = 0;
    ~Item() { ++g_destroyed; }
};
}

TEST(PoolAllocatorTests, chunk_size_and_block_split_follow_first_request)
{
    struct Case {
        size_t firstRequest;
        size_t chunkSize;
        size_t chunksPerBlock;
        const char* label;
    };
    // A block holds 262144 bytes. 8-byte chunks fit 32768 to a block, and 24-byte chunks fit
    // 10922, leaving 262144 - 10922 × 24 = 16 bytes. A 300000-byte chunk is larger than a block,
    // so each block holds one chunk.
    const Case cases[] = {
        { 0, 8, 32768, "zero bytes still leave room for the free-list link" },
        { 1, 8, 32768, "one byte gives 8" },
        { 24, 24, 10922, "24 bytes leave 16 unused" },
        { 300000, 300000, 1, "larger than a block: one chunk per block" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ObjectAllocator a("test", "Sized", nullptr);
        void* p = a.alloc(c.firstRequest);
        ASSERT_NE(p, nullptr);
        // std::max keeps the follow-up request at one byte or more when the first request was
        // zero.
        a.alloc(std::max<size_t>(1, c.firstRequest / 2)); // later, smaller sizes change nothing
        const ObjectAllocator::Info info = a.stateInfo();
        EXPECT_EQ(info.chunkSize, c.chunkSize);
        // The second request fits in the first block unless a block holds a single chunk, in which
        // case a second block is added.
        EXPECT_EQ(info.blockCount, c.chunksPerBlock == 1 ? 2u : 1u);
        EXPECT_EQ(info.totalChunks, c.chunksPerBlock * info.blockCount);
        EXPECT_EQ(info.totalAlloc, 2u);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 8, 0u);
    }
}

TEST(PoolAllocatorTests, released_chunk_is_handed_out_first)
{
    ObjectAllocator a("test", "Reuse", nullptr);
    void* p1 = a.alloc(16);
    void* p2 = a.alloc(16);
    // Chunks of a fresh block are handed out in ascending address order, one chunk size apart.
    EXPECT_EQ(static_cast<uint8_t*>(p2) - static_cast<uint8_t*>(p1), 16); // address order
    a.free(p1);
    // The freed chunk goes to the head of the free list, so the very next request returns it.
    EXPECT_EQ(a.alloc(16), p1);
    const ObjectAllocator::Info info = a.stateInfo();
    EXPECT_EQ(info.totalAlloc, 3u);
    EXPECT_EQ(info.totalFree, 1u);
    // p2 and the reused p1 are live, and the counters keep counting across reuse: three allocs and
    // one free.
    EXPECT_EQ(info.freeChunks, info.totalChunks - 2);
}

TEST(PoolAllocatorTests, cleanup_destroys_only_live_objects_and_rethreads_list)
{
    // The destroyer<Item> given here is what cleanup calls on each chunk it finds in use.
    ObjectAllocator a("test", "Item", ObjectAllocator::destroyer<Item>);
    std::vector<void*> chunks;
    for (int i = 0; i < 3; ++i) {
        chunks.push_back(new (a.alloc(sizeof(Item))) Item());
    }
    // chunks[1] is destroyed and freed by hand, so cleanup must treat it as free and skip it.
    static_cast<Item*>(chunks[1])->~Item();
    a.free(chunks[1]);

    g_destroyed = 0;
    a.cleanup();
    EXPECT_EQ(g_destroyed, 2);

    // Every chunk is free again, handed out from the first in address order.
    ObjectAllocator::Info info = a.stateInfo();
    EXPECT_EQ(info.freeChunks, info.totalChunks);
    EXPECT_EQ(info.totalAlloc, 3u);
    EXPECT_EQ(info.totalFree, 1u);
    EXPECT_EQ(a.alloc(sizeof(Item)), chunks[0]);
    EXPECT_EQ(a.alloc(sizeof(Item)), chunks[1]);

    // With everything free, clean-up calls no destroyer.
    a.free(chunks[1]);
    a.free(chunks[0]);
    g_destroyed = 0;
    a.cleanup();
    EXPECT_EQ(g_destroyed, 0);
}

TEST(PoolAllocatorTests, cleanup_all_matches_module_name_exactly)
{
    ObjectAllocator eng("engraving", "Item", ObjectAllocator::destroyer<Item>);
    ObjectAllocator other("engravingx", "Item", ObjectAllocator::destroyer<Item>);
    ObjectAllocator prefix("engr", "Item", ObjectAllocator::destroyer<Item>);
    for (ObjectAllocator* a : { &eng, &other, &prefix }) {
        new (a->alloc(sizeof(Item))) Item();
    }

    g_destroyed = 0;
    // Module names are compared whole, so neither a longer name sharing the prefix nor a shorter
    // prefix is cleaned.
    AllocatorsRegister::instance()->cleanupAll("engraving");
    EXPECT_EQ(g_destroyed, 1);
    EXPECT_EQ(eng.stateInfo().freeChunks, eng.stateInfo().totalChunks);
    EXPECT_EQ(other.stateInfo().freeChunks, other.stateInfo().totalChunks - 1);

    AllocatorsRegister::instance()->cleanupAll("engr");
    AllocatorsRegister::instance()->cleanupAll("engravingx");
}

TEST(PoolAllocatorTests, register_follows_pool_lifetime)
{
    // The registry is process-wide and may already hold pools from other tests, so counts are
    // taken relative to before.
    const size_t before = AllocatorsRegister::instance()->allocators().size();
    {
        ObjectAllocator a("test", "Scoped", nullptr);
        EXPECT_EQ(AllocatorsRegister::instance()->allocators().size(), before + 1);
        // Each new pool is appended at the end, and its destructor takes it out again.
        EXPECT_EQ(AllocatorsRegister::instance()->allocators().back(), &a);
    }
    EXPECT_EQ(AllocatorsRegister::instance()->allocators().size(), before);
}

TEST(PoolAllocatorTests, tables_cut_names_and_sum_columns)
{
    // The exact empty table only when no other pool happens to exist.
    if (AllocatorsRegister::instance()->allocators().empty()) {
        const std::string empty = AllocatorsRegister::instance()->statisticText("none");
        EXPECT_EQ(empty, "\n\nnone\nallocators: 0\n"
                  "Object              Total alloc         Total free          Used (leak?)        Object size         \n"
                  + std::string(92, '-') + "\n"
                  "Total               0                   0                   0                   \n"
                  "Total allocated: 0 bytes\n");
    }

    ObjectAllocator a("test", "AVeryLongClassNameThatIsCut", nullptr);
    void* p = a.alloc(16);
    a.alloc(16);
    a.free(p);

    const std::string stat = AllocatorsRegister::instance()->statisticText("stat");
    // Names are cut to 20 characters. The columns read total alloc 2, total free 1, used 2 - 1 = 1
    // and object size 16, and the one block allocated is 262144 bytes.
    EXPECT_NE(stat.find("\nAVeryLongClassNameTh2                   1                   1                   16                  \n"),
              std::string::npos) << stat;
    EXPECT_NE(stat.find("Total allocated: 262144 bytes\n"), std::string::npos) << stat;

    const std::string state = AllocatorsRegister::instance()->stateText("state");
    // The 262144-byte block splits into 262144 / 16 = 16384 chunks, of which 16383 are free and
    // one is live.
    EXPECT_NE(state.find("\nAVeryLongClassNameTh1                   16384               16383               16                  262144              \n"),
              std::string::npos) << state;
    EXPECT_NE(state.find(std::string(53, '-') + "\nTotal allocated: 262144 bytes\n"), std::string::npos) << state;
}

namespace {
struct Pooled {
    OBJECT_ALLOCATOR(engraving, Pooled)
public:
    int v = 7;
};
}

TEST(PoolAllocatorTests, pooled_class_uses_pool_only_when_switched_on)
{
    // With s_used off, the macro's operators go to the ordinary heap and the pool records nothing.
    Pooled* plain = new Pooled();
    delete plain;
    EXPECT_EQ(Pooled::allocator().stateInfo().totalAlloc, 0u);

    ObjectAllocator::s_used = true;
    Pooled* pooled = new Pooled();
    EXPECT_EQ(pooled->v, 7);
    delete pooled;
    // s_used is a static switch shared by every pooled class, so it is turned off again at once.
    ObjectAllocator::s_used = false;

    const ObjectAllocator::Info info = Pooled::allocator().stateInfo();
    EXPECT_EQ(info.module, "engraving");
    EXPECT_EQ(info.name, "Pooled");
    EXPECT_EQ(info.totalAlloc, 1u);
    EXPECT_EQ(info.totalFree, 1u);
}

namespace {
int g_derivedDestroyed = 0;

struct PooledBase {
    OBJECT_ALLOCATOR(engraving, PooledBase)
public:
    virtual ~PooledBase() = default;
    uint64_t a = 1;
};

// Inherits the pooled operators with a larger size than the pool's chunks.
struct LargerDerived : PooledBase {
    ~LargerDerived() override { ++g_derivedDestroyed; }
    uint64_t more[8] = {};
};
}

TEST(PoolAllocatorTests, larger_request_than_the_chunk_comes_from_the_heap)
{
    ivra::logger::testing::LineRecorder log;
    ObjectAllocator::s_used = true;
    PooledBase* first = new PooledBase();
    LargerDerived* derived = new LargerDerived();
    PooledBase* next = new PooledBase();
    ObjectAllocator::s_used = false;

    EXPECT_EQ(log.count("ASSERT FAILED"), 1u);
    const uintptr_t d = reinterpret_cast<uintptr_t>(derived);
    const uintptr_t n = reinterpret_cast<uintptr_t>(next);
    const uintptr_t f = reinterpret_cast<uintptr_t>(first);
    for (uintptr_t other : { f, n }) {
        EXPECT_TRUE(other + sizeof(PooledBase) <= d || d + sizeof(LargerDerived) <= other)
            << "the derived object overlaps a chunk";
    }
    // If the derived object shared pool memory, filling its extra fields would overwrite a
    // neighbour's field. Checking the neighbours' a shows it came from elsewhere.
    std::fill(std::begin(derived->more), std::end(derived->more), ~uint64_t(0));
    EXPECT_EQ(first->a, 1u);
    EXPECT_EQ(next->a, 1u);

    ObjectAllocator::s_used = true;
    delete derived;
    delete next;
    ObjectAllocator::s_used = false;
    EXPECT_EQ(g_derivedDestroyed, 1);

    // The chunk of next goes back to the pool; the heap memory went back to the heap.
    const ObjectAllocator::Info info = PooledBase::allocator().stateInfo();
    // All three news count as allocs and both deletes as frees. Only first still holds a chunk,
    // since the derived object never took one.
    EXPECT_EQ(info.totalAlloc, 3u);
    EXPECT_EQ(info.totalFree, 2u);
    EXPECT_EQ(info.totalChunks - info.freeChunks, 1u);

    // Clean-up destroys heap-served objects too.
    ObjectAllocator::s_used = true;
    new LargerDerived();
    ObjectAllocator::s_used = false;
    PooledBase::allocator().cleanup();
    EXPECT_EQ(g_derivedDestroyed, 2);
    (void)first; // destroyed by the clean-up with the pool's other objects
}
