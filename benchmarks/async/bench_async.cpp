// Channel delivery and queue throughput, and the cost of a profiler marker.
//
// Cross-thread figures move 1 million small messages from one producer thread to one
// consumer thread; each lock-free case runs beside a plain mutex + std::deque queue
// doing the same work in the same program.

#include <benchmark/benchmark.h>

#include "common/allocationcounter.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "global/async/channel.h"
#include "global/async/internal/queuepool.h"
#include "global/async/internal/rpcqueue.h"
#include "global/profiler/profiler.h"

using namespace ivra::async;

namespace {
// Times one same-thread channel send together with its allocations per send. It then moves
// kMessages messages across threads in four ways: a mutex-guarded deque, the RpcQueue ports, a
// deque of queued callbacks, and Channel pumped through QueuePool. Last, it times the cost of
// PROFILE_FUNCTION on a small noinline function with the profiler off and on. Each cross-thread
// case builds its queue and starts its consumer thread inside the timed iteration and joins it
// there, so thread start and join fall in the real time. Consumers spin until the summed b fields
// reach kMessages.
constexpr int kMessages = 1000000;

// An empty Asyncable whose address is the subscriber key passed to onReceive and disconnect.
struct Receiver : public Asyncable {};

// A small message, copied by value.
struct Msg {
    // The same-thread case sums a; every cross-thread producer sets b to 1, so the sum of b counts
    // deliveries.
    int a = 0;
    int b = 0;
};

// ---- same thread ----

void BM_ChannelSameThreadDelivery(benchmark::State& state)
{
    Channel<Msg> ch;
    Receiver r;
    long sum = 0;
    ch.onReceive(&r, [&sum](const Msg& m) { sum += m.a; });
    const Msg msg { 1, 2 };
    // Doing that one send before the counter is read keeps its one-off cost out of allocs/send.
    ch.send(msg); // first send makes the thread's record

    const long allocsBefore = tes::bench::allocationCount();
    for (auto _ : state) {
        ch.send(msg);
    }
    // Only sends inside the timed loop fall between the two counter reads.
    const long allocs = tes::bench::allocationCount() - allocsBefore;
    benchmark::DoNotOptimize(sum);
    // For example, 2,000 allocations over 1,000,000 iterations report 0.002 per send.
    state.counters["allocs/send"] = double(allocs) / double(state.iterations());
}
BENCHMARK(BM_ChannelSameThreadDelivery);

// ---- cross thread: raw queues ----

// One producer and one consumer over a mutex-guarded deque; the consumer takes
// everything queued at once, as the lock-free port does.
class MutexDequeQueue
{
public:
    // The lock is taken for every message, so the producer contends with each popAll of the
    // consumer.
    void push(const Msg& m)
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(m);
    }

    // Returns false and leaves out untouched when nothing is queued. Otherwise it swaps the whole
    // queue with out, so out must be empty: anything left in it would land back in the queue and
    // be delivered twice.
    bool popAll(std::deque<Msg>& out)
    {
        std::lock_guard lock(m_mutex);
        if (m_queue.empty()) {
            return false;
        }
        out.swap(m_queue);
        return true;
    }

private:
    std::mutex m_mutex;
    std::deque<Msg> m_queue;
};

void BM_CrossThread_MutexDeque(benchmark::State& state)
{
    for (auto _ : state) {
        MutexDequeQueue q;
        std::atomic<long> received { 0 };
        // The consumer busy-polls popAll with no wait and clears the batch after each drain, as
        // popAll requires.
        std::thread consumer([&]() {
            std::deque<Msg> batch;
            long n = 0;
            while (n < kMessages) {
                if (q.popAll(batch)) {
                    for (const Msg& m : batch) {
                        n += m.b;
                    }
                    batch.clear();
                }
            }
            // received is atomic because it is stored on the consumer thread and loaded on the
            // producer thread after join.
            received = n;
        });
        for (int i = 0; i < kMessages; ++i) {
            q.push(Msg { i, 1 });
        }
        consumer.join();
        benchmark::DoNotOptimize(received.load());
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_CrossThread_MutexDeque)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CrossThread_RpcPort(benchmark::State& state)
{
    const size_t capacity = size_t(state.range(0));
    for (auto _ : state) {
        RpcQueue<Msg> link(capacity);
        long n = 0;
        // n is a plain long: the handler runs inside process() and the loop tests n, both on the
        // consumer thread, and the producer reads it only after join.
        link.port2()->setHandler([&n](const Msg& m) { n += m.b; });
        std::atomic<bool> done { false };
        std::thread consumer([&]() {
            while (n < kMessages) {
                link.port2()->process();
            }
            done = true;
        });
        for (int i = 0; i < kMessages; ++i) {
            link.port1()->send(Msg { i, 1 });
        }
        // With capacity 128 or 1024, far below kMessages, the producer keeps draining until the
        // consumer sets done after counting every message.
        while (!done.load()) {
            link.port1()->sendPending(); // the producer's own drain moves the overflow
        }
        consumer.join();
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_CrossThread_RpcPort)->Arg(128)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- cross thread: channels ----

void BM_CrossThread_MutexDequeCallbacks(benchmark::State& state)
{
    // The baseline for channels: a queued callback per message under one mutex.
    struct Queued {
        // Every entry points to the same std::function, so each message costs one indirect call as
        // well as the queue push.
        std::function<void(const Msg&)>* f;
        Msg m;
    };
    for (auto _ : state) {
        std::mutex mutex;
        std::deque<Queued> queue;
        long n = 0;
        std::function<void(const Msg&)> receiver = [&n](const Msg& m) { n += m.b; };
        std::thread consumer([&]() {
            std::deque<Queued> batch;
            // Only the consumer writes n, so it reads n without the lock; each pass swaps under
            // the lock even when the queue is empty.
            while (n < kMessages) {
                {
                    std::lock_guard lock(mutex);
                    batch.swap(queue);
                }
                for (const Queued& q : batch) {
                    (*q.f)(q.m);
                }
                batch.clear();
            }
        });
        for (int i = 0; i < kMessages; ++i) {
            std::lock_guard lock(mutex);
            queue.push_back(Queued { &receiver, Msg { i, 1 } });
        }
        consumer.join();
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_CrossThread_MutexDequeCallbacks)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CrossThread_Channel(benchmark::State& state)
{
    ChannelOpt opt;
    opt.queueCapacity = size_t(state.range(0));
    // The second benchmark argument turns doWaitPendingsOnSend on when it is nonzero.
    opt.doWaitPendingsOnSend = state.range(1) != 0;
    for (auto _ : state) {
        Channel<Msg> ch(opt);
        Receiver r;
        std::atomic<long> n { 0 };
        std::atomic<bool> registered { false };
        std::thread consumer([&]() {
            // The subscription is made on the consumer thread, which then pumps processMessages. n
            // is atomic with relaxed order because the producer polls it.
            ch.onReceive(&r, [&n](const Msg& m) { n.store(n.load(std::memory_order_relaxed) + m.b, std::memory_order_relaxed); });
            registered = true;
            while (n.load(std::memory_order_relaxed) < kMessages) {
                QueuePool::instance()->processMessages();
            }
            // The receiver disconnects before ch and r leave scope at the end of the iteration.
            ch.disconnect(&r);
        });
        // The producer waits for the flag so that none of its sends comes before the receiver
        // exists.
        while (!registered.load()) {
            std::this_thread::yield();
        }
        for (int i = 0; i < kMessages; ++i) {
            ch.send(Msg { i, 1 });
        }
        // The producer stops pumping only once the consumer has counted all kMessages.
        while (n.load(std::memory_order_relaxed) < kMessages) {
            QueuePool::instance()->processMessages(); // flushes this thread's overflow
        }
        consumer.join();
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
}
// Each pair is queue capacity, then the wait-on-send flag.
BENCHMARK(BM_CrossThread_Channel)
->Args({ 128, 1 })   // default options
->Args({ 1024, 0 })
->Args({ 4096, 0 })
->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- profiler marker ----

// A small function body that cannot be folded away: FNV-1a over 16 bytes that
// depend on the input (about the smallest work a marked function of the system does).
__attribute__((noinline)) int work(int seed)
{
    unsigned char bytes[16];
    for (int i = 0; i < 16; ++i) {
        // Byte i is byte i % 4 of seed xored with i; for seed 0 the bytes are 0 through 15.
        bytes[i] = static_cast<unsigned char>(seed >> (i % 4 * 8)) ^ static_cast<unsigned char>(i);
    }
    // This forces the bytes to exist in memory, so the hash cannot be computed at compile time.
    benchmark::DoNotOptimize(bytes);
    // These are the 32-bit FNV offset basis and prime.
    uint32_t h = 2166136261u;
    for (unsigned char b : bytes) {
        h = (h ^ b) * 16777619u;
    }
    return static_cast<int>(h);
}

__attribute__((noinline)) int unmarked(int seed)
{
    return work(seed);
}

// It is identical to unmarked except for the marker, and both are noinline, so the timing
// difference is the marker's cost.
__attribute__((noinline)) int marked(int seed)
{
    PROFILE_FUNCTION();
    return work(seed);
}

void BM_Function_Unmarked(benchmark::State& state)
{
    int s = 0;
    // Each call takes the previous result, so calls cannot be hoisted or merged.
    for (auto _ : state) {
        s = unmarked(s);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_Function_Unmarked);

void BM_Function_Marked_ProfilerOff(benchmark::State& state)
{
    // The profiler instance is created before its options are changed.
    ivra::profiler::Profiler::instance();
    ivra::profiler::Profiler::options().funcsTimeEnabled = false;
    int s = 0;
    for (auto _ : state) {
        s = marked(s);
        benchmark::DoNotOptimize(s);
    }
    // funcsTimeEnabled is set back to true so that later benchmarks start with function timing on.
    ivra::profiler::Profiler::options().funcsTimeEnabled = true;
}
BENCHMARK(BM_Function_Marked_ProfilerOff);

void BM_Function_Marked_ProfilerOn(benchmark::State& state)
{
    // Resets the profiler to a default-constructed Options before timing the marked calls.
    ivra::profiler::Profiler::instance()->setup(ivra::profiler::Profiler::Options());
    int s = 0;
    for (auto _ : state) {
        s = marked(s);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_Function_Marked_ProfilerOn);
}

BENCHMARK_MAIN();
