/*
 * Tests figured bass: parsing one line of figure text into a FiguredBassItem (prefix, digit,
 * suffix, brackets) and its normalized text, splitting a FiguredBass's text into one item per
 * line, range checks in the property and undo setters, which properties follow the style, finding
 * the owner through the parent, and the static font table loaded from a config file. The fixture
 * makes one FiguredBass on the fixture segment before each test and deletes it after. Items in the
 * tests are stack objects that use it as parent. The font test uses no fixture, because the font
 * table is static and shared.
 */
#include <gtest/gtest.h>

#include "global/tests/log_testsupport.h"

#include "engraving/dom/factory.h"
#include "engraving/dom/figuredbass.h"
#include "engraving/dom/figuredbassitem.h"

#include "item_testscore.h"

using namespace orva;
using namespace tes::engraving;
using namespace tes::engraving::tests;

namespace {
using Mod = FiguredBassItem::Modifier;
using Par = FiguredBassItem::Parenthesis;

class FiguredBassTests : public ItemTestScoreFixture
{
protected:
    void SetUp() override
    {
        ItemTestScoreFixture::SetUp();
        // Must come after the base SetUp, which provides segment.
        fb = Factory::createFiguredBass(segment);
    }
    void TearDown() override { delete fb; }

    // Parent of the items each test makes.
    FiguredBass* fb = nullptr;
};
}

TEST_F(FiguredBassTests, lines_parse_and_normalise)
{
    struct Case {
        const char16_t* line;
        bool ok;
        Mod prefix;
        int digit;
        Mod suffix;
        const char16_t* normalized;
    };
    // Columns: input line, whether parse succeeds, expected prefix, digit (-1 for none), suffix,
    // and normalized text. Hyphens become underscores and runs of them are capped: "6--" and
    // "6___" both normalize to "6__". "11" parses but "100" does not, and "bbb" fails where "bb"
    // succeeds.
    const Case cases[] = {
        { u"#6", true, Mod::SHARP, 6, Mod::NONE, u"#6" },
        { u"6#", true, Mod::NONE, 6, Mod::SHARP, u"6#" },
        { u"b7", true, Mod::FLAT, 7, Mod::NONE, u"b7" },
        { u"bb", true, Mod::DOUBLEFLAT, -1, Mod::NONE, u"bb" },
        { u"##3", true, Mod::DOUBLESHARP, 3, Mod::NONE, u"##3" },
        { u"bbb", false, Mod::DOUBLEFLAT, -1, Mod::NONE, nullptr },
        { u"#6#", false, Mod::SHARP, 6, Mod::SHARP, nullptr },
        { u"+", true, Mod::CROSS, -1, Mod::NONE, u"+" },
        { u"6+", true, Mod::NONE, 6, Mod::CROSS, u"6+" },
        { u"(+)", true, Mod::CROSS, -1, Mod::NONE, u"(+)" },
        { u"6\\", true, Mod::NONE, 6, Mod::BACKSLASH, u"6\\" },
        { u"\\", false, Mod::NONE, -1, Mod::BACKSLASH, nullptr },
        { u"_", true, Mod::NONE, -1, Mod::NONE, u"_" },
        { u"6_", true, Mod::NONE, 6, Mod::NONE, u"6_" },
        { u"6-", true, Mod::NONE, 6, Mod::NONE, u"6_" },
        { u"6--", true, Mod::NONE, 6, Mod::NONE, u"6__" },
        { u"6___", true, Mod::NONE, 6, Mod::NONE, u"6__" },
        { u"(6)", true, Mod::NONE, 6, Mod::NONE, u"(6)" },
        { u"[#]", true, Mod::SHARP, -1, Mod::NONE, u"[#]" },
        { u"6 4", false, Mod::NONE, 6, Mod::NONE, nullptr },
        { u"6x", false, Mod::NONE, 6, Mod::NONE, nullptr },
        { u"11", true, Mod::NONE, 11, Mod::NONE, u"11" },
        { u"100", false, Mod::NONE, 100, Mod::NONE, nullptr },
    };
    for (const Case& c : cases) {
        // A new item for each case, so no state carries over between lines.
        FiguredBassItem item(fb, 0);
        String text(c.line);
        EXPECT_EQ(item.parse(text), c.ok) << String(c.line);
        // The prefix is checked even on failure: "bbb" still leaves DOUBLEFLAT, so a failed parse
        // can leave partial state behind.
        EXPECT_EQ(item.prefix(), c.prefix) << String(c.line);
        if (c.ok) {
            EXPECT_EQ(item.digit(), c.digit) << String(c.line);
            EXPECT_EQ(item.suffix(), c.suffix) << String(c.line);
            EXPECT_EQ(item.normalizedText(), c.normalized) << String(c.line);
        }
    }
    // For "(6)", the opening bracket lands in slot 1 and the closing one in slot 2.
    FiguredBassItem paren(fb, 0);
    String text(u"(6)");
    paren.parse(text);
    EXPECT_EQ(paren.parenth(1), Par::ROUNDOPEN);
    EXPECT_EQ(paren.parenth(2), Par::ROUNDCLOSED);
    EXPECT_TRUE(paren.startsWithParenthesis());
}

TEST_F(FiguredBassTests, text_splits_into_items_and_a_failed_line_leaves_none)
{
    fb->setXmlText(String(u"6\n\n4"));
    fb->regenerateText();
    ASSERT_EQ(fb->items().size(), 2u);
    EXPECT_EQ(fb->items()[0]->line(), 0);
    EXPECT_EQ(fb->items()[1]->line(), 1);
    EXPECT_EQ(fb->plainText(), u"6\n4");

    // One bad line leaves no items at all, but the text is kept as typed.
    fb->setXmlText(String(u"6\n6x"));
    fb->regenerateText();
    EXPECT_TRUE(fb->items().empty());
    EXPECT_EQ(fb->plainText(), u"6\n6x");

    fb->setXmlText(String(u"b"));
    fb->regenerateText();
    ASSERT_EQ(fb->items().size(), 1u);
    // Empty text leaves the item from the previous text in place.
    fb->setXmlText(String());
    fb->regenerateText();
    EXPECT_EQ(fb->items().size(), 1u);
}

TEST_F(FiguredBassTests, properties_and_undo_setters_refuse_out_of_range_values)
{
    FiguredBassItem item(fb, 0);
    // The digit accepts -1, 0 and 99 but refuses 100. The prefix and parenthesis setters refuse
    // out-of-range enum values.
    EXPECT_TRUE(item.setProperty(Pid::DIGIT, 0));
    EXPECT_TRUE(item.setProperty(Pid::DIGIT, -1));
    EXPECT_TRUE(item.setProperty(Pid::DIGIT, 99));
    EXPECT_FALSE(item.setProperty(Pid::DIGIT, 100));
    EXPECT_FALSE(item.setProperty(Pid::PREFIX, 9));
    EXPECT_FALSE(item.setProperty(Pid::FBPARENTHESIS3, 5));
    // A continuation-line value of 7 is accepted and reads back as EXTENDED.
    EXPECT_TRUE(item.setProperty(Pid::CONTINUATION_LINE, 7));
    EXPECT_EQ(item.contLine(), FiguredBassItem::ContLine::EXTENDED);

    item.setDigit(5);
    // The undo setters refuse the same values: digit 10 and a SLASH prefix leave the old state
    // unchanged.
    item.undoSetDigit(10);
    EXPECT_EQ(item.digit(), 5);
    item.undoSetPrefix(Mod::SLASH);
    EXPECT_EQ(item.prefix(), Mod::NONE);
    // After a sharp suffix and then a flat prefix, only the prefix holds; the suffix reads NONE.
    item.undoSetSuffix(Mod::SHARP);
    item.undoSetPrefix(Mod::FLAT);
    EXPECT_EQ(item.prefix(), Mod::FLAT);
    EXPECT_EQ(item.suffix(), Mod::NONE);
}

TEST_F(FiguredBassTests, next_figured_bass_needs_a_duration)
{
    // A figured bass with no duration set has no successor.
    EXPECT_EQ(fb->nextFiguredBass(), nullptr);
}

TEST_F(FiguredBassTests, a_new_figured_bass_takes_the_figured_bass_font_styles)
{
    const MStyle& st = score->style();
    EXPECT_EQ(fb->getProperty(Pid::FAMILY).value<String>(), st.value(Sid::figuredBassFontFace).value<String>());
    EXPECT_DOUBLE_EQ(fb->getProperty(Pid::FONT_SIZE).toReal(), st.value(Sid::figuredBassFontSize).toReal());
    EXPECT_EQ(fb->getProperty(Pid::FONT_STYLE).toInt(), st.value(Sid::figuredBassFontStyle).toInt());

    // Only the three font properties and the distance follow the style.
    struct Case {
        Pid pid;
        PropertyFlags flags;
        Sid sid;
    };
    // Columns: property, expected flags, expected style id. Only the rows marked STYLED are linked
    // to the style.
    const Case cases[] = {
        { Pid::FAMILY, PropertyFlags::STYLED, Sid::figuredBassFontFace },
        { Pid::FONT_SIZE, PropertyFlags::STYLED, Sid::figuredBassFontSize },
        { Pid::FONT_STYLE, PropertyFlags::STYLED, Sid::figuredBassFontStyle },
        { Pid::MIN_DISTANCE, PropertyFlags::STYLED, Sid::figuredBassMinDistance },
        { Pid::ALIGN, PropertyFlags::NOSTYLE, Sid::NOSTYLE },
        { Pid::TEXT_LINE_SPACING, PropertyFlags::NOSTYLE, Sid::NOSTYLE },
        { Pid::FRAME_TYPE, PropertyFlags::NOSTYLE, Sid::NOSTYLE },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fb->propertyFlags(c.pid), c.flags) << propertyName(c.pid);
        EXPECT_EQ(fb->getPropertyStyle(c.pid), c.sid) << propertyName(c.pid);
    }

    // A style change reaches the styled font size only.
    score->style().set(Sid::figuredBassFontSize, PropertyValue(11.0));
    score->style().set(Sid::defaultFrameType, PropertyValue(1));
    const int frameType = fb->getProperty(Pid::FRAME_TYPE).toInt();
    fb->styleChanged();
    EXPECT_DOUBLE_EQ(fb->getProperty(Pid::FONT_SIZE).toReal(), 11.0);
    EXPECT_EQ(fb->getProperty(Pid::FRAME_TYPE).toInt(), frameType);
}

TEST_F(FiguredBassTests, a_line_without_a_figured_bass_parent_has_no_owner)
{
    FiguredBassItem own(fb, 0);
    EXPECT_EQ(own.figuredBass(), fb);
    // Lines carry no item flags of their own.
    EXPECT_FALSE(own.flag(ElementFlag::NOT_SELECTABLE));

    // figuredBass() reports the parent only when it is a FiguredBass. A segment parent still gives
    // null, and switching the parent to fb then gives fb.
    FiguredBassItem loose(nullptr, 0);
    EXPECT_EQ(loose.figuredBass(), nullptr);
    loose.setParent(segment);
    EXPECT_EQ(loose.figuredBass(), nullptr);
    loose.setParent(fb);
    EXPECT_EQ(loose.figuredBass(), fb);
}

TEST(FiguredBassFontTests, built_in_fonts_file_loads_once_and_reports_errors)
{
    // An empty path loads the built-in description. Loading twice still succeeds and leaves a
    // single font.
    ASSERT_TRUE(FiguredBass::readConfigFile(String()));
    ASSERT_TRUE(FiguredBass::readConfigFile(String()));
    EXPECT_EQ(FiguredBass::fontNames(), StringList { u"Tessiva Figured Bass" });
    const FiguredBassFont& f = FiguredBass::FBFonts().front();
    EXPECT_EQ(f.family, u"QuenorBC");
    // A few entries of the accidental and digit tables are pinned, including one that holds '?'.
    EXPECT_EQ(f.displayAccidental[0], u' ');
    EXPECT_EQ(f.displayAccidental[2], u'\uE114');
    EXPECT_EQ(f.displayDigit[0][5][3], u'\uE210');
    EXPECT_EQ(f.displayDigit[1][7][1], u'\uE208');
    EXPECT_EQ(f.displayDigit[0][7][3], u'?');

    String family;
    double pitch = 0.0;
    // Output pointers left null are skipped. The table holds one font, so only index 0 is valid
    // and both -1 and 1 return false.
    EXPECT_TRUE(FiguredBass::fontData(0, &family, nullptr, &pitch, nullptr));
    EXPECT_EQ(family, u"QuenorBC");
    EXPECT_DOUBLE_EQ(pitch, 8.0);
    EXPECT_FALSE(FiguredBass::fontData(-1, &family, nullptr, nullptr, nullptr));
    EXPECT_FALSE(FiguredBass::fontData(1, &family, nullptr, nullptr, nullptr));

    // Gathers log lines while it is alive.
    ivra::logger::testing::LineRecorder rec;
    EXPECT_FALSE(FiguredBass::readConfigFile(String(u"/nonexistent/fb.xml")));
    EXPECT_TRUE(rec.contains("Cannot open figured bass description: /nonexistent/fb.xml"));
    // A failed load keeps the fonts already loaded.
    EXPECT_EQ(FiguredBass::FBFonts().size(), 1u);
}
