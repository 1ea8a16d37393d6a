#include <gtest/gtest.h>

#include <memory>

#include "engraving/dom/factory.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/page.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/text.h"
#include "engraving/editing/undo.h"
#include "engraving/infrastructure/ifileinfoprovider.h"
#include "engraving/rendering/score/headerfooterlayout.h"
#include "engraving/rendering/score/layoutcontext.h"
#include "engraving/style/style.h"

#include "textmetrics_testsupport.h"

using namespace orva;
using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using namespace tes::engraving::layouttests;

namespace {
class HeaderFooterLayoutTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_score = std::make_unique<MasterScore>();
        m_score->setMetaTag(u"copyright", u"(c) Us");
        m_score->setMetaTag(u"composer", u"Someone");
        m_score->setMetaTag(u"partName", u"Flute");
    }

    void TearDown() override
    {
        // Six slots per page are cleared. Each text is deleted and its slot nulled before the page
        // itself is deleted.
        for (Page* p : m_score->pages()) {
            for (size_t i = 0; i < 6; ++i) {
                delete p->headerFooterText(i);
                p->setHeaderFooterText(i, nullptr);
            }
            delete p;
        }
        m_score->pages().clear();
        m_score.reset();
    }

    void makePages(int n)
    {
        for (int i = 0; i < n; ++i) {
            // setNo uses zero-based numbers, so pages[1] is printed as page 2 in the expectations
            // below.
            Page* p = Factory::createPage(m_score->rootItem(), false);
            p->setNo(i);
            p->mutldata()->setBbox(RectF(0.0, 0.0, 8.0 * 1200.0, 11.0 * 1200.0));
            m_score->pages().push_back(p);
        }
    }

    static String plain(const TextBlock& b)
    {
        String s;
        for (const TextFragment& f : b.fragments()) {
            s.append(f.text);
        }
        return s;
    }

    // Joins the plain text of each laid-out block with "\n", so a two-line result reads as one
    // string.
    static String plain(const Text* t)
    {
        String s;
        for (size_t i = 0; i < t->ldata()->blocks.size(); ++i) {
            if (i) {
                s.append(u"\n");
            }
            s.append(plain(t->ldata()->blocks[i]));
        }
        return s;
    }

    // Wraps text in a single fragment with the given format, the shape of input replaceTextMacros
    // expects.
    static TextBlock line(const String& text, const CharFormat& format = CharFormat())
    {
        TextBlock b;
        TextFragment f(text);
        f.format = format;
        b.fragments().push_back(f);
        return b;
    }

    TextMetricsScope m_metrics;
    std::unique_ptr<MasterScore> m_score;
};
}

TEST_F(HeaderFooterLayoutTests, macros_expand_by_page)
{
    // Each case gives the input text, the page count, which page expands it, the page-number
    // offset, the expected text, and whether expansion must flag headers and footers for a later
    // redo.
    struct Case {
        const char16_t* text;
        int pages;
        int pageNo;
        int offset;
        const char16_t* expected;
        bool redo;
    };
    const Case cases[] = {
        { u"$p", 3, 0, 0, u"", false },
        { u"$p", 3, 1, 0, u"2", false },
        { u"$P", 3, 0, 0, u"1", false },
        { u"$N", 1, 0, 0, u"", true },
        { u"$N", 1, 0, 2, u"3", false },
        { u"$n", 3, 1, 0, u"3", true },
        { u"$$ and $", 1, 0, 0, u"$ and $", false },
        { u"$x", 1, 0, 0, u"$x", false },
        { u"by $:composer:!", 1, 0, 0, u"by Someone!", false },
        { u"$:composer", 1, 0, 0, u"composer", false },
        { u"$c", 2, 1, 0, u"(c) Us", false },
        { u"$C", 2, 0, 0, u"(c) Us", false },
        { u"$C", 2, 1, 0, u"", false },
        { u"$i|$I", 2, 0, 0, u"|Flute", false },
        { u"$m $M", 1, 0, 0, u"HH:mm:ss YYYY-MM-DD", false },
    };
    // makePages appends, so each case resets the score afterwards. Otherwise pages and offsets
    // would pile up from earlier cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(String(c.text).toStdString());
        makePages(c.pages);
        m_score->setPageNumberOffset(c.offset);
        {
            // A fresh context per case so the redo flag read below reflects only this expansion.
            LayoutContext ctx(m_score.get());
            const TextBlock out = HeaderFooterLayout::replaceTextMacros(ctx, m_score->pages()[size_t(c.pageNo)],
                                                                        line(c.text));
            EXPECT_EQ(plain(out), String(c.expected));
            // Totals such as "$n" and "$N" need the final page count, so they set the redo flag.
            // In the table, "$N" sets it when it expands to nothing with offset 0 and one page,
            // but not when offset 2 turns that into "3".
            EXPECT_EQ(ctx.state().redoHeadersFooters, c.redo);
        }
        TearDown();
        SetUp();
    }
}

namespace {
//! The file the project layer says the score came from.
class FakeFileInfo : public IFileInfoProvider
{
public:
    bool saved() const override { return true; }
    io::path_t path() const override { return io::path_t("/scores/Suite in D.tsv"); }
    io::path_t fileName(bool includingExtension) const override
    {
        return io::path_t(includingExtension ? "Suite in D.tsv" : "Suite in D");
    }
    io::path_t absoluteDirPath() const override { return io::path_t("/scores"); }
    String displayName() const override { return u"Suite in D"; }
    DateTime birthTime() const override { return DateTime(Date(2021, 3, 4), Time(8, 9, 10)); }
    DateTime lastModified() const override { return DateTime(Date(2024, 5, 6), Time(12, 34, 56)); }
    bool isNewlyCreated() const override { return newlyCreated; }
    // Toggled per case so the same provider can report a newly created file.
    bool newlyCreated = false;
};
}

TEST_F(HeaderFooterLayoutTests, file_and_version_macros_come_from_the_score_file_and_its_program)
{
    auto info = std::make_shared<FakeFileInfo>();
    m_score->setFileInfoProvider(info);
    m_score->setQuenorVersion(u"4.7.0");
    // Without a recorded creation date, the file's own one is used.
    m_score->setMetaTag(u"creationDate", String());
    makePages(1);
    struct Case {
        const char16_t* text;
        int revision;
        bool newlyCreated;
        const char16_t* expected;
    };
    const Case cases[] = {
        { u"$f", 0, false, u"Suite in D" },
        { u"$F", 0, false, u"/scores/Suite in D.tsv" },
        { u"$D", 0, false, u"2021-03-04" },
        { u"$M $m", 0, false, u"2024-05-06 12:34:56" },
        { u"$M $m", 0, true, u"YYYY-MM-DD HH:mm:ss" },
        { u"$v", 0, false, u"4.7.0" },
        { u"$r", 6699, false, u"6699" },           // below 100000: decimal
        { u"$r", 0x1a2b3c, false, u"1a2b3c" },     // from 100000: as stored, hexadecimal
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(String(c.text).toStdString());
        info->newlyCreated = c.newlyCreated;
        m_score->setQuenorRevision(c.revision);
        LayoutContext ctx(m_score.get());
        EXPECT_EQ(plain(HeaderFooterLayout::replaceTextMacros(ctx, m_score->pages()[0], line(c.text))), String(c.expected));
    }

    // With unsaved changes the revision is not the stored one any more.
    UndoStack* stack = m_score->undoStack();
    ASSERT_NE(stack, nullptr);
    // An empty macro is still pushed, which leaves the stack not clean. From then on "$r" expands
    // to nothing, and the brackets show the empty result.
    stack->beginMacro();
    stack->endMacro();
    ASSERT_FALSE(stack->isClean());
    LayoutContext ctx(m_score.get());
    EXPECT_EQ(plain(HeaderFooterLayout::replaceTextMacros(ctx, m_score->pages()[0], line(u"[$r]"))), String(u"[]"));
}

TEST_F(HeaderFooterLayoutTests, macro_in_formatted_text_gets_a_fragment_of_its_own)
{
    makePages(2);
    LayoutContext ctx(m_score.get());
    CharFormat bold;
    bold.setBold(true);
    // "$p" on the second page sits inside bold text. Expansion must split the block, keeping bold
    // around the macro and giving the number its own format.
    const TextBlock out = HeaderFooterLayout::replaceTextMacros(ctx, m_score->pages()[1], line(u"x$py", bold));

    ASSERT_EQ(out.fragments().size(), 3u);
    auto it = out.fragments().begin();
    EXPECT_EQ(it->text, String(u"x"));
    EXPECT_EQ(it->format, bold);
    ++it;
    EXPECT_EQ(it->text, String(u"2"));
    // The expanded number takes the format chosen for the macro, not the surrounding bold, so its
    // font size is the page-number style size.
    EXPECT_EQ(it->format, HeaderFooterLayout::formatForMacro(ctx, u"$p"));
    EXPECT_DOUBLE_EQ(it->format.fontSize(), m_score->style().value(Sid::pageNumberFontSize).value<double>());
    ++it;
    EXPECT_EQ(it->text, String(u"y"));
    EXPECT_EQ(it->format, bold);
}

TEST_F(HeaderFooterLayoutTests, style_text_is_escaped_but_tags_stay_markup)
{
    struct Case {
        const char16_t* in;
        const char16_t* out;
    };
    // "&" is always escaped, even when it already starts an entity. "<" is escaped before a space
    // or a digit, but kept both when it opens a tag such as "<b>" and when it ends the text.
    const Case cases[] = {
        { u"Tom & Jerry", u"Tom &amp; Jerry" },
        { u"1 < 2", u"1 &lt; 2" },
        { u"<3", u"&lt;3" },
        { u"<b>bold</b>", u"<b>bold</b>" },
        { u"end<", u"end<" },
        { u"&amp;", u"&amp;amp;" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HeaderFooterLayout::escapeStyleText(c.in), String(c.out));
    }
}

TEST_F(HeaderFooterLayoutTests, page_numbers_show_from_page_two_on_alternating_sides)
{
    makePages(3);
    LayoutContext ctx(m_score.get());
    for (Page* p : m_score->pages()) {
        // Every page is laid out before any page is inspected.
        HeaderFooterLayout::layoutHeaderFooter(ctx, p);
    }
    const std::vector<Page*>& pages = m_score->pages();

    // Page 1: no header; the footer shows the copyright.
    for (size_t i = 0; i < 3; ++i) {
        // Slots 0 to 2 are the header; none is created on the first page.
        EXPECT_EQ(pages[0]->headerFooterText(i), nullptr);
    }
    ASSERT_NE(pages[0]->headerFooterText(4), nullptr);
    EXPECT_EQ(plain(pages[0]->headerFooterText(4)), String(u"(c) Us"));

    // Page 2 (even): number on the left; page 3 (odd): on the right; no copyright footer.
    ASSERT_NE(pages[1]->headerFooterText(0), nullptr);
    EXPECT_EQ(plain(pages[1]->headerFooterText(0)), String(u"2"));
    EXPECT_EQ(pages[1]->headerFooterText(2), nullptr);
    EXPECT_EQ(pages[2]->headerFooterText(0), nullptr);
    ASSERT_NE(pages[2]->headerFooterText(2), nullptr);
    EXPECT_EQ(plain(pages[2]->headerFooterText(2)), String(u"3"));
    EXPECT_EQ(pages[1]->headerFooterText(4), nullptr);

    // The right page number ends at the right margin.
    const Text* right = pages[2]->headerFooterText(2);
    // The right page number's box must end exactly at the page width minus the right margin.
    EXPECT_NEAR(right->ldata()->bbox().right(), pages[2]->width() - pages[2]->rm(), 1e-6);

    // Hiding headers removes them again.
    m_score->style().set(Sid::showHeader, PropertyValue(false));
    // Re-laying out a page after the style change must remove its existing header text, not only
    // skip creating it.
    HeaderFooterLayout::layoutHeaderFooter(ctx, pages[2]);
    EXPECT_EQ(pages[2]->headerFooterText(2), nullptr);
}

TEST_F(HeaderFooterLayoutTests, two_line_text_expanding_to_nothing_keeps_its_lines)
{
    makePages(2);
    // "$C" shows only on the first page, so on page 2 both lines expand to nothing.
    m_score->style().set(Sid::oddFooterL, PropertyValue(String(u"$C\n$C")));
    m_score->style().set(Sid::evenFooterL, PropertyValue(String(u"$C\n$C")));
    LayoutContext ctx(m_score.get());
    HeaderFooterLayout::layoutHeaderFooter(ctx, m_score->pages()[1]);
    const Text* t = m_score->pages()[1]->headerFooterText(3);
    ASSERT_NE(t, nullptr);
    // Even so, the text is still created and both blocks remain, so the footer keeps its two-line
    // height.
    EXPECT_EQ(t->ldata()->blocks.size(), 2u);
}

TEST_F(HeaderFooterLayoutTests, extensions_measure_shown_texts_only)
{
    makePages(2);
    LayoutContext ctx(m_score.get());
    for (Page* p : m_score->pages()) {
        HeaderFooterLayout::layoutHeaderFooter(ctx, p);
    }
    // The first page has no header, so its extension is 0; on page 2 it equals the header text's
    // height.
    EXPECT_DOUBLE_EQ(HeaderFooterLayout::headerExtension(ctx, m_score->pages()[0]), 0.0);
    const Text* header = m_score->pages()[1]->headerFooterText(0);
    ASSERT_NE(header, nullptr);
    EXPECT_GT(HeaderFooterLayout::headerExtension(ctx, m_score->pages()[1]), 0.0);
    EXPECT_DOUBLE_EQ(HeaderFooterLayout::headerExtension(ctx, m_score->pages()[1]), header->height());

    // In LINE layout mode the header extension is 0 even though the header text is still there.
    m_score->setLayoutMode(LayoutMode::LINE);
    EXPECT_DOUBLE_EQ(HeaderFooterLayout::headerExtension(ctx, m_score->pages()[1]), 0.0);
}

TEST_F(HeaderFooterLayoutTests, time_stamp_macros_are_found)
{
    // Each of "$d", "$D", "$m" and "$M" counts as a time-stamp macro, with or without text around
    // it.
    for (const char16_t* s : { u"$d", u"x $D", u"$m", u"at $M" }) {
        EXPECT_TRUE(HeaderFooterLayout::containsTimestampMacros(s));
    }
    // Only a "$" directly followed by one of those letters counts. A bare letter, a "$" and space,
    // or an escaped "$$" do not.
    for (const char16_t* s : { u"$p", u"d", u"$ d", u"$$" }) {
        EXPECT_FALSE(HeaderFooterLayout::containsTimestampMacros(s));
    }
    // With the default style no header or footer holds a time stamp. After one footer text gains
    // "$d" the score reports one, and once footers are hidden it no longer does.
    EXPECT_FALSE(HeaderFooterLayout::scoreHasTimestampHeadersFooters(m_score.get()));
    m_score->style().set(Sid::evenFooterR, PropertyValue(String(u"printed $d")));
    EXPECT_TRUE(HeaderFooterLayout::scoreHasTimestampHeadersFooters(m_score.get()));
    m_score->style().set(Sid::showFooter, PropertyValue(false));
    EXPECT_FALSE(HeaderFooterLayout::scoreHasTimestampHeadersFooters(m_score.get()));
}
