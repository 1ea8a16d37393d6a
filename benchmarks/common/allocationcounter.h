#pragma once

// Counts heap allocations made through operator new, so that a benchmark can
// show that a path allocates nothing. Include from exactly one source file of
// a benchmark program: it replaces the global operator new and delete.

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#include <benchmark/benchmark.h>

namespace tes::bench {
inline std::atomic<size_t> g_allocations { 0 };

inline size_t allocationCount()
{
    return g_allocations.load(std::memory_order_relaxed);
}

// Runs the timed loop and reports the heap allocations per iteration under `counterName`.
template<typename F>
void measureAllocations(benchmark::State& state, F&& body, const char* counterName = "allocs/iter")
{
    const size_t before = allocationCount();
    for (auto _ : state) {
        body();
    }
    const size_t after = allocationCount();
    state.counters[counterName] = benchmark::Counter(double(after - before) / double(state.iterations()));
}
}

void* operator new(size_t size)
{
    tes::bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, size_t) noexcept
{
    std::free(p);
}
