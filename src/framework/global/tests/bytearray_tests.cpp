/*
 * Tests ByteArray, a byte buffer whose copies share storage until one of them changes, and which
 * can wrap caller memory with fromRawData until the first change that needs bytes of its own. Its
 * own vector holds the counted bytes plus one uncounted zero, which expectTrailingZero checks
 * after the changes. Reading past the end gives zero, and a writable index past the end goes to a
 * per-thread scratch byte and is reported through the logger, which LoggerSandbox captures for the
 * checks.
 */
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <thread>

#include "global/types/bytearray.h"

#include "log_testsupport.h"

using namespace orva;
using ivra::logger::testing::LoggerSandbox;

namespace {
std::string bytes(const ByteArray& ba)
{
    // Copies exactly size() bytes, so embedded zeros are kept and the trailing zero is left out.
    return std::string(ba.constChar(), ba.size());
}

// The own buffer must always end in one uncounted zero.
void expectTrailingZero(ByteArray& ba)
{
    // In raw mode the own vector holds only the zero, so this check only fits arrays that own
    // their bytes.
    const std::vector<uint8_t>& v = ba.constVData();
    ASSERT_EQ(v.size(), ba.size() + 1);
    EXPECT_EQ(v.back(), 0);
}
}

TEST(ByteArrayTests, construction)
{
    ByteArray empty;
    EXPECT_EQ(empty.size(), 0u);
    EXPECT_TRUE(empty.empty());
    ASSERT_NE(empty.constChar(), nullptr);
    EXPECT_EQ(empty.constChar()[0], '\0');

    // With nidx as the length the constructor measures the text up to its NUL, giving 3 bytes
    // here.
    ByteArray text("abc", nidx);
    EXPECT_EQ(text.size(), 3u);
    EXPECT_EQ(bytes(text), "abc");
    EXPECT_EQ(text.vdata().size(), 4u);
    EXPECT_EQ(text.vdata().back(), 0);

    // With an explicit length the embedded NUL is counted and stored like any other byte.
    ByteArray withNul("a\0b", 3);
    EXPECT_EQ(withNul.size(), 3u);
    EXPECT_EQ(withNul.at(1), 0);

    ByteArray zeros(size_t(5));
    EXPECT_EQ(zeros.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(zeros.at(i), 0);
    }
    expectTrailingZero(zeros);

    const uint8_t raw[] = { 1, 2, 3 };
    ByteArray copied(raw, 3);
    // The pointer differs from raw, so this constructor copies the bytes rather than wrapping
    // them.
    EXPECT_NE(copied.constData(), raw);
    EXPECT_EQ(copied.at(2), 3);
}

TEST(ByteArrayTests, copies_share_until_one_changes)
{
    ByteArray a("abcd");
    ByteArray b = a;
    // Equal data pointers show that the copy shares one buffer.
    EXPECT_EQ(a.constData(), b.constData());

    // The first change to a shared array detaches it: b gets its own buffer and a keeps the old
    // bytes.
    b.push_back('e');
    EXPECT_EQ(bytes(a), "abcd");
    EXPECT_EQ(bytes(b), "abcde");
    EXPECT_NE(a.constData(), b.constData());
    expectTrailingZero(a);
    expectTrailingZero(b);

    // An unshared array is changed in place.
    const uint8_t* before = b.constData();
    // b stopped sharing at the push_back above, which is why data() can hand out the same buffer
    // without copying.
    b.data()[0] = 'x';
    EXPECT_EQ(b.constData(), before);
}

TEST(ByteArrayTests, raw_data_is_wrapped_until_the_first_change)
{
    char callerBytes[] = { 'x', 'y', 'z' };
    ByteArray raw = ByteArray::fromRawData(callerBytes, 3);
    EXPECT_EQ(raw.size(), 3u);
    // No copy is made: the array reads straight from callerBytes, which must outlive it while it
    // stays in raw mode.
    EXPECT_EQ(raw.constChar(), callerBytes);
    // In raw mode the own vector holds only its zero.
    EXPECT_EQ(raw.constVData().size(), 1u);

    // earlierCopy shares the raw state, so it must still point at callerBytes after raw detaches.
    ByteArray earlierCopy = raw;
    // Writing through data() first copies the three bytes into the own vector, which leaves
    // callerBytes untouched.
    raw.data()[0] = 'Q';

    EXPECT_NE(raw.constChar(), callerBytes);
    EXPECT_EQ(bytes(raw), "Qyz");
    expectTrailingZero(raw);
    EXPECT_EQ(callerBytes[0], 'x');
    EXPECT_EQ(earlierCopy.constChar(), callerBytes);
    EXPECT_EQ(bytes(earlierCopy), "xyz");
}

TEST(ByteArrayTests, changes_that_need_nothing_keep_raw_mode)
{
    const char callerBytes[] = { 'a', 'b', 'c', 'd' };
    ByteArray raw = ByteArray::fromRawData(callerBytes, 4);

    // Resizing to the same size, truncating past the end and reserving nothing change no bytes, so
    // the array keeps reading callerBytes.
    raw.resize(4);
    raw.truncate(10);
    raw.reserve(0);
    EXPECT_EQ(raw.constChar(), callerBytes);

    // Truncating to 2 does drop bytes, so the array copies "ab" into its own vector and adds the
    // trailing zero.
    raw.truncate(2);
    EXPECT_NE(raw.constChar(), callerBytes);
    EXPECT_EQ(bytes(raw), "ab");
    expectTrailingZero(raw);
}

TEST(ByteArrayTests, from_raw_data_of_null_is_an_ordinary_empty_array)
{
    // A null pointer with a nonzero length gives an owned empty array rather than a wrap, so
    // constData still points at a zero.
    ByteArray ba = ByteArray::fromRawData(static_cast<const uint8_t*>(nullptr), 10);
    EXPECT_EQ(ba.size(), 0u);
    ASSERT_NE(ba.constData(), nullptr);
    EXPECT_EQ(ba.constData()[0], 0);
}

TEST(ByteArrayTests, resize_truncate_insert)
{
    struct Case {
        const char* initial;
        std::function<void(ByteArray&)> change;
        std::string expected;
        const char* label;
    };
    // Inserting at a position equal to the size appends and any later position changes nothing;
    // appending the array to itself must read the old bytes, so "ab" gives "abab".
    const Case cases[] = {
        { "abcd", [](ByteArray& b) { b.resize(2); }, std::string("ab"), "resize shorter" },
        { "ab", [](ByteArray& b) { b.resize(6); }, std::string("ab\0\0\0\0", 6), "resize longer adds zeros" },
        { "abcd", [](ByteArray& b) { b.truncate(10); }, std::string("abcd"), "truncate past the end" },
        { "abcd", [](ByteArray& b) { b.truncate(1); }, std::string("a"), "truncate" },
        { "abcd", [](ByteArray& b) { b.clear(); }, std::string(), "clear" },
        { "abcd", [](ByteArray& b) { b.insert(4, 'e'); }, std::string("abcde"), "insert at the size appends" },
        { "abcd", [](ByteArray& b) { b.insert(5, 'e'); }, std::string("abcd"), "insert past the size does nothing" },
        { "abcd", [](ByteArray& b) { b.insert(0, 'e'); }, std::string("eabcd"), "insert at the front" },
        { "ab", [](ByteArray& b) { b.push_back(reinterpret_cast<const uint8_t*>("cd"), 2); }, std::string("abcd"),
          "append bytes" },
        { "ab", [](ByteArray& b) { b.push_back(ByteArray("cd")); }, std::string("abcd"), "append an array" },
        { "ab", [](ByteArray& b) { b.push_back(b); }, std::string("abab"), "append itself" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ByteArray ba(c.initial);
        // The copy taken before the change checks that every change detaches instead of altering
        // bytes another array still shares.
        const ByteArray copy = ba;
        c.change(ba);
        EXPECT_EQ(bytes(ba), c.expected);
        expectTrailingZero(ba);
        EXPECT_EQ(bytes(copy), std::string(c.initial));
    }
}

TEST(ByteArrayTests, reserve_sets_the_capacity_for_the_trailing_zero)
{
    ByteArray ba("abc");
    ba.reserve(100);
    // The capacity must cover the requested bytes plus the trailing zero: reserve(100) needs room
    // for at least 101.
    EXPECT_GE(ba.vdata().capacity(), 101u);
    EXPECT_EQ(bytes(ba), "abc");
}

TEST(ByteArrayTests, reading_out_of_range_gives_zero)
{
    ByteArray ba("ab");
    // Both at() and the const index return 0 at any index from size() on, whether at the
    // terminator's position or far beyond it.
    EXPECT_EQ(ba.at(2), 0);
    EXPECT_EQ(ba.at(100), 0);
    const ByteArray& cba = ba;
    EXPECT_EQ(cba[2], 0);
    EXPECT_EQ(cba[1], 'b');
}

TEST(ByteArrayTests, writable_index_past_the_end_changes_no_array_and_is_reported)
{
    LoggerSandbox log;
    ByteArray ba("ab");
    ByteArray other("cd");

    // Each out-of-range write lands in the scratch byte, not in ba's terminator or in another
    // array's memory.
    ba[2] = 'X';
    ba[5] = 'Y';

    EXPECT_EQ(bytes(ba), "ab");
    EXPECT_EQ(bytes(other), "cd");
    expectTrailingZero(ba);
    // The scratch byte does not keep what was written through it.
    EXPECT_EQ(ba[7], 0);

    // Three reports are expected: the two writes above and the later ba[7] each fail the i <
    // size() check.
    ASSERT_EQ(log.recorder.msgs.size(), 3u);
    EXPECT_NE(log.recorder.msgs[0].message.find("ASSERT FAILED:    i < size()"), std::string::npos);

    // An in-range write after the reports still changes the array.
    ba[0] = 'z';
    EXPECT_EQ(bytes(ba), "zb");
}

TEST(ByteArrayTests, writable_index_past_the_end_is_per_thread)
{
    LoggerSandbox log;
    // Each thread writes its own value through the scratch byte and reads it straight
    // back: with one shared byte the threads would overwrite each other's value.
    auto worker = [](uint8_t value, bool* consistent) {
        ByteArray ba;
        *consistent = true;
        for (int i = 0; i < 2000; ++i) {
            // Index 1 of an empty array is past the end, so each call returns this thread's
            // scratch byte.
            uint8_t& scratch = ba[1];
            scratch = value;
            if (scratch != value) {
                *consistent = false;
            }
        }
    };
    // The logger is switched off because each of the 4000 out-of-range accesses (2000 per thread)
    // would be reported.
    ivra::logger::Logger::instance()->setLevel(ivra::logger::Level::Off);
    bool ok1 = false;
    bool ok2 = false;
    std::thread t1(worker, uint8_t(1), &ok1);
    std::thread t2(worker, uint8_t(2), &ok2);
    t1.join();
    t2.join();
    EXPECT_TRUE(ok1);
    EXPECT_TRUE(ok2);
}

TEST(ByteArrayTests, equality)
{
    const char callerBytes[] = { 'a', 'b', 'c' };
    // Equality compares bytes, not storage: a raw wrap equals an owned copy, and a default array
    // equals one made from an empty text.
    EXPECT_EQ(ByteArray::fromRawData(callerBytes, 3), ByteArray("abc"));
    EXPECT_FALSE(ByteArray("abc") == ByteArray("ab"));
    EXPECT_FALSE(ByteArray("abc") == ByteArray("abd"));
    EXPECT_EQ(ByteArray(), ByteArray(""));
}

TEST(ByteArrayTests, left_and_right)
{
    const ByteArray ba("abcd");
    EXPECT_EQ(bytes(ba.left(2)), "ab");
    EXPECT_EQ(bytes(ba.right(2)), "cd");
    EXPECT_TRUE(ba.left(0).empty());
    EXPECT_TRUE(ba.right(0).empty());
    // Beyond the size: the whole array.
    EXPECT_EQ(bytes(ba.left(10)), "abcd");
    EXPECT_EQ(bytes(ba.right(10)), "abcd");
}

TEST(ByteArrayTests, back_inserter_appends)
{
    ByteArray ba("x");
    const std::string tail = "yz";
    // std::back_inserter relies on ByteArray's single-byte push_back, which must keep the trailing
    // zero after each byte.
    std::copy(tail.begin(), tail.end(), std::back_inserter(ba));
    EXPECT_EQ(bytes(ba), "xyz");
    expectTrailingZero(ba);
}

TEST(ByteArrayTests, own_vector_emptied_by_the_caller_counts_as_empty)
{
    ByteArray ba("abc");
    // vdata() gives writable access to the own vector, and emptying it removes even the trailing
    // zero; size() must then report 0 for a vector without that zero.
    ba.vdata().clear();
    EXPECT_EQ(ba.size(), 0u);
    EXPECT_TRUE(ba.empty());

    // Each change that follows must put the trailing zero back as well as add its bytes.
    ba.push_back('x');
    EXPECT_EQ(bytes(ba), "x");
    expectTrailingZero(ba);

    ba.vdata().clear();
    ba.resize(2);
    EXPECT_EQ(ba.size(), 2u);
    expectTrailingZero(ba);

    ba.vdata().clear();
    ba.insert(0, 'y');
    EXPECT_EQ(bytes(ba), "y");
    expectTrailingZero(ba);
}
