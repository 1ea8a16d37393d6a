// The text item base: styles, properties, frame, cursor and editing.

#include <gtest/gtest.h>

#include "engraving/style/style.h"
#include "engraving/dom/dynamic.h"
#include "engraving/dom/editdata.h"
#include "engraving/dom/hammeronpulloff.h"
#include "engraving/dom/harmony.h"
#include "engraving/dom/instrumentname.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/symbol.h"
#include "engraving/dom/system.h"
#include "engraving/dom/tappingtext.h"
#include "engraving/dom/tbox.h"
#include "engraving/dom/text.h"
#include "engraving/dom/textbase.h"
#include "engraving/editing/textedit.h"
#include "engraving/style/styledef.h"
#include "engraving/style/textstyle.h"
#include "engraving/rw/xmlreader.h"

#include "engraving/rendering/score/tests/textmetrics_testsupport.h"
#include "item_testscore.h"

using namespace orva;
using namespace tes::engraving;
using namespace tes::engraving::tests;

namespace {
// Texts live on the fixture's segment and stay alive until the fixture ends.
class TextBaseTests : public ItemTestScoreFixture
{
protected:
    // createBlocks parses the markup into the layout data's blocks at once, which the cursor and
    // fragment tests read without any layout.
    Text* makeText(const String& markup, TextStyleType tid = TextStyleType::DEFAULT)
    {
        Text* t = new Text(segment, tid);
        m_texts.emplace_back(t);
        t->setXmlText(markup);
        t->createBlocks();
        return t;
    }

    // Owns every text made by makeText, so tests work with raw pointers.
    std::vector<std::unique_ptr<Text> > m_texts;
};

using TbMove = TextCursor::MoveOperation;
using TbMode = TextCursor::MoveMode;

// Moves the cursor and drops any selection, so the next move starts with no anchor left from an
// earlier step.
void tbPlace(TextCursor* c, size_t row, size_t column)
{
    c->setRow(row);
    c->setColumn(column);
    c->clearSelection();
}
}

// ---------------------------------------------------------------------------
// Construction, styles and properties
// ---------------------------------------------------------------------------

TEST_F(TextBaseTests, new_text_takes_its_style_format_and_reads_empty)
{
    Text t(segment, TextStyleType::TITLE);
    EXPECT_EQ(t.getProperty(Pid::TEXT).value<String>(), String());
    const MStyle& st = score->style();
    // A title text takes its family, size and frame type from the title rows of the score style.
    EXPECT_EQ(t.family(), st.value(Sid::titleFontFace).value<String>());
    EXPECT_DOUBLE_EQ(t.size(), st.value(Sid::titleFontSize).value<double>());
    EXPECT_EQ(t.frameType(), st.value(Sid::titleFrameType).value<int>());
}

TEST(TextBaseNoScoreTests, text_without_a_score_takes_the_default_style)
{
    // With no score, values come from a default style: the family is set, the size is positive,
    // and the text can still be laid out and read back.
    Text t(nullptr, TextStyleType::TITLE);
    EXPECT_FALSE(t.family().empty());
    EXPECT_GT(t.size(), 0.0);
    t.setXmlText(u"x");
    t.layoutText1();
    EXPECT_EQ(t.plainText(), String(u"x"));
}

TEST_F(TextBaseTests, run_fonts_follow_the_kind_of_item)
{
    // An ordinary superscript run of an absolutely sized text: 0.6 of its size.
    Text* t = makeText(u"x");
    t->setProperty(Pid::SIZE_IS_SPATIUM_DEPENDENT, false);
    TextFragment sup(u"x");
    sup.format.setFontSize(10.0);
    sup.format.setValign(VerticalAlignment::AlignSuperScript);
    sup.format.setBold(true);
    const draw::Font f = sup.font(t);
    // 10 × 0.6 = 6.0 points, times the text's magnification.
    EXPECT_DOUBLE_EQ(f.pointSizeF(), 6.0 * t->mag());
    EXPECT_TRUE(f.bold());

    // A symbol run of a plain text: the music-text font at the symbol size; the run's
    // own size and bits play no part.
    TextFragment sym(String(u"\uE050"));
    sym.format.setFontFamily(kScoreTextFamily);
    sym.format.setFontSize(30.0);
    sym.format.setBold(true);
    const draw::Font ft = sym.font(t);
    EXPECT_EQ(ft.type(), draw::Font::Type::MusicSymbolText);
    EXPECT_DOUBLE_EQ(ft.pointSizeF(), t->musicSymbolSize() * t->mag());
    EXPECT_FALSE(ft.bold());

    // In a dynamic: the music-symbol font at four table-default staff spaces in points,
    // scaled by the symbol scale; the magnification counts twice on this path.
    Dynamic d(segment);
    d.setParent(segment);
    d.setMusicalSymbolsScale(1.5);
    EXPECT_TRUE(d.hasSymbolScale());
    const draw::Font fd = sym.font(&d);
    EXPECT_EQ(fd.type(), draw::Font::Type::MusicSymbol);
    const double ratio = d.spatium() / d.defaultSpatium();
    // 1.75 mm × 1200 / 25.4 gives units at 1200 per inch, and / 1200 × 72 turns them into points,
    // about 4.96 per staff space, so four of them come to about 19.84.
    const double em = 1.75 * 1200.0 / 25.4 / 1200.0 * 72.0 * 4.0;
    // Scaled by the symbol scale 1.5, the spatium ratio and the magnification twice.
    EXPECT_NEAR(fd.pointSizeF(), em * 1.5 * ratio * d.mag() * d.mag(), 1e-9);
}

TEST_F(TextBaseTests, a_symbol_run_with_a_glyph_the_music_font_lacks_is_drawn_in_the_fallback_font)
{
    // Inside this scope, glyph checks go to the test provider, whose inFontRule decides which font
    // holds which character.
    layouttests::TextMetricsScope metrics;
    using Provider = layouttests::ProportionalFontProvider;
    Text* t = makeText(u"x");
    Dynamic d(segment);
    d.setParent(segment);
    TextFragment sym(String(u"a\uE050"));
    sym.format.setFontFamily(kScoreTextFamily);
    const String musicText = score->style().value(Sid::musicalTextFont).value<String>();
    // The score's music-text font has to differ from the fallback, or the cases could not tell a
    // fallback from no change.
    ASSERT_NE(musicText, String(u"Bravura Text"));

    struct Case {
        const char* what;
        std::function<bool(const draw::Font&, char32_t)> rule;
        String textFamily;     // of the run in a plain text
        bool symbolFallback;   // whether the run in a dynamic falls back to "Bravura"
        String segmentFamily;  // of a chord-symbol text segment, which does not ask the fallback
    };
    auto isFallback = [](const draw::Font& f) {
        return f.family().id() == u"Bravura" || f.family().id() == u"Bravura Text";
    };
    // Each case sets which fonts hold the run's two characters and the family expected in a plain
    // text, a dynamic and a chord-symbol segment. When no font holds them, the text and the
    // dynamic keep the music fonts, but the segment still moves to the text fallback.
    const Case cases[] = {
        { "only the fallback fonts have the glyph", [&](const draw::Font& f, char32_t) { return isFallback(f); },
          String(u"Bravura Text"), true, String(u"Bravura Text") },
        { "the music fonts have every glyph", [](const draw::Font&, char32_t) { return true; }, musicText, false,
          musicText },
        { "no font has the glyph", [](const draw::Font&, char32_t) { return false; }, musicText, false,
          String(u"Bravura Text") },
        // One missing character is enough to draw the whole run in the fallback font.
        { "one character missing", [&](const draw::Font& f, char32_t c) { return c == u'a' || isFallback(f); },
          String(u"Bravura Text"), true, String(u"Bravura Text") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rule is static on the provider, so it stays in force until it is reset after the
        // loop.
        Provider::inFontRule = c.rule;
        const draw::Font ft = sym.font(t);
        EXPECT_EQ(ft.family().id(), c.textFamily);
        EXPECT_EQ(ft.type(), draw::Font::Type::MusicSymbolText);
        const draw::Font fd = sym.font(&d);
        EXPECT_EQ(fd.family().id() == u"Bravura", c.symbolFallback);
        EXPECT_EQ(fd.type(), draw::Font::Type::MusicSymbol);

        // A chord-symbol text segment in a music-text font falls back the same way.
        draw::Font segFont;
        segFont.setFamily(musicText, draw::Font::Type::MusicSymbolText);
        const TextSegment seg(sym.text, segFont, 0.0, 0.0, true);
        EXPECT_EQ(seg.font().family().id(), c.segmentFamily);
    }
    // Reset so that later tests see the provider without a rule.
    Provider::inFontRule = nullptr;
}

TEST_F(TextBaseTests, copy_starts_linked_to_the_main_score)
{
    Text* t = makeText(u"abc");
    t->setTextLinkedToMaster(false);
    t->setPropertyFlags(Pid::FONT_SIZE, PropertyFlags::UNSTYLED);
    // The clone keeps the markup and the unstyled size flag but starts linked to the master again,
    // though the original was unlinked.
    std::unique_ptr<Text> copy(t->clone());
    EXPECT_TRUE(copy->textLinkedToMaster());
    EXPECT_EQ(copy->xmlText(), String(u"abc"));
    EXPECT_EQ(copy->propertyFlags(Pid::FONT_SIZE), PropertyFlags::UNSTYLED);
}

TEST_F(TextBaseTests, style_flags_follow_the_element_style_then_the_text_style)
{
    Text* t = makeText(u"");
    // One element-style row (the system flag), then the seventeen text-style rows.
    EXPECT_EQ(t->getPropertyFlagsIdx(Pid::SYSTEM_FLAG), 0);
    EXPECT_EQ(t->getPropertyFlagsIdx(Pid::FAMILY), 1);
    // POSITION at 17 is the last of the seventeen text-style rows counted from 1; TEXT is in no
    // row and gives -1.
    EXPECT_EQ(t->getPropertyFlagsIdx(Pid::POSITION), 17);
    EXPECT_EQ(t->getPropertyFlagsIdx(Pid::TEXT), -1);
}

TEST_F(TextBaseTests, changing_the_style_applies_every_row_of_the_new_style)
{
    Text* t = makeText(u"x");
    t->setProperty(Pid::STYLE, PropertyValue::fromValue(TextStyleType::TITLE));
    const TextStyle* ts = textStyle(TextStyleType::TITLE);
    ASSERT_NE(ts, nullptr);
    for (const TextStyleProperty& row : *ts) {
        // Empty rows of the style table carry no property.
        if (row.isEmpty()) {
            continue;
        }
        EXPECT_EQ(t->getProperty(row.pid), t->textStyleValue(row.pid, row.sid)) << propertyName(row.pid);
    }
}

TEST_F(TextBaseTests, style_change_keeps_unstyled_properties)
{
    Text* t = makeText(u"x");
    // setProperty alone leaves a property styled, so the frame type is marked unstyled by hand
    // while the line spacing is not.
    t->setProperty(Pid::FRAME_TYPE, 2);
    t->setPropertyFlags(Pid::FRAME_TYPE, PropertyFlags::UNSTYLED);
    t->setProperty(Pid::TEXT_LINE_SPACING, 3.0);
    score->style().set(Sid::defaultFrameType, 1);
    score->style().set(Sid::defaultLineSpacing, 1.5);
    // After the score style changes, only styled properties follow it: the frame type stays 2,
    // while the line spacing takes the new 1.5 over the 3.0 set on it.
    t->styleChanged();
    EXPECT_EQ(t->frameType(), 2);
    EXPECT_DOUBLE_EQ(t->textLineSpacing(), 1.5);
}

TEST_F(TextBaseTests, items_without_styled_properties_of_their_own_still_follow_their_text_style)
{
    // Instrument names and the generated guitar-technique letters have an empty element
    // style: only their text style links them to the score style.
    System* sys = score->rootItem()->dummy()->system();
    auto name = std::make_unique<InstrumentName>(sys);
    name->setInstrumentNameType(InstrumentNameType::SHORT);
    auto tapping = std::make_unique<TappingText>(segment);
    auto hopo = std::make_unique<HammerOnPullOffText>(segment);
    struct Case {
        TextBase* item;
        Sid size;
    };
    const Case cases[] = {
        { name.get(), Sid::shortInstrumentFontSize },
        { tapping.get(), Sid::hammerOnPullOffTappingFontSize },
        { hopo.get(), Sid::hammerOnPullOffTappingFontSize },
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.item->styledProperties()->empty()) << c.item->typeName();
        // A size 3 above the current one, set in the score style, has to reach these items through
        // their text style alone.
        const double newSize = c.item->size() + 3.0;
        score->style().set(c.size, newSize);
        c.item->styleChanged();
        EXPECT_DOUBLE_EQ(c.item->size(), newSize) << c.item->typeName();
    }
}

TEST_F(TextBaseTests, reading_a_text_element_gives_its_markup)
{
    XmlReader r(ByteArray("<copyright><text><b>(c)</b> Ann</text></copyright>"));
    ASSERT_TRUE(r.readNextStartElement());
    // readNextStartElement enters the outer element, and readXmlText returns the inner element's
    // content with its tags kept as markup.
    EXPECT_EQ(Text::readXmlText(r, score.get()), String(u"<b>(c)</b> Ann"));
}

TEST_F(TextBaseTests, a_full_width_text_is_laid_out_within_its_frame_margins)
{
    TBox* box = Factory::createTBox(score->rootItem()->dummy()->system());
    std::unique_ptr<TBox> owner(box);
    // A 1000 by 400 box; the margins set below are in millimetres.
    box->mutldata()->setBbox(RectF(0.0, 0.0, 1000.0, 400.0));
    box->setProperty(Pid::LEFT_MARGIN, 2.0);
    box->setProperty(Pid::RIGHT_MARGIN, 2.0);
    box->setProperty(Pid::TOP_MARGIN, 1.0);
    box->setProperty(Pid::BOTTOM_MARGIN, 0.0);
    Text t(box, TextStyleType::FRAME);
    t.setParent(box);
    const PointF at = box->pagePos();
    // Units per millimetre at 1200 per inch, so each 2 mm side margin is about 94.5 units.
    const double mm = 1200.0 / 25.4;
    const RectF r = t.pageRectangle();
    EXPECT_NEAR(r.left(), at.x() + 2.0 * mm, 1e-9);
    EXPECT_NEAR(r.right(), at.x() + 1000.0 - 2.0 * mm, 1e-9);
    EXPECT_NEAR(r.top(), at.y() + 1.0 * mm, 1e-9);
    // The bottom margin is 0, so the rectangle reaches the box's full height.
    EXPECT_NEAR(r.bottom(), at.y() + 400.0, 1e-9);
}

TEST_F(TextBaseTests, colour_change_takes_the_frame_colour_along_when_they_match)
{
    Text* t = makeText(u"x");
    t->setProperty(Pid::COLOR, PropertyValue::fromValue(Color::BLACK));
    t->setFrameColor(Color::BLACK);
    // The frame colour matched the old text colour, black, so it follows the change to red.
    t->setProperty(Pid::COLOR, PropertyValue::fromValue(Color::RED));
    EXPECT_EQ(t->frameColor(), Color::RED);

    t->setFrameColor(Color::WHITE);
    // A white frame does not match the red text, so it stays when the text turns black.
    t->setProperty(Pid::COLOR, PropertyValue::fromValue(Color::BLACK));
    EXPECT_EQ(t->frameColor(), Color::WHITE);
}

TEST_F(TextBaseTests, align_value_of_another_type_stores_the_default_alignment)
{
    Text* t = makeText(u"x");
    t->setProperty(Pid::ALIGN, PropertyValue::fromValue(Align { AlignH::RIGHT, AlignV::BASELINE }));
    EXPECT_EQ(t->align().horizontal, AlignH::RIGHT);
    // An int is not an alignment, so the stored alignment falls back to the default.
    t->setProperty(Pid::ALIGN, 3);
    EXPECT_EQ(t->align(), Align());
}

TEST_F(TextBaseTests, format_setters_outside_editing_change_the_whole_text)
{
    Text* t = makeText(u"a<b>b</b>c\nd");
    // Outside editing, these setters reformat every fragment on every line, update the property
    // and mark the text for regeneration, leaving no selection.
    t->setSize(17.0);
    t->setFontStyle(FontStyle::Italic);
    for (const TextBlock& line : t->ldata()->blocks) {
        for (const TextFragment& f : line.fragments()) {
            EXPECT_DOUBLE_EQ(f.format.fontSize(), 17.0);
            EXPECT_EQ(f.format.style(), FontStyle::Italic);
        }
    }
    EXPECT_DOUBLE_EQ(t->getProperty(Pid::FONT_SIZE).value<double>(), 17.0);
    EXPECT_TRUE(t->isTextInvalid());
    EXPECT_FALSE(t->cursor()->hasSelection());
}

TEST_F(TextBaseTests, mixed_formats_report_undefined_values)
{
    // The runs' sizes 10 and 12 differ, so the size reads undefined; both runs are bold but only
    // the second is italic, so the common style is bold alone.
    Text* t = makeText(u"<font size=\"10\"/><b>a</b><font size=\"12\"/><b><i>b</i></b>");
    const CharFormat f = t->cursor()->selectedFragmentsFormat();
    EXPECT_DOUBLE_EQ(f.fontSize(), TextBase::UNDEFINED_FONT_SIZE);
    EXPECT_EQ(f.style(), FontStyle::Bold);
}

TEST_F(TextBaseTests, footer_text_is_not_selectable)
{
    EXPECT_TRUE(Text(segment, TextStyleType::FOOTER).flag(ElementFlag::NOT_SELECTABLE));
    EXPECT_FALSE(Text(segment, TextStyleType::STAFF).flag(ElementFlag::NOT_SELECTABLE));
    EXPECT_TRUE(Text(segment, TextStyleType::STAFF).flag(ElementFlag::MOVABLE));
}

TEST_F(TextBaseTests, accessible_info_cuts_long_texts)
{
    Text* t = makeText(u"A   very long title that goes on", TextStyleType::TITLE);
    const String label = t->translatedSubtypeUserName();
    // The run of spaces collapses and 20 characters are kept, "A very long title th", then an
    // ellipsis; the screen-reader form keeps the whole text with the spaces collapsed too.
    EXPECT_EQ(t->accessibleInfo(), label + u": A very long title th\u2026");
    EXPECT_EQ(t->screenReaderInfo(), label + u": A very long title that goes on");
}

// ---------------------------------------------------------------------------
// Frame
// ---------------------------------------------------------------------------

TEST_F(TextBaseTests, frame_grows_by_padding_and_border)
{
    struct Case {
        int frameType;
        RectF text;
        RectF frame; // before padding
    };
    // A narrow text 4 wide and 10 high gets a frame 10 wide centred on it, x = (4 − 10) / 2 = −3.
    // For type 2, the 40 × 10 text becomes 40 × 40 centred, y = −10 − (40 − 10) / 2 = −25.
    const Case cases[] = {
        { 1, RectF(0, -10, 40, 10), RectF(0, -10, 40, 10) },    // wide square frame keeps the width
        { 1, RectF(0, -10, 4, 10), RectF(-3, -10, 10, 10) },    // narrow one is as wide as high
        { 2, RectF(0, -10, 40, 10), RectF(0, -25, 40, 40) },    // circle: the larger side
        { 2, RectF(0, -10, 4, 10), RectF(-3, -10, 10, 10) },
    };
    for (const Case& c : cases) {
        Text* t = makeText(u"x");
        t->setFrameType(c.frameType);
        t->setPaddingWidth(Spatium(0.2));
        t->setFrameWidth(Spatium(0.1));
        TextBase::LayoutData* ld = t->mutldata();
        ld->setBbox(c.text);
        t->layoutFrame();
        const double sp = t->spatium();
        // The frame grows on every side by the padding plus half the frame width: 0.2 + 0.1 / 2 =
        // 0.25 spatium.
        const double m = sp * (0.2 + 0.05);
        RectF expected = c.frame;
        expected.adjust(-m, -m, m, m);
        EXPECT_NEAR(ld->frame.x(), expected.x(), 1e-9) << c.frameType;
        EXPECT_NEAR(ld->frame.y(), expected.y(), 1e-9) << c.frameType;
        EXPECT_NEAR(ld->frame.width(), expected.width(), 1e-9) << c.frameType;
        EXPECT_NEAR(ld->frame.height(), expected.height(), 1e-9) << c.frameType;
        // The bounding box adds the other half of the frame width on each side, one full frame
        // width in all.
        EXPECT_NEAR(ld->bbox().width(), expected.width() + sp * 0.1, 1e-9);
    }
}

// ---------------------------------------------------------------------------
// Cursor
// ---------------------------------------------------------------------------

TEST_F(TextBaseTests, cursor_moves_over_line_ends)
{
    Text* t = makeText(u"abc\nde");
    TextCursor* c = t->cursor();
    tbPlace(c, 0, 3);
    // Right from the end of the first line goes to the start of the next, and left comes back.
    EXPECT_TRUE(c->movePosition(TbMove::CharRight));
    EXPECT_EQ(std::make_pair(c->row(), c->column()), std::make_pair(size_t(1), size_t(0)));
    EXPECT_TRUE(c->movePosition(TbMove::CharLeft));
    EXPECT_EQ(std::make_pair(c->row(), c->column()), std::make_pair(size_t(0), size_t(3)));

    tbPlace(c, 1, 2);
    // At the end and the start of the text the moves report false.
    EXPECT_FALSE(c->movePosition(TbMove::CharRight));
    tbPlace(c, 0, 0);
    EXPECT_FALSE(c->movePosition(TbMove::CharLeft));
    EXPECT_FALSE(c->movePosition(TbMove::LineUp));

    tbPlace(c, 0, 3);
    EXPECT_TRUE(c->movePosition(TbMove::LineDown));
    EXPECT_EQ(c->column(), 2u); // kept, but not beyond the line's end

    tbPlace(c, 1, 0);
    // Three steps up from row 1 make one and fail on the next; the step made is kept.
    EXPECT_FALSE(c->movePosition(TbMove::LineUp, TbMode::AnchorFollows, 3));
    EXPECT_EQ(c->row(), 0u);   // the steps made stay
}

TEST_F(TextBaseTests, word_moves_and_word_selection)
{
    Text* t = makeText(u"ab cd");
    TextCursor* c = t->cursor();
    struct Case {
        TbMove op;
        size_t from;
        size_t to;
    };
    // In "ab cd", word back from 5 stops at 3, the start of "cd", then at 0, where it stays. Word
    // forward goes from 0 to 3 and from 3 to the line end at 5.
    const Case moves[] = {
        { TbMove::WordBack, 5, 3 },
        { TbMove::WordBack, 3, 0 },
        { TbMove::WordBack, 0, 0 },
        { TbMove::WordForward, 0, 3 },
        { TbMove::WordForward, 3, 5 },
        { TbMove::ToLineStart, 4, 0 },
        { TbMove::ToLineEnd, 1, 5 },
    };
    for (const Case& m : moves) {
        tbPlace(c, 0, m.from);
        EXPECT_TRUE(c->movePosition(m.op));
        EXPECT_EQ(c->column(), m.to) << int(m.op) << " from " << m.from;
    }

    struct Sel {
        size_t at;
        size_t anchor;
        size_t column;
    };
    // A click in "ab" selects 0 to 2, one on the space at 2 selects only the space, 2 to 3, and
    // one in "cd" selects 3 to 5.
    const Sel sels[] = { { 1, 0, 2 }, { 2, 2, 3 }, { 4, 3, 5 } };
    for (const Sel& s : sels) {
        tbPlace(c, 0, s.at);
        c->selectWord();
        EXPECT_EQ(c->selectColumn(), s.anchor) << s.at;
        EXPECT_EQ(c->column(), s.column) << s.at;
    }
}

// Columns and x positions map onto each other over runs of different fonts: a point left of a
// character's middle is the column before it, right of it the column after it. The caret is
// 4 wide, as high as the ascent and stands 0.9 ascent above the baseline.
TEST_F(TextBaseTests, columns_and_x_positions_map_onto_each_other_and_place_the_caret)
{
    const layouttests::TextMetricsScope metrics;
    // Two runs, "ab" plain and "cd" bold at size 20, so its characters are wider.
    Text* t = makeText(u"ab<b><font size=\"20\"/>cd</b>");
    TextBase::LayoutData* ld = t->mutldata();
    ASSERT_EQ(ld->blocks.size(), 1u);
    TextBlock& line = ld->blocks.front();
    ASSERT_EQ(line.fragments().size(), 2u);
    TextFragment& first = line.fragments().front();
    TextFragment& second = line.fragments().back();
    const draw::FontMetrics fm1(first.font(t));
    const draw::FontMetrics fm2(second.font(t));
    // The fragment positions are set by hand instead of by a layout, the second right after the
    // width of the first.
    first.pos = PointF(5.0, 0.0);
    second.pos = PointF(5.0 + fm1.width(u"ab"), 0.0);
    line.setY(30.0);

    // The x of each column boundary: columns 0 and 1 fall in the first run, 2 at the second run's
    // start, and 3 and 4 inside it.
    const double xs[] = {
        5.0, 5.0 + fm1.width(u"a"), second.pos.x(), second.pos.x() + fm2.width(u"c"), second.pos.x() + fm2.width(u"cd")
    };
    ASSERT_GT(fm2.width(u"c"), fm1.width(u"a")) << "the bold run is larger";
    for (int col = 0; col <= 4; ++col) {
        SCOPED_TRACE(col);
        EXPECT_DOUBLE_EQ(line.xpos(size_t(col), t), xs[col]);
        EXPECT_EQ(line.column(xs[col], t), col);
    }
    // Either side of the middle of "c".
    const double midC = (xs[2] + xs[3]) / 2.0;
    EXPECT_EQ(line.column(midC - 0.01, t), 2);
    EXPECT_EQ(line.column(midC + 0.01, t), 3);
    // Points left of the line map to column 0, and points past its end to the last column, 4.
    EXPECT_EQ(line.column(-100.0, t), 0);
    EXPECT_EQ(line.column(1e6, t), 4);
    // Beyond the end: the left edge of the line's outline.
    EXPECT_DOUBLE_EQ(line.xpos(9, t), line.shape().bbox().x());
    const TextBlock empty;
    EXPECT_EQ(empty.column(10.0, t), 0);

    struct Caret {
        size_t column;
        const draw::FontMetrics* fm;
    };
    // At column 2 the caret takes the metrics of the run that starts there, the bold one.
    const Caret carets[] = { { 0, &fm1 }, { 1, &fm1 }, { 2, &fm2 }, { 4, &fm2 } };
    TextCursor* c = t->cursor();
    for (const Caret& k : carets) {
        SCOPED_TRACE(k.column);
        tbPlace(c, 0, k.column);
        const RectF r = c->cursorRect();
        const double ascent = k.fm->ascent();
        EXPECT_DOUBLE_EQ(r.x(), xs[k.column]);
        EXPECT_DOUBLE_EQ(r.width(), 4.0);
        EXPECT_DOUBLE_EQ(r.height(), ascent);
        EXPECT_DOUBLE_EQ(r.y(), 30.0 - 0.9 * ascent);
    }
}

TEST_F(TextBaseTests, char_left_with_a_selection_collapses_to_its_start)
{
    Text* t = makeText(u"abcdef");
    TextCursor* c = t->cursor();
    c->setSelectLine(0);
    c->setSelectColumn(4);
    c->setRow(0);
    // Anchor at column 4 and cursor at 1, so columns 1 to 4 are selected.
    c->setColumn(1);
    // With a selection, CharLeft only drops it and leaves the cursor at its start, 1; CharRight
    // with the same selection goes to its end, 4.
    EXPECT_TRUE(c->movePosition(TbMove::CharLeft));
    EXPECT_EQ(c->column(), 1u);
    EXPECT_FALSE(c->hasSelection());

    c->setSelectColumn(4);
    EXPECT_TRUE(c->movePosition(TbMove::CharRight));
    EXPECT_EQ(c->column(), 4u);
    EXPECT_FALSE(c->hasSelection());
}

TEST_F(TextBaseTests, absolute_positions_and_extracted_text)
{
    Text* t = makeText(u"ab\n<b>c&lt;d</b>\nef");
    TextCursor* c = t->cursor();
    // Row 1 column 1 counts the two characters of row 0 plus one: 3.
    EXPECT_EQ(c->position(1, 1), 3);
    EXPECT_EQ(c->positionToLocalCoord(2), std::make_pair(1, 0)); // a line end is the next line's start
    // Position 7 and negative positions are out of range and give (-1, -1).
    EXPECT_EQ(c->positionToLocalCoord(7), std::make_pair(-1, -1));
    EXPECT_EQ(c->positionToLocalCoord(-1), std::make_pair(-1, -1));
    // The text from row 0 column 1 to row 2 column 1 keeps the line breaks and the escaped "&lt;".
    EXPECT_EQ(c->extractText(0, 1, 2, 1, false), String(u"b\nc&lt;d\ne"));
    EXPECT_EQ(c->range(1, 4).startPosition, 1);
    EXPECT_EQ(c->range(1, 4).endPosition, 4);
}

TEST_F(TextBaseTests, rows_beyond_the_lines_answer_without_failing)
{
    Text* t = makeText(u"ab");
    TextCursor* c = t->cursor();
    // Row 5 of a one-line text: each query below answers with an empty value, and the format
    // update runs without failing.
    c->setRow(5);
    c->setColumn(1);
    EXPECT_EQ(c->columns(), 0);
    EXPECT_EQ(c->currentCharacter(), Char());
    EXPECT_EQ(c->mutCurLine(), nullptr);
    EXPECT_EQ(c->extractText(5, 0, 6, 1, false), String());
    c->updateCursorFormat();
}

TEST_F(TextBaseTests, same_format_value_while_editing_changes_nothing)
{
    Text* t = makeText(u"abc");
    TextCursor* c = t->cursor();
    c->startEdit();
    const bool bold = c->format()->bold();
    // genText brings the text up to date, so setting the same bold value must leave it valid.
    t->genText();
    c->setFormat(FormatId::Bold, bold);
    EXPECT_FALSE(t->isTextInvalid());
    c->setFormat(FormatId::Bold, !bold);
    EXPECT_EQ(c->format()->bold(), !bold);
    c->endEdit();
}

// ---------------------------------------------------------------------------
// Editing
// ---------------------------------------------------------------------------

TEST_F(TextBaseTests, insert_makes_the_first_line_and_turns_tabs_into_spaces)
{
    Text* t = makeText(u"");
    TextBase::LayoutData* ld = t->mutldata();
    // With the blocks cleared, insert has to create the first line itself.
    ld->blocks.clear();
    TextCursor c(t);
    t->insert(&c, u'\t', ld);
    // The tab goes in as a space, and the character beyond 16 bits counts as one column, so the
    // cursor ends at 2.
    t->insert(&c, U'\U0001D11E', ld);
    ASSERT_EQ(ld->blocks.size(), 1u);
    EXPECT_EQ(ld->blocks[0].fragments().front().text, String(u" \U0001D11E"));
    EXPECT_EQ(c.column(), 2u);
}

TEST_F(TextBaseTests, typing_deleting_and_undoing_while_editing)
{
    Text* t = makeText(u"ac");
    EditData ed;
    t->startEdit(ed);
    TextCursor* c = t->cursorFromEditData(ed);
    ASSERT_NE(c, nullptr);
    tbPlace(c, 0, 1);
    ed.keyText = u"b";
    EXPECT_TRUE(t->edit(ed));
    EXPECT_EQ(t->xmlText(), String(u"abc"));

    // Selects columns 0 to 2, "ab", before the key is sent.
    c->setSelectColumn(0);
    c->setColumn(2);
    ed.keyText = String();
    ed.key = 0x01000007; // delete
    // The macro collects the deletion as one undo step, which the undo below reverts to "abc".
    score->undoStack()->beginMacro();
    EXPECT_TRUE(t->edit(ed));
    score->undoStack()->endMacro();
    EXPECT_EQ(t->xmlText(), String(u"c"));

    score->undoStack()->undo(&ed);
    EXPECT_EQ(t->plainText(), String(u"abc"));
    t->endEdit(ed);
}

TEST_F(TextBaseTests, delete_across_lines_joins_them)
{
    Text* t = makeText(u"ab\ncd\nef");
    EditData ed;
    t->startEdit(ed);
    TextCursor* c = t->cursorFromEditData(ed);
    // From row 0 column 1 to row 2 column 1: "b", the whole middle line and "e" go, which joins
    // "a" and "f".
    c->setSelectLine(0);
    c->setSelectColumn(1);
    c->setRow(2);
    c->setColumn(1);
    EXPECT_TRUE(t->deleteSelectedText(ed));
    EXPECT_EQ(t->xmlText(), String(u"af"));
    t->endEdit(ed);
}

TEST_F(TextBaseTests, drops_and_cuts_need_a_text_edit)
{
    Text* t = makeText(u"abc");
    EditData ed;
    Symbol* sym = new Symbol(segment);
    ed.dropElement = sym;
    // Before startEdit the text is only selected, so the drop is refused.
    EXPECT_FALSE(t->acceptDrop(ed)); // only selected, not edited as text
    t->startEdit(ed);
    EXPECT_TRUE(t->acceptDrop(ed));
    ed.dropElement = nullptr;
    delete sym;

    ed.key = 0;
    t->editCut(ed); // nothing selected: no key is sent
    EXPECT_EQ(ed.key, 0);
    EXPECT_EQ(t->xmlText(), String(u"abc"));

    TextCursor* c = t->cursorFromEditData(ed);
    // The selection now covers columns 0 to 2, "ab".
    c->setColumn(2);
    t->editCopy(ed);
    score->undoStack()->beginMacro();
    // The edit data of this text holds what copy took; cut then removes the selection and keeps
    // its plain form.
    auto ted = std::static_pointer_cast<TextEditData>(ed.getData(t));
    EXPECT_EQ(ted->selectedPlainText, String(u"ab"));
    t->editCut(ed);
    score->undoStack()->endMacro();
    EXPECT_EQ(t->stripText(true, true, true), String(u"c"));
    // Only the last two characters of the stored markup are compared.
    EXPECT_EQ(ted->selectedText.right(2), String(u"ab"));
    EXPECT_EQ(t->xmlText(), String(u"c"));
    t->endEdit(ed);
}

TEST_F(TextBaseTests, nudge_moves_by_the_step_of_the_modifier)
{
    struct Case {
        int key;
        int modifiers;
        PointF delta;
    };
    const double sp = segment->spatium();
    // Each key and modifier gives one offset change in spatium units: the case with a modifier
    // moves by nudgeStep10, the others by nudgeStep.
    const Case cases[] = {
        { 0x01000014, 0x04000000, PointF(sp * Quenor::nudgeStep10, 0.0) },
        { 0x01000012, 0, PointF(-sp * Quenor::nudgeStep, 0.0) },
        { 0x01000013, 0, PointF(0.0, -sp * Quenor::nudgeStep) },
        { 0x01000015, 0, PointF(0.0, sp * Quenor::nudgeStep) },
    };
    for (const Case& c : cases) {
        Text* t = makeText(u"x");
        const PointF before = t->offset();
        EditData ed;
        ed.key = c.key;
        ed.modifiers = c.modifiers;
        EXPECT_TRUE(t->nudge(ed));
        EXPECT_NEAR(t->offset().x() - before.x(), c.delta.x(), 1e-9);
        EXPECT_NEAR(t->offset().y() - before.y(), c.delta.y(), 1e-9);
    }
    Text* t = makeText(u"x");
    EditData ed;
    ed.key = 0x01000017; // page down
    // A key outside the nudge keys returns false.
    EXPECT_FALSE(t->nudge(ed));
}

TEST_F(TextBaseTests, format_property_change_is_undoable)
{
    Text* t = makeText(u"a<b>b</b>");
    score->undoStack()->beginMacro();
    t->undoChangeProperty(Pid::FONT_STYLE, int(FontStyle::Italic), PropertyFlags::UNSTYLED);
    score->undoStack()->endMacro();
    // Only the bits that differ from the text's common style change.
    EXPECT_EQ(t->xmlText(), String(u"<i>a<b>b</b></i>"));
    score->undoStack()->undo(nullptr);
    EXPECT_EQ(t->xmlText(), String(u"a<b>b</b>"));
}

TEST_F(TextBaseTests, resetting_the_family_to_its_style_strips_the_face_tags)
{
    Text* t = makeText(u"a<font face=\"Cousine\"/>b");
    const String def = t->propertyDefault(Pid::FAMILY).value<String>();
    // Resetting to the style default with STYLED flags also removes the inline face change, so "b"
    // no longer keeps the other face.
    t->undoChangeProperty(Pid::FAMILY, def, PropertyFlags::STYLED);
    EXPECT_EQ(t->xmlText(), String(u"ab"));
    EXPECT_EQ(t->family(), def);
}

TEST_F(TextBaseTests, a_size_set_on_an_empty_text_is_kept)
{
    Text* t = makeText(String());
    const double styled = t->size();
    // With no characters to format, the new size is still kept, both as the size and as the
    // font-size property.
    t->setSize(styled + 4.0);
    EXPECT_DOUBLE_EQ(t->size(), styled + 4.0);
    EXPECT_DOUBLE_EQ(t->getProperty(Pid::FONT_SIZE).value<double>(), styled + 4.0);
}
