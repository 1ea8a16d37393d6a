// Lines across systems in a laid-out piano score: segments per system, their geometry,
// autoplacement against the notes, common heights of voltas, pedals and dynamics, and the
// reuse of segments between layouts.

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engraving/dom/accidental.h"
#include "engraving/dom/dynamic.h"
#include "engraving/dom/editdata.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/glissando.h"
#include "engraving/dom/gradualtempochange.h"
#include "engraving/dom/hairpin.h"
#include "engraving/dom/hairpinsegment.h"
#include "engraving/dom/hammeronpulloff.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/harmonicmark.h"
#include "engraving/dom/letring.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/measurebase.h"
#include "engraving/dom/note.h"
#include "engraving/dom/ornament.h"
#include "engraving/dom/ottava.h"
#include "engraving/dom/palmmute.h"
#include "engraving/dom/pedal.h"
#include "engraving/dom/pitchspelling.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/stafftext.h"
#include "engraving/dom/system.h"
#include "engraving/dom/tempotext.h"
#include "engraving/dom/text.h"
#include "engraving/dom/textline.h"
#include "engraving/dom/trill.h"
#include "engraving/dom/volta.h"
#include "engraving/rendering/score/alignmentlayout.h"
#include "engraving/rendering/score/layoutcontext.h"
#include "engraving/rendering/score/systemlayout.h"
#include "engraving/rendering/score/tlayout_lines.h"
#include "engraving/style/style.h"

#include "global/tests/log_testsupport.h"

#include "layout_pianoscore.h"
#include "layout_testscore.h"
#include "textmetrics_testsupport.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using namespace tes::engraving::layouttests;

namespace {
constexpr double kEps = 1e-6;

//! Takes the lines out of the score before it goes: segments leave their systems, then
//! the spanner (with its pooled segments) is deleted.
struct LineOwner {
    Score* score = nullptr;
    std::vector<Spanner*> lines;

    ~LineOwner()
    {
        for (Spanner* sp : lines) {
            for (SpannerSegment* seg : std::vector<SpannerSegment*>(sp->spannerSegments())) {
                seg->setSystem(nullptr);
            }
            score->removeSpanner(sp);
            delete sp;
        }
    }

    //! Without computeEnds the line's ends are first looked up by layout, as for a line read
    //! from a file.
    template<class T>
    T* add(T* line, const Fraction& tick, const Fraction& ticks, track_idx_t track, bool computeEnds = true)
    {
        line->setTrack(track);
        line->setTrack2(track);
        line->setTick(tick);
        line->setTicks(ticks);
        score->addSpanner(line, computeEnds);
        lines.push_back(line);
        return line;
    }
};

std::vector<System*> musicSystems(const Score* score)
{
    std::vector<System*> out;
    for (System* s : score->systems()) {
        if (!s->vbox() && s->firstMeasure()) {
            out.push_back(s);
        }
    }
    return out;
}

std::vector<SpannerSegment*> segmentsIn(const Spanner* sp, const System* system)
{
    std::vector<SpannerSegment*> out;
    for (SpannerSegment* seg : sp->spannerSegments()) {
        if (seg->system() == system) {
            out.push_back(seg);
        }
    }
    return out;
}

//! The outline of a segment in its system's coordinates.
Shape systemShape(const SpannerSegment* seg)
{
    return seg->ldata()->shape(LD_ACCESS::MAYBE_NOTINITED).translated(seg->pos());
}

//! The outlines of the chords of a staff in the system, in system coordinates.
Shape chordsShape(const System* system, track_idx_t track)
{
    Shape shape;
    for (const MeasureBase* mb : system->measures()) {
        if (!mb->isMeasure()) {
            continue;
        }
        const Measure* m = static_cast<const Measure*>(mb);
        for (const Segment* s = m->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
            const EngravingItem* e = s->element(track);
            if (e && e->isChord()) {
                shape.add(e->ldata()->shape(LD_ACCESS::MAYBE_NOTINITED).translated(e->pos() + s->pos() + m->pos()));
            }
        }
    }
    return shape;
}

Measure* measureAt(Score* score, int index)
{
    Measure* m = score->firstMeasure();
    for (int i = 0; i < index && m; ++i) {
        m = m->nextMeasure();
    }
    return m;
}
}

class LineLayoutTests : public LayoutTestScore
{
protected:
    std::unique_ptr<MasterScore> makeLaidOutScore(int measures)
    {
        PianoScoreSpec spec;
        spec.measures = measures;
        std::unique_ptr<MasterScore> score = makeScore(spec);
        for (Measure* m = score->firstMeasure(); m; m = m->nextMeasure()) {
            m->computeTicks();
        }
        return score;
    }

    //! The first measure index of the second music system.
    static int firstMeasureOfSecondSystem(const Score* score)
    {
        const std::vector<System*> systems = musicSystems(score);
        int index = 0;
        for (const Measure* m = score->firstMeasure(); m && m != systems.at(1)->firstMeasure(); m = m->nextMeasure()) {
            ++index;
        }
        return index;
    }
};

TEST_F(LineLayoutTests, hairpin_across_a_system_break_gives_a_begin_and_an_end_segment_clear_of_the_notes)
{
    auto score = makeLaidOutScore(24);
    layoutScore(score.get());
    ASSERT_GE(musicSystems(score.get()).size(), 2u);
    const int breakAt = firstMeasureOfSecondSystem(score.get());

    LineOwner owner { score.get(), {} };
    Hairpin* hairpin = owner.add(Factory::createHairpin(score->firstMeasure()),
                                 measureAt(score.get(), breakAt - 1)->tick(), Fraction(2, 1), 0);
    hairpin->setHairpinType(HairpinType::CRESC_HAIRPIN);
    layoutScore(score.get());

    const std::vector<System*> systems = musicSystems(score.get());
    const System* first = measureAt(score.get(), breakAt - 1)->system();
    const System* second = measureAt(score.get(), breakAt)->system();
    ASSERT_NE(first, second);
    ASSERT_EQ(hairpin->nsegments(), 2u);
    const std::vector<SpannerSegment*> a = segmentsIn(hairpin, first);
    const std::vector<SpannerSegment*> b = segmentsIn(hairpin, second);
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(a[0]->spannerSegmentType(), SpannerSegmentType::BEGIN);
    EXPECT_EQ(b[0]->spannerSegmentType(), SpannerSegmentType::END);

    for (const SpannerSegment* seg : { a[0], b[0] }) {
        EXPECT_GT(seg->pos2().x(), 0.0);
        const Shape shape = systemShape(seg);
        ASSERT_FALSE(shape.empty());
        // Below the upper staff, and not over any of its notes.
        EXPECT_GT(shape.top(), 0.0);
        EXPECT_FALSE(shape.intersects(chordsShape(seg->system(), 0)));
    }
    // The wedge opens: the begin segment starts closed, the end segment ends at full opening.
    const auto* beginLd = static_cast<const HairpinSegment*>(a[0])->ldata();
    ASSERT_EQ(beginLd->npoints, 4);
    EXPECT_NEAR(beginLd->points[0].y(), beginLd->points[2].y(), kEps);
    EXPECT_FALSE(beginLd->joinedHairpin.empty());
    const auto* endLd = static_cast<const HairpinSegment*>(b[0])->ldata();
    EXPECT_TRUE(endLd->joinedHairpin.empty());
    EXPECT_GT(std::abs(endLd->points[1].y() - endLd->points[3].y()), std::abs(endLd->points[0].y() - endLd->points[2].y()));
}

TEST_F(LineLayoutTests, segments_left_over_after_a_shorter_layout_go_to_the_pool_and_come_back_first)
{
    auto score = makeLaidOutScore(40);
    layoutScore(score.get());
    ASSERT_GE(musicSystems(score.get()).size(), 3u);

    LineOwner owner { score.get(), {} };
    TextLine* line = owner.add(Factory::createTextLine(score->firstMeasure()), Fraction(0, 1), Fraction(30, 1), 0);
    layoutScore(score.get());
    const size_t spread = line->nsegments();
    ASSERT_GE(spread, 3u);
    const std::vector<SpannerSegment*> before(line->spannerSegments());
    EXPECT_EQ(before.front()->spannerSegmentType(), SpannerSegmentType::BEGIN);
    EXPECT_EQ(before[1]->spannerSegmentType(), SpannerSegmentType::MIDDLE);
    EXPECT_EQ(before.back()->spannerSegmentType(), SpannerSegmentType::END);

    line->setTicks(Fraction(1, 1));
    layoutScore(score.get());
    ASSERT_EQ(line->nsegments(), 1u);
    EXPECT_EQ(line->frontSegment()->spannerSegmentType(), SpannerSegmentType::SINGLE);
    EXPECT_EQ(line->unusedSegments().size(), spread - 1);

    line->setTicks(Fraction(30, 1));
    layoutScore(score.get());
    EXPECT_EQ(line->nsegments(), spread);
    EXPECT_TRUE(line->unusedSegments().empty());
    for (SpannerSegment* seg : line->spannerSegments()) {
        EXPECT_NE(std::find(before.begin(), before.end(), seg), before.end());
    }
}

TEST_F(LineLayoutTests, text_line_points_follow_style_hooks_and_arrows)
{
    auto score = makeLaidOutScore(4);
    LineOwner owner { score.get(), {} };
    TextLine* line = owner.add(Factory::createTextLine(score->firstMeasure()), Fraction(0, 1), Fraction(2, 1), 0);
    layoutScore(score.get());
    ASSERT_EQ(line->nsegments(), 1u);
    auto* seg = static_cast<TextLineSegment*>(line->frontSegment());
    const double sp = seg->spatium();

    struct Case {
        LineType style;
        HookType begin;
        HookType end;
        int points;
        double startX;  // in spaces, from the segment's start
        double endCut;  // in spaces, taken off the end
    };
    const Case cases[] = {
        { LineType::SOLID, HookType::NONE, HookType::NONE, 2, 0.0, 0.0 },
        { LineType::SOLID, HookType::HOOK_90, HookType::HOOK_90, 4, 0.0, 0.0 },
        { LineType::DASHED, HookType::HOOK_90, HookType::HOOK_90, 6, 0.0, 0.0 },
        { LineType::SOLID, HookType::NONE, HookType::HOOK_90T, 4, 0.0, 0.0 },
        // A 45-degree hook of 2 spaces takes 0.8 space off its end of the line.
        { LineType::SOLID, HookType::HOOK_45, HookType::NONE, 3, 0.8, 0.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.style) * 100 + int(c.begin) * 10 + int(c.end));
        line->setLineStyle(c.style);
        line->setBeginHookType(c.begin);
        line->setEndHookType(c.end);
        line->setBeginHookHeight(Spatium(2.0));
        line->setEndHookHeight(Spatium(2.0));
        LayoutContext ctx(score.get());
        TLayout::layoutTextLineBaseSegment(seg, ctx);
        const auto* ld = seg->ldata();
        ASSERT_EQ(ld->npoints, c.points);
        const int mainStart = c.begin == HookType::NONE ? 0 : (c.style == LineType::SOLID ? 1 : 2);
        if (c.style == LineType::SOLID) {
            EXPECT_NEAR(ld->points[size_t(mainStart)].x(), c.startX * sp, kEps);
            EXPECT_NEAR(ld->lineLength, seg->pos2().x() - (c.startX + c.endCut) * sp, kEps);
        }
        EXPECT_FALSE(ld->shape(LD_ACCESS::MAYBE_NOTINITED).empty());
    }

    // A filled end arrow takes its width off the line, a line arrow only half the line width.
    line->setLineStyle(LineType::SOLID);
    line->setBeginHookType(HookType::NONE);
    for (HookType arrow : { HookType::ARROW_FILLED, HookType::ARROW }) {
        line->setEndHookType(arrow);
        LayoutContext ctx(score.get());
        TLayout::layoutTextLineBaseSegment(seg, ctx);
        const auto* ld = seg->ldata();
        EXPECT_EQ(ld->endArrow.size(), 3u);
        const double cut = arrow == HookType::ARROW_FILLED ? line->absoluteFromSpatium(line->endFilledArrowWidth())
                           : line->absoluteLineWidth() / 2.0;
        EXPECT_NEAR(ld->points[1].x(), seg->pos2().x() - cut, kEps);
    }

    // An invisible dashed line on screen: its main piece stays out of the skylines, the
    // separate hook pieces at both ends keep their room.
    line->setEndHookType(HookType::HOOK_90);
    line->setBeginHookType(HookType::HOOK_90);
    line->setLineStyle(LineType::DASHED);
    line->setLineVisible(false);
    {
        LayoutContext ctx(score.get());
        TLayout::layoutTextLineBaseSegment(seg, ctx);
        const Shape shape = seg->ldata()->shape(LD_ACCESS::MAYBE_NOTINITED);
        const std::vector<ShapeElement>& elements = shape.elements();
        ASSERT_EQ(elements.size(), 3u);
        int excluded = 0;
        for (const ShapeElement& e : elements) {
            excluded += e.excludeFromSkyline() ? 1 : 0;
        }
        EXPECT_EQ(excluded, 1);
    }
    line->setLineVisible(true);
}

// The texts of a line make room for it: the line starts after a begin text standing in line and
// stops before the end text, which never stands over the begin text; a begin text wider than the
// segment leaves the texts alone. A continuation shows its continue text and no hooks.
TEST_F(LineLayoutTests, text_line_texts_make_room_for_the_line_and_never_overlap)
{
    TextMetricsScope metrics;
    auto score = makeLaidOutScore(4);
    LineOwner owner { score.get(), {} };
    TextLine* line = owner.add(Factory::createTextLine(score->firstMeasure()), Fraction(0, 1), Fraction(2, 1), 0);
    layoutScore(score.get());
    ASSERT_EQ(line->nsegments(), 1u);
    auto* seg = static_cast<TextLineSegment*>(line->frontSegment());
    const double sp = seg->spatium();
    const orva::String wide = orva::String::fromStdString(std::string(1000, 'W'));

    struct Case {
        const char* label;
        SpannerSegmentType type;
        orva::String begin;
        orva::String cont;
        orva::String end;
        bool diagonal;
        int points;  // 0: the texts alone
    };
    const Case cases[] = {
        { "begin and end text", SpannerSegmentType::SINGLE, u"rit.", u"", u"a tempo", false, 2 },
        { "begin text wider than the segment", SpannerSegmentType::SINGLE, wide, u"", u"", false, 0 },
        { "a diagonal line keeps its line behind a wide text", SpannerSegmentType::SINGLE, wide, u"", u"", true, 2 },
        { "end text wider than the segment", SpannerSegmentType::SINGLE, u"rit.", u"", wide, false, 2 },
        { "continuation: continue text, no hooks", SpannerSegmentType::END, u"rit.", u"(rit.)", u"", false, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        line->setBeginText(c.begin);
        line->setContinueText(c.cont);
        line->setEndText(c.end);
        line->setDiagonal(c.diagonal);
        line->setBeginHookType(c.type == SpannerSegmentType::SINGLE ? HookType::NONE : HookType::HOOK_90);
        line->setEndHookType(HookType::NONE);
        seg->setSpannerSegmentType(c.type);
        LayoutContext ctx(score.get());
        TLayout::layoutTextLineBaseSegment(seg, ctx);
        const auto* ld = seg->ldata();
        ASSERT_EQ(ld->npoints, c.points);
        const Text* first = seg->text();
        const Text* end = seg->endText();
        EXPECT_EQ(first->xmlText(), c.type == SpannerSegmentType::SINGLE ? c.begin : c.cont);
        const orva::RectF firstBox = first->ldata()->bbox().translated(first->pos());
        if (!c.end.empty()) {
            const orva::RectF endBox = end->ldata()->bbox().translated(end->pos());
            EXPECT_GE(endBox.left(), firstBox.right()) << "the end text stands right of the begin text";
        }
        if (c.points == 0) {
            EXPECT_EQ(ld->shape(LD_ACCESS::MAYBE_NOTINITED).size(), 1u) << "only the text's box";
            continue;
        }
        if (!c.diagonal) {
            const double gap = sp * line->gapBetweenTextAndLine().val();
            EXPECT_NEAR(ld->points[0].x(), firstBox.width() + gap, kEps) << "the line starts after the text";
        }
        if (!c.end.empty() && c.end != wide) {
            const orva::RectF endBox = end->ldata()->bbox().translated(end->pos());
            EXPECT_LT(ld->points[1].x(), endBox.left()) << "the line stops before the end text";
        }
    }
    seg->setSpannerSegmentType(SpannerSegmentType::SINGLE);

    // An invisible line in print keeps its texts' room but draws nothing.
    line->setBeginText(u"rit.");
    line->setEndText(u"");
    line->setLineVisible(false);
    score->setPrinting(true);
    {
        LayoutContext ctx(score.get());
        TLayout::layoutTextLineBaseSegment(seg, ctx);
        EXPECT_EQ(seg->ldata()->npoints, 0);
        EXPECT_EQ(seg->ldata()->shape(LD_ACCESS::MAYBE_NOTINITED).size(), 1u);
    }
    score->setPrinting(false);
    line->setLineVisible(true);
}

// A pedal's end text keeps right of its begin text however little room the line leaves, and the
// line then stops the text gap before it; texts under a volta placed below hang under its line.
TEST_F(LineLayoutTests, pedal_and_volta_segments_move_their_texts)
{
    TextMetricsScope metrics;
    auto score = makeLaidOutScore(4);
    LineOwner owner { score.get(), {} };
    Pedal* pedal = owner.add(Factory::createPedal(score->firstMeasure()), Fraction(0, 1), Fraction(1, 4), 0);
    Volta* volta = owner.add(Factory::createVolta(score->firstMeasure()), Fraction(0, 1), Fraction(1, 1), 0);
    layoutScore(score.get());
    ASSERT_EQ(pedal->nsegments(), 1u);
    ASSERT_EQ(volta->nsegments(), 1u);

    auto* pseg = static_cast<PedalSegment*>(pedal->frontSegment());
    pedal->setBeginText(u"Ped.");
    pedal->setEndText(orva::String::fromStdString(std::string(100, '*')));
    pedal->setEndHookType(HookType::NONE);
    pedal->setProperty(Pid::BEGIN_TEXT_POSITION, AlignH::LEFT);
    pedal->setProperty(Pid::END_TEXT_POSITION, AlignH::LEFT);
    const double gap = pseg->spatium() * pedal->gapBetweenTextAndLine().val();
    {
        LayoutContext ctx(score.get());
        TLayout::layoutPedalSegment(pseg, ctx);
    }
    // Room for a short line between the texts, but not for the end text after it.
    pseg->setPos2(orva::PointF(pseg->text()->ldata()->bbox().width() + 3.0 * gap, 0.0));
    ASSERT_GT(pseg->endText()->ldata()->bbox().width(), 3.0 * gap);
    {
        LayoutContext ctx(score.get());
        TLayout::layoutPedalSegment(pseg, ctx);
    }
    const Text* first = pseg->text();
    const Text* end = pseg->endText();
    const auto* pld = pseg->ldata();
    ASSERT_GT(pld->npoints, 0);
    EXPECT_NEAR(end->ldata()->pos().x(), first->ldata()->bbox().width(), kEps) << "the end text starts where the begin text ends";
    EXPECT_NEAR(pld->points[size_t(pld->npoints - 1)].x(), end->ldata()->pos().x() - gap, kEps);

    auto* vseg = static_cast<VoltaSegment*>(volta->frontSegment());
    volta->setBeginText(u"1.");
    volta->setEndText(u"x");
    volta->setPlacement(PlacementV::BELOW);
    vseg->setPlacement(PlacementV::BELOW);
    {
        LayoutContext ctx(score.get());
        TLayout::layoutVoltaSegment(vseg, ctx);
    }
    for (const Text* t : { vseg->text(), vseg->endText() }) {
        const orva::PointF styled = (t == vseg->text() ? volta->beginTextOffset() : volta->endTextOffset()) * vseg->mag();
        EXPECT_NEAR(t->offset().y(), t->ldata()->bbox().height() - styled.y(), kEps);
    }
}

// The continuation of an upprall line starts with the zig-zag; a harmonic mark belongs to
// tablature and is never drawn on a standard staff.
TEST_F(LineLayoutTests, trill_continuations_and_harmonic_marks_on_a_standard_staff)
{
    auto score = makeLaidOutScore(4);
    LineOwner owner { score.get(), {} };
    Trill* trill = owner.add(Factory::createTrill(score->firstMeasure()), Fraction(0, 1), Fraction(1, 1), 0);
    trill->setTrillType(TrillType::UPPRALL_LINE);
    HarmonicMark* mark = owner.add(Factory::createHarmonicMark(score->firstMeasure()), Fraction(0, 1), Fraction(1, 1), 0);
    layoutScore(score.get());
    ASSERT_EQ(trill->nsegments(), 1u);
    ASSERT_EQ(mark->nsegments(), 1u);

    auto* tseg = static_cast<TrillSegment*>(trill->frontSegment());
    for (SpannerSegmentType type : { SpannerSegmentType::SINGLE, SpannerSegmentType::END }) {
        tseg->setSpannerSegmentType(type);
        LayoutContext ctx(score.get());
        TLayout::layoutTrillSegment(tseg, ctx);
        ASSERT_FALSE(tseg->symbols().empty());
        EXPECT_EQ(tseg->symbols().front(), type == SpannerSegmentType::SINGLE ? SymId::ornamentBottomLeftConcaveStroke
                  : SymId::ornamentZigZagLineNoRightEnd);
    }
    tseg->setSpannerSegmentType(SpannerSegmentType::SINGLE);

    EXPECT_TRUE(mark->frontSegment()->ldata()->isSkipDraw());
}

// A trill's accidental stands by the line's first sign, over it (under it for a downward
// mordent line), wherever the line is placed: above the staff or below it, where the segment
// itself stands a staff's height and more down.
TEST_F(LineLayoutTests, a_trill_lines_accidental_stands_by_its_first_sign_above_or_below_the_staff)
{
    struct Case {
        const char* label;
        TrillType type;
        ArticulationAnchor anchor;
    };
    const Case cases[] = {
        { "trill line above the staff", TrillType::TRILL_LINE, ArticulationAnchor::TOP },
        { "trill line below the staff", TrillType::TRILL_LINE, ArticulationAnchor::BOTTOM },
        { "downward mordent line above the staff", TrillType::DOWNPRALL_LINE, ArticulationAnchor::TOP },
        { "downward mordent line below the staff", TrillType::DOWNPRALL_LINE, ArticulationAnchor::BOTTOM },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto score = makeLaidOutScore(2);
        LineOwner owner { score.get(), {} };
        Trill* trill = owner.add(Factory::createTrill(score->firstMeasure()), Fraction(0, 1), Fraction(2, 4), 0);
        trill->setTrillType(c.type);
        // An augmented second leaves every key: the auxiliary note always shows its accidental.
        const OrnamentInterval augmented { IntervalStep::SECOND, IntervalType::AUGMENTED };
        trill->ornament()->setIntervalAbove(augmented);
        trill->ornament()->setIntervalBelow(augmented);
        trill->ornament()->setAnchor(c.anchor);
        // Laid out again, as after any edit: the line then starts out on the side it took.
        layoutScore(score.get());
        layoutScore(score.get());

        ASSERT_GE(trill->nsegments(), 1u);
        const auto* seg = static_cast<const TrillSegment*>(trill->frontSegment());
        EXPECT_EQ(seg->ldata()->pos().y() > 0.0, c.anchor == ArticulationAnchor::BOTTOM) << "the line stands on its side";
        const Accidental* acc = trill->accidental();
        ASSERT_TRUE(acc) << "the auxiliary note's accidental goes to the line";
        ASSERT_FALSE(seg->symbols().empty());
        const double sp = seg->spatium();
        const orva::RectF sign = score->engravingFont()->bbox(seg->symbols().front(), seg->magS()).translated(seg->pagePos());
        const orva::RectF box = acc->ldata()->bbox().translated(acc->pagePos());
        if (c.type == TrillType::DOWNPRALL_LINE) {
            EXPECT_GE(box.top(), sign.bottom()) << "under the sign";
            EXPECT_LT(box.top() - sign.bottom(), sp) << "next to the sign";
        } else {
            EXPECT_LE(box.bottom(), sign.top()) << "over the sign";
            EXPECT_LT(sign.top() - box.bottom(), sp) << "next to the sign";
        }
    }
}

// A copied segment (the repeat list copies the voltas it plays, parts copy their lines) is laid
// out at once, while its own class is still being built: of every kind, the copy gets its
// line without an item taken for a type it is not yet.
TEST_F(LineLayoutTests, a_copied_line_segment_of_every_kind_is_laid_out_without_a_bad_cast)
{
    auto score = makeLaidOutScore(4);
    LineOwner owner { score.get(), {} };
    const Fraction tick = score->firstMeasure()->tick();
    const Fraction ticks(2, 1);
    Measure* m = score->firstMeasure();
    const std::vector<TextLineBase*> lines = {
        owner.add(Factory::createVolta(m), tick, ticks, 0),
        owner.add(Factory::createOttava(m), tick, ticks, 0),
        owner.add(Factory::createPedal(m), tick, ticks, 0),
        owner.add(Factory::createTextLine(m), tick, ticks, 0),
        owner.add(Factory::createHairpin(m), tick, ticks, 0),
        owner.add(Factory::createLetRing(m), tick, ticks, 0),
        owner.add(Factory::createPalmMute(m), tick, ticks, 0),
        owner.add(Factory::createGradualTempoChange(m), tick, ticks, 0),
    };
    static_cast<Volta*>(lines.front())->setEndings({ 1 });
    layoutScore(score.get());
    for (const TextLineBase* line : lines) {
        SCOPED_TRACE(line->typeName());
        ASSERT_GE(line->nsegments(), 1u);
        const auto* seg = static_cast<const TextLineBaseSegment*>(line->frontSegment());
        ivra::logger::testing::LoggerSandbox log;
        std::unique_ptr<TextLineBaseSegment> copy(static_cast<TextLineBaseSegment*>(seg->clone()));
        for (const std::string& l : log.recorder.lines) {
            EXPECT_TRUE(l.find("[BAD CAST]") == std::string::npos) << l;
        }
        EXPECT_EQ(copy->type(), seg->type());
        EXPECT_GT(copy->ldata()->npoints, 0);
    }
}

TEST_F(LineLayoutTests, volta_over_two_measures_is_one_segment_above_the_staff_from_bar_to_bar)
{
    auto score = makeLaidOutScore(8);
    LineOwner owner { score.get(), {} };
    Measure* m1 = measureAt(score.get(), 1);
    Volta* volta = owner.add(Factory::createVolta(score->firstMeasure()), m1->tick(), Fraction(2, 1), 0);
    volta->setEndings({ 1 });
    volta->setText(u"1.");
    layoutScore(score.get());

    ASSERT_EQ(volta->nsegments(), 1u);
    const SpannerSegment* seg = volta->frontSegment();
    ASSERT_EQ(seg->system(), m1->system());
    EXPECT_EQ(seg->spannerSegmentType(), SpannerSegmentType::SINGLE);
    // From the bar line before the first measure to the one after the second (the volta's
    // own anchors adjust each end by the bar line).
    EXPECT_NEAR(seg->ldata()->pos().x(), m1->x(), seg->spatium() * 0.5);
    const Measure* m2 = m1->nextMeasure();
    EXPECT_NEAR(seg->ldata()->pos().x() + seg->pos2().x(), m2->x() + m2->width(), seg->spatium() * 1.01);
    EXPECT_LT(systemShape(seg).bottom(), 0.0 + kEps);
}

// A volta carried over a system break starts its continuation at the first note of the new
// system; where that system opens with a start repeat, at the repeat's bar line; where it is to
// start before the key signature, at the signature's first accidental.
TEST_F(LineLayoutTests, a_volta_continues_at_the_first_note_the_start_repeat_or_the_key_signature)
{
    auto score = makeLaidOutScore(24);
    layoutScore(score.get());
    const int breakAt = firstMeasureOfSecondSystem(score.get());
    Measure* last = measureAt(score.get(), breakAt - 1);
    Measure* first = measureAt(score.get(), breakAt);
    LineOwner owner { score.get(), {} };
    Volta* volta = owner.add(Factory::createVolta(score->firstMeasure()), last->tick(), Fraction(2, 1), 0);
    volta->setEndings({ 1 });
    volta->setText(u"1.");
    layoutScore(score.get());
    System* system = first->system();
    ASSERT_NE(system, last->system());
    const std::vector<SpannerSegment*> cont = segmentsIn(volta, system);
    ASSERT_EQ(cont.size(), 1u);
    {
        LayoutContext ctx(score.get());
        EXPECT_NEAR(TLayout::voltaMidEndSegmentStartX(volta, system, ctx), system->firstNoteRestSegmentX(true), kEps);
        EXPECT_NEAR(cont.front()->ldata()->pos().x(), system->firstNoteRestSegmentX(true), kEps);
    }

    score->style().set(Sid::voltaAlignStartBeforeKeySig, true);
    {
        LayoutContext ctx(score.get());
        const Segment* ks = first->first(SegmentType::KeySig);
        ASSERT_TRUE(ks && ks->element(0) && ks->element(0)->isKeySig());
        const KeySig* key = static_cast<const KeySig*>(ks->element(0));
        ASSERT_FALSE(static_cast<const KeySig::LayoutData*>(key->ldata())->keySymbols.empty());
        // Within the key signature, from its first accidental: before the first note.
        const double x = TLayout::voltaMidEndSegmentStartX(volta, system, ctx);
        const double keyLeft = key->pagePos().x() - system->pagePos().x();
        EXPECT_GE(x, keyLeft - kEps);
        EXPECT_LT(x, keyLeft + key->ldata()->bbox().right());
        EXPECT_LT(x, system->firstNoteRestSegmentX(true));
    }
    score->style().set(Sid::voltaAlignStartBeforeKeySig, false);

    first->setRepeatStart(true);
    layoutScore(score.get());
    system = first->system();
    ASSERT_TRUE(system && system->firstMeasure() == first) << "the repeat still opens the system";
    const Segment* repeat = first->first(SegmentType::StartRepeatBarLine);
    ASSERT_TRUE(repeat);
    LayoutContext ctx(score.get());
    EXPECT_NEAR(TLayout::voltaMidEndSegmentStartX(volta, system, ctx), repeat->x() + first->x(), kEps);
    EXPECT_LT(repeat->x() + first->x(), system->firstNoteRestSegmentX(true));
}

// A pedal that ends where its system ends goes on to the next system when its slanted end hook
// joins the slanted start of the next pedal: its segment there is a beginning, not a whole line.
TEST_F(LineLayoutTests, a_pedal_joined_to_the_next_by_slanted_hooks_goes_on_past_the_system_end)
{
    for (bool joined : { true, false }) {
        SCOPED_TRACE(joined ? "joined" : "apart");
        auto score = makeLaidOutScore(24);
        layoutScore(score.get());
        const int breakAt = firstMeasureOfSecondSystem(score.get());
        Measure* last = measureAt(score.get(), breakAt - 1);
        Measure* first = measureAt(score.get(), breakAt);
        LineOwner owner { score.get(), {} };
        Pedal* a = owner.add(Factory::createPedal(score->firstMeasure()), last->tick(), first->tick() - last->tick(), 0);
        Pedal* b = owner.add(Factory::createPedal(score->firstMeasure()), first->tick(), Fraction(1, 1), 0);
        a->setEndHookType(HookType::HOOK_45);
        b->setBeginHookType(joined ? HookType::HOOK_45 : HookType::HOOK_90);
        layoutScore(score.get());
        ASSERT_EQ(first->system()->firstMeasure(), first) << "the second pedal starts the next system";
        const std::vector<SpannerSegment*> segs = segmentsIn(a, last->system());
        ASSERT_EQ(segs.size(), 1u);
        EXPECT_EQ(segs.front()->spannerSegmentType(), joined ? SpannerSegmentType::BEGIN : SpannerSegmentType::SINGLE);
    }
}

TEST_F(LineLayoutTests, voltas_meeting_end_to_start_share_one_height_and_a_gap_keeps_them_apart)
{
    struct Case {
        int secondStart; // measure index of the second volta; the first covers measure 1
        bool shared;
    };
    for (const Case& c : { Case { 2, true }, Case { 3, false } }) {
        SCOPED_TRACE(c.secondStart);
        auto score = makeLaidOutScore(8);
        // A high chord under the first volta pushes it up.
        Measure* m1 = measureAt(score.get(), 1);
        Segment* s = m1->findSegmentR(SegmentType::ChordRest, Fraction(0, 1));
        for (EngravingItem* e : s->elist()) {
            if (e && e->track() == 0) {
                s->remove(e);
                delete e;
                break;
            }
        }
        PianoScoreBuilder::addChord(s, 0, { 100 }, Fraction(1, 4));

        LineOwner owner { score.get(), {} };
        Volta* first = owner.add(Factory::createVolta(score->firstMeasure()), m1->tick(), Fraction(1, 1), 0);
        Volta* second = owner.add(Factory::createVolta(score->firstMeasure()),
                                  measureAt(score.get(), c.secondStart)->tick(), Fraction(1, 1), 0);
        layoutScore(score.get());
        ASSERT_EQ(first->nsegments(), 1u);
        ASSERT_EQ(second->nsegments(), 1u);
        ASSERT_EQ(first->frontSegment()->system(), second->frontSegment()->system());
        const double y1 = first->frontSegment()->ldata()->pos().y();
        const double y2 = second->frontSegment()->ldata()->pos().y();
        if (c.shared) {
            EXPECT_NEAR(y1, y2, kEps);
        } else {
            EXPECT_LT(y1, y2 - first->spatium());
        }
    }
}

TEST_F(LineLayoutTests, pedal_lines_of_one_staff_sit_at_the_height_of_the_lowest)
{
    auto score = makeLaidOutScore(8);
    // A very low chord under the first pedal pushes it down.
    Measure* m0 = score->firstMeasure();
    Segment* s = m0->findSegmentR(SegmentType::ChordRest, Fraction(0, 1));
    for (EngravingItem* e : s->elist()) {
        if (e && e->track() == 4) {
            s->remove(e);
            delete e;
            break;
        }
    }
    PianoScoreBuilder::addChord(s, 4, { 21 }, Fraction(1, 4));

    LineOwner owner { score.get(), {} };
    Pedal* low = owner.add(Factory::createPedal(m0), Fraction(0, 1), Fraction(1, 1), 4);
    Pedal* plain = owner.add(Factory::createPedal(m0), Fraction(2, 1), Fraction(1, 1), 4);
    layoutScore(score.get());
    ASSERT_EQ(low->frontSegment()->system(), plain->frontSegment()->system());
    const double y1 = low->frontSegment()->ldata()->pos().y();
    const double y2 = plain->frontSegment()->ldata()->pos().y();
    EXPECT_NEAR(y1, y2, kEps);
    // The common height is the low one, below the staff.
    EXPECT_GT(y1, score->staff(1)->staffHeight() + low->spatium());
}

TEST_F(LineLayoutTests, dynamics_and_the_hairpin_between_them_share_one_height_between_the_piano_staves)
{
    auto score = makeLaidOutScore(4);
    Measure* m0 = score->firstMeasure();
    Segment* s0 = m0->findSegmentR(SegmentType::ChordRest, Fraction(0, 1));
    Segment* s3 = m0->findSegmentR(SegmentType::ChordRest, Fraction(3, 4));
    ASSERT_TRUE(s0 && s3);
    Dynamic* p = Factory::createDynamic(s0);
    p->setTrack(0);
    p->setDynamicType(DynamicType::P);
    s0->add(p);
    Dynamic* f = Factory::createDynamic(s3);
    f->setTrack(0);
    f->setDynamicType(DynamicType::F);
    s3->add(f);
    LineOwner owner { score.get(), {} };
    Hairpin* hp = owner.add(Factory::createHairpin(m0), Fraction(0, 1), Fraction(3, 4), 0);
    layoutScore(score.get());

    ASSERT_EQ(hp->nsegments(), 1u);
    const SpannerSegment* seg = hp->frontSegment();
    const double cp = AlignmentLayout::yOpticalCenter(p);
    EXPECT_NEAR(cp, AlignmentLayout::yOpticalCenter(seg), 1e-3);
    EXPECT_NEAR(cp, AlignmentLayout::yOpticalCenter(f), 1e-3);
    // Snapped: the hairpin starts after the first dynamic and ends before the second.
    EXPECT_EQ(seg->ldata()->itemSnappedBefore(), p);
    EXPECT_EQ(seg->ldata()->itemSnappedAfter(), f);

    // Clear of both dynamics by the style's distance.
    const System* system = m0->system();
    const double d = score->style().valueMM(Sid::autoplaceHairpinDynamicsDistance);
    const double pRight = p->pageX() - system->pageX() + p->ldata()->bbox().right();
    const double fLeft = f->pageX() - system->pageX() + f->ldata()->bbox().left();
    EXPECT_GE(seg->x(), pRight + d - 1e-3);
    EXPECT_LE(seg->x() + seg->pos2().x(), fLeft - d + 1e-3);

    // Between the staves: below the upper staff, above the lower one.
    const double gapTop = score->staff(0)->staffHeight();
    const double gapBottom = system->staff(1)->y() - system->staff(0)->y();
    EXPECT_GT(seg->ldata()->pos().y(), gapTop);
    EXPECT_LT(seg->ldata()->pos().y(), gapBottom);
}

TEST_F(LineLayoutTests, a_group_aligns_to_its_outermost_member_on_each_side)
{
    auto score = makeLaidOutScore(2);
    layoutScore(score.get());
    const System* system = score->firstMeasure()->system();
    Segment* s = score->firstMeasure()->findSegmentR(SegmentType::ChordRest, Fraction(0, 1));
    struct Case {
        PlacementV placement;
        std::vector<double> ys;
        double expected;
    };
    const Case cases[] = {
        { PlacementV::ABOVE, { -6.0, -8.0, -7.0 }, -8.0 },
        { PlacementV::BELOW, { 6.0, 9.0, 7.0 }, 9.0 },
    };
    for (const Case& c : cases) {
        std::vector<std::unique_ptr<StaffText> > texts;
        std::vector<EngravingItem*> items;
        for (double y : c.ys) {
            texts.emplace_back(Factory::createStaffText(s));
            texts.back()->setPlacement(c.placement);
            texts.back()->mutldata()->setPos(0.0, y);
            items.push_back(texts.back().get());
        }
        AlignmentLayout::alignItemsGroup(items, system);
        for (const EngravingItem* e : items) {
            EXPECT_DOUBLE_EQ(e->ldata()->pos().y(), c.expected);
        }
    }
}

TEST_F(LineLayoutTests, a_snapping_chain_is_visited_outwards_and_never_leaves_the_system)
{
    auto score = makeLaidOutScore(24);
    layoutScore(score.get());
    ASSERT_GE(musicSystems(score.get()).size(), 2u);
    const int breakAt = firstMeasureOfSecondSystem(score.get());
    Measure* last = measureAt(score.get(), breakAt - 1);
    Measure* first = measureAt(score.get(), breakAt);
    Segment* sLast = last->first(SegmentType::ChordRest);
    Segment* sFirst = first->first(SegmentType::ChordRest);
    ASSERT_TRUE(sLast && sFirst);

    // a ends the first system; b..e are on the second; the chain runs a-b-c-d-e.
    std::vector<std::unique_ptr<StaffText> > texts;
    texts.emplace_back(Factory::createStaffText(sLast));
    for (int i = 0; i < 4; ++i) {
        texts.emplace_back(Factory::createStaffText(sFirst));
    }
    for (size_t i = 0; i < texts.size(); ++i) {
        texts[i]->setParent(i == 0 ? sLast : sFirst);
        texts[i]->setTrack(0);
    }
    for (size_t i = 0; i + 1 < texts.size(); ++i) {
        texts[i]->mutldata()->connectItemSnappedAfter(texts[i + 1].get());
    }
    auto visitOrder = [&](size_t from, const System* system) {
        std::vector<size_t> order;
        AlignmentLayout::scanConnectedItems(texts[from].get(), system, [&](EngravingItem* e) {
            for (size_t i = 0; i < texts.size(); ++i) {
                if (texts[i].get() == e) {
                    order.push_back(i);
                }
            }
        });
        return order;
    };
    // Backwards first (stopping at the system break), then forwards.
    EXPECT_EQ(visitOrder(2, first->system()), (std::vector<size_t> { 2, 1, 3, 4 }));
    EXPECT_EQ(visitOrder(4, first->system()), (std::vector<size_t> { 4, 3, 2, 1 }));
    // From the other side of the break only the item itself.
    EXPECT_EQ(visitOrder(0, last->system()), (std::vector<size_t> { 0 }));

    // The chain sits at its lowest member's height below the staff, the item beyond the break stays.
    const double ys[] = { 20.0, 9.0, 7.0, 11.0, 8.0 };
    for (size_t i = 0; i < texts.size(); ++i) {
        texts[i]->setPlacement(PlacementV::BELOW);
        texts[i]->mutldata()->setPos(0.0, ys[i]);
    }
    AlignmentLayout::alignItemsWithTheirSnappingChain({ texts[2].get(), texts[3].get() }, first->system());
    EXPECT_DOUBLE_EQ(texts[0]->ldata()->pos().y(), 20.0);
    for (size_t i = 1; i < texts.size(); ++i) {
        EXPECT_DOUBLE_EQ(texts[i]->ldata()->pos().y(), 11.0) << i;
    }
    for (auto& t : texts) {
        t->mutldata()->disconnectSnappedItems();
    }
}

TEST_F(LineLayoutTests, a_dynamic_starting_a_system_snaps_to_the_hairpin_that_ended_the_previous_one)
{
    auto score = makeLaidOutScore(24);
    layoutScore(score.get());
    ASSERT_GE(musicSystems(score.get()).size(), 2u);
    const int breakAt = firstMeasureOfSecondSystem(score.get());
    Measure* last = measureAt(score.get(), breakAt - 1);
    Measure* first = measureAt(score.get(), breakAt);
    Segment* s = first->findSegmentR(SegmentType::ChordRest, Fraction(0, 1));
    Segment* mid = first->findSegmentR(SegmentType::ChordRest, Fraction(1, 4));
    ASSERT_TRUE(s && mid);
    Dynamic* f = Factory::createDynamic(s);
    f->setTrack(0);
    f->setDynamicType(DynamicType::F);
    s->add(f);
    // Not at the start of the measure: never snapped across the break.
    Dynamic* p = Factory::createDynamic(mid);
    p->setTrack(0);
    p->setDynamicType(DynamicType::P);
    mid->add(p);
    LineOwner owner { score.get(), {} };
    Hairpin* hp = owner.add(Factory::createHairpin(last), last->tick(), first->tick() - last->tick(), 0);
    layoutScore(score.get());
    ASSERT_EQ(first->system(), musicSystems(score.get()).at(1));

    const std::vector<SpannerSegment*> before = segmentsIn(hp, last->system());
    ASSERT_EQ(before.size(), 1u);
    EXPECT_EQ(f->findSnapBeforeHairpinAcrossSystemBreak(), before.front());
    EXPECT_EQ(f->ldata()->itemSnappedBefore(), before.front());
    EXPECT_EQ(p->findSnapBeforeHairpinAcrossSystemBreak(), nullptr);
    // The chain is cut at the break: aligning from the dynamic never reaches the hairpin.
    size_t visited = 0;
    AlignmentLayout::scanConnectedItems(f, first->system(), [&](EngravingItem*) { ++visited; });
    EXPECT_EQ(visited, 1u);
}

// A hairpin that ends well short of the dynamic after it is stretched to stop the style's distance
// before it; one that ends only a little short is left alone, and one that runs into it is cut.
TEST_F(LineLayoutTests, a_hairpin_end_snaps_to_the_dynamic_after_it_only_from_afar)
{
    auto score = makeLaidOutScore(4);
    Measure* m1 = measureAt(score.get(), 1);
    Segment* s = m1->findSegmentR(SegmentType::ChordRest, Fraction(0, 1));
    ASSERT_TRUE(s);
    Dynamic* f = Factory::createDynamic(s);
    f->setTrack(0);
    f->setDynamicType(DynamicType::F);
    s->add(f);
    LineOwner owner { score.get(), {} };
    Hairpin* hp = owner.add(Factory::createHairpin(score->firstMeasure()), Fraction(0, 1), m1->tick(), 0);
    layoutScore(score.get());
    ASSERT_EQ(hp->nsegments(), 1u);
    auto* seg = static_cast<HairpinSegment*>(hp->frontSegment());
    const System* system = seg->system();
    ASSERT_EQ(f->findAncestor(ElementType::SYSTEM), system);
    const double sp = seg->spatium();
    const double d = score->staff(0)->staffMag(seg->tick()) * score->style().valueMM(Sid::autoplaceHairpinDynamicsDistance);
    const double target = f->pagePos().x() - system->pagePos().x() + f->ldata()->bbox().left() - d;
    auto end = [seg]() { return seg->ldata()->pos().x() + seg->offset().x() + seg->pos2().x(); };

    struct Case {
        double shortBy;  // in spaces, before the snapping
        bool snapAfter;
        double expectedShortBy;
    };
    const Case cases[] = {
        { 5.0, true, 0.0 },   // stretched
        { 2.0, true, 2.0 },   // near enough: left alone
        { 5.0, false, 5.0 },  // not snapping: left alone
        { -1.0, false, 0.0 }, // running into the dynamic: cut either way
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.shortBy) + (c.snapAfter ? " snapping" : ""));
        hp->setSnapToItemAfter(c.snapAfter);
        seg->movePos2(orva::PointF(target - c.shortBy * sp - end(), 0.0));
        ASSERT_NEAR(end(), target - c.shortBy * sp, kEps);
        seg->mutldata()->disconnectSnappedItems();
        LayoutContext ctx(score.get());
        TLayout::manageHairpinSnapping(seg, ctx);
        EXPECT_NEAR(end(), target - c.expectedShortBy * sp, kEps);
    }
    seg->mutldata()->disconnectSnappedItems();
    s->remove(f);
    delete f;
}

TEST_F(LineLayoutTests, a_hairpin_below_the_upper_piano_staff_is_centred_when_switched_on_and_not_when_off)
{
    double centredY = 0.0;
    double plainY = 0.0;
    // The test piano has no instrument family, so "auto" would not centre: "on" does.
    for (AutoOnOff mode : { AutoOnOff::ON, AutoOnOff::OFF }) {
        auto score = makeLaidOutScore(4);
        LineOwner owner { score.get(), {} };
        Hairpin* hp = owner.add(Factory::createHairpin(score->firstMeasure()), Fraction(1, 4), Fraction(2, 4), 0);
        hp->setCenterBetweenStaves(mode);
        layoutScore(score.get());
        ASSERT_EQ(hp->nsegments(), 1u);
        const SpannerSegment* seg = hp->frontSegment();
        const System* system = seg->system();
        const double gap = system->staff(1)->y() - system->staff(0)->y();
        const double y = seg->ldata()->pos().y();
        EXPECT_GT(y, score->staff(0)->staffHeight());
        EXPECT_LT(y, gap);
        (mode == AutoOnOff::OFF ? plainY : centredY) = y / gap;
        if (mode == AutoOnOff::ON) {
            // Both rooms are what is left after the move: equal when nothing else limits it.
            EXPECT_NEAR(seg->ldata()->staffCenteringInfoUp(), seg->ldata()->staffCenteringInfoDown(), 1e-6);
        }
    }
    // Autoplaced close to its staff when off; further into the gap when centred.
    EXPECT_GT(centredY, plainY + 0.05);
}

TEST_F(LineLayoutTests, wedge_lines_start_after_a_circled_tip_and_close_at_the_right_end)
{
    auto score = makeLaidOutScore(4);
    LineOwner owner { score.get(), {} };
    Hairpin* hp = owner.add(Factory::createHairpin(score->firstMeasure()), Fraction(1, 1), Fraction(2, 4), 0);
    layoutScore(score.get());
    ASSERT_EQ(hp->nsegments(), 1u);
    auto* seg = static_cast<HairpinSegment*>(hp->frontSegment());
    const double sp = seg->spatium();

    struct Case {
        HairpinType type;
        bool circled;
        double tipX;    // x of the closed end, in spaces from the start (negative: from the end)
        double centreX; // circle centre, same convention
    };
    const Case cases[] = {
        { HairpinType::CRESC_HAIRPIN, false, 0.0, 0.0 },
        { HairpinType::CRESC_HAIRPIN, true, 0.6, 0.3 },
        { HairpinType::DIM_HAIRPIN, false, -0.0, 0.0 },
        { HairpinType::DIM_HAIRPIN, true, -0.6, -0.3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type) * 10 + int(c.circled));
        hp->setHairpinType(c.type);
        hp->setHairpinCircledTip(c.circled);
        LayoutContext ctx(score.get());
        TLayout::layoutHairpinSegment(seg, ctx);
        const auto* ld = seg->ldata();
        ASSERT_EQ(ld->npoints, 4);
        ASSERT_EQ(ld->joinedHairpin.size(), 3u);
        const double len = seg->pos2().x();
        const bool cresc = c.type == HairpinType::CRESC_HAIRPIN;
        const orva::PointF tip = cresc ? ld->points[0] : ld->points[1];
        const double expectedTip = cresc ? c.tipX * sp : len + c.tipX * sp;
        EXPECT_NEAR(tip.x(), expectedTip, kEps);
        EXPECT_NEAR(tip.y(), 0.0, kEps);
        EXPECT_EQ(seg->drawCircledTip(), c.circled);
        if (c.circled) {
            EXPECT_NEAR(seg->circledTipRadius(), 0.3 * sp, kEps);
            EXPECT_NEAR(seg->circledTip().x(), cresc ? c.centreX * sp : len + c.centreX * sp, kEps);
        }
        // The open end spreads to the full height.
        const orva::PointF open1 = cresc ? ld->points[1] : ld->points[0];
        const orva::PointF open2 = cresc ? ld->points[3] : ld->points[2];
        EXPECT_NEAR(open1.y() - open2.y(), hp->hairpinHeight().val() * sp, kEps);
    }
}

namespace {
// A glissando from the first note of the first chord of a laid-out score to the first note of
// the second, taken off its notes and out of the score again when it goes.
struct TwoChordGlissando {
    Score* score = nullptr;
    Chord* a = nullptr;
    Chord* b = nullptr;
    Note* na = nullptr;
    Note* nb = nullptr;
    Glissando* gliss = nullptr;

    explicit TwoChordGlissando(Score* sc)
        : score(sc)
    {
        Segment* s0 = sc->firstMeasure()->findSegmentR(SegmentType::ChordRest, Fraction(0, 1));
        Segment* s1 = s0 ? s0->next(SegmentType::ChordRest) : nullptr;
        if (s0 && s1 && s0->element(0) && s0->element(0)->isChord() && s1->element(0) && s1->element(0)->isChord()) {
            a = static_cast<Chord*>(s0->element(0));
            b = static_cast<Chord*>(s1->element(0));
            na = a->notes().front();
            nb = b->notes().front();
        }
    }

    bool found() const { return na && nb; }

    void attach()
    {
        gliss = Factory::createGlissando(na);
        gliss->setTrack(0);
        gliss->setTrack2(0);
        gliss->setStartElement(na);
        gliss->setEndElement(nb);
        gliss->setTick(a->tick());
        gliss->setTick2(b->tick());
        score->addSpanner(gliss);
        na->spannerFor().push_back(gliss);
        nb->spannerBack().push_back(gliss);
        b->updateEndsNoteAnchoredLine();
    }

    ~TwoChordGlissando()
    {
        if (!gliss) {
            return;
        }
        for (SpannerSegment* seg : std::vector<SpannerSegment*>(gliss->spannerSegments())) {
            seg->setSystem(nullptr);
        }
        na->spannerFor().clear();
        nb->spannerBack().clear();
        b->updateEndsNoteAnchoredLine();
        score->removeSpanner(gliss);
        delete gliss;
    }
};
}

TEST_F(LineLayoutTests, a_glissando_registers_its_ends_and_keeps_its_notes_apart_for_its_least_length)
{
    auto score = makeLaidOutScore(2);
    TwoChordGlissando g(score.get());
    ASSERT_TRUE(g.found());
    g.attach();
    Note* na = g.na;
    Note* nb = g.nb;
    Glissando* gliss = g.gliss;

    auto length = [&]() {
        const Note::LineAttachPoint* start = nullptr;
        const Note::LineAttachPoint* end = nullptr;
        for (const Note::LineAttachPoint& p : na->lineAttachPoints()) {
            start = (p.line == gliss && p.start) ? &p : start;
        }
        for (const Note::LineAttachPoint& p : nb->lineAttachPoints()) {
            end = (p.line == gliss && !p.start) ? &p : end;
        }
        EXPECT_TRUE(start && end);
        return start && end ? (nb->pagePos().x() + end->pos.x()) - (na->pagePos().x() + start->pos.x()) : 0.0;
    };
    layoutScore(score.get());
    ASSERT_FALSE(gliss->spannerSegments().empty());
    const double sp = na->spatium();
    const double natural = length();
    const double wanted = natural + 4.0 * sp;
    score->style().set(Sid::minStraightGlissandoLength, Spatium(wanted / sp));
    layoutScore(score.get());
    EXPECT_GE(length(), wanted - 1e-3);
}

// A glissando between two notes on one staff position slants a quarter space at each end, up
// towards a higher end note and down towards a lower one; between notes of one pitch, by the
// sign of their difference in cents, level when they are tuned alike.
TEST_F(LineLayoutTests, a_glissando_on_one_staff_position_slants_towards_the_higher_note)
{
    struct Case {
        const char* label;
        int pitchA;
        int tpcA;
        double tuningA;
        int pitchB;
        int tpcB;
        double tuningB;
        int rise;  // +1 rises towards the end, -1 falls, 0 level
    };
    const Case cases[] = {
        { "C to C sharp", 72, Tpc::TPC_C, 0.0, 73, Tpc::TPC_C + 7, 0.0, 1 },
        { "C sharp to C", 73, Tpc::TPC_C + 7, 0.0, 72, Tpc::TPC_C, 0.0, -1 },
        { "C to C tuned higher", 72, Tpc::TPC_C, 0.0, 72, Tpc::TPC_C, 30.0, 1 },
        { "C to C tuned lower", 72, Tpc::TPC_C, 0.0, 72, Tpc::TPC_C, -30.0, -1 },
        { "C to C tuned alike", 72, Tpc::TPC_C, 20.0, 72, Tpc::TPC_C, 20.0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto score = makeLaidOutScore(2);
        TwoChordGlissando g(score.get());
        ASSERT_TRUE(g.found());
        Note* na = g.na;
        Note* nb = g.nb;
        na->setPitch(c.pitchA, c.tpcA, c.tpcA);
        nb->setPitch(c.pitchB, c.tpcB, c.tpcB);
        na->setTuning(c.tuningA);
        nb->setTuning(c.tuningB);

        g.attach();
        Glissando* gliss = g.gliss;
        layoutScore(score.get());

        ASSERT_EQ(na->line(), nb->line());
        ASSERT_EQ(gliss->nsegments(), 1u);
        const SpannerSegment* seg = gliss->frontSegment();
        const double dy = seg->pos2().y();
        const double sp = seg->spatium();
        if (c.rise == 0) {
            EXPECT_NEAR(dy, 0.0, kEps);
        } else {
            EXPECT_LT(dy * c.rise, -kEps) << "rises towards a higher end";
            EXPECT_LE(std::abs(dy), 0.5 * sp + kEps) << "at most a quarter space at each end";
        }
    }
}

// Each letter of a hammer-on/pull-off stands between its two chords, on its arc's side: at least a
// space beyond the outer of the two notes on that side and half a space beyond the staff.
TEST_F(LineLayoutTests, hammer_on_letters_stand_between_their_chords_on_their_arcs_side_clear_of_the_notes)
{
    auto score = makeLaidOutScore(2);
    score->style().set(Sid::hopoShowOnStandardStaves, true);
    score->style().set(Sid::hopoShowAll, true);
    std::vector<Chord*> chords;
    for (Segment* s = score->firstMeasure()->first(SegmentType::ChordRest); s && chords.size() < 3;
         s = s->next(SegmentType::ChordRest)) {
        if (s->element(0) && s->element(0)->isChord()) {
            chords.push_back(static_cast<Chord*>(s->element(0)));
        }
    }
    ASSERT_EQ(chords.size(), 3u);
    LineOwner owner { score.get(), {} };
    HammerOnPullOff* hopo = Factory::createHammerOnPullOff(score->rootItem()->dummy());
    hopo->setStartElement(chords[0]);
    hopo->setEndElement(chords[2]);
    owner.add(hopo, chords[0]->tick(), chords[2]->tick() - chords[0]->tick(), 0, false);
    layoutScore(score.get());
    ASSERT_EQ(hopo->nsegments(), 1u);
    auto* seg = static_cast<HammerOnPullOffSegment*>(hopo->frontSegment());
    const std::vector<HammerOnPullOffText*>& texts = seg->hopoText();
    ASSERT_EQ(texts.size(), 2u);

    const System* system = seg->system();
    const double sp = seg->spatium();
    const double staffHeight = seg->staff()->staffHeight(seg->tick());
    for (const HammerOnPullOffText* t : texts) {
        // A letter names its arc, so it stands on the arc's side of the notes.
        ASSERT_EQ(t->placeAbove(), hopo->up());
        const Chord* a = t->startChord();
        const Chord* b = t->endChord();
        const double x = t->ldata()->pos().x();
        EXPECT_GT(x, a->pageX() - system->pageX());
        EXPECT_LT(x, b->pageX() - system->pageX() + b->upNote()->headWidth());
        const double y = t->ldata()->pos().y();
        if (t->placeAbove()) {
            EXPECT_LE(y, std::min(a->upNote()->y(), b->upNote()->y()) - sp + kEps) << "a space over the notes";
            EXPECT_LE(y, -sp / 2.0 + kEps) << "half a space over the staff";
        } else {
            EXPECT_GE(y, std::max(a->downNote()->y(), b->downNote()->y()) + sp - kEps) << "a space under the notes";
            EXPECT_GE(y, staffHeight + sp / 2.0 - kEps) << "half a space under the staff";
        }
    }
}

// The symbol row of trill and vibrato lines repeats its body only while the body glyph
// advances: a glyph the font lacks or a zero magnification gives the start (and end)
// symbols alone, never an endless loop.
TEST_F(LineLayoutTests, symbol_row_repeats_a_body_only_when_it_advances)
{
    std::unique_ptr<MasterScore> score = makeScore();
    const IEngravingFont* font = score->engravingFont().get();
    ASSERT_TRUE(font);
    const double body = font->advance(SymId::wiggleTrill, 1.0);
    const double start = font->advance(SymId::ornamentTrill, 1.0);
    ASSERT_GT(body, 0.0);

    struct Case {
        const char* name;
        SymId start;
        SymId body;
        SymId end;
        double mag;
        double width;
        size_t expected;
    };
    const Case cases[] = {
        { "three bodies fit", SymId::ornamentTrill, SymId::wiggleTrill, SymId::noSym, 1.0, start + 3.0 * body, 4 },
        { "body glyph missing", SymId::ornamentTrill, SymId::noSym, SymId::noSym, 1.0, 1.0e6, 1 },
        { "body glyph missing, with end", SymId::wiggleTrill, SymId::noSym, SymId::wiggleTrill, 1.0, 1.0e6, 2 },
        { "zero magnification", SymId::guitarVibratoStroke, SymId::guitarVibratoStroke, SymId::noSym, 0.0, 1.0e6, 1 },
        { "negative magnification", SymId::wiggleSawtooth, SymId::wiggleSawtooth, SymId::noSym, -1.0, 1.0e6, 1 },
        { "non-finite width", SymId::ornamentTrill, SymId::wiggleTrill, SymId::noSym, 1.0,
          std::numeric_limits<double>::infinity(), 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SymIdList symbols;
        lineSymbolRow(symbols, font, c.mag, c.width, c.start, c.body, c.end);
        EXPECT_EQ(symbols.size(), c.expected);
        EXPECT_EQ(symbols.front(), c.start);
    }
}

// Dragging an end of a segment-anchored line: the segment under the pointer is looked up on the
// line's own staff, whatever the pointer's height, and the dragged end moves there.
TEST_F(LineLayoutTests, a_dragged_line_end_is_anchored_to_the_segment_under_the_pointer)
{
    // Quarters only: the chords stand well apart.
    PianoScoreSpec spec;
    spec.eighths = false;
    auto score = makeScore(spec);
    for (Measure* m = score->firstMeasure(); m; m = m->nextMeasure()) {
        m->computeTicks();
    }
    LineOwner owner { score.get(), {} };
    Measure* m0 = score->firstMeasure();
    Hairpin* hp = owner.add(Factory::createHairpin(m0), Fraction(0, 1), Fraction(1, 4), 0);
    layoutScore(score.get());
    auto* seg = static_cast<LineSegment*>(hp->frontSegment());
    ASSERT_TRUE(seg && seg->system());
    const System* sys = seg->system();
    auto crAt = [&](const Fraction& rtick) { return m0->findSegmentR(SegmentType::ChordRest, rtick); };
    // Over the lower staff: the line stays on its own.
    const double lowerY = sys->staffCanvasYpage(1);

    struct Case {
        Grip grip;
        Fraction rtick;
        bool found;
    };
    const Case cases[] = {
        { Grip::START, Fraction(1, 4), true },
        { Grip::END, Fraction(3, 4), true },
        { Grip::MIDDLE, Fraction(3, 4), false },
    };
    for (const Case& c : cases) {
        Segment* target = crAt(c.rtick);
        ASSERT_TRUE(target);
        const orva::PointF p(target->canvasPos().x(), lowerY);
        EXPECT_EQ(seg->findSegmentForGrip(c.grip, p), c.found ? target : nullptr) << int(c.grip);
    }

    // The whole drag: the end grip pulled to where an end anchored at beat 4 is drawn (the drawn
    // end stands a little before its anchor segment) makes the line end there.
    Segment* target = crAt(Fraction(3, 4));
    const double anchorGap = hp->endSegment()->canvasPos().x() - (seg->canvasPos().x() + seg->ipos2().x());
    EditData ed(nullptr);
    ed.curGrip = Grip::END;
    ed.pos = orva::PointF(target->canvasPos().x() - anchorGap, lowerY);
    ed.delta = orva::PointF(target->canvasPos().x() - seg->canvasPos().x() - seg->pos2().x(), 0.0);
    score->startCmd();
    seg->startDragGrip(ed);
    seg->dragGrip(ed);
    score->endCmd();
    EXPECT_EQ(hp->tick(), Fraction(0, 1));
    EXPECT_EQ(hp->tick2(), target->tick());
}

namespace {
//! The end of a line segment in its system's coordinates.
double segmentEnd(const SpannerSegment* seg)
{
    return seg->ldata()->pos().x() + seg->offset().x() + seg->pos2().x();
}

//! The left edge of an annotation in its system's coordinates.
double annotationLeft(const EngravingItem* e, const System* system)
{
    return e->pagePos().x() - system->pagePos().x() + e->ldata()->bbox().left();
}
}

// A gradual tempo change stops a gap before the tempo text that ends it: one space per ten
// points of the text's size. A tempo text on the next system leaves the line as laid out.
TEST_F(LineLayoutTests, a_gradual_tempo_change_ends_a_text_sized_gap_before_its_tempo_text)
{
    struct Case {
        double fontSize;
        bool nextSystem;
    };
    const Case cases[] = { { 10.0, false }, { 20.0, false }, { 10.0, true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fontSize * 10 + c.nextSystem);
        auto score = makeLaidOutScore(24);
        layoutScore(score.get());
        const int endIdx = c.nextSystem ? firstMeasureOfSecondSystem(score.get()) : 1;
        Measure* endMeasure = measureAt(score.get(), endIdx);
        Measure* startMeasure = endMeasure->prevMeasure();
        LineOwner owner { score.get(), {} };
        GradualTempoChange* gtc = owner.add(Factory::createGradualTempoChange(startMeasure), startMeasure->tick(),
                                            endMeasure->tick() - startMeasure->tick(), 0);
        Segment* endSeg = endMeasure->first(SegmentType::ChordRest);
        TempoText* tempo = Factory::createTempoText(endSeg);
        tempo->setTrack(0);
        tempo->setXmlText(u"a tempo");
        tempo->setSize(c.fontSize);
        endSeg->add(tempo);
        layoutScore(score.get());

        const SpannerSegment* seg = gtc->backSegment();
        ASSERT_TRUE(seg && seg->system());
        if (c.nextSystem) {
            EXPECT_EQ(seg->ldata()->itemSnappedAfter(), nullptr);
        } else {
            EXPECT_EQ(seg->ldata()->itemSnappedAfter(), tempo);
            const double gap = c.fontSize / 10.0 * seg->spatium();
            EXPECT_NEAR(segmentEnd(seg), annotationLeft(tempo, seg->system()) - gap, 0.01 * seg->spatium());
        }
        endSeg->remove(tempo);
        delete tempo;
    }
}

// Two gradual tempo changes in a row on one system: the first ends a gap before the second.
TEST_F(LineLayoutTests, chained_gradual_tempo_changes_leave_a_gap_between_them)
{
    auto score = makeLaidOutScore(8);
    layoutScore(score.get());
    LineOwner owner { score.get(), {} };
    Measure* m0 = score->firstMeasure();
    Measure* m1 = m0->nextMeasure();
    GradualTempoChange* first = owner.add(Factory::createGradualTempoChange(m0), m0->tick(), m0->ticks(), 0);
    GradualTempoChange* second = owner.add(Factory::createGradualTempoChange(m1), m1->tick(), m1->ticks(), 0);
    // The gap follows the size of the second line's text, which that line's own layout sets:
    // a layout after the first one measures it.
    layoutScore(score.get());
    layoutScore(score.get());
    const SpannerSegment* a = first->backSegment();
    const SpannerSegment* b = second->frontSegment();
    ASSERT_TRUE(a && b && a->system() == b->system());
    EXPECT_EQ(a->ldata()->itemSnappedAfter(), b);
    EXPECT_EQ(b->ldata()->itemSnappedBefore(), a);
    const auto* text = static_cast<const GradualTempoChangeSegment*>(b)->text();
    const double gap = (text ? text->size() / 10.0 : 1.0) * b->spatium();
    EXPECT_NEAR(segmentEnd(a), annotationLeft(b, b->system()) - gap, 0.01 * a->spatium());
}

// A trill line carries an ornament whose auxiliary notes, accidentals and cue chord hang in the
// item tree (under the start chord, its segment or the ornament): whatever is deleted first, the
// score's teardown frees each of them once, and leaks none. Laid out as the reader leaves them:
// the trill under the score's dummy, the ornament of a chord in the chord's marks.
TEST_F(LineLayoutTests, a_score_with_trill_lines_and_ornaments_goes_without_freeing_anything_twice)
{
    struct Case {
        const char* label;
        TrillType type;
        bool cueNote;          // the upper note drawn as a small chord
        bool trillGoesFirst;   // the trill deleted while the score still stands
        SymId chordOrnament;   // an ornament of the start chord as well
        bool laidOut = true;   // false: the ornament still hangs under its trill
    };
    const Case cases[] = {
        { "trill line", TrillType::TRILL_LINE, false, false, SymId::noSym },
        { "trill line with its upper note as a cue note", TrillType::TRILL_LINE, true, false, SymId::noSym },
        { "upprall line", TrillType::UPPRALL_LINE, false, false, SymId::noSym },
        { "downprall line (a note below)", TrillType::DOWNPRALL_LINE, false, false, SymId::noSym },
        { "trill line deleted before the score", TrillType::TRILL_LINE, true, true, SymId::noSym },
        { "trill line over a chord with a turn", TrillType::TRILL_LINE, false, false, SymId::ornamentTurn },
        { "trill line never laid out", TrillType::TRILL_LINE, true, false, SymId::noSym, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto score = makeLaidOutScore(2);
        Segment* s0 = score->firstMeasure()->findSegmentR(SegmentType::ChordRest, Fraction(0, 1));
        ASSERT_TRUE(s0 && s0->element(0) && s0->element(0)->isChord());
        Chord* chord = static_cast<Chord*>(s0->element(0));
        if (c.chordOrnament != SymId::noSym) {
            Ornament* turn = Factory::createOrnament(chord);
            turn->setSymId(c.chordOrnament);
            turn->setTrack(chord->track());
            chord->add(turn);
        }
        Trill* trill = Factory::createTrill(score->rootItem()->dummy());
        trill->setTrack(0);
        trill->setTrack2(0);
        trill->setTick(chord->tick());
        trill->setTicks(Fraction(2, 4));
        trill->setTrillType(c.type);
        if (c.cueNote) {
            trill->ornament()->setIntervalAbove(OrnamentInterval { IntervalStep::THIRD, IntervalType::AUTO });
        }
        score->addSpanner(trill);
        if (!c.laidOut) {
            score.reset();
            continue;
        }
        layoutScore(score.get());

        Ornament* ornament = trill->ornament();
        ASSERT_TRUE(ornament);
        EXPECT_EQ(ornament->parent(), chord) << "the trill's ornament hangs under its start chord";
        Note* aux = ornament->noteAbove() ? ornament->noteAbove() : ornament->noteBelow();
        ASSERT_TRUE(aux) << "layout computes the ornament's auxiliary note";
        EXPECT_EQ(std::count(chord->notes().begin(), chord->notes().end(), aux), 0) << "an auxiliary note is no note of the chord";
        EXPECT_EQ(ornament->cueNoteChord() != nullptr, c.cueNote);
        // Layout again: the ornament reuses its notes and chord instead of making new ones.
        Chord* cue = ornament->cueNoteChord();
        layoutScore(score.get());
        EXPECT_EQ(ornament->noteAbove() ? ornament->noteAbove() : ornament->noteBelow(), aux);
        EXPECT_EQ(ornament->cueNoteChord(), cue);

        if (c.trillGoesFirst) {
            score->removeSpanner(trill);
            delete trill;
        }
        // The sanitizer build fails here on anything freed twice or touched after it was freed.
        score.reset();
    }
}

// A line whose end (or start) falls where no chord or rest starts hangs on a time-tick anchor
// that layout makes when it first looks the end up, after the measure is laid out. The anchor
// is placed then: a pedal held to the end of the score ends after its last chord, not at the
// start of the last bar, and one starting between two notes starts between them.
TEST_F(LineLayoutTests, a_line_end_between_notes_or_at_the_score_end_is_placed_in_time)
{
    struct Case {
        const char* what;
        int startMeasure;
        Fraction startInMeasure;
        int endMeasure; // of four
        Fraction endInMeasure;
    };
    // Each measure has chords at 0, 1/4, 1/2, 5/8, 3/4 and 7/8.
    const Case cases[] = {
        { "to the end of the last bar", 2, Fraction(0, 1), 3, Fraction(1, 1) },
        { "to an eighth after a bar's first chord", 0, Fraction(0, 1), 1, Fraction(1, 8) },
        { "from an eighth after a bar's first chord", 1, Fraction(1, 8), 2, Fraction(1, 2) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto score = makeLaidOutScore(4);
        Measure* startM = measureAt(score.get(), c.startMeasure);
        Measure* endM = measureAt(score.get(), c.endMeasure);
        const Fraction tick = startM->tick() + c.startInMeasure;
        const Fraction tick2 = endM->tick() + c.endInMeasure;
        LineOwner owner { score.get(), {} };
        Pedal* pedal = owner.add(Factory::createPedal(startM), tick, tick2 - tick, 0, false);
        layoutScore(score.get());

        ASSERT_EQ(pedal->nsegments(), 1u);
        const SpannerSegment* seg = pedal->frontSegment();
        ASSERT_EQ(seg->system(), endM->system());
        // Where the chords before and after a tick stand in the system, or the end bar line
        // when none follows in the measure.
        auto around = [](const Measure* m, const Fraction& rtick) {
            double before = m->x();
            double after = m->x() + m->width();
            for (const Segment* s = m->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
                if (s->rtick() < rtick) {
                    before = m->x() + s->x();
                } else if (s->rtick() > rtick) {
                    after = m->x() + s->x();
                    break;
                }
            }
            if (const Segment* bl = m->findSegmentR(SegmentType::EndBarLine, m->ticks()); bl && rtick == m->ticks()) {
                after = m->x() + bl->x();
            }
            return std::make_pair(before, after);
        };
        if (c.startInMeasure.numerator() != 0) {
            const auto [before, after] = around(startM, c.startInMeasure);
            const double x1 = seg->ldata()->pos().x() + seg->offset().x();
            EXPECT_GT(x1, before);
            EXPECT_LT(x1, after);
        }
        const auto [before, after] = around(endM, c.endInMeasure);
        EXPECT_GT(segmentEnd(seg), before);
        EXPECT_LT(segmentEnd(seg), after);
    }
}
