// Horizontal view: the whole score as one system on one endless page. Measures are spaced as in
// a system, or, where the layout asks for fixed spacing, on a grid of time cells. After it, the
// score has one system holding every measure, and its page is as wide as that system.

#include "scorehorizontalviewlayout.h"

#include <cmath>
#include <set>

#include "global/log.h"
#include "global/profiler/profiler.h"
#include "global/realfn.h"

#include "engraving/dom/beam.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/hbox.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/page.h"
#include "engraving/dom/part.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/spannersegment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/system.h"
#include "engraving/dom/systemlock.h"
#include "engraving/dom/systemlockindicator.h"
#include "engraving/dom/tremolosinglechord.h"
#include "engraving/dom/tremolotwochord.h"
#include "engraving/dom/tuplet.h"
#include "engraving/style/style.h"
#include "engraving/rendering/layoutground.h"

#include "arpeggiolayout.h"
#include "chordlayout.h"
#include "horizontalspacing.h"
#include "measurelayout.h"
#include "scorepageviewlayout.h"
#include "slurtielayout.h"
#include "systemlayout.h"
#include "tlayout.h"
#include "tlayout_barlines.h"
#include "tlayout_chords.h"
#include "tlayout_lines.h"
#include "tlayout_measure.h"
#include "layoutcontext.h"
#include "tremololayout.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

namespace scorehorizontalviewlayout_detail {
// Width of one cell of the fixed grid, in spatium per quantum.
constexpr double kCellWidthFactor = 3.0;

// The measure-base to start from, as the page view seeds it: the one before the
// start tick, a measure rather than a frame, its multi-measure rest when it was folded.
MeasureBase* startMeasureBase(const Score* score, const Fraction& st)
{
    // tick2measure gives the measure-base at the start tick. When it gives nothing, the score's
    // first measure-base is used, and an empty score yields null.
    MeasureBase* m = score->tick2measure(st);
    if (!m) {
        m = score->first();
    }
    if (!m) {
        return nullptr;
    }
    // Steps back one measure-base, so layout begins one before the changed tick. prevMeasureMM is
    // preferred; the plain previous base is used only when it yields nothing.
    if (MeasureBase* pm = m->prevMeasureMM()) {
        m = pm;
    } else if (m->prev()) {
        m = m->prev();
    }
    // Walks back over frames. If no earlier base is a measure, the loop stops at the first base,
    // which can still be a frame.
    while (!m->isMeasure() && m->prev()) {
        m = m->prev();
    }
    // A measure that has no system yet but has a multi-measure rest is replaced by that rest.
    if (!m->system() && m->isMeasure()) {
        if (Measure* mmr = static_cast<Measure*>(m)->mmRest()) {
            LOGD() << "  don\u2019t start with mmrest";
            m = mmr;
        }
    }
    return m;
}

// Returns the indices into score->parts() of the parts whose show() is true, in part order. The
// fixed grid uses them to decide which tracks may set cell widths.
std::vector<size_t> partsShown(const Score* score)
{
    std::vector<size_t> parts;
    for (size_t i = 0; i < score->parts().size(); ++i) {
        if (score->parts()[i]->show()) {
            parts.push_back(i);
        }
    }
    return parts;
}

// Width grows linearly with duration divided by quantum. For example, a quarter (1/4) with a 1/16
// quantum gives a ratio of 4, so 3 × 4 = 12 spatium; a sixteenth gets 3 spatium.
double cellWidth(const ChordRest* cr, const Fraction& quantum)
{
    const double spatium = cr->score()->style().value(Sid::spatium).value<double>();
    const Fraction d = cr->globalTicks();
    const double w = kCellWidthFactor * spatium * (double(int(d.numerator())) / double(int(d.denominator())))
                     / (double(int(quantum.numerator())) / double(int(quantum.denominator())));
    // The width passes through float, so it keeps only float precision.
    return rendering::finiteOrZero(static_cast<double>(static_cast<float>(w)));
}
}

// Stores the end tick and seeds the state so that the first measure fetched is the chosen start.
// When the score has no measure-base at all, the start tick falls back to zero.
void ScoreHorizontalViewLayout::layoutHorizontalView(Score* score, LayoutContext& ctx, const Fraction& st, const Fraction& et)
{
    PROFILE_FUNCTION();
    LayoutState& state = ctx.mutState();
    state.endTick = et;
    MeasureBase* start = scorehorizontalviewlayout_detail::startMeasureBase(score, st);
    state.prevMeasure = nullptr;
    state.nextMeasure = start;
    state.startTick = start ? start->tick() : Fraction(0, 1);

    // Layout data is reset before the linear pass rebuilds the single system.
    PassResetLayoutData().run(score, ctx);
    layoutLinear(ctx, state.layoutAll);
}

// resetSystems must run first, because it puts the page into the state. Without a page, neither
// collection nor element layout runs.
void ScoreHorizontalViewLayout::layoutLinear(LayoutContext& ctx, bool layoutAll)
{
    resetSystems(ctx, layoutAll);
    if (!ctx.state().page) {
        return;
    }
    collectLinearSystem(ctx);
    layoutLinear(ctx);
}

// With layoutAll, every system and page is thrown away and one page with one system is built.
// Otherwise the existing first page and system are reused, with the system cleared.
void ScoreHorizontalViewLayout::resetSystems(LayoutContext& ctx, bool layoutAll)
{
    Score* score = ctx.mutDom().score();
    if (!score) {
        return;
    }
    Page* page = nullptr;
    System* system = nullptr;
    if (layoutAll) {
        for (System* s : score->systems()) {
            // Spanner segments are unparented before their systems are deleted, so none is left
            // pointing at a deleted system.
            for (SpannerSegment* ss : s->spannerSegments()) {
                ss->setParent(nullptr);
            }
        }
        for (System* s : score->systems()) {
            delete s;
        }
        score->systems().clear();
        for (Page* p : score->pages()) {
            delete p;
        }
        score->pages().clear();
        // A score without measures returns here, before any page is created or stored in the
        // state.
        if (!score->firstMeasure()) {
            LOGD() << "no measures";
            return;
        }
        // Every measure-base is detached from the old systems; collectLinearSystem appends them
        // again one by one.
        for (MeasureBase* mb = score->first(); mb; mb = mb->next()) {
            mb->setParent(nullptr);
        }
        page = Factory::createPage(score->rootItem());
        score->pages().push_back(page);
        const MStyle& st = score->style();
        // The page starts at the style's page size, converted from inches with kUnitsPerInch.
        // layoutLinear later resizes it to fit the system.
        page->mutldata()->setBbox(0.0, 0.0, rendering::finiteOrZero(st.value(Sid::pageWidth).value<double>() * rendering::kUnitsPerInch),
                                  rendering::finiteOrZero(st.value(Sid::pageHeight).value<double>() * rendering::kUnitsPerInch));
        page->setNo(0);
        system = Factory::createSystem(page);
        score->systems().push_back(system);
        page->appendSystem(system);
    } else {
        // The incremental path needs an existing page and system; without either it returns early.
        if (score->pages().empty() || score->systems().empty()) {
            return;
        }
        page = score->pages().front();
        system = score->systems().front();
        system->clear();
    }
    // Makes the system hold one staff entry per score staff before measures are appended.
    system->adjustStavesNumber(score->nstaves());
    ctx.mutState().page = page;
}

void ScoreHorizontalViewLayout::collectLinearSystem(LayoutContext& ctx)
{
    Score* score = ctx.mutDom().score();
    if (!score || score->systems().empty()) {
        return;
    }
    // The visible parts are computed once and passed to every grid computation of this pass.
    const std::vector<size_t> visibleParts = scorehorizontalviewlayout_detail::partsShown(score);
    System* system = score->systems().front();
    // Fixed mode spaces in-range measures on the time grid instead of with HorizontalSpacing.
    const bool fixed = ctx.conf().options().mode == LayoutMode::HORIZONTAL_FIXED;
    SystemLayout::setInstrumentNames(system, ctx, true, Fraction(0, 1));

    // Provisional width is minMeasureWidth (taken as absolute) times the measure count. The real
    // width replaces it at the end of this method.
    system->mutldata()->setBbox(0.0, 0.0,
                                rendering::finiteOrZero(std::abs(score->style().valueMM(Sid::minMeasureWidth)) * ctx.dom().nmeasures()),
                                system->ldata()->bbox().height());

    LayoutState& state = ctx.mutState();
    // The walk always starts at the score's first measure-base and tick zero. getNextMeasure then
    // loads curMeasure; the start tick only decides which measures are re-laid.
    state.nextMeasure = score->first();
    state.tick = Fraction(0, 1);
    MeasureLayout::getNextMeasure(ctx);

    orva::PointF pos;
    bool firstMeasure = true;
    bool alone = true;
    std::set<Measure*> toFinish;
    while (state.curMeasure) {
        MeasureBase* mb = state.curMeasure;
        // Vertical, text and fret frames cannot sit in a single line, so they are unparented and
        // skipped without advancing pos.
        if (mb->isVBox() || mb->isTBox() || mb->isFBox()) {
            mb->setParent(nullptr);
            MeasureLayout::getNextMeasure(ctx);
            continue;
        }
        system->appendMeasure(mb);
        // Holds when the measure follows an HBox that asks for a system header. Such a measure
        // gets a header even though it is not first.
        const bool headerAfterHBox = state.prevMeasure && state.prevMeasure->isHBox()
                                     && static_cast<const HBox*>(state.prevMeasure)->createSystemHeader();
        if (mb->isHBox()) {
            pos.setX(HorizontalSpacing::updateSpacingForLastAddedMeasure(system, false));
        } else if (mb->isMeasure()) {
            Measure* m = static_cast<Measure*>(mb);
            // The measure's multi-measure rest is unparented, because this view places the
            // measures themselves.
            if (Measure* mmr = m->mmRest()) {
                mmr->setParent(nullptr);
            }
            // Only the first measure lays out the system, enables a start-repeat barline and gets
            // the full system header. pos then moves past the system's left margin.
            if (firstMeasure) {
                SystemLayout::layoutSystem(system, ctx, pos.x(), true, false);
                if (m->repeatStart()) {
                    if (Segment* s = m->findSegmentR(SegmentType::StartRepeatBarLine, Fraction(0, 1))) {
                        s->setEnabled(true);
                    }
                }
                MeasureLayout::addSystemHeader(m, true, ctx);
                pos.setX(pos.x() + system->leftMargin());
            } else if (headerAfterHBox) {
                MeasureLayout::addSystemHeader(m, false, ctx);
            } else if (m->header()) {
                MeasureLayout::removeSystemHeader(m);
            }
            if (m->trailer()) {
                MeasureLayout::removeSystemTrailer(m, ctx);
            }

            // Measures outside the changed range keep their earlier layout and are only moved to
            // the running x.
            if (m->tick() < state.startTick || m->tick() > state.endTick) {
                // Outside the changed range: keep the layout, move measure and beams.
                const orva::PointF mpos = m->ldata()->pos() + m->offset();
                // shift is the gap between the old and new x. Each beam is moved once, through its
                // first element, so beams follow their measure.
                if (!orva::RealIsEqual(mpos.x(), pos.x())) {
                    const orva::PointF shift = orva::PointF(pos.x(), 0.0) - mpos;
                    for (Segment* s = m->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
                        for (EngravingItem* e : s->elist()) {
                            if (e && e->isChordRest()) {
                                Beam* b = static_cast<ChordRest*>(e)->beam();
                                if (b && b->elements().front() == e) {
                                    b->mutldata()->move(shift);
                                }
                            }
                        }
                    }
                }
                // The y position keeps the measure's y offset; the x comes from the running pos.
                m->mutldata()->setPos(pos.x(), m->ldata()->pos().y() + m->offset().y());
                pos.setX(pos.x() + m->ldata()->bbox().width());
            } else if (fixed) {
                MeasureLayout::createEndBarLines(m, true, ctx);
                layoutSegmentsWithDuration(m, visibleParts);
                const double width = m->ldata()->bbox().width();
                MeasureLayout::stretchMeasureInPracticeMode(m, width, ctx);
                m->mutldata()->setPos(pos.x(), m->ldata()->pos().y() + m->offset().y());
                pos.setX(pos.x() + width);
            } else {
                MeasureLayout::computePreSpacingItems(m, ctx);
                MeasureLayout::createEndBarLines(m, false, ctx);
                MeasureLayout::setRepeatCourtesiesAndParens(m, ctx);
                MeasureLayout::updateGraceNotes(m, ctx);
                pos.setX(HorizontalSpacing::updateSpacingForLastAddedMeasure(system, alone));
                toFinish.insert(m);
                alone = false;
            }
            firstMeasure = false;
        }
        MeasureLayout::getNextMeasure(ctx);
    }

    // Runs after every measure is spaced. toFinish is a set of pointers, so measures are visited
    // in pointer order, not score order.
    for (Measure* m : toFinish) {
        MeasureLayout::layoutMeasureElements(m, ctx);
    }
    for (MeasureBase* mb : system->measures()) {
        if (mb->isMeasure()) {
            MeasureLayout::layoutStaffLines(static_cast<Measure*>(mb), ctx);
        }
    }
    // The final width is the running x reached after the last measure.
    SystemLayout::hideEmptyStaves(system, ctx, true);
    const orva::RectF bb = system->ldata()->bbox();
    system->mutldata()->setBbox(bb.x(), bb.y(), rendering::finiteOrZero(pos.x()), bb.height());
}

// Second phase; it needs collectLinearSystem to have filled the first system.
void ScoreHorizontalViewLayout::layoutLinear(LayoutContext& ctx)
{
    Score* score = ctx.mutDom().score();
    if (!score || score->systems().empty()) {
        return;
    }
    System* system = score->systems().front();
    SystemLayout::layoutSystemElements(system, ctx);
    SystemLayout::layout2(system, ctx);

    const LayoutState& state = ctx.state();
    const size_t ntracks = ctx.dom().ntracks();
    for (MeasureBase* mb : system->measures()) {
        if (!mb->isMeasure()) {
            continue;
        }
        Measure* m = static_cast<Measure*>(mb);
        // Uses the same range test as collectLinearSystem, so only measures that were re-spaced
        // get their chord-rests refreshed.
        const bool inRange = m->tick() >= state.startTick && m->tick() <= state.endTick;
        // Track is the outer loop and segments the inner one. Barlines are laid out again in every
        // measure, whether or not it is in range.
        for (track_idx_t track = 0; track < ntracks; ++track) {
            for (Segment* s = m->first(); s; s = s->next()) {
                EngravingItem* e = s->element(track);
                if (!e) {
                    continue;
                }
                if (e->isBarLine()) {
                    TLayout::layoutBarLine2(static_cast<BarLine*>(e), ctx);
                    continue;
                }
                // track / 4 matches the four consecutive tracks per staff that
                // chordRestWithMinDuration scans. Hidden or missing staves are skipped.
                const Staff* staff = score->staff(track / 4);
                if (!e->isChordRest() || !inRange || !staff || !staff->show()) {
                    continue;
                }
                ChordRest* cr = static_cast<ChordRest*>(e);
                // Only cross-staff beams are laid out again, each once through its first element.
                if (Beam* b = cr->beam(); b && b->cross() && b->elements().front() == cr) {
                    TLayout::layoutBeam(b, ctx);
                }
                // Tuplets are laid out again only when their outermost tuplet is cross. The loop
                // climbs to each enclosing tuplet only while it starts with the inner one, so each
                // level is laid out once, from its first chord-rest.
                if (Tuplet* t = cr->tuplet(); t && t->elements().front() == cr) {
                    Tuplet* top = t;
                    while (top->tuplet()) {
                        top = top->tuplet();
                    }
                    if (top->cross()) {
                        TLayout::layoutTuplet(t, ctx);
                        for (Tuplet* inner = t; inner->tuplet() && inner->tuplet()->elements().front() == inner;
                             inner = inner->tuplet()) {
                            TLayout::layoutTuplet(inner->tuplet(), ctx);
                        }
                    }
                }
                if (cr->isChord()) {
                    Chord* c = static_cast<Chord*>(cr);
                    // Grace chords get their own beam, spanners and slur-like elements laid out
                    // again.
                    for (Chord* g : c->graceNotes()) {
                        if (Beam* gb = g->beam(); gb && gb->elements().front() == g) {
                            TLayout::layoutBeam(gb, ctx);
                        }
                        ChordLayout::layoutSpanners(g, ctx);
                        for (EngravingItem* el : g->el()) {
                            if (el->isType(ElementType::SLUR) || el->isType(ElementType::HAMMER_ON_PULL_OFF)
                                || el->isType(ElementType::TAPPING_HALF_SLUR)) {
                                TLayout::layoutItem(el, ctx);
                            }
                        }
                    }
                    // Arpeggios, ties and glissandos reach across staves: their final shape
                    // needs the staff distances that layout2 has just set.
                    ArpeggioLayout::layoutArpeggio2(c->arpeggio(), ctx);
                    ChordLayout::layoutSpanners(c, ctx);
                    // A single-chord tremolo is always laid out again. A two-chord tremolo is laid
                    // out again only when one of its chords is moved to another staff.
                    if (TremoloSingleChord* ts = c->tremoloSingleChord()) {
                        TremoloLayout::layout(ts, ctx);
                    } else if (TremoloTwoChord* tt = c->tremoloTwoChord()) {
                        Chord* c1 = tt->chord1();
                        Chord* c2 = tt->chord2();
                        if (c1 && c2 && (c1->staffMove() || c2->staffMove())) {
                            TremoloLayout::layout(tt, ctx);
                        }
                    }
                }
            }
        }
        MeasureLayout::layout2(m, ctx);
    }

    // Slurs that cross staves or beams are placed once the staves are final.
    const int stick = system->measures().empty() ? -1 : system->measures().front()->tick().ticks();
    const int etick = system->endTick().ticks();
    // Of the overlapping spanners, only slurs, hammer-ons/pull-offs and tapping half slurs that
    // cross staves or beams are placed again.
    for (const auto& iv : score->spannerMap().findOverlapping(stick, etick)) {
        Spanner* sp = iv.value;
        const bool slurLike = sp && (sp->type() == ElementType::SLUR || sp->type() == ElementType::HAMMER_ON_PULL_OFF
                                     || sp->type() == ElementType::TAPPING_HALF_SLUR);
        if (slurLike) {
            Slur* slur = static_cast<Slur*>(sp);
            if (slur->isCrossStaff() || slur->hasCrossBeams()) {
                SlurTieLayout::layoutSystem(slur, system, ctx);
            }
        }
    }

    // Lock indicators are rebuilt after the system's elements are final.
    layoutSystemLockIndicators(system, ctx);

    Page* page = state.page;
    if (!page) {
        return;
    }
    // The page sits at the origin. The system sits at the page's left margin and at its top margin
    // plus staffUpperBorder.
    page->mutldata()->setPos(0.0, 0.0);
    system->mutldata()->setPos(page->lm(), page->tm() + score->style().valueMM(Sid::staffUpperBorder));
    const orva::RectF pb = page->ldata()->bbox();
    const orva::PointF sp = system->ldata()->pos();
    const orva::RectF sb = system->ldata()->bbox();
    // The page grows to the system's extent plus the right and bottom margins and the absolute
    // staffLowerBorder, replacing the style page size.
    page->mutldata()->setBbox(pb.x(), pb.y(), rendering::finiteOrZero(page->rm() + sp.x() + sb.width()),
                              rendering::finiteOrZero(page->bm() + std::abs(score->style().valueMM(Sid::staffLowerBorder)) + sp.y()
                                        + sb.height()));
    // The BSP tree is invalidated because the page geometry has just changed.
    page->invalidateBspTree();
}

void ScoreHorizontalViewLayout::layoutSystemLockIndicators(System* system, LayoutContext& ctx)
{
    // Old indicators are deleted first; then one indicator is created and laid out per lock.
    system->deleteLockIndicators();
    const SystemLocks* locks = ctx.dom().systemLocks();
    if (!locks) {
        return;
    }
    for (const SystemLock* lock : locks->allLocks()) {
        SystemLockIndicator* indicator = Factory::createSystemLockIndicator(system, lock);
        indicator->setParent(system);
        system->addLockIndicator(indicator);
        TLayout::layoutIndicatorIcon(indicator, indicator->mutldata());
    }
}

// Returns the chord-rest with the fewest ticks among the four tracks of each visible staff. On a
// tie, the later track wins because of <=. A duration of Fraction(-1, 1) counts as -1, below any
// other. Returns null when no visible track holds a chord-rest.
ChordRest* ScoreHorizontalViewLayout::chordRestWithMinDuration(const Segment* seg, const std::vector<size_t>& visibleParts)
{
    const Score* score = seg->score();
    ChordRest* best = nullptr;
    int bestTicks = 0;
    for (size_t partIdx : visibleParts) {
        const Part* part = score->parts()[partIdx];
        for (const Staff* staff : part->staves()) {
            const track_idx_t first = staff->idx() * 4;
            for (track_idx_t track = first; track < first + 4; ++track) {
                EngravingItem* e = seg->element(track);
                if (!e || !e->isChordRest()) {
                    continue;
                }
                ChordRest* cr = static_cast<ChordRest*>(e);
                const Fraction d = cr->ticks();
                const int t = d == Fraction(-1, 1) ? -1 : d.ticks();
                if (!best || t <= bestTicks) {
                    best = cr;
                    bestTicks = t;
                }
            }
        }
    }
    return best;
}

Fraction ScoreHorizontalViewLayout::calculateQuantumCell(const Measure* m, const std::vector<size_t>& visibleParts)
{
    // The quantum starts at 1/16 and only decreases, to the smallest actualTicks among each
    // segment's shortest chord-rest. A measure with thirty-seconds gives 1/32; one with only
    // eighths keeps 1/16.
    Fraction quantum(1, 16);
    for (const Segment* s = m->first(); s; s = s->next()) {
        if (const ChordRest* cr = chordRestWithMinDuration(s, visibleParts)) {
            if (cr->actualTicks() < quantum) {
                quantum = cr->actualTicks();
            }
        }
    }
    return quantum;
}

std::pair<double, double> ScoreHorizontalViewLayout::computeCellWidth(const Segment* s,
                                                                      const std::vector<size_t>& visibleParts)
{
    // Disabled segments take no space and no width.
    if (!s->enabled()) {
        return { 0.0, 0.0 };
    }
    const Fraction quantum = calculateQuantumCell(s->measure(), visibleParts);

    // Non-chord-rest segments get no leading space. Their width is the minimum distance to the
    // next active segment, or else to the next barline segment, or else their minRight.
    if (!s->isChordRestType()) {
        const Segment* next = s->nextActive();
        if (!next) {
            next = s->next(SegmentType::BeginBarLine | SegmentType::StartRepeatBarLine | SegmentType::BarLine
                           | SegmentType::EndBarLine);
        }
        const double width = next ? HorizontalSpacing::minHorizontalDistance(s, next, 1.0) : s->minRight();
        return { 0.0, rendering::finiteOrZero(width) };
    }

    // The cell width comes from the segment's shortest visible chord-rest, or zero if there is
    // none.
    const ChordRest* cr = chordRestWithMinDuration(s, visibleParts);
    const double width = cr ? scorehorizontalviewlayout_detail::cellWidth(cr, quantum) : 0.0;
    if (cr && cr->isChord()) {
        const Chord* c = static_cast<const Chord*>(cr);
        bool hasAccidental = false;
        for (const Note* n : c->notes()) {
            hasAccidental = hasAccidental || n->accidental();
        }
        const Segment* prev = s->prev();
        // A chord with grace notes or accidentals that follows a chord-rest segment whose shortest
        // chord-rest is under the quantum gets leading space. That space equals that previous
        // chord-rest's cell width.
        if ((!c->graceNotes().empty() || hasAccidental) && prev && prev->isChordRestType()) {
            const ChordRest* p = chordRestWithMinDuration(prev, visibleParts);
            if (p && p->globalTicks() < quantum) {
                return { scorehorizontalviewlayout_detail::cellWidth(p, quantum), width };
            }
        }
    }
    return { 0.0, width };
}

void ScoreHorizontalViewLayout::layoutSegmentsWithDuration(Measure* m, const std::vector<size_t>& visibleParts)
{
    // Leading disabled segments are skipped; if all are disabled, the measure is left as it is.
    Segment* first = m->first();
    while (first && !first->enabled()) {
        first = first->next();
    }
    if (!first) {
        return;
    }
    const double barNoteDistance = m->score()->style().valueMM(Sid::barNoteDistance);
    // The first segment sits at barNoteDistance, and x continues after its width. With spatium 1,
    // a quarter on a 1/16 grid (width 12) and barNoteDistance 1.2, the next segment starts at x =
    // 13.2.
    auto [space, width] = computeCellWidth(first, visibleParts);
    first->mutldata()->setPos(rendering::finiteOrZero(barNoteDistance), first->ldata()->pos().y());
    first->mutldata()->setBbox(0.0, 0.0, width, first->ldata()->bbox().height());
    first->setSpacing(space);
    double x = width + barNoteDistance;
    // Each later segment is placed at x plus its leading space. Its box spans space plus width,
    // and x advances by the same sum.
    for (Segment* s = first->next(); s; s = s->next()) {
        auto [sp, w] = computeCellWidth(s, visibleParts);
        s->mutldata()->setBbox(0.0, 0.0, rendering::finiteOrZero(sp + w), s->ldata()->bbox().height());
        s->setSpacing(sp);
        s->mutldata()->setPos(rendering::finiteOrZero(x + sp), s->ldata()->pos().y());
        x += sp + w;
    }
    const orva::RectF bb = m->ldata()->bbox();
    // The measure's width becomes the final x: the bar-note distance plus every segment's space
    // and width.
    m->mutldata()->setBbox(bb.x(), bb.y(), rendering::finiteOrZero(x), bb.height());
}
