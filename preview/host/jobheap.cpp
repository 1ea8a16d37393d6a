#include "jobheap.h"

#include <chrono>
#include <cstdint>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

using namespace tes::preview;

// A big score's model and layout take a quarter of a gigabyte in small blocks. By default
// each thread that allocates gets a heap of its own, grown a page at a time with a system call
// each and shrunk whenever its top is freed, large blocks are mapped afresh each time (the PDF
// engine takes two 16 MiB buffers for every page), and every first touch of a page is a fault
// taken on the thread that needs the memory: on the 2048-measure score, faults and heap growth
// are a fifth of the worker's time. Here one heap grows in steps and keeps what it has, so large
// buffers are reused from it, and a thread prefaults and reads each step on an idle core. A
// growth for one large block is left alone: it may be written only at its start. The resident
// size grows by at most about one step over what the job touches.

#if defined(__GLIBC__) && defined(MADV_POPULATE_WRITE)
namespace {
uintptr_t currentBreak()
{
    return static_cast<uintptr_t>(syscall(SYS_brk, 0));
}

// Reads a word of every cache line, so that the lines wait in the shared cache when the job's
// threads reach them: a new block's first write otherwise waits for main memory.
void warm(uintptr_t from, uintptr_t to)
{
    constexpr uintptr_t line = 64;
    const volatile char* bytes = reinterpret_cast<const volatile char*>(from);
    char sink = 0;
    for (uintptr_t i = 0; i < to - from; i += line) {
        sink ^= bytes[i];
    }
    (void)sink;
}

// The largest threshold glibc takes: blocks up to a heap's worth come from the heap.
constexpr size_t kOwnMappingFrom = 32 * 1024 * 1024;
// A growth larger than a step by more than this was made for one large block.
constexpr size_t kLargeBlock = 1024 * 1024;
}

JobHeap::JobHeap(size_t step)
{
    if (step == 0 || mallopt(M_ARENA_MAX, 1) == 0) {
        return;
    }
    mallopt(M_TOP_PAD, static_cast<int>(step));
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kOwnMappingFrom));
    m_step = step;
    m_thread = std::thread([this] { prefaultLoop(); });
}

JobHeap::~JobHeap()
{
    m_stop = true;
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void JobHeap::prefaultLoop()
{
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    uintptr_t done = currentBreak();
    while (!m_stop.load(std::memory_order_relaxed)) {
        const uintptr_t brk = currentBreak();
        if (brk > done && brk - done <= m_step + kLargeBlock) {
            const uintptr_t from = done & ~(page - 1);
            if (madvise(reinterpret_cast<void*>(from), brk - from, MADV_POPULATE_WRITE) != 0) {
                return;  // not offered by this kernel, or no memory: the job faults as before
            }
            warm(from, brk);
        }
        done = brk;
        // A step lasts the job tens of milliseconds; populating one takes a few.
        std::this_thread::sleep_for(std::chrono::microseconds(250));
    }
}
#else
JobHeap::JobHeap(size_t) {}
JobHeap::~JobHeap() {}
void JobHeap::prefaultLoop() {}
#endif
