#pragma once

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <thread>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace orva::testing {
// Runs the body in a fresh child process of this test program, for tests that change
// process-wide state for good (an application object, published services, the async
// library's shut-down flag). The child's failures are written to its standard error
// stream, which the parent shows, and fail the test; a child that has not ended after
// a minute is stopped, so that a test waiting for a dialog can never hang the run.
inline void runInChildProcess(const std::function<void()>& body)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT({
        std::atomic<bool> done { false };
        std::thread watchdog([&done]() {
            for (int i = 0; i < 600 && !done.load(); ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            if (!done.load()) {
                std::cerr << "the child process did not end within a minute" << std::endl;
                std::_Exit(3);
            }
        });
        ::testing::TestPartResultArray results;
        {
            ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &results);
            body();
        }
        done.store(true);
        watchdog.join();
        int failures = 0;
        for (int i = 0; i < results.size(); ++i) {
            const ::testing::TestPartResult& r = results.GetTestPartResult(i);
            if (r.failed()) {
                ++failures;
                std::cerr << (r.file_name() ? r.file_name() : "?") << ":" << r.line_number() << ": " << r.summary()
                          << std::endl;
            }
        }
        std::exit(failures ? 1 : 0);
    }, ::testing::ExitedWithCode(0), "");
}
}
