// The passes of a system's elements that lay out lines, lyrics lines, voltas, dynamics with
// their hairpins, chord symbols, fret diagrams and stickings against the staff skylines; and
// the centring of items between the staves of one instrument once the staves are placed.
// After each pass its items stand clear of the skylines and have been added to them.

#include "systemlayout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <utility>

#include "global/log.h"
#include "global/realfn.h"

#include "engraving/dom/dynamic.h"
#include "engraving/dom/expression.h"
#include "engraving/dom/fretdiagram.h"
#include "engraving/dom/hairpin.h"
#include "engraving/dom/hairpinsegment.h"
#include "engraving/dom/hammeronpulloff.h"
#include "engraving/dom/harmonicmark.h"
#include "engraving/dom/harmony.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/lyrics.h"
#include "engraving/dom/lyricsline.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/measurebase.h"
#include "engraving/dom/mmrest.h"
#include "engraving/dom/parenthesis.h"
#include "engraving/dom/part.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/spannersegment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/sticking.h"
#include "engraving/dom/system.h"
#include "engraving/dom/timesig.h"
#include "engraving/dom/vibrato.h"
#include "engraving/dom/volta.h"
#include "engraving/style/style.h"

#include "alignmentlayout.h"
#include "autoplace.h"
#include "harmonylayout.h"
#include "lyricslayout.h"
#include "slurtielayout.h"
#include "tlayout.h"
#include "tlayout_lines.h"
#include "tlayout_text.h"
#include "layoutcontext.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

namespace systemlayout_lines_detail {
// Filters items that may take part in collision work: it must exist, be visible, not have
// autoplace turned off, and not be skipped when drawing. processLines uses it to choose which
// segments enter the staff skyline. The dynamics pass uses it to choose which expressions join the
// snapping chain.
bool entersSkyline(const EngravingItem* item)
{
    return item && item->visible() && !item->flag(ElementFlag::NO_AUTOPLACE) && !item->ldata()->isSkipDraw();
}

// Places the item on the side its placeAbove gives and writes the result into its mutable layout
// data. Callers lay the item out first, so the shape being placed is current.
void autoplaceItem(EngravingItem* item)
{
    Autoplace::autoplaceSegmentElement(item, item->mutldata(), item->placeAbove(), true);
}

// Counts slur segments and the two slur-like segment types. processLines tests only the first
// segment with this to decide whether overlapping slurs need adjusting.
bool isSlurSegment(const EngravingItem* e)
{
    const ElementType t = e->type();
    return t == ElementType::SLUR_SEGMENT || t == ElementType::HAMMER_ON_PULL_OFF_SEGMENT
           || t == ElementType::TAPPING_HALF_SLUR_SEGMENT;
}

// Articulations, ornaments and tappings take their side from their up flag, the rest
// from their placement.
bool onNorthSide(const EngravingItem* item)
{
    // Chooses between the north and south skyline line in updateSkylineForElement and
    // removeElementFromSkyline, so both act on the same line the item was added to.
    return AlignmentLayout::isAbove(item);
}

// An element owned by a line's text counts as owned by the line segment.
const EngravingItem* skylineOwner(const EngravingItem* owner)
{
    // A text whose parent is not a spanner segment, and a null owner, come back unchanged.
    // updateSkylineForElement relies on this mapping so that shapes entered under a line's text
    // move together with the segment.
    if (owner && owner->isTextBase()) {
        const EngravingObject* p = owner->explicitParent();
        if (p && p->isEngravingItem() && static_cast<const EngravingItem*>(p)->isSpannerSegment()) {
            return static_cast<const EngravingItem*>(p);
        }
    }
    return owner;
}

// Texts and hairpins keep the setting in a member of their own.
AutoOnOff centerBetweenStavesOf(const EngravingItem* item)
{
    // A hairpin segment without a hairpin falls through to the generic property lookup, as does
    // every other item type.
    if (item->isTextBase()) {
        return static_cast<const TextBase*>(item)->centerBetweenStaves();
    }
    if (item->type() == ElementType::HAIRPIN_SEGMENT) {
        if (const Hairpin* hp = static_cast<const HairpinSegment*>(item)->hairpin()) {
            return hp->centerBetweenStaves();
        }
    }
    return item->getProperty(Pid::CENTER_BETWEEN_STAVES).value<AutoOnOff>();
}

// Moved vertically by the user: a segment's default offset is its line's.
bool movedVertically(const EngravingItem* item)
{
    // For a spanner segment the comparison is made against the default offset of its spanner, not
    // of the segment. Example: the default y is 0 and the segment's y offset is -1.5, so the
    // segment counts as moved.
    const EngravingItem* owner = item;
    if (item->isSpannerSegment() && static_cast<const SpannerSegment*>(item)->spanner()) {
        owner = static_cast<const SpannerSegment*>(item)->spanner();
    }
    // Only y is compared, so a purely horizontal drag still leaves the item free to be centred.
    return item->offset().y() != owner->propertyDefault(Pid::OFFSET).value<orva::PointF>().y();
}

using SpannerKey = std::pair<Fraction, staff_idx_t>;

// Identifies "one item per tick and staff" in the harmony and fret diagram passes. The first item
// that gets a key is aligned; later items with the same key are deferred.
SpannerKey spannerKey(const EngravingItem* e)
{
    return { e->tick(), e->staffIdx() };
}

// Exact equality of ticks. A volta must start on precisely the tick where the previous one ends to
// extend a chain.
bool sameFraction(const Fraction& a, const Fraction& b)
{
    return a == b;
}
}

// ---------------------------------------------------------------------------
// Lines of a system
// ---------------------------------------------------------------------------

void SystemLayout::processLines(System* system, LayoutContext& ctx, const std::vector<Spanner*>& lines, bool align)
{
    // Each spanner gets its segment for this system laid out. Null results and segments with
    // autoplace off are left out of all the steps that follow, including the skyline.
    std::vector<SpannerSegment*> segments;
    segments.reserve(lines.size());
    for (Spanner* sp : lines) {
        SpannerSegment* ss = TLayout::layoutSystem(sp, system, ctx);
        if (ss && ss->autoplace()) {
            segments.push_back(ss);
        }
    }

    // Alignment needs at least two segments. Per staff and side, the largest y (the one lowest on
    // the page) among the visible segments is recorded.
    if (align && segments.size() >= 2) {
        // All lines of one staff and side sit at the height of the lowest of them.
        const double lowest = std::numeric_limits<double>::lowest();
        // Each slot starts at the numeric lowest value, which marks it as not yet set. Below, a
        // slot still at this value means no visible segment fed it.
        const size_t nstaves = system->staves().size();
        std::vector<double> above(nstaves, lowest);
        std::vector<double> below(nstaves, lowest);
        // Staff indices beyond the system's staves give no slot. A segment without a spanner is
        // treated as placed below.
        auto entry = [&](const SpannerSegment* ss) -> double* {
            const staff_idx_t idx = ss->staffIdx();
            if (idx >= nstaves) {
                return nullptr;
            }
            const bool isBelow = !ss->spanner() || ss->spanner()->placeBelow();
            return isBelow ? &below[idx] : &above[idx];
        };
        for (const SpannerSegment* ss : segments) {
            // Invisible segments do not set the common height, but the next loop still moves them
            // to it.
            if (!ss->visible()) {
                continue;
            }
            if (double* e = entry(ss)) {
                *e = std::max(*e, ss->ldata()->pos().y());
            }
        }
        // Fallback height for segments whose slot stayed unset, for example when every segment on
        // that staff side is invisible.
        const double firstY = segments.front()->ldata()->pos().y();
        for (SpannerSegment* ss : segments) {
            // Segments whose offset the user changed keep their own height. Example: two styled
            // below-staff lines on staff 0 at y 5 and y 7 both end at y 7.
            if (!ss->isStyled(Pid::OFFSET)) {
                continue;
            }
            const double* e = entry(ss);
            ss->mutldata()->setPosY(e && *e > lowest ? *e : firstY);
        }
    }

    // With no segment left there is nothing to adjust or add to the skyline.
    if (segments.empty()) {
        return;
    }
    // The adjustment is given every spanner segment of the system, not only the ones from this
    // call.
    if (systemlayout_lines_detail::isSlurSegment(segments.front())) {
        const std::vector<SpannerSegment*> all(system->spannerSegments().begin(), system->spannerSegments().end());
        SlurTieLayout::adjustOverlappingSlurs(all);
    }

    // A harmonic mark over a vibrato at the same x sits on the vibrato.
    for (size_t i = 0; i + 1 < segments.size(); ++i) {
        SpannerSegment* a = segments[i];
        SpannerSegment* b = segments[i + 1];
        if (!a->visible() || !b->visible()) {
            continue;
        }
        SpannerSegment* mark = nullptr;
        SpannerSegment* vibrato = nullptr;
        if (a->type() == ElementType::HARMONIC_MARK_SEGMENT && b->type() == ElementType::VIBRATO_SEGMENT) {
            mark = a;
            vibrato = b;
        } else if (b->type() == ElementType::HARMONIC_MARK_SEGMENT && a->type() == ElementType::VIBRATO_SEGMENT) {
            mark = b;
            vibrato = a;
        }
        if (!mark || !orva::RealIsEqual(a->x(), b->x())) {
            continue;
        }
        const orva::RectF vb = vibrato->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED);
        const orva::RectF mb = mark->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED);
        const double dy = vb.bottom() - mb.height();
        // A box that is not yet initialised could give a non-finite difference; in that case the
        // mark stays where it is.
        if (std::isfinite(dy)) {
            mark->mutldata()->setPosY(mark->ldata()->pos().y() + dy);
        }
        // Skips the partner so that a segment is paired at most once.
        ++i;
    }

    // The skyline is filled only after alignment and the vibrato step, so it records the final
    // positions. Each shape is moved by the segment's position into staff coordinates.
    for (SpannerSegment* ss : segments) {
        if (!systemlayout_lines_detail::entersSkyline(ss)) {
            continue;
        }
        const staff_idx_t idx = ss->effectiveStaffIdx();
        // A segment with no effective staff, or one the system lacks, is not added to any skyline.
        SysStaff* staff = idx == orva::nidx ? nullptr : system->staff(idx);
        if (!staff) {
            continue;
        }
        staff->skyline().add(ss->ldata()->shape(LD_ACCESS::MAYBE_NOTINITED).translated(ss->pos()));
        // Hammer-on/pull-off segments get a further layout once their own shape is already in the
        // staff skyline.
        if (ss->type() == ElementType::HAMMER_ON_PULL_OFF_SEGMENT) {
            TLayout::layoutHammerOnPullOffSegment(static_cast<HammerOnPullOffSegment*>(ss), ctx);
        }
    }
}

void SystemLayout::layoutLyrics(const ElementsToLayout& elements, LayoutContext& ctx)
{
    System* system = elements.system;
    const Measure* first = system ? system->firstMeasure() : nullptr;
    const Measure* last = system ? system->lastMeasure() : nullptr;
    if (!first || !last) {
        return;
    }
    const Fraction start = first->tick();
    const Fraction end = last->endTick();

    // Partial lyrics lines are laid out before the unmanaged spanners and are not filtered by the
    // tick range.
    for (Spanner* sp : elements.partialLyricsLines) {
        TLayout::layoutSystem(sp, system, ctx);
    }

    // Score order, so that a run lays the lines out the same way every time.
    const std::set<Spanner*>& unmanaged = ctx.dom().unmanagedSpanners();
    // The set is walked in its own order; the stable sort below then fixes the final order, and
    // ties keep the set's order.
    std::vector<Spanner*> lines;
    lines.reserve(unmanaged.size());
    const bool dashOnFirstNote = ctx.conf().styleB(Sid::lyricsShowDashIfSyllableOnFirstNote);
    for (Spanner* sp : unmanaged) {
        // A spanner on a hidden staff is skipped, unless it is a system-flagged one.
        if (!sp->systemFlag() && sp->staff() && !sp->staff()->show()) {
            continue;
        }
        // Keeps spanners that overlap [start, end). One that starts at the system's end tick or
        // ends before its start is dropped.
        if (sp->tick() >= end || sp->tick2() < start) {
            continue;
        }
        // A line that ends exactly where the system starts is kept only when the style shows a
        // dash on a first-note syllable and the line is not an end melisma.
        if (sp->tick2() == start) {
            const bool melisma = sp->type() == ElementType::LYRICSLINE && static_cast<LyricsLine*>(sp)->isEndMelisma();
            if (!dashOnFirstNote || melisma) {
                continue;
            }
        }
        lines.push_back(sp);
    }
    // Non-lyrics lines, and lyrics lines without lyrics, sort as verse 0.
    auto verse = [](const Spanner* sp) {
        const Lyrics* l = sp->type() == ElementType::LYRICSLINE ? static_cast<const LyricsLine*>(sp)->lyrics() : nullptr;
        return l ? l->verse() : 0;
    };
    // Sorted by tick, then track, then verse. Example: two lines at one tick and track with verses
    // 1 and 0 are laid out verse 0 first.
    std::stable_sort(lines.begin(), lines.end(), [&verse](const Spanner* a, const Spanner* b) {
        if (a->tick() != b->tick()) {
            return a->tick() < b->tick();
        }
        if (a->track() != b->track()) {
            return a->track() < b->track();
        }
        return verse(a) < verse(b);
    });
    for (Spanner* sp : lines) {
        TLayout::layoutSystem(sp, system, ctx);
    }
    // Vertical positions are computed only after every line of the system has been laid out.
    LyricsLayout::computeVerticalPositions(system, ctx);
}

void SystemLayout::layoutVoltas(const ElementsToLayout& elements, LayoutContext& ctx)
{
    System* system = elements.system;
    // The voltas are laid out and placed first; the chaining below works on the segments this
    // produces.
    processLines(system, ctx, elements.voltas);

    // Voltas that follow each other without a gap on one staff share one height.
    const std::vector<Spanner*>& voltas = elements.voltas;
    // Each chain begins with an unmarked volta's last segment. Later voltas on the same staff that
    // start exactly at the chain's current end tick add their first segment. Example: voltas
    // spanning ticks 0–4, 4–8 and 8–12 on staff 0 form one chain of three.
    std::vector<bool> marked(voltas.size(), false);
    for (size_t i = 0; i < voltas.size(); ++i) {
        if (marked[i]) {
            continue;
        }
        Spanner* chainEnd = voltas[i];
        std::vector<EngravingItem*> chain;
        if (SpannerSegment* seg = chainEnd->backSegment()) {
            chain.push_back(seg);
        }
        std::vector<size_t> members { i };
        // Voltas that do not continue the chain are passed over, not ended on, so the scan goes on
        // looking for the next volta that follows on.
        for (size_t j = i + 1; j < voltas.size(); ++j) {
            Spanner* v = voltas[j];
            if (v->staffIdx() != chainEnd->staffIdx() || !systemlayout_lines_detail::sameFraction(v->tick(), chainEnd->tick2())) {
                continue;
            }
            if (SpannerSegment* seg = v->frontSegment()) {
                chain.push_back(seg);
            }
            members.push_back(j);
            chainEnd = v;
        }
        // A lone volta is left as placed and stays unmarked, so a later loop step can still start
        // a chain from another volta.
        if (chain.size() < 2) {
            continue;
        }
        // Only voltas in an aligned chain are marked, which stops them from starting or joining
        // another chain.
        AlignmentLayout::alignItemsGroup(chain, system);
        for (size_t m : members) {
            marked[m] = true;
        }
    }
}

void SystemLayout::layoutDynamicExpressionAndHairpins(const ElementsToLayout& elements, LayoutContext& ctx)
{
    System* system = elements.system;
    std::vector<EngravingItem*> snapping;
    snapping.reserve(elements.dynamics.size() + elements.expressions.size() + elements.hairpins.size());
    for (Dynamic* d : elements.dynamics) {
        TLayout::layoutItem(d, ctx);
        // Dynamics with autoplace off are laid out but neither placed nor aligned.
        if (d->autoplace()) {
            systemlayout_lines_detail::autoplaceItem(d);
            snapping.push_back(d);
        }
    }
    for (Expression* e : elements.expressions) {
        TLayout::layoutItem(e, ctx);
        if (systemlayout_lines_detail::entersSkyline(e)) {
            snapping.push_back(e);
        }
    }
    processLines(system, ctx, elements.hairpins);
    // Every hairpin segment in the system joins the chain, not only those from this call's
    // spanners, and without the entersSkyline test.
    for (SpannerSegment* ss : system->spannerSegments()) {
        if (ss->type() == ElementType::HAIRPIN_SEGMENT) {
            snapping.push_back(ss);
        }
    }
    AlignmentLayout::alignItemsWithTheirSnappingChain(snapping, system);
}

void SystemLayout::layoutHarmonies(std::vector<Harmony*> harmonies, System* system, LayoutContext& ctx)
{
    // With vertical alignment off, each harmony is placed on its own.
    if (!ctx.conf().styleB(Sid::verticallyAlignChordSymbols)) {
        for (Harmony* h : harmonies) {
            HarmonyLayout::autoplaceHarmony(h);
        }
        return;
    }
    // Only the first harmony for each tick and staff is laid out here and aligned. Further ones at
    // the same key are placed only after the alignment has moved the first ones.
    std::set<systemlayout_lines_detail::SpannerKey> seen;
    std::vector<EngravingItem*> aligned;
    std::vector<Harmony*> later;
    aligned.reserve(harmonies.size());
    for (Harmony* h : harmonies) {
        if (seen.insert(systemlayout_lines_detail::spannerKey(h)).second) {
            TLayout::layoutHarmony(h, h->mutldata(), ctx);
            HarmonyLayout::autoplaceHarmony(h);
            aligned.push_back(h);
        } else {
            later.push_back(h);
        }
    }
    AlignmentLayout::alignItemsForSystem(aligned, system);
    // These harmonies are not laid out in this pass, only autoplaced.
    for (Harmony* h : later) {
        HarmonyLayout::autoplaceHarmony(h);
    }
}

void SystemLayout::layoutFretDiagrams(const ElementsToLayout& elements, System* system, LayoutContext& ctx)
{
    // With alignment off, diagrams and then harmonies are placed. Then each diagram's harmony
    // shape is added to the north skyline of the diagram's staff.
    if (!ctx.conf().styleB(Sid::verticallyAlignChordSymbols)) {
        for (FretDiagram* fd : elements.fretDiagrams) {
            systemlayout_lines_detail::autoplaceItem(fd);
        }
        for (Harmony* h : elements.harmonies) {
            HarmonyLayout::autoplaceHarmony(h);
        }
        for (FretDiagram* fd : elements.fretDiagrams) {
            Harmony* h = fd->harmony();
            const Segment* seg = fd->explicitParent() && fd->explicitParent()->isSegment()
                                 ? static_cast<const Segment*>(fd->explicitParent()) : nullptr;
            SysStaff* ss = system->staff(fd->staffIdx());
            // A diagram without a harmony, without a segment parent, or without a system staff
            // adds nothing.
            if (!h || !seg || !ss) {
                continue;
            }
            const Measure* m = seg->measure();
            // The harmony shape is taken to staff coordinates by summing the harmony, diagram,
            // segment and measure positions. Example: 1, 2, 10 and 100 in x give 113.
            const orva::PointF p = h->pos() + fd->pos() + seg->pos() + (m ? m->pos() : orva::PointF());
            ss->skyline().north().add(h->ldata()->shape(LD_ACCESS::MAYBE_NOTINITED).translated(p));
        }
        return;
    }

    // Harmonies still in this list after the loops go through layoutHarmonies. dropFromRest
    // removes every copy of a harmony.
    std::vector<Harmony*> rest = elements.harmonies;
    auto dropFromRest = [&rest](const Harmony* h) {
        rest.erase(std::remove(rest.begin(), rest.end(), h), rest.end());
    };
    std::set<systemlayout_lines_detail::SpannerKey> seen;
    std::vector<EngravingItem*> aligned;
    std::vector<EngravingItem*> later;
    // The first diagram for each tick and staff is laid out, placed and aligned. A repeat diagram
    // is deferred, and its harmony is taken out of the aligned set and deferred after it.
    for (FretDiagram* fd : elements.fretDiagrams) {
        if (seen.insert(systemlayout_lines_detail::spannerKey(fd)).second) {
            TLayout::layoutFretDiagram(fd, static_cast<FretDiagram::LayoutData*>(fd->mutldata()), ctx);
            systemlayout_lines_detail::autoplaceItem(fd);
            aligned.push_back(fd);
        } else {
            later.push_back(fd);
            if (Harmony* h = fd->harmony()) {
                dropFromRest(h);
                later.push_back(h);
            }
        }
    }
    // Harmonies attached to a diagram are skipped here. Others share the seen set with the
    // diagrams, so a harmony at a tick and staff already taken by a diagram is deferred.
    for (Harmony* h : elements.harmonies) {
        if (h->getParentFretDiagram()) {
            continue;
        }
        if (seen.insert(systemlayout_lines_detail::spannerKey(h)).second) {
            // This harmony also stays in the list, so layoutHarmonies handles it again.
            HarmonyLayout::autoplaceHarmony(h);
        } else {
            dropFromRest(h);
            later.push_back(h);
        }
    }
    // Order: align the diagrams, then the remaining harmonies, then place the deferred items
    // against the result.
    AlignmentLayout::alignItemsForSystem(aligned, system);
    layoutHarmonies(rest, system, ctx);
    for (EngravingItem* e : later) {
        if (e->type() == ElementType::HARMONY) {
            HarmonyLayout::autoplaceHarmony(static_cast<Harmony*>(e));
        } else {
            FretDiagram* fd = static_cast<FretDiagram*>(e);
            // A deferred diagram's harmony is placed straight after the diagram, so the harmony
            // follows the diagram's final position.
            systemlayout_lines_detail::autoplaceItem(fd);
            if (Harmony* h = fd->harmony()) {
                HarmonyLayout::autoplaceHarmony(h);
            }
        }
    }
}

void SystemLayout::layoutSticking(std::vector<Sticking*> stickings, System* system, LayoutContext& ctx)
{
    // Each sticking is laid out first, then all of them are aligned together for the system.
    if (stickings.empty()) {
        return;
    }
    std::vector<EngravingItem*> items;
    items.reserve(stickings.size());
    for (Sticking* s : stickings) {
        TLayout::layoutItem(s, ctx);
        items.push_back(s);
    }
    AlignmentLayout::alignItemsForSystem(items, system);
}

void SystemLayout::layoutParenthesisAndBigTimeSigs(const ElementsToLayout& elements)
{
    const System* system = elements.system;
    // Parentheses without a segment parent are ignored.
    for (Parenthesis* p : elements.parentheses) {
        const EngravingObject* parent = p->explicitParent();
        if (!parent || !parent->isSegment()) {
            continue;
        }
        const Segment* seg = static_cast<const Segment*>(parent);
        // In a time signature segment, the element on the parenthesis's track must be a time
        // signature; otherwise the parenthesis is skipped.
        if (seg->isType(SegmentType::TimeSigType)) {
            const EngravingItem* e = seg->element(p->track());
            if (!e || !e->isTimeSig()) {
                continue;
            }
            const TimeSig* ts = static_cast<const TimeSig*>(e);
            // A parenthesis beside a time signature placed across staves never enters a skyline.
            // Where that time signature is not shown on this staff, its layout data is cleared.
            if (ts->style().value(Sid::timeSigPlacement).value<TimeSigPlacement>() == TimeSigPlacement::ACROSS_STAVES) {
                if (!ts->showOnThisStaff()) {
                    p->mutldata()->reset();
                }
                continue;
            }
        }
        SysStaff* ss = system ? system->staff(p->staffIdx()) : nullptr;
        if (!ss) {
            continue;
        }
        const Measure* m = seg->measure();
        // Staff coordinates are the sum of the parenthesis, segment and measure positions plus the
        // parenthesis's staff offset.
        const orva::PointF at = p->pos() + seg->pos() + (m ? m->pos() : orva::PointF()) + p->staffOffset();
        ss->skyline().add(p->ldata()->shape(LD_ACCESS::MAYBE_NOTINITED).translated(at));
    }
    // Time signatures above the staves are placed after the parentheses have entered the skylines.
    for (TimeSig* ts : elements.timeSigsAboveStaves) {
        systemlayout_lines_detail::autoplaceItem(ts);
    }
}

// ---------------------------------------------------------------------------
// Centring between staves
// ---------------------------------------------------------------------------

void SystemLayout::centerElementsBetweenStaves(const System* system)
{
    // Hairpin and whammy bar segments are handled first, then multi-measure rests, then dynamics
    // and expressions. Only the centred segments and annotations are collected for the final
    // shared alignment; the rests are not.
    if (!system) {
        return;
    }
    std::vector<EngravingItem*> centred;
    for (SpannerSegment* ss : system->spannerSegments()) {
        if ((ss->type() == ElementType::HAIRPIN_SEGMENT && elementShouldBeCenteredBetweenStaves(ss, system))
            || (ss->type() == ElementType::WHAMMY_BAR_SEGMENT && whammyBarShouldBeCenteredBetweenStaves(ss, system))) {
            centerElementBetweenStaves(ss, system);
            centred.push_back(ss);
        }
    }
    for (MeasureBase* mb : system->measures()) {
        if (!mb->isMeasure()) {
            continue;
        }
        for (Segment* s = static_cast<Measure*>(mb)->first(); s; s = s->next()) {
            for (EngravingItem* e : s->elist()) {
                // Only the rest's number moves, through its numberBaseY; the rest is not added to
                // the centred list.
                if (e && e->type() == ElementType::MMREST) {
                    MMRest* mmr = static_cast<MMRest*>(e);
                    if (mmRestShouldBeCenteredBetweenStaves(mmr, system)) {
                        centerMMRestBetweenStaves(mmr, system);
                    }
                }
            }
            for (EngravingItem* a : s->annotations()) {
                if ((a->type() == ElementType::DYNAMIC || a->type() == ElementType::EXPRESSION)
                    && elementShouldBeCenteredBetweenStaves(a, system)) {
                    centerElementBetweenStaves(a, system);
                    centred.push_back(a);
                }
            }
        }
    }
    AlignmentLayout::alignStaffCenteredItems(centred, system);
}

// The item must belong to a part with more than one staff. The mode must be ON, or AUTO with the
// style on and an instrument that is normally multi-staff. The item must also face a visible staff
// of the same part.
bool SystemLayout::elementShouldBeCenteredBetweenStaves(const EngravingItem* item, const System* system)
{
    // An item the user moved vertically stays where it was put.
    if (systemlayout_lines_detail::movedVertically(item)) {
        return false;
    }
    const Part* itemPart = item->part();
    ON_ASSERT_FAILED(itemPart) {
        return false;
    }
    const AutoOnOff mode = systemlayout_lines_detail::centerBetweenStavesOf(item);
    const bool byStyle = item->style().value(Sid::dynamicsHairpinsAutoCenterOnGrandStaff).value<bool>();
    // AUTO with the style off gives false here, just like OFF.
    if (itemPart->nstaves() <= 1 || mode == AutoOnOff::OFF || (mode != AutoOnOff::ON && !byStyle)) {
        return false;
    }
    if (mode == AutoOnOff::AUTO) {
        const Instrument* instr = itemPart->instrument(item->tick());
        if (!instr || !instr->isNormallyMultiStaveInstrument()) {
            return false;
        }
    }
    const std::vector<Staff*>& partStaves = itemPart->staves();
    ON_ASSERT_FAILED(partStaves.size() > 0) {
        return false;
    }
    const Staff* staff = item->staff();
    const bool above = item->placeAbove();
    // Above on the part's first staff, or below on its last, leaves no staff of the same part on
    // that side.
    if ((above && staff == partStaves.front()) || (!above && staff == partStaves.back())) {
        return false;
    }
    const staff_idx_t thisIdx = item->staffIdx();
    if (above) {
        ON_ASSERT_FAILED(thisIdx > 0) {
            return false;
        }
    }
    // The neighbour is the nearest staff visible in this system. Example: if the middle of three
    // staves is hidden, an item below staff 0 faces staff 2.
    const staff_idx_t other = above ? system->prevVisibleStaff(thisIdx) : system->nextVisibleStaff(thisIdx);
    if (other == orva::nidx) {
        return false;
    }
    const Score* score = item->score();
    const Staff* otherStaff = score ? score->staff(other) : nullptr;
    if (!otherStaff || std::find(partStaves.begin(), partStaves.end(), otherStaff) == partStaves.end()) {
        return false;
    }
    // ON centres regardless of voices; AUTO also needs the item to apply to all voices of the
    // instrument.
    return mode == AutoOnOff::ON || item->appliesToAllVoicesInInstrument();
}

bool SystemLayout::whammyBarShouldBeCenteredBetweenStaves(const EngravingItem* item, const System* system)
{
    // Only a whammy bar placed below is centred. The next score staff (index plus one, whether or
    // not it is visible) must be a tab staff at its tick and linked to this staff.
    if (systemlayout_lines_detail::movedVertically(item)) {
        return false;
    }
    if (!item->placeBelow()) {
        return false;
    }
    const Score* score = item->score();
    const staff_idx_t next = item->staffIdx() + 1;
    const Staff* nextStaff = score && next < score->nstaves() ? score->staff(next) : nullptr;
    if (!nextStaff || !nextStaff->isTabStaff(item->tick()) || !item->staff() || !nextStaff->isLinked(item->staff())) {
        return false;
    }
    // The centring also needs that next staff to be visible in this system.
    return system->staffVisible(next);
}

bool SystemLayout::mmRestShouldBeCenteredBetweenStaves(const MMRest* mmRest, const System* system)
{
    // The neighbour is always the previous visible staff. It must belong to the rest's part, so
    // the first staff of a part never qualifies.
    if (!mmRest->style().value(Sid::mmRestBetweenStaves).value<bool>()) {
        return false;
    }
    const Part* part = mmRest->part();
    if (!part || part->nstaves() <= 1) {
        return false;
    }
    const staff_idx_t prev = system->prevVisibleStaff(mmRest->staffIdx());
    const Score* score = mmRest->score();
    const Staff* prevStaff = prev != orva::nidx && score ? score->staff(prev) : nullptr;
    return prevStaff && prevStaff->part() == part;
}

void SystemLayout::centerMMRestBetweenStaves(MMRest* mmRest, const System* system)
{
    const staff_idx_t thisIdx = mmRest->staffIdx();
    ON_ASSERT_FAILED(thisIdx > 0) {
        return;
    }
    const staff_idx_t prevIdx = system->prevVisibleStaff(thisIdx);
    ON_ASSERT_FAILED(prevIdx != orva::nidx) {
        return;
    }
    const SysStaff* prev = system->staff(prevIdx);
    const SysStaff* cur = system->staff(thisIdx);
    const Score* score = mmRest->score();
    const Staff* prevStaff = score ? score->staff(prevIdx) : nullptr;
    if (!prev || !cur || !prevStaff) {
        return;
    }
    // The gap runs from the previous staff's bottom line to this staff's top, both in system
    // coordinates.
    const double prevBottom = prev->y() + prev->yOffset() + prevStaff->staffHeight(mmRest->tick());
    const double thisTop = cur->y() + cur->yOffset();

    // The number's box, from its glyphs.
    MMRest::LayoutData* ld = mmRest->mutldata();
    const IEngravingFontPtr font = score->engravingFont();
    // Without a font the number box is empty and has zero height.
    const orva::RectF numberRect = font ? font->bbox(ld->numberSym, mmRest->magS()) : orva::RectF();
    const double numberTop = numberRect.y() + mmRest->ldata()->pos().y() + mmRest->offset().y() + ld->numberBaseY;
    // The target top of the number, relative to this staff's top, puts the box in the middle of
    // the gap. Example: previous bottom 40, this top 60, height 2 gives target -11, so the box
    // spans -11 to -9 around -10; move is the target minus the current top.
    const double move = (prevBottom - thisTop - numberRect.height()) / 2.0 - numberTop;
    // A non-finite move leaves numberBaseY unchanged.
    if (std::isfinite(move)) {
        ld->numberBaseY += move;
    }
}

void SystemLayout::centerBigTimeSigsAcrossStaves(const System* system)
{
    const Score* score = system->score();
    if (!score) {
        return;
    }
    const size_t nstaves = score->nstaves();
    // Only a time signature on the first track of a staff that is shown on it and has an effective
    // staff counts.
    auto shownOn = [](const Segment* s, staff_idx_t i) -> TimeSig* {
        EngravingItem* e = s->element(i * kVoices);
        if (!e || !e->isTimeSig()) {
            return nullptr;
        }
        TimeSig* ts = static_cast<TimeSig*>(e);
        return ts->showOnThisStaff() && ts->effectiveStaffIdx() != orva::nidx ? ts : nullptr;
    };
    // Returns 0 when the system or score lacks the staff.
    auto bottomOf = [system, score](staff_idx_t idx, const Fraction& tick) {
        const SysStaff* ss = system->staff(idx);
        const Staff* st = score->staff(idx);
        return ss && st ? ss->y() + ss->yOffset() + st->staffHeight(tick) : 0.0;
    };
    for (MeasureBase* mb : system->measures()) {
        if (!mb->isMeasure()) {
            continue;
        }
        for (Segment* s = static_cast<Measure*>(mb)->first(); s; s = s->next()) {
            if (!s->isType(SegmentType::TimeSigType)) {
                continue;
            }
            // The time signature is centred over the staves from its own staff down to the staff
            // before the next shown time signature, or down to the last visible staff if none
            // follows. A time signature on the last staff spans only itself.
            for (staff_idx_t i = 0; i < nstaves; ++i) {
                TimeSig* ts = shownOn(s, i);
                if (!ts) {
                    continue;
                }
                const staff_idx_t idx = ts->effectiveStaffIdx();
                staff_idx_t last = orva::nidx;
                if (idx + 1 >= nstaves) {
                    last = idx;
                } else {
                    for (staff_idx_t j = idx + 1; j < nstaves; ++j) {
                        if (const TimeSig* next = shownOn(s, j)) {
                            last = system->prevVisibleStaff(next->effectiveStaffIdx());
                            break;
                        }
                    }
                    if (last == orva::nidx) {
                        last = system->prevVisibleStaff(nstaves);
                    }
                }
                if (last == orva::nidx) {
                    continue;
                }
                // The offset is half the distance between the bottom lines of the first and last
                // staff. Example: bottoms at 4 and 24 give y 10; a single staff gives 0.
                const double y = (bottomOf(last, s->tick()) - bottomOf(idx, s->tick())) / 2.0;
                if (std::isfinite(y)) {
                    ts->mutldata()->setPosY(y);
                }
            }
        }
    }
}

// Looks for skyline elements farther from the staff that overlap the element horizontally. The
// element, its children and items it ignores are not counted. Edges that only touch do not
// overlap.
bool SystemLayout::elementHasAnotherStackedOutside(const EngravingItem* element, const Shape& elementShape,
                                                   const SkylineLine& skylineLine)
{
    const double left = elementShape.left();
    const double right = elementShape.right();
    const double top = elementShape.top();
    const double bottom = elementShape.bottom();
    for (const ShapeElement& e : skylineLine.elements()) {
        const EngravingItem* owner = e.item();
        if (!owner || owner == element || owner->parentItem() == element) {
            continue;
        }
        if (Autoplace::itemsShouldIgnoreEachOther(element, owner)) {
            continue;
        }
        if (e.left() >= right || e.right() <= left) {
            continue;
        }
        // North: a top above the element's top (smaller y); south: a bottom below the element's
        // bottom.
        if (skylineLine.isNorth() ? e.top() < top : e.bottom() > bottom) {
            return true;
        }
    }
    return false;
}

void SystemLayout::centerElementBetweenStaves(EngravingItem* element, const System* system)
{
    const bool above = element->placeAbove();
    const staff_idx_t thisIdx = element->staffIdx();
    if (above) {
        ON_ASSERT_FAILED(thisIdx > 0) {
            return;
        }
    }
    const staff_idx_t nextIdx = above ? system->prevVisibleStaff(thisIdx) : system->nextVisibleStaff(thisIdx);
    ON_ASSERT_FAILED(nextIdx != orva::nidx) {
        return;
    }
    SysStaff* thisStaff = system->staff(thisIdx);
    SysStaff* nextStaff = system->staff(nextIdx);
    ON_ASSERT_FAILED(thisStaff && nextStaff) {
        return;
    }

    // The shape is put in the staff skyline's frame: x relative to the system, y from the item's
    // own y. It is widened on both sides by the minimum horizontal clearance.
    Shape shape = element->ldata()->shape(LD_ACCESS::MAYBE_NOTINITED)
                  .translated(orva::PointF(element->pageX() - system->pageX(), element->y()));
    const double clearance = element->style().valueMM(Sid::skylineMinHorizontalClearance);
    shape.adjust(-clearance, 0.0, clearance, 0.0);
    auto& els = shape.elements();
    els.erase(std::remove_if(els.begin(), els.end(), [](const ShapeElement& e) {
        return e.excludeFromSkyline();
    }), els.end());
    // Elements were removed from the shape, so its cached bounding box must be recomputed.
    shape.invalidateBBox();

    const SkylineLine& thisLine = above ? thisStaff->skyline().north() : thisStaff->skyline().south();
    // An item with something stacked farther out is not moved, since centring could push it into
    // that item.
    if (elementHasAnotherStackedOutside(element, shape, thisLine)) {
        return;
    }
    // On this staff, accidentals and shapes the item ignores are left out of the distance. The
    // neighbour's facing line is copied whole.
    const SkylineLine thisCopy = thisLine.getFilteredCopy([element](const ShapeElement& e) {
        const EngravingItem* owner = e.item();
        return owner && (owner->type() == ElementType::ACCIDENTAL
                         || Autoplace::itemsShouldIgnoreEachOther(element, owner));
    });
    SkylineLine nextCopy = (above ? nextStaff->skyline().south() : nextStaff->skyline().north())
                           .getFilteredCopy([](const ShapeElement&) { return false; });
    // Shifts the neighbour's line into this staff's frame. Example: staff tops at 20 and 80 add
    // 60.
    nextCopy.translateY((nextStaff->y() + nextStaff->yOffset()) - (thisStaff->y() + thisStaff->yOffset()));

    // MIN_DISTANCE is in spatium units. Example: 0.5 sp at a 1.75 spatium gives 0.875, which is
    // taken off each side's free space.
    const double minDist = element->getProperty(Pid::MIN_DISTANCE).value<Spatium>().val() * element->spatium();
    double spaceAbove = (above ? nextCopy.verticalClaranceBelow(shape) : thisCopy.verticalClaranceBelow(shape))
                        - minDist;
    double spaceBelow = (above ? thisCopy.verticalClearanceAbove(shape) : nextCopy.verticalClearanceAbove(shape))
                        - minDist;
    // Nothing faces the item on one side: there is nothing to centre between.
    const double huge = std::numeric_limits<double>::max() / 4.0;
    if (!std::isfinite(spaceAbove) || !std::isfinite(spaceBelow) || std::abs(spaceAbove) >= huge
        || std::abs(spaceBelow) >= huge) {
        element->mutldata()->setStaffCenteringInfo(0.0, 0.0);
        return;
    }
    // Positive y is down. Example: 6 free above and 2 below give move -2, so the item rises and 4
    // remains on each side.
    const double move = (spaceBelow - spaceAbove) / 2.0;
    element->mutldata()->setPosY(element->ldata()->pos().y() + move);
    element->mutldata()->setStaffCenteringInfo(std::max(0.0, spaceAbove + move), std::max(0.0, spaceBelow - move));
    // The item's shapes already in the skyline follow the move.
    updateSkylineForElement(element, system, move);
}

void SystemLayout::updateSkylineForElement(EngravingItem* element, const System* system, double yMove)
{
    // A non-finite move, or a missing staff, leaves the skyline unchanged.
    if (!element || !system || !std::isfinite(yMove)) {
        return;
    }
    const staff_idx_t idx = element->staffIdx();
    SysStaff* ss = idx == orva::nidx ? nullptr : system->staff(idx);
    if (!ss) {
        return;
    }
    // Moves only shapes owned by the item, or by a text of the item when the item is a line
    // segment. Shapes of its other children stay put.
    SkylineLine& line = systemlayout_lines_detail::onNorthSide(element) ? ss->skyline().north() : ss->skyline().south();
    line.translateElementsY([element](const ShapeElement& e) {
        return systemlayout_lines_detail::skylineOwner(e.item()) == element;
    }, yMove);
}

void SystemLayout::removeElementFromSkyline(EngravingItem* element, const System* system)
{
    if (!element || !system) {
        return;
    }
    const staff_idx_t idx = element->staffIdx();
    SysStaff* ss = idx == orva::nidx ? nullptr : system->staff(idx);
    if (!ss) {
        return;
    }
    SkylineLine& line = systemlayout_lines_detail::onNorthSide(element) ? ss->skyline().north() : ss->skyline().south();
    // Unlike the update above, this also removes shapes of the item's direct children, but not
    // text owned by a line segment.
    line.removeElements([element](const ShapeElement& e) {
        const EngravingItem* owner = e.item();
        return owner && (owner == element || owner->parentItem() == element);
    });
}
