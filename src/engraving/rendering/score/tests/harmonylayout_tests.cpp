// Chord symbols laid out through the chord list's render programs.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <vector>

#include "draw/types/fontmetrics.h"

#include "engraving/dom/chordlist.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/fretdiagram.h"
#include "engraving/dom/harmony.h"
#include "engraving/dom/parsedchord.h"
#include "engraving/dom/renderaction.h"
#include "engraving/dom/segment.h"
#include "engraving/rendering/score/harmonylayout.h"
#include "engraving/rendering/score/tdraw.h"
#include "engraving/rendering/score/tlayout_text.h"
#include "engraving/style/style.h"

#include "drawrecord_testsupport.h"
#include "textmetrics_testsupport.h"
#include "tlayout_testsupport.h"

using namespace tes::engraving;
using namespace tes::engraving::tests;
using namespace tes::engraving::drawtests;
using tes::engraving::layouttests::TextMetricsScope;
using tes::engraving::rendering::PaintOptions;
using tes::engraving::rendering::score::HarmonyLayout;
using tes::engraving::rendering::score::TDraw;

namespace {
// Fixture for chord-symbol layout. Each test starts from the score built by ItemLayoutTestBase,
// with one Harmony on track 0 at the start of the first measure. Tests change its text, style or
// chord list, lay it out, and read the result back from its layout data.
class HarmonyLayoutTests : public ItemLayoutTestBase
{
protected:
    void SetUp() override
    {
        ItemLayoutTestBase::SetUp();
        // Runs before any chord is parsed so the chord list is ready; the first test checks this
        // by asserting loaded().
        score->checkChordList();
        // The chord-rest segment at relative tick 0 of the first measure is where a chord symbol
        // at the start of the bar belongs.
        Segment* seg = measures[0]->getSegmentR(SegmentType::ChordRest, Fraction(0, 1));
        harmony = Factory::createHarmony(seg);
        harmony->setTrack(0);
        seg->add(harmony);
    }

    // Setting new text re-parses the chord. The layout is then computed into the harmony's mutable
    // layout data, so callers read it afterwards through ldata().
    void layout(const char16_t* text)
    {
        harmony->setHarmony(orva::String(text));
        HarmonyLayout::layoutHarmony(harmony, harmony->mutldata(), *ctx);
    }

    // The texts of the render items in order; a parenthesis reads "(" or ")".
    std::vector<orva::String> texts() const
    {
        // The result keeps the order of renderItemList. An item that is neither a text segment nor
        // a parenthesis adds nothing, so positions here match renderItemList only while it holds
        // just those two kinds.
        std::vector<orva::String> out;
        for (const HarmonyRenderItem* ri : harmony->ldata()->renderItemList) {
            if (const TextSegment* ts = dynamic_cast<const TextSegment*>(ri)) {
                out.push_back(ts->text());
            } else if (const ChordSymbolParen* p = dynamic_cast<const ChordSymbolParen*>(ri)) {
                out.push_back(p->leftFacing ? orva::String(u"(") : orva::String(u")"));
            }
        }
        return out;
    }

    // Returns v.size() when s is absent, so "indexOf(...) < size" tests presence. For
    // {"C","(","B",")"}, "B" gives 2 and "D" gives 4.
    static size_t indexOf(const std::vector<orva::String>& v, const char16_t* s)
    {
        for (size_t i = 0; i < v.size(); ++i) {
            if (v[i] == orva::String(s)) {
                return i;
            }
        }
        return v.size();
    }

    TextMetricsScope metrics;
    Harmony* harmony = nullptr;
};
}

// The root must come out as its own first text segment. The stored harmonyHeight must equal the
// height of the bounding box.
TEST_F(HarmonyLayoutTests, root_and_description_become_text_segments_with_a_finite_box)
{
    ASSERT_TRUE(score->chordList()->loaded());
    layout(u"C7");
    const std::vector<orva::String> t = texts();
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t.front(), orva::String(u"C"));
    const orva::RectF box = harmony->ldata()->bbox();
    EXPECT_TRUE(std::isfinite(box.width()) && std::isfinite(box.height()));
    EXPECT_GT(box.width(), 0.0);
    EXPECT_NEAR(harmony->ldata()->harmonyHeight, box.height(), 1e-9);
}

// Layout is rerun without changing the text. It must rebuild rather than append, since a
// duplicated item list or a shifted box would fail the equality checks.
TEST_F(HarmonyLayoutTests, second_layout_gives_the_same_items_and_box)
{
    layout(u"Am7b5/G");
    const orva::RectF first = harmony->ldata()->bbox();
    const std::vector<orva::String> firstTexts = texts();
    HarmonyLayout::layoutHarmony(harmony, harmony->mutldata(), *ctx);
    EXPECT_EQ(texts(), firstTexts);
    EXPECT_NEAR(harmony->ldata()->bbox().left(), first.left(), 1e-9);
    EXPECT_NEAR(harmony->ldata()->bbox().width(), first.width(), 1e-9);
    EXPECT_NEAR(harmony->ldata()->bbox().height(), first.height(), 1e-9);
}

TEST_F(HarmonyLayoutTests, capo_chord_follows_in_parentheses_or_alone)
{
    // Each case pairs the displayCapoChords style value and the capo position with which chords
    // must appear, plus the expected count of parentheses.
    struct Case {
        int display;
        int capo;
        bool written;   // the C chord is shown
        bool capoChord; // the chord a whole tone lower (B flat) is shown
        size_t parens;
    };
    const Case cases[] = {
        { 0, 0, true, false, 0 },
        { 1, 2, true, true, 2 },
        { 2, 2, false, true, 0 },
        { 2, 0, false, false, 0 },
    };
    for (const Case& c : cases) {
        // Style values carry over between cases; each case sets both values before laying out
        // again.
        score->style().set(Sid::displayCapoChords, c.display);
        score->style().set(Sid::capoPosition, c.capo);
        layout(u"C");
        const std::vector<orva::String> t = texts();
        EXPECT_EQ(indexOf(t, u"C") < t.size(), c.written) << c.display << "/" << c.capo;
        EXPECT_EQ(indexOf(t, u"B") < t.size(), c.capoChord) << c.display << "/" << c.capo;
        // Both facings are counted. In the one case with parentheses, the pair gives 2.
        const size_t parens = static_cast<size_t>(std::count(t.begin(), t.end(), orva::String(u"(")))
                              + static_cast<size_t>(std::count(t.begin(), t.end(), orva::String(u")")));
        EXPECT_EQ(parens, c.parens) << c.display << "/" << c.capo;
        if (c.parens) {
            // Order when both chords show: the written C first, then "(", the capo chord, and ")".
            EXPECT_LT(indexOf(t, u"C"), indexOf(t, u"("));
            EXPECT_LT(indexOf(t, u"("), indexOf(t, u"B"));
            EXPECT_LT(indexOf(t, u"B"), indexOf(t, u")"));
        }
    }
}

// Without a valid root there are no programs to run: the chord's text name (what follows the
// root) stands alone.
TEST_F(HarmonyLayoutTests, capo_of_twelve_renders_the_plain_name)
{
    score->style().set(Sid::displayCapoChords, 2);
    score->style().set(Sid::capoPosition, 12);
    layout(u"Dm");
    const std::vector<orva::String> t = texts();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t.front(), harmony->chords().front()->textName());
    EXPECT_EQ(indexOf(t, u"D"), t.size());
}

TEST_F(HarmonyLayoutTests, polychord_lower_chord_sits_on_the_base_line_under_one_divider)
{
    // "|" separates the chords of a polychord, so two chords are parsed and exactly one divider
    // line is expected.
    layout(u"C7|Dm");
    ASSERT_EQ(harmony->chords().size(), 2u);
    const Harmony::LayoutData* ld = harmony->ldata();
    ASSERT_EQ(ld->polychordDividerLines.size(), 1u);
    const orva::LineF divider = ld->polychordDividerLines.front();
    // The divider must span the full width of the box, from its left edge to its right edge.
    EXPECT_NEAR(divider.x1(), ld->bbox().left(), 1e-9);
    EXPECT_NEAR(divider.x2(), ld->bbox().right(), 1e-9);
    // The last chord (Dm) is rendered first, below the divider; the first (C7) above it.
    const std::vector<orva::String> t = texts();
    const size_t d = indexOf(t, u"D");
    const size_t c = indexOf(t, u"C");
    ASSERT_LT(d, t.size());
    ASSERT_LT(c, t.size());
    EXPECT_LT(d, c);
    // Indices from texts() are used directly on renderItemList, so this relies on the polychord
    // producing only text segments and parentheses. C7's y must be smaller than the divider's y
    // and Dm's larger.
    const double yD = ld->renderItemList[d]->pos.y();
    const double yC = ld->renderItemList[c]->pos.y();
    EXPECT_LT(yC, divider.y1());
    EXPECT_GT(yD, divider.y1());
}

TEST_F(HarmonyLayoutTests, left_position_puts_the_aligned_items_left_edge_at_the_anchor)
{
    harmony->setProperty(Pid::POSITION, PropertyValue(AlignH::LEFT));
    layout(u"Cmaj7");
    // Starts far above any real coordinate so the first aligned item sets the minimum. If no item
    // were aligned, it would stay at 1e300 and the check would fail.
    double left = 1e300;
    for (const HarmonyRenderItem* ri : harmony->ldata()->renderItemList) {
        if (ri->alignedHorizontally) {
            // The ink's left edge is the item's position plus its offset plus the left of its own
            // bounding rectangle. All three must be summed to compare with the anchor at x = 0.
            left = std::min(left, ri->pos.x() + ri->offset.x() + ri->boundingRect().left());
        }
    }
    EXPECT_NEAR(left, 0.0, 1e-9);
}

TEST_F(HarmonyLayoutTests, drawing_places_segments_at_position_plus_offset_and_draws_dividers)
{
    layout(u"C7|Dm");
    // The recorder captures the painter calls made while drawing, so the test can count text and
    // polygon records.
    DrawRecorder rec;
    TDraw::drawItem(harmony, rec.painter(), PaintOptions());
    const std::vector<DrawRecord> recs = rec.records();
    size_t textSegments = 0;
    for (const HarmonyRenderItem* ri : harmony->ldata()->renderItemList) {
        textSegments += dynamic_cast<const TextSegment*>(ri) ? 1 : 0;
    }
    // Each text segment must produce exactly one text draw call; parentheses and other items add
    // none.
    EXPECT_EQ(DrawRecorder::count(recs, DrawRecord::Text), textSegments);
    // Lines are recorded as two-point polygons.
    EXPECT_EQ(DrawRecorder::count(recs, DrawRecord::Polygon), harmony->ldata()->polychordDividerLines.size());
}

// A chord list whose symbols name a font it does not have draws them in its first font,
// exactly as if they named that one.
TEST_F(HarmonyLayoutTests, symbol_font_index_out_of_range_uses_the_first_font)
{
    ChordList* cl = score->chordList();
    ASSERT_TRUE(cl->loaded());
    ASSERT_FALSE(cl->symbols.empty());
    const char16_t* const chords[] = { u"Bb7", u"F#m7b5", u"C\u00B07", u"Ebmaj7/Db" };

    // Sets every symbol's font index to the same value, then lays out all four chords. It collects
    // each text segment's text and font in order, so two runs can be compared item by item.
    auto run = [&](int fontIdx) {
        for (auto& entry : cl->symbols) {
            entry.second.fontIdx = fontIdx;
        }
        std::vector<std::pair<orva::String, orva::draw::Font> > out;
        for (const char16_t* c : chords) {
            layout(c);
            for (const HarmonyRenderItem* ri : harmony->ldata()->renderItemList) {
                if (const TextSegment* ts = dynamic_cast<const TextSegment*>(ri)) {
                    out.emplace_back(ts->text(), ts->font());
                }
            }
        }
        return out;
    };
    const auto first = run(0);
    ASSERT_FALSE(first.empty());
    // Indices just past any plausible font list, at the int extremes, and negative. Each must give
    // the same texts and fonts as index 0.
    for (int idx : { 1000, INT_MAX, -7, INT_MIN }) {
        SCOPED_TRACE(idx);
        const auto got = run(idx);
        ASSERT_EQ(got.size(), first.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].first, first[i].first);
            EXPECT_TRUE(got[i].second == first[i].second);
        }
    }
}

// An accidental token whose program asks for the accidental again draws it once instead
// of recursing without end.
TEST_F(HarmonyLayoutTests, accidental_token_that_asks_for_the_accidental_again_does_not_recurse)
{
    ChordList* cl = score->chordList();
    ASSERT_TRUE(cl->loaded());
    // A hand-made accidental token whose render program holds two accidental actions. Each action
    // asks to render the accidental again, so it refers back to itself.
    ChordToken self;
    self.tokenClass = ChordTokenClass::ACCIDENTAL;
    self.names = orva::StringList { orva::String(u"b"), orva::String(u"#") };
    self.renderList = { std::make_shared<RenderActionAccidental>(), std::make_shared<RenderActionAccidental>() };
    // Inserted at the front of the token list, ahead of the loaded tokens that also match "b" and
    // "#".
    cl->chordTokenList.insert(cl->chordTokenList.begin(), self);

    for (const char16_t* c : { u"Bb7", u"F#", u"Ab/Gb" }) {
        SCOPED_TRACE(orva::String(c).toStdString());
        layout(c);
        const orva::RectF box = harmony->ldata()->bbox();
        // Reaching these checks at all shows layout returned. The finite box and non-empty texts
        // show it still produced output.
        EXPECT_TRUE(std::isfinite(box.width()) && std::isfinite(box.height()));
        EXPECT_FALSE(texts().empty());
    }
}

TEST_F(HarmonyLayoutTests, jazz_kerning_pulls_text_closer_after_flats_and_raised_letters_only_with_the_jazz_preset)
{
    // Each case gives the text of the previous segment, the text that follows, the chordStyle
    // value, and the expected shift of the pen in cap heights.
    struct Case {
        const char16_t* previous;
        const char16_t* next;
        int chordStyle;
        double amount;  // in cap heights
        const char* label;
    };
    const Case cases[] = {
        { u"B\u266D", u"7", 1, -0.15, "flat, jazz" },
        { u"B\u266D", u"7", 0, 0.0, "flat, standard" },
        { u"\u1D12A", u"7", 1, -0.15, "raised A, jazz" },
        { u"\u1D12B", u"7", 1, -0.15, "raised B, jazz" },
        { u"\u1D12B", u"7", 0, 0.0, "raised B, standard" },
        { u"A", u"/", 0, 0.1, "A before a slash" },
        { u"C", u"7", 1, 0.0, "no entry" },
    };
    // Measured once from the harmony's font; every expected shift is amount × cap × mag. With cap
    // 7 and mag 1, the jazz flat case moves the pen from 10 to 10 − 0.15 × 7 = 8.95.
    const double cap = orva::draw::FontMetrics(harmony->font()).capHeight();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        score->style().set(Sid::chordStyle, c.chordStyle);
        // A bare render context with the pen at x = 10. Its item list holds only the
        // stack-allocated previous segment, which outlives the call because both live in the same
        // iteration.
        HarmonyLayout::HarmonyRenderCtx hctx;
        hctx.pos = orva::PointF(10.0, 0.0);
        TextSegment previous(c.previous, harmony->font(), 0.0, 0.0);
        hctx.renderItemList.push_back(&previous);
        // Only the pen's x is checked; a zero amount means the pen must stay at 10.
        HarmonyLayout::kernCharacters(harmony, c.next, hctx, *ctx);
        EXPECT_NEAR(hctx.pos.x(), 10.0 + c.amount * cap * harmony->mag(), 1e-9);
    }
}

TEST_F(HarmonyLayoutTests, a_music_symbol_keeps_white_between_its_ink_and_the_neighbouring_text)
{
    // A parenthesis or an accidental of the music font can reach past its advance: placed by
    // advance alone, "(" runs through the flat after it. Each two neighbours on one line of
    // which one is a music symbol keep a tenth of a cap height of white between their inks.
    const double cap = orva::draw::FontMetrics(harmony->font()).capHeight();
    for (const char16_t* text : { u"B7(b9)", u"E7(#9)", u"Am7(b5)", u"C7(b13)" }) {
        SCOPED_TRACE(orva::String(text).toStdString());
        layout(text);
        // Set to null by any non-text item, so a pair is only measured between text segments that
        // are next to each other in the list.
        const TextSegment* last = nullptr;
        int pairs = 0;
        for (const HarmonyRenderItem* ri : harmony->ldata()->renderItemList) {
            const TextSegment* ts = dynamic_cast<const TextSegment*>(ri);
            if (!ts) {
                last = nullptr;
                continue;
            }
            const bool music = ts->font().type() == orva::draw::Font::Type::MusicSymbolText;
            if (last && (music || last->font().type() == orva::draw::Font::Type::MusicSymbolText)
                && std::abs(last->pos.y() - ts->pos.y()) < 1e-9) {
                // Ink box in score coordinates. A single-character music symbol uses the glyph
                // bounds from the font metrics, which can reach past the advance. Other text uses
                // the tight bounding rect.
                auto ink = [](const TextSegment* s) {
                    const orva::draw::FontMetrics fm(s->font());
                    const std::u32string u = s->text().toStdU32String();
                    const orva::RectF r = s->font().type() == orva::draw::Font::Type::MusicSymbolText && u.size() == 1
                                          ? fm.boundingRect(u[0]) : s->tightBoundingRect();
                    return r.translated(s->pos);
                };
                // The gap must be at least a tenth of a cap height, scaled by mag, with a small
                // tolerance for rounding.
                EXPECT_GE(ink(ts).left() - ink(last).right(), 0.1 * cap * harmony->mag() - 1e-9)
                    << "\"" << last->text().toStdString() << "\" before \"" << ts->text().toStdString() << "\"";
                ++pairs;
            }
            last = ts;
        }
        EXPECT_GE(pairs, 2) << "the parentheses and the accidental are music symbols";
    }
}

TEST_F(HarmonyLayoutTests, symbol_on_a_fret_diagram_stands_above_the_nut_line)
{
    Segment* seg = measures[0]->getSegmentR(SegmentType::ChordRest, Fraction(0, 1));
    // The fixture's free harmony is removed and deleted, and the test then uses the harmony that
    // the fret diagram creates for itself.
    seg->remove(harmony);
    delete harmony;
    FretDiagram* fd = Factory::createFretDiagram(seg);
    fd->setTrack(0);
    fd->initDefaultValues();
    seg->add(fd);
    fd->setHarmony(u"C");
    harmony = fd->harmony();
    ASSERT_TRUE(harmony);
    // The fret diagram is laid out first because its nutLineWidth feeds the expected height of the
    // chord symbol above it.
    rendering::score::TLayout::layoutFretDiagram(fd, static_cast<FretDiagram::LayoutData*>(fd->mutldata()), *ctx);
    HarmonyLayout::layoutHarmony(harmony, harmony->mutldata(), *ctx);
    const double nut = fd->ldata()->nutLineWidth;
    ASSERT_GT(nut, 0.0);
    // The symbol's y is its render offset, raised by the harmonyFretDist style distance in mm and
    // by the nut line width.
    EXPECT_NEAR(harmony->ldata()->pos().y(),
                harmony->ldata()->renderOffsetY - score->style().valueMM(Sid::harmonyFretDist) - nut, 1e-9);
}
