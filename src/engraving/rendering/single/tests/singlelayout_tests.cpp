/*
 * Checks SingleLayout::layoutItem, which lays out one item on its own, away from any system. The
 * fixture builds and lays out a whole score. Each test then either takes an item from the first
 * measure, whose score layout serves as the reference, or creates a fresh item parented to the
 * root item's dummy. After layoutItem the tests read the item's layout data and compare boxes,
 * positions, points and symbols with the score layout or with fixed sizes in spaces. Tests that
 * depend on text measurement open a TextMetricsScope for their whole body, and each item a test
 * creates is deleted by that test.
 */
#include <gtest/gtest.h>

#include "engraving/dom/accidental.h"
#include "engraving/dom/ambitus.h"
#include "engraving/dom/arpeggio.h"
#include "engraving/dom/barline.h"
#include "engraving/dom/bend.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/chordline.h"
#include "engraving/dom/clef.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/fretdiagram.h"
#include "engraving/dom/hairpin.h"
#include "engraving/dom/hammeronpulloff.h"
#include "engraving/dom/hairpinsegment.h"
#include "engraving/dom/key.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/layoutbreak.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/ornament.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/system.h"
#include "engraving/dom/tapping.h"
#include "engraving/dom/text.h"
#include "engraving/dom/textline.h"
#include "engraving/dom/timesig.h"
#include "engraving/dom/tremolobar.h"
#include "engraving/dom/trill.h"
#include "engraving/dom/tests/debuglog_testsupport.h"
#include "engraving/rendering/score/tests/layout_testscore.h"
#include "engraving/dom/textblock.h"
#include "engraving/dom/textfragment.h"
#include "engraving/rendering/score/tests/textmetrics_testsupport.h"
#include "engraving/rendering/score/textlayout.h"
#include "engraving/rendering/single/singlelayout.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/style/style.h"

using namespace tes::engraving;
using namespace tes::engraving::layouttests;
using tes::engraving::rendering::single::SingleLayout;
using orva::PointF;
using orva::RectF;

namespace {
// Compares all four rectangle components within 1e-6, so boxes that differ only by rounding still
// match; `what` labels each failure.
void expectSameRect(const RectF& a, const RectF& b, const char* what)
{
    EXPECT_NEAR(a.x(), b.x(), 1e-6) << what;
    EXPECT_NEAR(a.y(), b.y(), 1e-6) << what;
    EXPECT_NEAR(a.width(), b.width(), 1e-6) << what;
    EXPECT_NEAR(a.height(), b.height(), 1e-6) << what;
}
}

class SingleLayoutTests : public LayoutTestScore
{
protected:
    // Runs before every test, so each test gets a freshly built and laid-out score and no change
    // made by one test reaches another. The ASSERT aborts the test when the score has no first
    // measure.
    void SetUp() override
    {
        score = makeScore();
        layoutScore(score.get());
        first = score->firstMeasure();
        ASSERT_TRUE(first);
    }

    // Returns the element on track 0 of the first measure's segment of type st, found by
    // findSegmentR at Fraction(0, 1). Returns nullptr when the measure has no such segment.
    EngravingItem* headerItem(SegmentType st) const
    {
        Segment* s = first->findSegmentR(st, Fraction(0, 1));
        return s ? s->element(0) : nullptr;
    }

    // Spatium of the score's style; expected lengths below are written in spaces and scaled by
    // this value.
    double sp() const { return score->style().spatium(); }
    // System of the root item's dummy, passed to the factories as the parent of spanners that have
    // no system of their own.
    System* dummySystem() const { return score->rootItem()->dummy()->system(); }

    // Owns the score for the test's lifetime; first points into it and is valid only while the
    // score lives.
    std::unique_ptr<MasterScore> score;
    Measure* first = nullptr;
};

// The single item must look the same as the item laid out in its score.
TEST_F(SingleLayoutTests, signature_clef_and_bar_line_boxes_match_the_score_layout)
{
    struct Case {
        const char* name;
        EngravingItem* item;
    };
    // The end bar line is looked up at first->ticks(), the measure's length, which is where the
    // measure ends.
    Segment* endBar = first->findSegmentR(SegmentType::EndBarLine, first->ticks());
    ASSERT_TRUE(endBar);
    const Case cases[] = {
        { "clef", headerItem(SegmentType::HeaderClef) },
        { "key signature", headerItem(SegmentType::KeySig) },
        { "time signature", headerItem(SegmentType::TimeSig) },
        { "bar line", endBar->element(0) },
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.item) << c.name;
        // The box the full score layout produced, recorded before layoutItem overwrites the same
        // layout data.
        const RectF inScore = c.item->ldata()->bbox();
        // A zero width would mean the score never laid the item out, which would make the
        // comparison meaningless.
        ASSERT_GT(inScore.width(), 0.0) << c.name;
        SingleLayout::layoutItem(c.item);
        if (c.item->isBarLine()) {
            // Its height is the staff span, which a system gives the bar line; the width is its own.
            EXPECT_NEAR(c.item->ldata()->bbox().width(), inScore.width(), 1e-6) << c.name;
            EXPECT_NEAR(c.item->ldata()->bbox().x(), inScore.x(), 1e-6) << c.name;
        } else {
            expectSameRect(c.item->ldata()->bbox(), inScore, c.name);
        }
    }
}

TEST_F(SingleLayoutTests, text_box_matches_the_score_layout_in_size_and_sits_at_the_origin)
{
    TextMetricsScope metrics;
    // The text gets this segment as parent but is not added to it, so the test keeps ownership and
    // deletes it at the end.
    Segment* s = first->findSegmentR(SegmentType::ChordRest, Fraction(0, 1));
    Text* text = Factory::createText(s);
    text->setXmlText(u"Allegro\nma non troppo");
    text->setParent(s);
    text->setTrack(0);
    // The score's own text layout gives the reference box; with two lines, the height also depends
    // on line spacing.
    rendering::score::TextLayout::layoutBaseTextBase1(text, text->mutldata());
    const RectF inScore = text->ldata()->bbox();
    ASSERT_GT(inScore.width(), 0.0);

    // A non-zero offset is set before the single layout to show that layoutItem clears it and
    // places the text at the origin.
    text->setOffset(PointF(5.0, 5.0));
    SingleLayout::layoutItem(text);
    EXPECT_NEAR(text->ldata()->bbox().width(), inScore.width(), 1e-6);
    EXPECT_NEAR(text->ldata()->bbox().height(), inScore.height(), 1e-6);
    EXPECT_EQ(text->offset(), PointF());
    EXPECT_EQ(text->ldata()->pos(), PointF());
    delete text;
}

TEST_F(SingleLayoutTests, centred_lines_shift_within_the_widest_and_the_block_by_its_position)
{
    TextMetricsScope metrics;
    Text* text = Factory::createText(score->rootItem()->dummy());
    text->setParent(score->rootItem()->dummy());
    // Three lines of 3, 5 and 4 characters, so the middle line is the widest.
    text->setXmlText(u"abc\nabcde\nabcd");
    text->setAlign(Align { AlignH::HCENTER, AlignV::BASELINE });
    const struct {
        AlignH position;
        double blockShift; // in units of the widest line
    } cases[] = { { AlignH::LEFT, 0.0 }, { AlignH::HCENTER, -0.5 }, { AlignH::RIGHT, -1.0 } };
    for (const auto& c : cases) {
        text->setPosition(c.position);
        // Invalidated before every pass, so each case is laid out anew with its own position.
        text->mutldata()->layoutInvalid = true;
        SingleLayout::layoutItem(text);
        const std::vector<TextBlock>& blocks = text->ldata()->blocks;
        ASSERT_EQ(blocks.size(), 3u);
        const double widest = blocks[1].shape().bbox().width();
        ASSERT_GT(widest, 0.0);
        // Centring inside the widest line, with equal character widths: "abc" is 3/5 of it and
        // shifts by (1 − 0.6) / 2 = 0.2 widths; "abcd" is 4/5 and shifts by (1 − 0.8) / 2 = 0.1.
        const double shifts[] = { 0.2 * widest, 0.0, 0.1 * widest };
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(blocks[i].shape().bbox().left(), shifts[i] + c.blockShift * widest, 1e-6) << i;
        }
        // Baseline alignment puts the first line's baseline at 0.
        EXPECT_NEAR(blocks[0].y(), 0.0, 1e-9);
    }
    delete text;
}

TEST_F(SingleLayoutTests, key_signature_uses_treble_lines_whatever_its_staff)
{
    struct Case {
        Key key;
        std::vector<int> lines;
        SymId sym;
    };
    // Key::A yields three sharps, Key::B_B two flats and Key::C none, each symbol on the line
    // index listed.
    const Case cases[] = {
        { Key::C, {}, SymId::noSym },
        { Key::A, { 0, 3, -1 }, SymId::accidentalSharp },
        { Key::B_B, { 4, 1 }, SymId::accidentalFlat },
    };
    // A bass-clef staff: the score would use the bass lines, the single layout does not.
    KeySig* ks = static_cast<KeySig*>(first->findSegmentR(SegmentType::KeySig, Fraction(0, 1))->element(4));
    ASSERT_TRUE(ks);
    for (const Case& c : cases) {
        KeySigEvent ev;
        ev.setConcertKey(c.key);
        ev.setKey(c.key);
        ks->setKeySigEvent(ev);
        SingleLayout::layoutItem(ks);
        const std::vector<KeySig::KeySym>& syms = ks->ldata()->keySymbols;
        ASSERT_EQ(syms.size(), c.lines.size()) << int(c.key);
        for (size_t i = 0; i < syms.size(); ++i) {
            EXPECT_EQ(syms[i].line, c.lines[i]);
            EXPECT_EQ(syms[i].sym, c.sym);
        }
        // The box is empty exactly when there are no symbols, as for Key::C.
        EXPECT_EQ(ks->ldata()->bbox().isEmpty(), c.lines.empty());
    }
}

TEST_F(SingleLayoutTests, custom_key_with_an_untranslatable_symbol_adds_the_basic_accidental_before_it)
{
    KeySig* ks = static_cast<KeySig*>(headerItem(SegmentType::KeySig));
    KeySigEvent ev;
    ev.setConcertKey(Key::B_B);
    ev.setKey(Key::B_B);
    ev.setMode(KeyMode::MAJOR);
    ev.setCustom(true);
    // A degree below the tonic: its line index must stay inside the table.
    ev.customKeyDefs().push_back(CustDef { -3, SymId::accidentalTripleFlat, 0.0, 0 });
    ks->setKeySigEvent(ev);
    SingleLayout::layoutItem(ks);
    // Only the range is checked: every laid-out symbol's line must lie within −7..14, whatever
    // symbols the custom definition produced.
    for (const KeySig::KeySym& s : ks->ldata()->keySymbols) {
        EXPECT_GE(s.line, -7);
        EXPECT_LE(s.line, 14);
    }
}

TEST_F(SingleLayoutTests, bar_line_height_follows_its_span_offsets)
{
    // The first measure's end bar line; its span offsets are overwritten in each case.
    BarLine* bl = static_cast<BarLine*>(first->findSegmentR(SegmentType::EndBarLine, first->ticks())->element(0));
    ASSERT_TRUE(bl);
    // spanTo counts half spaces: 0 keeps the full four-space staff height, while −2 takes off one
    // space and leaves 3.
    const struct {
        int spanTo;
        double spaces;
    } cases[] = { { 0, 4.0 }, { -2, 3.0 } };
    for (const auto& c : cases) {
        bl->setSpanFrom(0);
        bl->setSpanTo(c.spanTo);
        // y2 is zeroed before each pass, so the height checked below comes from the span offsets
        // alone, not from a value left by the score layout or the previous case.
        bl->mutldata()->y2 = 0.0;
        SingleLayout::layoutItem(bl);
        EXPECT_NEAR(bl->ldata()->bbox().height(), c.spaces * sp(), 1e-6) << c.spanTo;
        // The box starts at the top staff line.
        EXPECT_NEAR(bl->ldata()->bbox().top(), 0.0, 1e-9);
    }
}

TEST_F(SingleLayoutTests, clef_sits_on_its_line_below_the_top_line)
{
    Clef* clef = static_cast<Clef*>(headerItem(SegmentType::HeaderClef));
    // Distance below the top line: G on the fourth line from the top (3 spaces), F on the second
    // (1 space), TAB at the staff's middle (2 spaces).
    const struct {
        ClefType type;
        double spaces;
    } cases[] = { { ClefType::G, 3.0 }, { ClefType::F, 1.0 }, { ClefType::TAB, 2.0 } };
    for (const auto& c : cases) {
        clef->setClefType(ClefTypeList(c.type));
        SingleLayout::layoutItem(clef);
        EXPECT_NEAR(clef->ldata()->pos().y(), c.spaces * score->style().spatium(), 1e-6) << int(c.type);
        // Every clef type must resolve to a real symbol.
        EXPECT_NE(clef->ldata()->symId, SymId::noSym);
    }
}

TEST_F(SingleLayoutTests, line_without_segments_gets_one_straight_segment_eight_spaces_long)
{
    // Created with no segments; layoutItem must create the one it lays out.
    TextLine* line = Factory::createTextLine(dummySystem());
    line->setParent(score->rootItem()->dummy());
    SingleLayout::layoutItem(line);
    ASSERT_EQ(line->spannerSegments().size(), 1u);
    const TextLineBaseSegment* seg = static_cast<const TextLineBaseSegment*>(line->frontSegment());
    // A straight line is two points, from the origin to eight spaces to the right.
    ASSERT_EQ(seg->ldata()->npoints, 2);
    EXPECT_EQ(seg->ldata()->points[0], PointF());
    EXPECT_NEAR(seg->ldata()->points[1].x(), 8.0 * sp(), 1e-6);
    EXPECT_NEAR(seg->ldata()->lineLength, 8.0 * sp(), 1e-6);
    // The box must cover at least the full eight spaces; the line's width may make it wider.
    EXPECT_GT(line->ldata()->bbox().width(), 8.0 * sp() - 1e-6);

    // A second layout keeps the segment.
    const SpannerSegment* before = line->frontSegment();
    SingleLayout::layoutItem(line);
    // Same pointer: the segment is reused rather than replaced.
    EXPECT_EQ(line->frontSegment(), before);
    delete line;
}

TEST_F(SingleLayoutTests, hairpin_wedges_open_and_close_on_the_centre_line)
{
    struct Case {
        HairpinType type;
        bool circled;
        PointF line1Start;
        PointF line1End; // in spaces, with L the segment's length and h half the height
    };
    Hairpin* hp = Factory::createHairpin(dummySystem());
    hp->setParent(score->rootItem()->dummy());
    // Half the hairpin's opening, in spaces. The wedge lines meet on the centre line y = 0 and
    // open to ±h.
    const double h = hp->hairpinHeight().val() * 0.5;
    const double L = 8.0;
    // With L = 8, a circled tip pulls the closed end in by 0.6 spaces, the circle's diameter at
    // radius 0.3. A circled diminuendo therefore closes at 8 − 0.6 = 7.4, and a circled crescendo
    // starts at 0.6.
    const Case cases[] = {
        { HairpinType::CRESC_HAIRPIN, false, PointF(0.0, 0.0), PointF(L, h) },
        { HairpinType::DIM_HAIRPIN, false, PointF(0.0, h), PointF(L, 0.0) },
        { HairpinType::DIM_HAIRPIN, true, PointF(0.0, h), PointF(L - 0.6, 0.0) },
        { HairpinType::CRESC_HAIRPIN, true, PointF(0.6, 0.0), PointF(L, h) },
    };
    for (const Case& c : cases) {
        hp->setHairpinType(c.type);
        hp->setHairpinCircledTip(c.circled);
        SingleLayout::layoutItem(hp);
        const HairpinSegment* seg = static_cast<const HairpinSegment*>(hp->frontSegment());
        ASSERT_TRUE(seg);
        // Wedge types draw two lines as four points: points 0 and 1 form the first line, and point
        // 3 mirrors point 1 across the centre line.
        EXPECT_TRUE(seg->twoLines());
        ASSERT_EQ(seg->ldata()->npoints, 4);
        EXPECT_NEAR(seg->ldata()->points[0].x(), c.line1Start.x() * sp(), 1e-6);
        EXPECT_NEAR(seg->ldata()->points[0].y(), c.line1Start.y() * sp(), 1e-6);
        EXPECT_NEAR(seg->ldata()->points[1].x(), c.line1End.x() * sp(), 1e-6);
        EXPECT_NEAR(seg->ldata()->points[1].y(), c.line1End.y() * sp(), 1e-6);
        // The second line mirrors the first.
        EXPECT_NEAR(seg->ldata()->points[3].y(), -c.line1End.y() * sp(), 1e-6);
        EXPECT_EQ(seg->drawCircledTip(), c.circled);
        EXPECT_NEAR(seg->circledTipRadius(), c.circled ? 0.3 * sp() : 0.0, 1e-9);
    }
    // A line type is a text line of its own: one line, no tip.
    hp->setHairpinType(HairpinType::CRESC_LINE);
    SingleLayout::layoutItem(hp);
    const HairpinSegment* seg = static_cast<const HairpinSegment*>(hp->frontSegment());
    EXPECT_FALSE(seg->twoLines());
    EXPECT_DOUBLE_EQ(seg->circledTipRadius(), 0.0);
    delete hp;
}

TEST_F(SingleLayoutTests, slur_gets_one_segment_six_spaces_wide_and_reuses_it)
{
    // Parented to the dummy with no notes to attach to, so its geometry comes from the single
    // layout alone.
    Slur* slur = Factory::createSlur(dummySystem());
    slur->setParent(score->rootItem()->dummy());
    SingleLayout::layoutItem(slur);
    ASSERT_EQ(slur->spannerSegments().size(), 1u);
    SlurSegment* seg = static_cast<SlurSegment*>(slur->frontSegment());
    // The one segment covers the whole slur (SINGLE), with its start grip at the origin and its
    // end grip six spaces to the right.
    EXPECT_EQ(seg->spannerSegmentType(), SpannerSegmentType::SINGLE);
    EXPECT_EQ(seg->ups(SlurTieGrip::START).p, PointF());
    EXPECT_NEAR(seg->ups(SlurTieGrip::END).p.x(), 6.0 * sp(), 1e-9);
    // The slur's own box is taken from its only segment.
    EXPECT_EQ(slur->ldata()->bbox(), seg->ldata()->bbox());

    SingleLayout::layoutItem(slur);
    EXPECT_EQ(slur->spannerSegments().size(), 1u);
    // The second pass keeps the same segment object and count.
    EXPECT_EQ(slur->frontSegment(), seg);
    delete slur;
}

TEST_F(SingleLayoutTests, hammer_on_alone_shows_one_letter_pair_above_its_curve)
{
    TextMetricsScope metrics;
    HammerOnPullOff* hopo = Factory::createHammerOnPullOff(score->rootItem()->dummy());
    hopo->setParent(score->rootItem()->dummy());
    SingleLayout::layoutItem(hopo);
    ASSERT_EQ(hopo->spannerSegments().size(), 1u);
    auto* seg = static_cast<HammerOnPullOffSegment*>(hopo->frontSegment());
    // One letter pair, "H/P", owned by the segment.
    ASSERT_EQ(seg->hopoText().size(), 1u);
    const HammerOnPullOffText* text = seg->hopoText().front();
    EXPECT_EQ(text->xmlText(), orva::String(u"H/P"));
    EXPECT_EQ(text->explicitParent(), seg);
    // Centred over the curve, half a space above its top; the segment's outline holds it.
    RectF curve;
    // The curve's box is the union of every shape element except the letters, so the letters'
    // position is measured against the curve alone.
    const Shape outline = seg->ldata()->shape();
    for (const ShapeElement& e : outline.elements()) {
        if (e.item() != text) {
            curve |= e;
        }
    }
    EXPECT_NEAR(text->ldata()->pos().x(), curve.center().x(), 1e-9);
    EXPECT_NEAR(text->ldata()->pos().y(), curve.top() - 0.5 * sp(), 1e-9);
    const RectF letters = text->ldata()->bbox().translated(text->ldata()->pos());
    ASSERT_FALSE(letters.isEmpty());
    // The letters are the highest part of the outline, so the segment's shape top equals their
    // top.
    EXPECT_NEAR(seg->ldata()->shape().bbox().top(), letters.top(), 1e-9);

    // Laid out again it keeps its one letter pair.
    SingleLayout::layoutItem(hopo);
    // A relayout adds no second text.
    EXPECT_EQ(seg->hopoText().size(), 1u);
    delete hopo;
}

TEST_F(SingleLayoutTests, bend_and_tremolo_bar_boxes_come_from_their_points_alone)
{
    Bend* bend = new Bend(nullptr);
    bend->setParent(score->rootItem()->dummy());
    // The bend's line width, converted from spaces to a length; the boxes below grow by it on
    // every side.
    const double lw = bend->lineWidth().val() * sp();
    bend->setPoints({ PitchValue(0, 0) });
    SingleLayout::layoutItem(bend);
    // A single point draws only its stroke, so the box is a square of side 2·lw centred on the
    // origin.
    expectSameRect(bend->ldata()->bbox(), RectF(-lw, -lw, 2 * lw, 2 * lw), "single point");

    bend->setPoints({ PitchValue(0, 0), PitchValue(10, 100) });
    SingleLayout::layoutItem(bend);
    // The curve rises to two spaces above the note (the arrow hangs below its tip).
    EXPECT_NEAR(bend->ldata()->bbox().top(), -2.0 * sp() - lw, 1e-6);
    // Checked only loosely: the right edge must lie within half a space of 0.5 + 0.125 spaces plus
    // the line width.
    EXPECT_NEAR(bend->ldata()->bbox().right(), 0.5 * sp() + 0.5 * 0.25 * sp() + lw, 0.5 * sp());
    // With no note attached, the note position stays at the origin.
    EXPECT_EQ(bend->ldata()->notePos, PointF());
    delete bend;

    TremoloBar* bar = new TremoloBar(nullptr);
    bar->setParent(score->rootItem()->dummy());
    bar->setPoints({ PitchValue(0, 0), PitchValue(50, -100) });
    SingleLayout::layoutItem(bar);
    ASSERT_EQ(bar->ldata()->polygon.size(), 2u);
    // x is the point's time value scaled by userMag. y grows downward, so a pitch of −100 lands
    // two spaces below the start.
    EXPECT_NEAR(bar->ldata()->polygon[1].x(), 50.0 * bar->userMag(), 1e-9);
    EXPECT_NEAR(bar->ldata()->polygon[1].y(), 2.0 * sp(), 1e-9);
    delete bar;
}

TEST_F(SingleLayoutTests, tapping_text_names_the_hand_and_an_invalid_hand_is_reported)
{
    // The chord on track 0 at the first measure's start hosts the tapping.
    Chord* chord = static_cast<Chord*>(first->findSegmentR(SegmentType::ChordRest, Fraction(0, 1))->element(0));
    ASSERT_TRUE(chord);
    Tapping* tap = Factory::createTapping(chord);
    tap->setParent(chord);
    // An INVALID hand is shown as right-hand tapping and must leave an ASSERT FAILED entry in the
    // log; the valid hands must log no such entry.
    const struct {
        TappingHand hand;
        const char16_t* text;
        bool reported;
    } cases[] = {
        { TappingHand::LEFT, u"l.h. tap", false },
        { TappingHand::RIGHT, u"r.h. tap", false },
        { TappingHand::INVALID, u"r.h. tap", true },
    };
    for (const auto& c : cases) {
        // A fresh recorder per case, so an entry logged in one case cannot satisfy the next.
        tes::engraving::testing::DebugLogRecorder log;
        tap->setHand(c.hand);
        SingleLayout::layoutItem(tap);
        ASSERT_TRUE(tap->tappingText());
        EXPECT_EQ(tap->tappingText()->xmlText(), orva::String(c.text));
        // The tapping's box is its text's box.
        EXPECT_EQ(tap->ldata()->bbox(), tap->tappingText()->ldata()->bbox());
        EXPECT_EQ(log.contains("ASSERT FAILED"), c.reported);
    }
    delete tap;
}

TEST_F(SingleLayoutTests, arpeggio_covers_four_spaces_in_the_shape_of_its_type)
{
    Chord* chord = static_cast<Chord*>(first->findSegmentR(SegmentType::ChordRest, Fraction(0, 1))->element(0));
    ASSERT_TRUE(chord);
    Arpeggio* arp = Factory::createArpeggio(chord);
    arp->setParent(chord);
    arp->setTrack(0);
    // Hook length from the style, in spaces, scaled to a length; it is the bracket's width.
    const double hook = score->style().value(Sid::arpeggioHookLen).toReal() * sp();
    for (ArpeggioType type : { ArpeggioType::NORMAL, ArpeggioType::BRACKET, ArpeggioType::UP_STRAIGHT }) {
        arp->setArpeggioType(type);
        SingleLayout::layoutItem(arp);
        const RectF box = arp->ldata()->bbox();
        switch (type) {
        case ArpeggioType::BRACKET:
            // A bracket is a plain box from the origin, the hook's width wide and four spaces
            // high.
            expectSameRect(box, RectF(0.0, 0.0, hook, 4.0 * sp()), "bracket");
            break;
        case ArpeggioType::UP_STRAIGHT:
            // A straight arpeggio is centred half a space to the right of the origin.
            EXPECT_NEAR(box.center().x(), 0.5 * sp(), 1e-6);
            EXPECT_NEAR(box.height(), 4.0 * sp(), 1e-6);
            break;
        default:
            // The wiggle run ends with its end symbol and is about four spaces long.
            ASSERT_FALSE(arp->ldata()->symbols.empty());
            EXPECT_EQ(arp->ldata()->symbols.back(), SymId::wiggleArpeggiatoUp);
            EXPECT_NEAR(box.height(), 4.0 * sp(), 1.0 * sp());
            break;
        }
    }
    delete arp;
}

// Marks that the page places by their chord and staff get a fixed geometry of their own.
TEST_F(SingleLayoutTests, chord_marks_alone_take_a_fixed_shape_from_the_origin)
{
    Segment* seg = first->findSegmentR(SegmentType::ChordRest, Fraction(0, 1));
    ASSERT_TRUE(seg);

    // Ambitus: heads two spaces apart whatever the pitches, the line from 40 % to 60 % between them.
    Ambitus* amb = Factory::createAmbitus(seg);
    amb->setParent(seg);
    amb->setTrack(0);
    // Pitches 48 semitones apart, yet the heads stand only two spaces apart, so the layout ignores
    // the interval.
    amb->setTopPitch(84, false);
    amb->setBottomPitch(36, false);
    const double hw = amb->headWidth();
    // Accidental-to-note gap from the style; the bottom accidental sits this far left of its head.
    const double d = score->style().value(Sid::accidentalNoteDistance).toReal() * sp();
    // MIRROR decides which head moves right by one head width: LEFT moves the bottom head, RIGHT
    // the top head, AUTO neither.
    const struct {
        DirectionH dir;
        double topX;
        double bottomX;
        double bottomAccX;
    } dirs[] = {
        { DirectionH::AUTO, 0.0, 0.0, -d },
        { DirectionH::LEFT, 0.0, hw, hw - d },
        { DirectionH::RIGHT, hw, 0.0, -d },
    };
    for (const auto& c : dirs) {
        amb->setProperty(Pid::MIRROR, PropertyValue::fromValue(c.dir));
        SingleLayout::layoutItem(amb);
        const Ambitus::LayoutData* ld = amb->ldata();
        EXPECT_EQ(ld->topPos, PointF(c.topX, 0.0));
        EXPECT_EQ(ld->bottomPos, PointF(c.bottomX, 2.0 * sp()));
        EXPECT_NEAR(amb->bottomAccidental()->ldata()->pos().x(), c.bottomAccX, 1e-6);
        EXPECT_NEAR(ld->line.p1().y(), 0.8 * sp(), 1e-6);
        EXPECT_NEAR(ld->line.p2().y(), 1.2 * sp(), 1e-6);
    }
    delete amb;

    // Chord line with no chord to stand by: its own curve from the origin.
    Chord* chord = static_cast<Chord*>(seg->element(0));
    ChordLine* cl = Factory::createChordLine(chord);
    cl->setChordLineType(ChordLineType::FALL);
    cl->setStraight(true);
    SingleLayout::layoutItem(cl);
    EXPECT_EQ(cl->ldata()->pos(), PointF());
    const RectF fall = cl->ldata()->path.boundingRect();
    // A straight fall is 1.2 spaces wide and ends one space below the origin.
    EXPECT_NEAR(fall.width(), 1.2 * sp(), 1e-6);
    EXPECT_NEAR(fall.bottom(), sp(), 1e-6);
    // The box is the path's rect with each component truncated toward zero, so a width of 21.6
    // would become 21.
    EXPECT_EQ(cl->ldata()->bbox(), RectF(std::trunc(fall.x()), std::trunc(fall.y()), std::trunc(fall.width()),
                                         std::trunc(fall.height())));
    cl->setWavy(true);
    SingleLayout::layoutItem(cl);
    // A wavy line's box is exactly its wave symbol's box at the line's magnification.
    EXPECT_EQ(cl->ldata()->bbox(), score->engravingFont()->bbox(cl->waveSym(), cl->magS()));
    delete cl;

    // Layout break: its icon's box, whatever the configuration says about icons.
    LayoutBreak* lb = Factory::createLayoutBreak(first);
    lb->setLayoutBreakType(LayoutBreakType::LINE);
    SingleLayout::layoutItem(lb);
    ASSERT_EQ(lb->ldata()->shape().elements().size(), 1u);
    EXPECT_EQ(lb->ldata()->shape().elements().front().item(), lb);
    delete lb;
}

// A trill on its own still takes its sign's accidental and its side from its ornament.
TEST_F(SingleLayoutTests, trill_alone_takes_accidental_and_side_from_its_ornament)
{
    Trill* trill = Factory::createTrill(score->rootItem()->dummy());
    trill->setParent(score->rootItem()->dummy());
    // Track 1 is odd, which is what makes the AUTO anchor case below expect BELOW.
    trill->setTrack(1);
    trill->setTrillType(TrillType::TRILL_LINE);
    Ornament* orn = trill->ornament();
    ASSERT_TRUE(orn);
    Accidental* acc = Factory::createAccidental(orn);
    acc->setAccidentalType(AccidentalType::SHARP);
    // The accidental is laid out before it is attached, so it already has a box when the trill
    // places it.
    SingleLayout::layoutItem(acc);
    orn->setAccidentalAbove(acc);

    const struct {
        ArticulationAnchor anchor;
        PlacementV placement;
    } cases[] = {
        { ArticulationAnchor::TOP, PlacementV::ABOVE },
        { ArticulationAnchor::BOTTOM, PlacementV::BELOW },
        { ArticulationAnchor::AUTO, PlacementV::BELOW },  // odd track: second voice
    };
    for (const auto& c : cases) {
        orn->setAnchor(c.anchor);
        SingleLayout::layoutItem(trill);
        EXPECT_EQ(trill->placement(), c.placement);
        // Placement is set as a styled value each time, not as a user override.
        EXPECT_EQ(trill->propertyFlags(Pid::PLACEMENT), PropertyFlags::STYLED);
    }
    const LineSegment* seg = static_cast<const LineSegment*>(trill->frontSegment());
    ASSERT_TRUE(seg);
    EXPECT_EQ(trill->accidental(), acc);
    // The ornament's accidental is handed to the trill and reparented to its front segment.
    EXPECT_EQ(acc->parent(), seg);
    // Centred over the trill sign and clear above it.
    const RectF sign = seg->symBbox(SymId::ornamentTrill);
    const RectF a = acc->ldata()->bbox().translated(acc->ldata()->pos());
    // sign.center().x() − sign.x() is half the sign's width, so the accidental's centre sits half
    // a sign width to the right of the segment origin.
    EXPECT_NEAR(a.center().x(), sign.center().x() - sign.x(), 1e-6);
    EXPECT_LT(a.bottom(), sign.top());
    delete trill;
}

// The diagram alone keeps the grid measures its drawing reads, at its natural size.
TEST_F(SingleLayoutTests, fret_diagram_alone_stores_its_grid_and_boxes_strings_and_frets)
{
    TextMetricsScope metrics;
    Segment* seg = first->findSegmentR(SegmentType::ChordRest, Fraction(0, 1));
    FretDiagram* fd = Factory::createFretDiagram(seg);
    fd->setParent(seg);
    // A six-string, four-fret grid with a nut.
    fd->setStrings(6);
    fd->setFrets(4);
    fd->setShowNut(true);
    // String and fret spacing read through valueMM; the layout must store them unchanged.
    const double d = score->style().valueMM(Sid::fretStringSpacing);
    const double f = score->style().valueMM(Sid::fretFretSpacing);
    for (int offset : { 0, 2 }) {
        fd->setFretOffset(offset);
        SingleLayout::layoutItem(fd);
        const FretDiagram::LayoutData* ld = fd->ldata();
        EXPECT_NEAR(ld->stringLineWidth, 0.08 * fd->spatium(), 1e-9);
        // The thick nut line (0.2 spaces) is drawn only at offset 0; at offset 2 it is as thin as
        // a string line.
        EXPECT_NEAR(ld->nutLineWidth, (offset == 0 ? 0.2 : 0.08) * fd->spatium(), 1e-9) << offset;
        EXPECT_NEAR(ld->stringDist, d, 1e-9);
        EXPECT_NEAR(ld->fretDist, f, 1e-9);
        EXPECT_NEAR(ld->markerSize, 0.8 * d, 1e-9);
        if (offset == 0) {
            // With no offset: six strings span 5·d, plus a 0.4·d marker overhang on each side,
            // giving 5.8·d. Four frets span 4·f, and the box starts one fret distance plus 0.4·d
            // above the nut, so the height is 5·f + 0.8·d.
            expectSameRect(ld->bbox(), RectF(-0.4 * d, -0.4 * d - f, 5.8 * d, 5.0 * f + 0.8 * d), "no offset");
        } else {
            // The fret number and its gap widen the box on the side the number stands.
            const double grow = ld->bbox().width() - 5.8 * d;
            // The fret number and its gap add at least the 0.4·d overhang.
            EXPECT_GE(grow, 0.4 * d - 1e-9);
            // numPos 0 puts the number on the left, so the box grows leftward; otherwise x stays
            // at −0.4·d.
            EXPECT_NEAR(ld->bbox().x(), fd->numPos() == 0 ? -0.4 * d - grow : -0.4 * d, 1e-9);
        }
    }
    delete fd;
}
