/*
 * Tests EngineMessageBound, which decides for each warning or error from the engine whether it is
 * told, and sums up the rest as untold lines. A message's kind is its text with digit runs
 * replaced by '#', and warnings and errors are kept apart. Each kind is told up to kMaxPerKind
 * times, all told text up to kMaxBytes, and kinds up to kMaxKinds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "preview/enginemessages.h"

using namespace tes::preview;

TEST(EngineMessageBoundTests, each_kind_is_told_a_bounded_number_of_times_and_the_rest_is_counted)
{
    struct Case {
        const char* what;
        std::vector<std::pair<bool, std::string> > messages;   // isError, text
        size_t told;
        std::vector<std::string> untold;   // isError ? "E " : "W " + line
    };
    // Messages that differ only in the number, such as "chord without notes at 7/1: deleted", all
    // share one kind.
    auto many = [](bool isError, const std::string& prefix, size_t n) {
        std::vector<std::pair<bool, std::string> > out;
        for (size_t i = 0; i < n; ++i) {
            out.push_back({ isError, prefix + std::to_string(i) + "/1: deleted" });
        }
        return out;
    };
    auto join = [](std::vector<std::pair<bool, std::string> > a, const std::vector<std::pair<bool, std::string> >& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // The expectations fix this bound at 20: of 1000 messages of one kind 980 are counted, and of
    // 25 warnings 5.
    const size_t bound = EngineMessageBound::kMaxPerKind;
    const Case cases[] = {
        { "a few of one kind", many(false, "chord without notes at ", 3), 3, {} },
        // The numbers differ, the kind is one: told up to the bound, then counted.
        { "many of one kind", many(false, "chord without notes at ", 1000), bound,
          { "W 980 more like this not shown: chord without notes at 0/1: deleted" } },
        // A warning and an error of the same text are kinds of their own.
        { "warnings and errors of one text", join(many(false, "x ", 25), many(true, "x ", 21)), 2 * bound,
          { "W 5 more like this not shown: x 0/1: deleted", "E 1 more like this not shown: x 0/1: deleted" } },
        // Past the bound of bytes nothing more is told, whatever its kind.
        { "long messages of many kinds",
          [] {
              std::vector<std::pair<bool, std::string> > out;
              for (char c = 'a'; c <= 'z'; ++c) {
                  // Each letter makes its own kind of kMaxBytes/20 bytes, so twenty fit within the
                  // byte bound and the last six are summed in one line that covers every kind.
                  out.push_back({ false, std::string(EngineMessageBound::kMaxBytes / 20, c) });
              }
              return out;
          }(),
          20, { "W 6 more messages not shown: the engine said more than is told" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EngineMessageBound b;
        size_t told = 0;
        for (const auto& [isError, text] : c.messages) {
            told += b.admit(isError, text) ? 1 : 0;
        }
        EXPECT_EQ(told, c.told);
        std::vector<std::string> untold;
        for (const EngineMessageBound::Untold& u : b.untold()) {
            untold.push_back((u.isError ? "E " : "W ") + u.line);
        }
        EXPECT_EQ(untold, c.untold);
    }
}

TEST(EngineMessageBoundTests, kinds_past_the_bound_of_kinds_are_counted_together)
{
    EngineMessageBound b;
    size_t told = 0;
    for (size_t i = 0; i < EngineMessageBound::kMaxKinds + 5; ++i) {
        // Kinds that differ in letters, not in numbers: i written in letters.
        std::string name;
        // Writes i in base 26 with letters, lowest digit first, so 0 gives "a" and 27 gives "bb";
        // digits would collapse into a single kind.
        for (size_t n = i; name.empty() || n > 0; n /= 26) {
            name += static_cast<char>('a' + n % 26);
        }
        told += b.admit(false, "unknown tag <" + name + ">") ? 1 : 0;
    }
    EXPECT_EQ(told, EngineMessageBound::kMaxKinds);
    ASSERT_EQ(b.untold().size(), 1u);
    // Past the kind bound the overflow is summed in the same line as past the byte bound.
    EXPECT_EQ(b.untold().front().line, "5 more messages not shown: the engine said more than is told");
    EXPECT_EQ(EngineMessageBound::kindOf("tick 960002880 of 12 at -3/4"), "tick # of # at -#/#");
}
