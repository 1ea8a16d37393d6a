// Every test program fails the test during which the engine reports a bad cast: an item taken
// for a type it is not is left unlaid or unpainted, a fault wherever it happens. Linked into
// each test program as an object of its own, so that it registers itself before the tests run.
// A test that provokes the report on purpose does so in a logger sandbox, out of this watch's
// sight, and checks the report there.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "global/logger/logdest.h"
#include "global/logger/logger.h"

namespace {
const char* const kWatchName = "BadCastWatch";

class BadCastWatch : public ivra::logger::LogDest
{
public:
    BadCastWatch()
        : LogDest(ivra::logger::LogLayout("${message}")) {}

    std::string name() const override { return kWatchName; }

    void write(const ivra::logger::LogMsg& msg) override
    {
        if (msg.message.find("[BAD CAST]") != std::string::npos) {
            ADD_FAILURE() << "no item is taken for a type it is not: " << msg.message;
        }
    }
};

// Takes the watch out of the logger wherever it still is. Found by name, never by a kept
// pointer: a test that clears the logger's destinations has deleted it already.
void removeWatch()
{
    ivra::logger::Logger* logger = ivra::logger::Logger::instance();
    const std::vector<ivra::logger::LogDest*> dests = logger->dests();
    for (ivra::logger::LogDest* d : dests) {
        if (d->name() == kWatchName) {
            logger->removeDest(d);
            delete d;
        }
    }
}

// One watch for the length of each test.
class BadCastListener : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo&) override
    {
        removeWatch();
        ivra::logger::Logger::instance()->addDest(new BadCastWatch());
    }

    void OnTestEnd(const ::testing::TestInfo&) override { removeWatch(); }
};

const bool s_registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new BadCastListener());
    return true;
}();
}
