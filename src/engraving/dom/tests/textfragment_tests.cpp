// Character formats, runs and lines of rich text.

#include <gtest/gtest.h>

#include "engraving/dom/textblock.h"
#include "engraving/dom/textcursor.h"
#include "engraving/dom/textfragment.h"

using namespace orva;
using namespace tes::engraving;

namespace {
// a, U+1D11E (a surrogate pair), b
const String kTfClefText = String(u"a\U0001D11Eb");

// Builds a single-run fragment with the given style and size. Fragments that share text and use
// the defaults compare equal, and the equality test relies on that.
TextFragment tfFragment(const String& text, FontStyle style = FontStyle::Normal, double size = 12.0)
{
    TextFragment f(text);
    f.format.setStyle(style);
    f.format.setFontSize(size);
    return f;
}

// Copies the fragments into a new block in the given order without merging, so neighbours of one
// format stay separate until simplify() runs.
TextBlock tfLine(std::initializer_list<TextFragment> fragments)
{
    TextBlock b;
    for (const TextFragment& f : fragments) {
        b.fragments().push_back(f);
    }
    return b;
}

// Reduces a block to its (text, style) pairs so expectations can ignore size, family and position.
std::vector<std::pair<String, FontStyle> > tfRuns(const TextBlock& b)
{
    std::vector<std::pair<String, FontStyle> > runs;
    for (const TextFragment& f : b.fragments()) {
        runs.emplace_back(f.text, f.format.style());
    }
    return runs;
}

using Runs = std::vector<std::pair<String, FontStyle> >;
}

// Each case flips one format bit, so only that bit may change. For example, Bold|Italic with Bold
// set to false leaves Italic, and formatValue then reads back the bool that was written.
TEST(CharFormatTests, style_ids_set_and_clear_single_bits)
{
    struct Case {
        FontStyle start;
        FormatId id;
        bool value;
        FontStyle expected;
    };
    const Case cases[] = {
        { FontStyle::Bold, FormatId::Italic, true, FontStyle::Bold | FontStyle::Italic },
        { FontStyle::Bold | FontStyle::Italic, FormatId::Bold, false, FontStyle::Italic },
        { FontStyle::Normal, FormatId::Underline, true, FontStyle::Underline },
        { FontStyle::Strike | FontStyle::Bold, FormatId::Strike, false, FontStyle::Bold },
    };
    for (const Case& c : cases) {
        CharFormat f;
        f.setStyle(c.start);
        f.setFormatValue(c.id, c.value);
        EXPECT_EQ(f.style(), c.expected) << int(c.id);
        EXPECT_EQ(std::get<bool>(f.formatValue(c.id)), c.value);
    }
}

// setFormatValue ignores a value whose variant kind does not match the id, and also a Valign
// number outside the alignments, so all four fields keep their previous values.
TEST(CharFormatTests, value_of_the_wrong_kind_changes_nothing)
{
    CharFormat f;
    f.setFontSize(10.0);
    f.setFontFamily(u"Orchard");
    f.setFormatValue(FormatId::FontSize, 14);              // int where a double belongs
    f.setFormatValue(FormatId::FontFamily, 3.0);           // double where a string belongs
    f.setFormatValue(FormatId::Bold, String(u"yes"));      // string where a bool belongs
    f.setFormatValue(FormatId::Valign, 7);                 // no such script alignment
    EXPECT_DOUBLE_EQ(f.fontSize(), 10.0);
    EXPECT_EQ(f.fontFamily(), String(u"Orchard"));
    EXPECT_EQ(f.style(), FontStyle::Normal);
    EXPECT_EQ(f.valign(), VerticalAlignment::AlignNormal);

    // 2 is in range and selects subscript, which shows that the earlier 7 was rejected by range
    // and not for being an int.
    f.setFormatValue(FormatId::Valign, 2);
    EXPECT_EQ(f.valign(), VerticalAlignment::AlignSubScript);
}

TEST(TextFragmentTests, a_surrogate_pair_is_one_column)
{
    // columns() counts code points ('a', the clef, 'b' give 3), while the String size counts
    // UTF-16 units (4).
    EXPECT_EQ(TextFragment(kTfClefText).columns(), 3);
    EXPECT_EQ(kTfClefText.size(), 4u);
}

TEST(TextFragmentTests, split_cuts_before_the_column_and_never_inside_a_pair)
{
    struct Case {
        String text;
        int column;
        String head;
        String tail;
    };
    // Columns 0, 2 and 9 all keep the whole text in the head. For the clef text, column 2 cuts
    // after the pair (three units in the head) and column 1 cuts before it.
    const Case cases[] = {
        { u"ab", 1, u"a", u"b" },
        { u"ab", 0, u"ab", u"" },
        { u"ab", 2, u"ab", u"" },
        { u"ab", 9, u"ab", u"" },
        { kTfClefText, 2, String(u"a\U0001D11E"), u"b" },
        { kTfClefText, 1, u"a", String(u"\U0001D11Eb") },
    };
    for (const Case& c : cases) {
        TextFragment f = tfFragment(c.text, FontStyle::Italic);
        f.pos = PointF(5.0, 1.0);
        // split() shortens f in place and returns the tail, which copies the format but not the
        // position.
        const TextFragment tail = f.split(c.column);
        EXPECT_EQ(f.text, c.head) << c.column;
        EXPECT_EQ(tail.text, c.tail) << c.column;
        EXPECT_EQ(tail.format, f.format);
        EXPECT_EQ(tail.pos, PointF());
    }
}

TEST(TextFragmentTests, equality_ignores_the_position)
{
    TextFragment a = tfFragment(u"x");
    TextFragment b = tfFragment(u"x");
    b.pos = PointF(3.0, 4.0);
    EXPECT_EQ(a, b);
    b.format.setBold(true);
    EXPECT_NE(a, b);
}

// Column 2 is the boundary between the runs and resolves to the later one, "cd". Column 4, the end
// of the line, still finds "cd", and only column 5, past the end, gives null for both lookups.
TEST(TextBlockTests, fragment_lookup_by_column)
{
    const TextBlock b = tfLine({ tfFragment(u"ab", FontStyle::Bold), tfFragment(u"cd") });
    EXPECT_EQ(b.columns(), 4);
    ASSERT_NE(b.fragment(2), nullptr);
    EXPECT_EQ(b.fragment(2)->text, String(u"cd"));
    ASSERT_NE(b.fragment(4), nullptr);
    EXPECT_EQ(b.fragment(4)->text, String(u"cd"));
    EXPECT_EQ(b.fragment(5), nullptr);
    ASSERT_NE(b.formatAt(1), nullptr);
    EXPECT_EQ(b.formatAt(1)->style(), FontStyle::Bold);
    EXPECT_EQ(b.formatAt(5), nullptr);
}

TEST(TextBlockTests, insert_joins_a_run_of_its_format_or_cuts_one_of_another)
{
    struct Case {
        int column;
        FontStyle style;
        Runs expected;
    };
    // Inserting Normal text at column 1 cuts the bold run into a/X/b, while Bold text joins it. At
    // column 0, Normal text makes a run of its own before "ab". At the end, Normal text joins "cd"
    // and Italic text starts a new run. Column 9 acts like the end.
    const Case cases[] = {
        { 1, FontStyle::Normal, { { u"a", FontStyle::Bold }, { u"X", FontStyle::Normal }, { u"b", FontStyle::Bold },
              { u"cd", FontStyle::Normal } } },
        { 1, FontStyle::Bold, { { u"aXb", FontStyle::Bold }, { u"cd", FontStyle::Normal } } },
        { 0, FontStyle::Normal, { { u"X", FontStyle::Normal }, { u"ab", FontStyle::Bold }, { u"cd", FontStyle::Normal } } },
        { 4, FontStyle::Normal, { { u"ab", FontStyle::Bold }, { u"cdX", FontStyle::Normal } } },
        { 4, FontStyle::Italic, { { u"ab", FontStyle::Bold }, { u"cd", FontStyle::Normal }, { u"X", FontStyle::Italic } } },
        { 9, FontStyle::Normal, { { u"ab", FontStyle::Bold }, { u"cdX", FontStyle::Normal } } },
    };
    for (const Case& c : cases) {
        TextBlock b = tfLine({ tfFragment(u"ab", FontStyle::Bold), tfFragment(u"cd") });
        // The cursor has no owner; these tests use only its format and its column.
        TextCursor cursor(nullptr);
        cursor.format()->setStyle(c.style);
        cursor.setColumn(static_cast<size_t>(c.column));
        b.insert(&cursor, u"X");
        EXPECT_EQ(tfRuns(b), c.expected) << c.column << " " << int(c.style);
    }
}

TEST(TextBlockTests, typing_into_an_empty_line_replaces_its_empty_run)
{
    TextCursor cursor(nullptr);
    TextBlock b;
    // The empty run takes on the cursor's Underline format when "q" is typed, so the line ends
    // with one run instead of an empty run followed by a new one.
    b.insertEmptyFragmentIfNeeded(&cursor);
    cursor.format()->setStyle(FontStyle::Underline);
    b.insert(&cursor, u"q");
    EXPECT_EQ(tfRuns(b), (Runs { { u"q", FontStyle::Underline } }));
}

TEST(TextBlockTests, remove_takes_a_surrogate_pair_whole)
{
    TextCursor cursor(nullptr);
    TextBlock b = tfLine({ tfFragment(kTfClefText) });
    // Column 1 is the clef, and remove() takes both of its UTF-16 units and returns them. A column
    // past the end returns an empty string.
    EXPECT_EQ(b.remove(1, &cursor), String(u"\U0001D11E"));
    EXPECT_EQ(tfRuns(b), (Runs { { u"ab", FontStyle::Normal } }));
    EXPECT_EQ(b.remove(7, &cursor), String());
}

TEST(TextBlockTests, removing_every_character_leaves_an_empty_run_in_the_cursor_format)
{
    TextCursor cursor(nullptr);
    cursor.format()->setStyle(FontStyle::Italic);
    TextBlock b = tfLine({ tfFragment(u"ab", FontStyle::Bold), tfFragment(u"cd") });
    // remove(start, count, cursor) returns the removed text. Two fragments remain, and the first
    // is empty and carries the cursor's Italic format, not Bold.
    EXPECT_EQ(b.remove(0, 4, &cursor), String(u"abcd"));
    ASSERT_EQ(b.fragments().size(), 2u);
    EXPECT_TRUE(b.fragments().front().text.empty());
    EXPECT_EQ(b.fragments().front().format.style(), FontStyle::Italic);
    // A count of zero removes nothing and returns an empty string.
    EXPECT_EQ(b.remove(0, 0, &cursor), String());
}

TEST(TextBlockTests, split_moves_the_tail_to_a_new_line)
{
    struct Case {
        int column;
        String head;
        String tail;
    };
    // Splitting at column 0 or at the end still leaves a fragment on both sides, one of them with
    // empty text.
    const Case cases[] = {
        { 1, u"a", u"bc" },
        { 0, u"", u"abc" },
        { 3, u"abc", u"" },
    };
    for (const Case& c : cases) {
        TextCursor cursor(nullptr);
        TextBlock b = tfLine({ tfFragment(u"abc", FontStyle::Bold) });
        const TextBlock tail = b.split(c.column, &cursor);
        ASSERT_FALSE(b.fragments().empty());
        ASSERT_FALSE(tail.fragments().empty());
        EXPECT_EQ(b.fragments().front().text, c.head) << c.column;
        EXPECT_EQ(tail.fragments().front().text, c.tail) << c.column;
        if (c.column == 0) {
            // The emptied line keeps the cursor's format for what is typed next.
            EXPECT_EQ(b.fragments().front().format, *cursor.format());
        } else {
            // The tail of a non-empty cut keeps the format of the run it came from.
            EXPECT_EQ(tail.fragments().front().format.style(), FontStyle::Bold);
        }
    }
}

TEST(TextBlockTests, change_format_cuts_runs_at_the_range_ends)
{
    TextBlock b = tfLine({ tfFragment(u"abc") });
    // The arguments are id, value, start column and count. Setting Bold on column 1 alone cuts the
    // line into three runs.
    b.changeFormat(FormatId::Bold, true, 1, 1);
    EXPECT_EQ(tfRuns(b), (Runs { { u"a", FontStyle::Normal }, { u"b", FontStyle::Bold }, { u"c", FontStyle::Normal } }));

    // Italic over columns 0 and 1 is added to the bits already there, so "b" becomes Bold|Italic
    // and "c" is left untouched.
    b.changeFormat(FormatId::Italic, true, 0, 2);
    EXPECT_EQ(tfRuns(b), (Runs { { u"a", FontStyle::Italic }, { u"b", FontStyle::Bold | FontStyle::Italic },
                                 { u"c", FontStyle::Normal } }));
}

TEST(TextBlockTests, family_change_keeps_the_symbol_marker)
{
    TextFragment sym = tfFragment(u"xyz");
    sym.format.setFontFamily(kScoreTextFamily);
    TextBlock b = tfLine({ tfFragment(u"ab"), sym });
    // Columns 1 to 3 cover "b", "x" and "y". "b" takes the new family, but the score-text run
    // keeps its own family. It is still cut at the range end, into "xy" and "z". "a" keeps the
    // empty family because tfFragment never sets one.
    b.changeFormat(FormatId::FontFamily, String(u"Orchard"), 1, 3);
    std::vector<String> families;
    std::vector<String> texts;
    for (const TextFragment& f : b.fragments()) {
        families.push_back(f.format.fontFamily());
        texts.push_back(f.text);
    }
    EXPECT_EQ(texts, (std::vector<String> { u"a", u"b", u"xy", u"z" }));
    EXPECT_EQ(families, (std::vector<String> { u"", u"Orchard", kScoreTextFamily, kScoreTextFamily }));
}

TEST(TextBlockTests, zero_length_change_on_an_empty_run_sets_its_format)
{
    TextCursor cursor(nullptr);
    TextBlock b;
    b.insertEmptyFragmentIfNeeded(&cursor);
    // The count is zero, yet the empty run still takes the new size.
    b.changeFormat(FormatId::FontSize, 20.0, 0, 0);
    EXPECT_DOUBLE_EQ(b.fragments().front().format.fontSize(), 20.0);
}

TEST(TextBlockTests, text_is_escaped_and_with_format_carries_the_tags)
{
    const TextBlock plain = tfLine({ tfFragment(u"a<b") });
    // A count of -1 reads to the end. The '<' counts as one column and comes out escaped, whether
    // it is read with the whole line or on its own.
    EXPECT_EQ(plain.text(0, -1, false), String(u"a&lt;b"));
    EXPECT_EQ(plain.text(1, 1, false), String(u"&lt;"));

    TextFragment bold = tfFragment(u"x", FontStyle::Bold, 12.0);
    bold.format.setFontFamily(u"Orchard");
    const TextBlock formatted = tfLine({ bold });
    // Size and face tags come before the style tags, and a size of 12 is written without a
    // fraction.
    EXPECT_EQ(formatted.text(0, -1, true), String(u"<font size=\"12\"/><font face=\"Orchard\"/><b>x</b>"));
}

TEST(TextBlockTests, simplify_merges_neighbours_of_one_format)
{
    // Only neighbours with equal formats merge: "a"+"b" and "c"+"d", never across the change of
    // style.
    TextBlock b = tfLine({ tfFragment(u"a"), tfFragment(u"b"), tfFragment(u"c", FontStyle::Bold), tfFragment(u"d", FontStyle::Bold) });
    b.simplify();
    EXPECT_EQ(tfRuns(b), (Runs { { u"ab", FontStyle::Normal }, { u"cd", FontStyle::Bold } }));
}
