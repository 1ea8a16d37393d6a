/*
 * Tests the runtime thread-name helpers. A thread without a name reports its id text.
 * setThreadName keeps the full name while handing the platform a shortened one. mainThreadId stays
 * fixed across threads. Naming happens in fresh std::thread objects, so the test thread's own name
 * is never changed.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <sstream>
#include <thread>

#include <pthread.h>

#include "global/runtime.h"

using namespace orva;

namespace {
std::string platformName()
{
    char buf[64] = {};
    // Reads the name the operating system holds for the calling thread; the zeroed buffer keeps
    // the result null-terminated.
    pthread_getname_np(pthread_self(), buf, sizeof(buf));
    return buf;
}
}

TEST(ThreadTests, unnamed_thread_is_known_by_its_id)
{
    struct Seen {
        std::string first;
        std::string second;
        std::string id;
        const std::string* addr1 = nullptr;
        const std::string* addr2 = nullptr;
    };
    Seen seen[2];

    // Both threads live at once, so their ids differ.
    std::atomic<int> arrived { 0 };
    // Each thread reads threadName twice and records the address of the returned reference both
    // times. Equal addresses show the fallback name is held in one per-thread object, not rebuilt
    // per call.
    auto run = [&](Seen& s) {
        s.first = runtime::threadName();
        s.addr1 = &runtime::threadName();
        s.second = runtime::threadName();
        s.addr2 = &runtime::threadName();
        std::ostringstream ss;
        ss << std::this_thread::get_id();
        s.id = ss.str();
        ++arrived;
        // Neither thread returns until both have counted in, so the first cannot exit and have its
        // id reused by the second.
        while (arrived.load() < 2) {
            std::this_thread::yield();
        }
    };
    std::thread t1(run, std::ref(seen[0]));
    std::thread t2(run, std::ref(seen[1]));
    t1.join();
    t2.join();

    for (const Seen& s : seen) {
        EXPECT_EQ(s.first, s.id);
        EXPECT_EQ(s.second, s.first);
        EXPECT_EQ(s.addr1, s.addr2);
    }
    EXPECT_NE(seen[0].first, seen[1].first);
}

TEST(ThreadTests, naming_a_thread_leaves_others_alone)
{
    struct Case {
        std::string name;
        std::string platform;
        const char* label;
    };
    // Platform names are cut to 15 bytes, and a cut that would split a multi-byte UTF-8 sequence
    // backs off to the previous whole character. So the 16-byte last name keeps 14 bytes.
    const Case cases[] = {
        { "worker", "worker", "short name" },
        { "a-very-long-thread-name", "a-very-long-thr", "cut to 15 bytes for the platform, kept whole here" },
        { "abcdefghijklmn\xc3\xa9", "abcdefghijklmn", "never cut inside a UTF-8 character" },
    };

    const std::string mine = runtime::threadName();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::string name;
        std::string platform;
        std::thread t([&]() {
            runtime::setThreadName(c.name);
            name = runtime::threadName();
            platform = platformName();
        });
        t.join();
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(platform, c.platform);
        // The test thread's own name must still equal what it was before the loop.
        EXPECT_EQ(runtime::threadName(), mine);
    }
}

TEST(ThreadTests, empty_name_falls_back_to_the_id)
{
    std::string named;
    std::string cleared;
    std::string id;
    std::thread t([&]() {
        runtime::setThreadName("temp");
        named = runtime::threadName();
        runtime::setThreadName("");
        cleared = runtime::threadName();
        id = runtime::toString(std::this_thread::get_id());
    });
    t.join();
    EXPECT_EQ(named, "temp");
    // Setting an empty name clears it, so threadName falls back to runtime::toString of the thread
    // id.
    EXPECT_EQ(cleared, id);
}

TEST(ThreadTests, main_thread_id_is_fixed_by_the_first_caller)
{
    const std::thread::id main = runtime::mainThreadId();
    std::thread::id seenByOther;
    std::thread t([&]() { seenByOther = runtime::mainThreadId(); });
    t.join();
    // The id is the same whether read from another thread or read again from this one.
    EXPECT_EQ(seenByOther, main);
    EXPECT_EQ(runtime::mainThreadId(), main);
}
