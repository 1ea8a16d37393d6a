// The text markup: reading it into lines of runs and writing the runs back.

#include <gtest/gtest.h>

#include "engraving/style/style.h"
#include "engraving/dom/text.h"
#include "engraving/dom/textbase.h"

#include "debuglog_testsupport.h"
#include "item_testscore.h"

using namespace orva;
using namespace tes::engraving;
using namespace tes::engraving::tests;

namespace {
// makeText puts each new Text on the fixture's segment and keeps it in m_texts, which deletes it
// when the test ends. The markup is set first and then createBlocks() reads it into lines, so
// ldata() blocks exist only after both calls.
class TextMarkupTests : public ItemTestScoreFixture
{
protected:
    Text* makeText(const String& markup)
    {
        Text* t = new Text(segment, TextStyleType::DEFAULT);
        m_texts.emplace_back(t);
        t->setXmlText(markup);
        t->createBlocks();
        return t;
    }

    // The markup as written back from the lines.
    static String rewritten(Text* t) { return t->genText(t->ldata()); }

    // Returns the run texts of one line. at() throws if the line does not exist.
    static std::vector<String> runs(const Text* t, size_t row = 0)
    {
        std::vector<String> r;
        for (const TextFragment& f : t->ldata()->blocks.at(row).fragments()) {
            r.push_back(f.text);
        }
        return r;
    }

    std::vector<std::unique_ptr<Text> > m_texts;
};
}

TEST_F(TextMarkupTests, markup_round_trips_byte_exactly)
{
    // Each markup is read and written back by genText, and the result must match the input
    // exactly, including entities, the sizes "10.5" and "12", a trailing break and the order of
    // nested tags.
    const char16_t* cases[] = {
        u"a<b>b</b>c",
        u"x<i>y</i>",
        u"<u>under</u> and <s>strike</s>",
        u"a<sup>2</sup>b<sub>3</sub>",
        u"<font size=\"10.5\"/>a",
        u"<font size=\"10.5\"/>a<font size=\"12\"/>b",
        u"<font face=\"A&amp;B\"/>ab",
        u"line one\nline two",
        u"ends with a break\n",
        u"a &amp; b &lt; c &gt; d &quot;e&quot;",
        u"<b>bold <i>both</i></b><i> italic</i>",
        // Closing the outer tag reopens the inner ones in the order they were closed.
        u"<b><i><u>x</u></i></b><u><i>y</i></u>",
    };
    for (const char16_t* markup : cases) {
        Text* t = makeText(markup);
        EXPECT_EQ(rewritten(t), String(markup));
    }
}

TEST_F(TextMarkupTests, tags_split_a_line_into_runs)
{
    // Bold is set only on the middle run.
    Text* t = makeText(u"a<b>b</b>c");
    ASSERT_EQ(t->ldata()->blocks.size(), 1u);
    EXPECT_EQ(runs(t), (std::vector<String> { u"a", u"b", u"c" }));
    const auto& frags = t->ldata()->blocks[0].fragments();
    EXPECT_FALSE(frags.front().format.bold());
    EXPECT_TRUE(std::next(frags.begin())->format.bold());
    EXPECT_FALSE(frags.back().format.bold());
}

TEST_F(TextMarkupTests, entities_and_unknown_tags)
{
    struct Case {
        const char16_t* markup;
        const char16_t* plain;
    };
    // &nbsp; drops out, and so does a bare '&' together with everything up to the next ';'.
    // Unknown tags such as <br> and <font> without attributes are removed, a tag left open at the
    // end disappears with its text, and a tab reads as a space.
    const Case cases[] = {
        { u"a&amp;b&lt;c", u"a&b<c" },
        { u"x&nbsp;y", u"xy" },
        { u"Tom & Jerry; hi", u"Tom  hi" },   // the entity name runs to the semicolon
        { u"a<br>b", u"ab" },
        { u"a<font>b", u"ab" },
        { u"ab<b", u"ab" },                   // an unfinished tag at the end is dropped
        { u"tab\there", u"tab here" },
        { u"", u"" },
    };
    for (const Case& c : cases) {
        Text* t = makeText(c.markup);
        EXPECT_EQ(t->plainText(), String(c.plain)) << String(c.markup).toStdString();
    }
}

TEST_F(TextMarkupTests, empty_markup_gives_one_line_without_runs_and_a_break_an_empty_last_line)
{
    // Empty markup still gives one line, but that line has no fragments at all.
    Text* empty = makeText(u"");
    ASSERT_EQ(empty->ldata()->blocks.size(), 1u);
    EXPECT_TRUE(empty->ldata()->blocks[0].fragments().empty());

    // The break ends the first line (eol). The empty last line still holds one run, bold because
    // the <b> tag was never closed, and plainText shows the break as "\n".
    Text* broken = makeText(u"<b>x\n");
    ASSERT_EQ(broken->ldata()->blocks.size(), 2u);
    EXPECT_TRUE(broken->ldata()->blocks[0].eol());
    EXPECT_FALSE(broken->ldata()->blocks[1].eol());
    ASSERT_EQ(broken->ldata()->blocks[1].fragments().size(), 1u);
    EXPECT_TRUE(broken->ldata()->blocks[1].fragments().front().format.bold());
    EXPECT_EQ(broken->plainText(), String(u"x\n"));
}

TEST_F(TextMarkupTests, size_and_face_tags_set_the_format)
{
    // The face value is unescaped when read, so A&amp;B becomes A&B.
    Text* t = makeText(u"<font size=\"10.5\"/><font face=\"A&amp;B\"/>a");
    const TextFragment& f = t->ldata()->blocks[0].fragments().front();
    EXPECT_DOUBLE_EQ(f.format.fontSize(), 10.5);
    EXPECT_EQ(f.format.fontFamily(), String(u"A&B"));
}

// Asking for the text of an item whose lines are out of date reads the markup on the side: the
// face tag it meets leaves the item's family styled. Laying the item out marks it.
TEST_F(TextMarkupTests, plain_text_and_fragments_of_unread_markup_leave_the_family_styled)
{
    auto t = std::make_unique<Text>(segment, TextStyleType::DEFAULT);
    t->setXmlText(u"<font face=\"FreeSerif\"/>a\nb");
    // These preconditions make the later change to UNSTYLED observable: the styled default family
    // is not FreeSerif, and the flag starts as STYLED.
    ASSERT_NE(t->propertyDefault(Pid::FAMILY).value<String>(), String(u"FreeSerif"));
    ASSERT_EQ(t->propertyFlags(Pid::FAMILY), PropertyFlags::STYLED);

    EXPECT_EQ(t->plainText(), String(u"a\nb"));
    // fragmentList keeps the line break in the text of the first fragment ("a\n") and gives each
    // line its own fragment.
    const std::vector<TextFragment> fragments = t->fragmentList();
    ASSERT_EQ(fragments.size(), 2u);
    EXPECT_EQ(fragments[0].text, String(u"a\n"));
    EXPECT_EQ(fragments[0].format.fontFamily(), String(u"FreeSerif"));
    EXPECT_EQ(fragments[1].text, String(u"b"));
    EXPECT_EQ(t->propertyFlags(Pid::FAMILY), PropertyFlags::STYLED);

    t->createBlocks();
    EXPECT_EQ(t->propertyFlags(Pid::FAMILY), PropertyFlags::UNSTYLED);
}

TEST_F(TextMarkupTests, symbol_tags)
{
    // <sym>space</sym> becomes a single space in the score-text family.
    Text* space = makeText(u"<sym>space</sym>");
    const TextFragment& f = space->ldata()->blocks[0].fragments().front();
    EXPECT_EQ(f.text, String(u" "));
    EXPECT_EQ(f.format.fontFamily(), kScoreTextFamily);

    // The recorder collects log messages only while it is alive, so it is created before reading
    // the markup.
    tes::engraving::testing::DebugLogRecorder log;
    Text* unknown = makeText(u"a<sym>notAGlyph</sym>b");
    EXPECT_EQ(unknown->plainText(), String(u"ab"));
    EXPECT_TRUE(log.contains("unknown symbol <notAGlyph>"));
}

TEST_F(TextMarkupTests, lone_high_surrogate_at_the_end_reads_as_replacement_character)
{
    String markup = u"ab";
    // 0xD834 is a high surrogate with no low surrogate after it, so it is read as U+FFFD.
    markup.append(Char(char16_t(0xD834)));
    Text* t = makeText(markup);
    EXPECT_EQ(t->plainText(), String(u"ab\uFFFD"));
}

TEST_F(TextMarkupTests, default_bold_style_opens_and_reopens_the_bold_tag)
{
    // A text style whose default font style is bold.
    score->style().set(Sid::defaultFontStyle, int(FontStyle::Bold));
    // The fragments are built by hand with the default size and family, so genText writes no font
    // tags. Only the bold difference from the bold default shows up: the plain "x" needs an empty
    // <b></b> before it, and "y" reopens bold.
    Text* t = makeText(u"");
    TextBlock line;
    TextFragment x(u"x");
    TextFragment y(u"y");
    y.format.setBold(true);
    x.format.setFontSize(t->propertyDefault(Pid::FONT_SIZE).value<double>());
    y.format.setFontSize(x.format.fontSize());
    x.format.setFontFamily(t->propertyDefault(Pid::FAMILY).value<String>());
    y.format.setFontFamily(x.format.fontFamily());
    line.fragments() = { x, y };
    TextBase::LayoutData* ld = t->mutldata();
    // Replaces the lines directly and bypasses setXmlText, so genText works only from these runs.
    ld->blocks = { line };
    EXPECT_EQ(t->genText(ld), String(u"<b></b>x<b>y</b>"));
}

TEST_F(TextMarkupTests, validate_text_escapes_loose_markup_characters)
{
    struct Case {
        const char16_t* in;
        bool ok;
        const char16_t* out;
    };
    // validateText escapes in place and returns whether the result is well formed. A loose '<' or
    // '&' is escaped, as is an unknown entity like &copy;. Known entities and closed tags stay as
    // they are. In <br> only the '<' is escaped. An unclosed <b> returns false and leaves the
    // string unchanged.
    const Case cases[] = {
        { u"a < b", true, u"a &lt; b" },
        { u"AT&T", true, u"AT&amp;T" },
        { u"&copy;", true, u"&amp;copy;" },
        { u"x &lt; y", true, u"x &lt; y" },
        { u"<b>bold</b>", true, u"<b>bold</b>" },
        { u"<b>open", false, u"<b>open" },
        { u"a<br>b", true, u"a&lt;br>b" },
    };
    for (const Case& c : cases) {
        String s = c.in;
        EXPECT_EQ(TextBase::validateText(s), c.ok) << String(c.in).toStdString();
        EXPECT_EQ(s, String(c.out)) << String(c.in).toStdString();
    }
}

TEST(TextEscapeTests, escape_and_unescape_are_inverse)
{
    // The string holds all five characters that escape() replaces; unEscape reverses every
    // replacement.
    const String family = u"Tom's <\"Font\"> & Co";
    const String escaped = TextBase::escape(family);
    EXPECT_EQ(escaped, String(u"Tom&apos;s &lt;&quot;Font&quot;&gt; &amp; Co"));
    EXPECT_EQ(TextBase::unEscape(escaped), family);
}

TEST(TextEscapeTests, nesting_closes_one_tag_and_reopens_the_later_ones)
{
    String out;
    // XmlNesting appends each tag it opens or closes to out.
    XmlNesting n(&out);
    n.pushToken(u"b");
    n.pushToken(u"i");
    // Popping "b" closes "i" first, then "b", and then reopens "i".
    n.popToken(u"b");
    EXPECT_EQ(out, String(u"<b><i></i></b><i>"));
    n.popToken(u"u"); // not open: nothing happens
    EXPECT_EQ(out, String(u"<b><i></i></b><i>"));
    // A pop without a name closes the innermost open tag, and a pop on an empty stack writes
    // nothing.
    n.popToken();
    n.popToken(); // empty stack
    EXPECT_EQ(out, String(u"<b><i></i></b><i></i>"));

    // Several tags between: they come back in the order they were closed, the last closed
    // (the outermost of them) innermost.
    out.clear();
    n.pushToken(u"b");
    n.pushToken(u"i");
    n.pushToken(u"u");
    n.pushToken(u"s");
    n.popToken(u"b");
    EXPECT_EQ(out, String(u"<b><i><u><s></s></u></i></b><s><u><i>"));
    // "u" is now the middle tag of the reopened s/u/i, so only "i" is closed and reopened around
    // it.
    n.popToken(u"u");
    EXPECT_EQ(out, String(u"<b><i><u><s></s></u></i></b><s><u><i></i></u><i>"));
}

TEST(TextEscapeTests, property_values_of_font_tags)
{
    // The value is read up to the closing quote, or to the end of the string if there is none. A
    // value that is not a number reads as 0.0.
    EXPECT_EQ(parseStringProperty(u"Orchard\"/"), String(u"Orchard"));
    EXPECT_EQ(parseStringProperty(u"Orchard"), String(u"Orchard"));
    EXPECT_DOUBLE_EQ(parseNumProperty(u"10.5\"/"), 10.5);
    EXPECT_DOUBLE_EQ(parseNumProperty(u"big\"/"), 0.0);
}

TEST_F(TextMarkupTests, custom_formatting_marks_are_case_sensitive)
{
    Text* t = makeText(u"");
    // Tag names are matched exactly, so "<B>" does not count as bold and FONT_STYLE stays STYLED.
    t->checkCustomFormatting(u"<B>x</B>");
    EXPECT_EQ(t->propertyFlags(Pid::FONT_STYLE), PropertyFlags::STYLED);
    // Lower-case <b> marks the font style as custom, and the size tag does the same for the font
    // size.
    t->checkCustomFormatting(u"<b>x</b><font size=\"9\"/>");
    EXPECT_EQ(t->propertyFlags(Pid::FONT_STYLE), PropertyFlags::UNSTYLED);
    EXPECT_EQ(t->propertyFlags(Pid::FONT_SIZE), PropertyFlags::UNSTYLED);
}

TEST_F(TextMarkupTests, strip_text_drops_only_the_asked_tags)
{
    Text* t = makeText(u"a<b>b</b>c");
    // The first flag strips the bold tags. The other two flags leave <b> in place.
    EXPECT_EQ(t->stripText(true, false, false), String(u"abc"));
    EXPECT_EQ(t->stripText(false, true, true), String(u"a<b>b</b>c"));
}

// Each change of format starts a run, up to a bound: past it the text goes on in the format of
// its last run, every character kept, and the reader is told once.
TEST_F(TextMarkupTests, formatting_changes_past_the_bound_keep_the_last_format_and_every_character)
{
    // Each "<b>x</b><i>y</i>" pair adds two runs, so bound/2 pairs give exactly the bound with no
    // warning. Ten more pairs would need twenty more runs, so the run count stays at the bound and
    // the warning appears.
    const size_t bound = TextBase::kMaxFragments;
    struct Case {
        size_t pairs;   // "<b>x</b><i>y</i>" repeated
        size_t runs;
        bool warned;
    };
    const Case cases[] = {
        { bound / 2, bound, false },
        { bound / 2 + 10, bound, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pairs);
        String markup;
        for (size_t i = 0; i < c.pairs; ++i) {
            markup += u"<b>x</b><i>y</i>";
        }
        markup += u"\nz";
        tes::engraving::testing::DebugLogRecorder log;
        Text* t = makeText(markup);
        EXPECT_EQ(t->ldata()->blocks.at(0).fragments().size(), c.runs);
        EXPECT_EQ(log.contains("formatting changes: the rest keeps the format of the last one"), c.warned);
        String text;
        for (const TextFragment& f : t->ldata()->blocks.at(0).fragments()) {
            text += f.text;
        }
        // Each pair adds two characters, so the total proves that no character past the bound was
        // lost.
        EXPECT_EQ(text.size(), 2 * c.pairs);
        // A line of its own still starts a run.
        EXPECT_EQ(runs(t, 1), std::vector<String> { u"z" });
    }
}
