// The gallery's rules for what the engine reports while it engraves a score.

#include "gallery.h"

#include <gtest/gtest.h>

using namespace tes::engraving;

namespace gallery {
// No item is taken for a type it is not while the score is loaded, laid out and painted: a
// cast to the wrong type leaves the item unlaid or unpainted, so it is a fault wherever it is.
void checkNoBadCastLogged(const std::vector<std::string>& logLines)
{
    for (const std::string& line : logLines) {
        EXPECT_TRUE(line.find("[BAD CAST]") == std::string::npos) << "no bad cast logged: " << line;
    }
}

// No assertion fails while a sound score is loaded, laid out and painted: an assertion is a
// question the engine should not have asked (of an item where it is not), and what it answered
// instead is a guess.
void checkNoAssertionLogged(const std::vector<std::string>& logLines)
{
    for (const std::string& line : logLines) {
        EXPECT_TRUE(line.find("ASSERT FAILED") == std::string::npos && line.find("UNREACHABLE") == std::string::npos)
            << "no assertion logged: " << line;
    }
}
}
