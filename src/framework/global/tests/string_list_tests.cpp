/*
 * Tests StringList: joining with a separator, removeAll and its return value, filtering by
 * substring, exact-match contains, editing by index and by iterator, appending another list or the
 * list itself, and converting to and from QStringList.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "global/types/stringlist.h"

using namespace orva;

TEST(StringListTests, join)
{
    struct Case {
        StringList list;
        std::u16string expected;
        const char* label;
    };
    const Case cases[] = {
        { { u"a", u"b", u"c" }, u"a, b, c", "three" },
        { {}, u"", "empty list" },
        { { u"a" }, u"a", "one element" },
        { { u"a", u"" }, u"a, ", "empty last element" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.list.join(String(u", ")).constStr(), c.expected);
    }
}

// removeAll returns whether anything was removed, so a second call returns false. Passing m[0], a
// reference into the list itself, must still remove both copies of "a".
TEST(StringListTests, remove_all)
{
    StringList l { u"x", u"y", u"x" };
    EXPECT_TRUE(l.removeAll(String(u"x")));
    EXPECT_EQ(l, (StringList { u"y" }));
    EXPECT_FALSE(l.removeAll(String(u"x")));
    EXPECT_EQ(l, (StringList { u"y" }));

    // The argument may be an element of the list itself.
    StringList m { u"a", u"b", u"a" };
    EXPECT_TRUE(m.removeAll(m[0]));
    EXPECT_EQ(m, (StringList { u"b" }));
}

// filter keeps the elements that contain the text, comparing case-sensitively, so "AB" is dropped,
// and an empty text keeps every element. contains needs an exact, case-sensitive match.
TEST(StringListTests, filter_and_contains)
{
    const StringList l { u"cab", u"ba", u"AB" };
    EXPECT_EQ(l.filter(String(u"ab")), (StringList { u"cab" }));
    EXPECT_EQ(l.filter(String()), l);
    EXPECT_TRUE(l.contains(String(u"ba")));
    EXPECT_FALSE(StringList { u"a" }.contains(String(u"A")));
}

TEST(StringListTests, editing)
{
    StringList l;
    l << String(u"b") << String(u"d");
    l.insert(0, String(u"a"));
    l.insert(2, String(u"c"));
    l.insert(l.end(), String(u"e"));
    EXPECT_EQ(l, (StringList { u"a", u"b", u"c", u"d", u"e" }));

    l.replace(1, String(u"B"));
    l.removeAt(0);
    EXPECT_EQ(l, (StringList { u"B", u"c", u"d", u"e" }));

    l.append(StringList { u"f" });
    // Appending the list to itself must double it from five to ten elements, so append has to read
    // the source before the list grows.
    l.append(l);
    EXPECT_EQ(l.size(), 10u);
    EXPECT_EQ(l.back(), u"f");
}

// A null QString comes back as empty text, and converting back must give a list equal to the
// original.
TEST(StringListTests, qt_lists_round_trip)
{
    const QStringList q { QString("a"), QString::fromUtf8("\xC3\xA9"), QString() };
    const StringList l(q);
    EXPECT_EQ(l, (StringList { u"a", u"\u00E9", u"" }));
    EXPECT_EQ(l.toQStringList(), q);
}
