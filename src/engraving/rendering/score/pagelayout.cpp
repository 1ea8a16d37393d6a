// Page layout: which systems stand on a page and where.
//
// collectPage fills one page from the top margin: it restores the systems kept from the previous
// layout, then takes system after system from SystemLayout::collectSystem while the next one,
// with its minimum distance to the one before and the bottom room it needs (footer, lower
// border, spacers), still fits above the bottom margin; a page break ends the page early. Then:
//   layoutPage           the free height left is shared out: systems with the smallest gaps
//                        grow first, level by level, each up to the largest system distance;
//                        or, with vertical spreading on, distributeStaves spreads staves and
//                        systems together (smallest gaps raised first, then an even share)
//   cross-staff items    slurs, articulations and fingering on cross-staff beams, and
//                        everything else whose shape depends on the final staff distances
//   system dividers      between the systems of the page
// System positions are relative to their page.

#include "pagelayout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

#include "global/log.h"
#include "global/profiler/profiler.h"

#include "engraving/dom/barline.h"
#include "engraving/dom/beam.h"
#include "engraving/dom/box.h"
#include "engraving/dom/bracketitem.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/fingering.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/page.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/spacer.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/system.h"
#include "engraving/dom/systemdivider.h"
#include "engraving/dom/systemlockindicator.h"
#include "engraving/dom/tremolotwochord.h"
#include "engraving/dom/tuplet.h"
#include "engraving/style/style.h"
#include "engraving/rendering/layoutground.h"

#include "beamlayout.h"
#include "chordlayout.h"
#include "headerfooterlayout.h"
#include "layoutcontext.h"
#include "masklayout.h"
#include "measurelayout.h"
#include "slurtielayout.h"
#include "systemlayout.h"
#include "tlayout.h"
#include "tlayout_barlines.h"
#include "tlayout_chords.h"
#include "tlayout_lines.h"
#include "tlayout_measure.h"
#include "tlayout_notes.h"
#include "tupletlayout.h"
#include "verticalgapdata.h"

using namespace orva;
using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

namespace pagelayout_detail {
// A one-line staff reserves this many staff spaces below its line, as if it had the depth of
// a percussion staff's notes, so the staff below does not crowd it.
constexpr double kOneLineStaffDepth = 2.0;
// Caps the passes of each of the two spreading loops in distributeStaves, so either loop ends even
// while every pass still moves a little space.
constexpr int kMaxPasses = 19;



// Only a system that holds a vertical frame counts as a frame system, and a null system does not.
// Frame systems are left out of gap stretching, dividers and the bottom-room rules for music
// systems.
bool isFrameSystem(const System* s)
{
    return s && s->vbox() != nullptr;
}

// Reads the bounding box even when layout data may not be set yet. A non-finite height counts as
// zero, so it cannot spoil the running y sums built from it.
double systemHeight(const System* s)
{
    return rendering::finiteOrZero(s->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).height());
}

// The distance from the top margin (or the header) down to the first music system of a page.
double firstSystemDistance(const LayoutContext& ctx, const System* system, double headerExt, double padding)
{
    // Starts from the style's upper border. An up spacer on staff 0 of any measure in the system
    // can only raise this figure, unless that spacer is fixed.
    double distance = ctx.conf().style().valueMM(Sid::staffUpperBorder);
    bool fixed = false;
    for (const MeasureBase* mb : system->measures()) {
        if (!mb->isMeasure()) {
            continue;
        }
        const Spacer* sp = static_cast<const Measure*>(mb)->vspacerUp(0);
        if (!sp) {
            continue;
        }
        const double h = rendering::finiteOrZero(sp->gap().val() * sp->spatium());
        // A fixed spacer sets the distance outright and ends the search, so later spacers and the
        // system's own top extent no longer count. For example, gap 4 at spatium 5 gives 20, even
        // when minTop is 30.
        if (sp->spacerType() == SpacerType::FIXED) {
            distance = h;
            fixed = true;
            break;
        }
        // Among several non-fixed spacers, the largest one wins.
        distance = std::max(distance, h);
    }
    // Without a fixed spacer, the system must also clear its own top extent, plus the header and
    // padding when a header reaches into the page. With border 7, minTop 3, header 10 and padding
    // 2, the result is max(7, 15) = 15.
    if (!fixed) {
        double top = system->minTop();
        if (headerExt > 0.0) {
            top += headerExt + padding;
        }
        distance = std::max(distance, top);
    }
    return distance;
}

// Sends the current measure number divided by the index of the last measure on the score's
// progress channel. Nothing is sent while the score or its last segment's measure is missing.
void sendProgress(const LayoutContext& ctx)
{
    const Score* score = ctx.dom().score();
    const Segment* last = score ? ctx.dom().lastSegment() : nullptr;
    if (!last || !last->measure()) {
        return;
    }
    // Sent after every system: the usual last measure, the end of the list, is indexed by the
    // list's size instead of a walk over every measure.
    const Measure* lastMeasure = last->measure();
    const MeasureBaseList* list = score->measures();
    // If the last measure is a multimeasure rest, or is not the last entry of the list, its own
    // index is used instead. With 41 measures and measureNo 20, the result is 20 / 40 = 0.5.
    const int lastIdx = list && lastMeasure == list->last() && !lastMeasure->isMMRest() ? list->size() - 1
                        : lastMeasure->index();
    // A one-measure score has its last measure at index 0: it is done when it is laid out.
    const float progress = lastIdx > 0 ? float(ctx.state().measureNo) / float(lastIdx) : 1.0f;
    score->layoutProgressChannel().send(progress);
}
}

// ---------------------------------------------------------------------------
// Pages
// ---------------------------------------------------------------------------

void PageLayout::getNextPage(LayoutContext& ctx)
{
    LayoutState& state = ctx.mutState();
    std::vector<Page*>& pages = ctx.mutDom().pages();
    Page* page = nullptr;
    // The page at pageIdx is reused when one is already current and the index falls inside the
    // page list. Otherwise a new page is created and appended.
    if (state.page && state.pageIdx < pages.size()) {
        page = pages[state.pageIdx];
        state.page = page;
        // Records the last measure of the page's old last system before the system list is trimmed
        // below.
        const System* lastSystem = page->systems().empty() ? nullptr : page->systems().back();
        state.pageOldMeasure = lastSystem ? lastSystem->last() : nullptr;
        std::vector<System*>& systems = page->systems();
        const auto it = std::find(systems.begin(), systems.end(), state.curSystem);
        // Systems are kept only when the current system is found past the first slot and the
        // system before it still belongs to this page. In every other case the page is collected
        // from scratch and has no previous system.
        if (it != systems.end() && it != systems.begin() && (*(it - 1))->page() == page) {
            // Keep the systems before the first changed one; the rest are collected again.
            systems.erase(it, systems.end());
            // The last kept system becomes prevSystem, so collectPage measures the minimum
            // distance to the next system from it.
            state.prevSystem = systems.back();
        } else {
            systems.clear();
            state.prevSystem = nullptr;
        }
    } else {
        page = Factory::createPage(ctx.mutDom().rootItem(), true);
        pages.push_back(page);
        state.page = page;
        state.prevSystem = nullptr;
        state.pageOldMeasure = nullptr;
    }

    const MStyle& style = ctx.conf().style();
    // The page size comes from the style in inches and is converted to layout units. It is
    // recomputed on every call, so a changed style takes effect on reused pages too.
    page->mutldata()->setBbox(RectF(0.0, 0.0, rendering::finiteOrZero(style.value(Sid::pageWidth).value<double>() * rendering::kUnitsPerInch),
                                    rendering::finiteOrZero(style.value(Sid::pageHeight).value<double>() * rendering::kUnitsPerInch)));
    page->setNo(static_cast<int>(state.pageIdx));

    // Page 0 sits at the origin. Each later page is placed from the page before it: below it with
    // vertical orientation, otherwise to its right.
    if (state.pageIdx == 0) {
        page->setPos(0.0, 0.0);
    } else {
        const Page* prev = pages[state.pageIdx - 1];
        if (Quenor::_verticalOrientation) {
            page->setPos(0.0, rendering::finiteOrZero(prev->y() + page->height() + Quenor::verticalPageGap));
        } else {
            // In horizontal layout the gap alternates with the parity of index plus page number
            // offset. With offset 1, index 1 gives 2, which is even, so the even gap is used.
            const bool even = ((static_cast<int>(state.pageIdx) + ctx.conf().pageNumberOffset()) & 1) == 0;
            const double gap = even ? Quenor::horizontalPageGapEven : Quenor::horizontalPageGapOdd;
            page->setPos(rendering::finiteOrZero(prev->x() + page->width() + gap), 0.0);
        }
    }
    // pageIdx now points at the page the next call will fetch or create.
    ++state.pageIdx;
}

void PageLayout::collectPage(LayoutContext& ctx)
{
    PROFILE_FUNCTION();
    LayoutState& state = ctx.mutState();
    Page* page = state.page;
    if (!page) {
        return;
    }
    const MStyle& style = ctx.conf().style();
    const LayoutMode mode = ctx.conf().options().mode;
    const double lowerBorder = style.valueMM(Sid::staffLowerBorder);
    const double padding = style.valueMM(Sid::staffHeaderFooterPadding);

    // The header and footer are laid out first because their extensions into the page feed both
    // the first-system distance and the bottom room.
    HeaderFooterLayout::layoutHeaderFooter(ctx, page);
    const double headerExt = HeaderFooterLayout::headerExtension(ctx, page);
    const double footerExt = HeaderFooterLayout::footerExtension(ctx, page);
    // limit is the y of the bottom margin. A further system plus the bottom room it needs must end
    // strictly above it.
    const double limit = page->height() - page->bm();

    // Re-stack the systems kept from the previous layout.
    double y = page->tm();
    {
        // The first kept system keeps its old y and only has its second layout pass redone. Each
        // later kept system is placed below its predecessor at the minimum distance.
        std::vector<System*>& kept = page->systems();
        for (size_t i = 0; i < kept.size(); ++i) {
            System* s = kept[i];
            if (i == 0) {
                SystemLayout::restoreLayout2(s, ctx);
                y = s->y() + pagelayout_detail::systemHeight(s);
                continue;
            }
            y += SystemLayout::minDistance(kept[i - 1], s, ctx);
            s->setPos(page->lm(), y);
            SystemLayout::restoreLayout2(s, ctx);
            y += pagelayout_detail::systemHeight(s);
        }
    }

    // freshFetch tells whether the last system fetched came from collectSystem rather than from
    // the list kept from the previous layout. After the loop it decides whether pageOldMeasure is
    // reset.
    bool freshFetch = false;
    // The fit test below measures the distance to the next system; placing that system next
    // needs the same figure, and nothing moves either system in between.
    const System* measuredTop = nullptr;
    const System* measuredBottom = nullptr;
    double measuredDistance = 0.0;
    while (state.curSystem) {
        System* cur = state.curSystem;
        double distance = 0.0;
        // When the pair is the same one measured for the fit test in the previous iteration, that
        // distance is reused instead of being computed again.
        if (state.prevSystem && state.prevSystem == measuredTop && cur == measuredBottom) {
            distance = measuredDistance;
        } else if (state.prevSystem) {
            distance = SystemLayout::minDistance(state.prevSystem, cur, ctx);
        } else if (pagelayout_detail::isFrameSystem(cur)) {
            distance = headerExt > 0.0 ? headerExt + padding : 0.0;
        } else {
            distance = pagelayout_detail::firstSystemDistance(ctx, cur, headerExt, padding);
        }

        y += rendering::finiteOrZero(distance);
        cur->setPos(page->lm(), y);
        SystemLayout::restoreLayout2(cur, ctx);
        page->appendSystem(cur);
        const double h = pagelayout_detail::systemHeight(cur);

        System* next = nullptr;
        freshFetch = false;
        // Once the changed range is done, the following systems come from the kept list in order
        // instead of being collected again. Each one is put back into the score's system list.
        if (state.rangeDone) {
            std::list<System*>& list = state.systemList;
            if (!list.empty()) {
                next = list.front();
                list.pop_front();
                ctx.mutDom().systems().push_back(next);
            }
        } else {
            next = SystemLayout::collectSystem(ctx);
            freshFetch = next != nullptr;
        }

        pagelayout_detail::sendProgress(ctx);

        // The system just placed becomes the predecessor for the next distance, and the fetched
        // system becomes current. This holds even when the loop ends below, so the next page
        // starts with it.
        state.prevSystem = cur;
        state.curSystem = next;

        // From here on y is the bottom of the system just placed: the free height left
        // below it is measured from there, also on the last page of the score.
        y += h;
        if (!next) {
            break;
        }
        // In system mode neither a page break nor the height test ends the page, so every system
        // goes onto this one page.
        if (mode != LayoutMode::SYSTEM && cur->pageBreak()) {
            break;
        }

        // Stored with both systems so the next iteration can place next at this same distance
        // without measuring it again.
        measuredDistance = SystemLayout::minDistance(cur, next, ctx);
        measuredTop = cur;
        measuredBottom = next;
        double need = measuredDistance + pagelayout_detail::systemHeight(next);
        // When the next system is a frame, it needs only the footer extension below it, with no
        // padding and no lower border.
        if (pagelayout_detail::isFrameSystem(next)) {
            if (footerExt > 0.0) {
                need += footerExt;
            }
        } else if (!cur->hasFixedDownDistance()) {
            double m = std::max(next->minBottom(), next->spacerDistance(false));
            if (footerExt > 0.0) {
                m += footerExt + padding;
            }
            need += std::max(lowerBorder, m);
        }
        // The test is strict, so a system that would end exactly at the limit moves to the next
        // page.
        if (!(mode == LayoutMode::SYSTEM || y + need < limit)) {
            break;
        }
    }

    // The free height is what remains between the last system's bottom room and the bottom margin.
    // With limit 280, y 250 and bottom room 12, layoutPage gets 18. A negative value is clamped
    // there to zero.
    const System* last = state.prevSystem;
    double footerPadding = 0.0;
    double bottomRoom = last ? std::max(last->minBottom(), last->spacerDistance(false)) : 0.0;
    if (footerExt > 0.0) {
        bottomRoom += footerExt + padding;
        footerPadding = footerExt + padding;
    }
    bottomRoom = std::max(bottomRoom, lowerBorder);
    layoutPage(ctx, page, limit - (y + bottomRoom), footerPadding);

    if (freshFetch) {
        state.pageOldMeasure = nullptr;
    }

    // After the systems are placed, the header of the first measure in the page's last system is
    // laid out again.
    if (!page->systems().empty()) {
        if (Measure* fm = page->systems().back()->firstMeasure()) {
            MeasureLayout::addSystemHeader(fm, false, ctx);
        }
    }

    // Items whose shape depends on the final distances between staves.
    const size_t ntracks = ctx.dom().ntracks();
    for (System* system : page->systems()) {
        for (MeasureBase* mb : system->measures()) {
            if (!mb->isMeasure()) {
                continue;
            }
            Measure* m = static_cast<Measure*>(mb);
            // This is a second pass over each track of each measure, once the systems have their
            // places. Bar lines are handled before the staff check, so they are laid out on hidden
            // staves too.
            for (size_t track = 0; track < ntracks; ++track) {
                for (Segment* s = m->first(); s; s = s->next()) {
                    EngravingItem* e = s->element(track);
                    if (!e) {
                        continue;
                    }
                    if (e->isBarLine()) {
                        TLayout::layoutBarLine2(static_cast<BarLine*>(e), ctx);
                        continue;
                    }
                    if (!e->isChordRest()) {
                        continue;
                    }
                    // The track is divided by 4 to find its staff: track 9 belongs to staff 2.
                    // Chord rests on a missing or hidden staff are skipped.
                    const Staff* st = ctx.dom().staff(track / 4);
                    if (!st || !st->show()) {
                        continue;
                    }
                    ChordRest* cr = static_cast<ChordRest*>(e);
                    // A cross-staff beam is laid out from its starting chord rest only, so it is
                    // done once, and its stems are then checked against its position.
                    if (BeamLayout::isStartOfCrossBeam(cr)) {
                        Beam* beam = cr->beam();
                        TLayout::layoutBeam(beam, ctx);
                        BeamLayout::checkCrossPosAndStemConsistency(beam, ctx);
                    }
                    // Climbs through each tuplet that this element starts and lays them out from
                    // the innermost outward. The climb stops at the first tuplet whose first
                    // element is not the current one.
                    if (TupletLayout::notTopTuplet(cr)) {
                        DurationElement* de = cr;
                        while (de->tuplet() && !de->tuplet()->elements().empty()
                               && de->tuplet()->elements().front() == de) {
                            TLayout::layoutTuplet(de->tuplet(), ctx);
                            de = de->tuplet();
                        }
                    }
                    if (!cr->isChord()) {
                        continue;
                    }
                    Chord* c = static_cast<Chord*>(cr);
                    for (Chord* grace : c->graceNotes()) {
                        // A grace beam is laid out only from its first grace chord, so each beam
                        // is handled once.
                        if (Beam* gb = grace->beam(); gb && !gb->elements().empty() && gb->elements().front() == grace) {
                            TLayout::layoutBeam(gb, ctx);
                            BeamLayout::checkCrossPosAndStemConsistency(gb, ctx);
                        }
                        ChordLayout::layoutSpanners(grace, ctx);
                        for (EngravingItem* el : grace->el()) {
                            if (el->type() == ElementType::SLUR || el->type() == ElementType::HAMMER_ON_PULL_OFF
                                || el->type() == ElementType::TAPPING_HALF_SLUR) {
                                TLayout::layoutItem(el, ctx);
                            }
                        }
                    }
                    if (c->arpeggio()) {
                        TLayout::layoutItem(c->arpeggio(), ctx);
                    }
                    for (EngravingItem* el : c->el()) {
                        if (el->type() == ElementType::CHORD_BRACKET) {
                            TLayout::layoutItem(el, ctx);
                        }
                    }
                    ChordLayout::layoutSpanners(c, ctx);
                    if (TremoloTwoChord* tr = c->tremoloTwoChord()) {
                        Chord* c1 = tr->chord1();
                        Chord* c2 = tr->chord2();
                        // When either chord of a two-chord tremolo is moved to another staff, the
                        // stem directions of both chords are computed again now that the staff
                        // distances are final.
                        if (c1 && c2 && (c1->staffMove() != 0 || c2->staffMove() != 0)) {
                            ChordLayout::computeUp(c1, ctx);
                            ChordLayout::computeUp(c2, ctx);
                        }
                    }
                }
            }
            // The measure's own second layout pass runs only after all of its tracks have been
            // visited.
            MeasureLayout::layout2(m, ctx);
        }
        SystemLayout::layoutSystemLockIndicators(system, ctx);
        for (SystemLockIndicator* indicator : system->lockIndicators()) {
            TLayout::layoutIndicatorIcon(indicator, indicator->mutldata());
        }
    }

    // Bar lines of the measure after the page when it lies after the changed range.
    if (!page->systems().empty()) {
        const System* lastSystem = page->systems().back();
        const MeasureBase* lastMb = lastSystem->last();
        const MeasureBase* after = lastMb ? lastMb->next() : nullptr;
        // Only a measure that follows the page and starts after the end tick of the changed range
        // has its bar lines laid out again here.
        if (after && after->isMeasure() && after->tick() > state.endTick) {
            const Measure* am = static_cast<const Measure*>(after);
            const SegmentType barTypes = SegmentType::BeginBarLine | SegmentType::StartRepeatBarLine
                                         | SegmentType::BarLine | SegmentType::EndBarLine;
            for (Segment* s = am->first(barTypes); s; s = s->next(barTypes)) {
                for (EngravingItem* e : s->elist()) {
                    if (e && e->isBarLine()) {
                        TLayout::layoutBarLine2(static_cast<BarLine*>(e), ctx);
                    }
                }
            }
        }
    }

    // In system mode the page is cut to the height its content needs: the last system's bottom
    // plus its bottom extent plus the bottom margin. An empty page gets the top margin plus the
    // bottom margin.
    if (mode == LayoutMode::SYSTEM) {
        double bottom = page->tm();
        if (!page->systems().empty()) {
            const System* ls = page->systems().back();
            bottom = ls->y() + pagelayout_detail::systemHeight(ls) + ls->minBottom();
        }
        page->mutldata()->setBbox(RectF(0.0, 0.0, rendering::finiteOrZero(style.value(Sid::pageWidth).value<double>() * rendering::kUnitsPerInch),
                                        rendering::finiteOrZero(bottom + page->bm())));
    }

    // Cross-staff items and centering need the final system and staff positions. Masks and
    // dividers come after them, and the BSP tree is invalidated last because items have moved.
    layoutCrossStaffElements(ctx, page);
    // Items between the staves of one instrument, now that the staves have their places
    for (System* system : page->systems()) {
        SystemLayout::centerElementsBetweenStaves(system);
    }
    if (style.value(Sid::timeSigPlacement).value<TimeSigPlacement>() == TimeSigPlacement::ACROSS_STAVES
        && style.value(Sid::timeSigCenterAcrossStaveGroup).value<bool>()) {
        for (System* system : page->systems()) {
            SystemLayout::centerBigTimeSigsAcrossStaves(system);
        }
    }
    MaskLayout::computeMasks(ctx, page);
    layoutSystemDividers(ctx, page);
    page->invalidateBspTree();
}

// ---------------------------------------------------------------------------
// Final vertical placement
// ---------------------------------------------------------------------------

void PageLayout::layoutPage(LayoutContext& ctx, Page* page, double restHeight, double footerPadding)
{
    if (!page) {
        return;
    }
    // A negative or non-finite rest height means the page is full, so nothing is shared out.
    restHeight = std::max(rendering::finiteOrZero(restHeight), 0.0);
    const LayoutMode mode = ctx.conf().options().mode;
    std::vector<System*>& systems = page->systems();

    std::vector<System*> stretchList;
    // Each system except the last gets the y step to the next system as its distance. A pair that
    // involves a frame, or a system with a fixed down distance, is measured but not stretched.
    if (systems.size() >= 2) {
        stretchList.reserve(systems.size());
        for (size_t i = 0; i + 1 < systems.size(); ++i) {
            System* s = systems[i];
            System* t = systems[i + 1];
            s->setDistance(rendering::finiteOrZero(t->y() - s->y()));
            if (pagelayout_detail::isFrameSystem(s) || pagelayout_detail::isFrameSystem(t) || s->hasFixedDownDistance()) {
                continue;
            }
            stretchList.push_back(s);
        }
    }

    // Floating layouts never stretch systems vertically.
    const bool stretch = !stretchList.empty() && !Quenor::noVerticalStretch && !ctx.conf().isVerticalSpreadEnabled()
                         && mode != LayoutMode::SYSTEM && mode != LayoutMode::FLOAT;
    // Stretching needs at least one stretchable pair. It is off when vertical spread is enabled,
    // and that case falls through to distributeStaves below.
    if (stretch) {
        const double maxDist = ctx.conf().maxSystemDistance();
        // The gap is the distance minus the system's own height, which is the white space below
        // that system.
        auto gapOf = [](const System* s) { return s->distance() - pagelayout_detail::systemHeight(s); };
        // Growth is capped so a gap does not pass maxDist. A distance that is already above the
        // cap is kept as it is and never shrunk.
        auto grow = [&](System* s, double by) {
            const double newDistance = s->distance() + by;
            if (newDistance - pagelayout_detail::systemHeight(s) > maxDist) {
                s->setDistance(std::max(s->distance(), maxDist + pagelayout_detail::systemHeight(s)));
            } else {
                s->setDistance(newDistance);
            }
        };
        // A stable sort keeps page order among systems whose gaps are equal.
        std::stable_sort(stretchList.begin(), stretchList.end(),
                         [&](const System* a, const System* b) { return gapOf(a) < gapOf(b); });
        double rest = restHeight;
        double level = gapOf(stretchList.front());
        const size_t count = stretchList.size();
        // Raises the smallest gaps to the level of the next gap, then all of those to the
        // following level, and so on. With gaps 2, 4, 7 and rest 5: the first grows by 2 (rest 3),
        // then the first two grow by 1.5 each, giving 5.5, 5.5, 7. rest counts what was offered,
        // not what the caps let through.
        for (size_t j = 1; j < count && rest > 0.0; ++j) {
            const double g = gapOf(stretchList[j]);
            const double diff = g - level;
            if (diff > 0.0) {
                const double jj = static_cast<double>(j);
                if (diff * jj > rest) {
                    const double each = rest / jj;
                    for (size_t k = 0; k < j; ++k) {
                        grow(stretchList[k], each);
                    }
                    rest = 0.0;
                } else {
                    for (size_t k = 0; k < j; ++k) {
                        grow(stretchList[k], diff);
                    }
                    rest -= diff * jj;
                }
            }
            level = g;
        }
        // Space left after every stretched gap reaches the largest one is split evenly over all
        // stretched systems.
        if (rest > 0.0) {
            const double each = rest / static_cast<double>(count);
            for (System* s : stretchList) {
                grow(s, each);
            }
        }
        // The systems are stacked again from the first system's y using the new distances. Frame
        // pairs keep their measured step.
        double y = systems.front()->y();
        for (System* s : systems) {
            s->setPos(s->x(), y);
            y += s->distance();
        }
        return;
    }

    if (mode != LayoutMode::FLOAT && mode != LayoutMode::SYSTEM && ctx.conf().isVerticalSpreadEnabled()) {
        distributeStaves(ctx, page, footerPadding);
    }
}

// ---------------------------------------------------------------------------
// Vertical spread
// ---------------------------------------------------------------------------

void PageLayout::distributeStaves(LayoutContext& ctx, Page* page, double footerPadding)
{
    PROFILE_FUNCTION();
    if (!page) {
        return;
    }
    const MStyle& style = ctx.conf().style();
    VerticalGapDataList gaps;

    // yBottom is the bottom of the last staff box so far, and skylineBottom is the bottom of that
    // staff's skyline. below is how far the skyline reaches past the staff box, and prevDownSpacer
    // is the down spacer under the last visible staff.
    double yBottom = page->tm();
    double skylineBottom = 0.0;
    double below = 0.0;
    Spacer* prevDownSpacer = nullptr;
    bool afterFrame = false;
    bool prevHadCurly = false;
    bool prevHadNormal = false;

    for (System* system : page->systems()) {
        // A frame adds one gap for the space around it. Its top and bottom then serve as the
        // bottoms for the next gap, and any bracket flags from before it are cleared.
        if (pagelayout_detail::isFrameSystem(system)) {
            VerticalGapData* g = new VerticalGapData(&style, gaps.empty(), system, nullptr, nullptr, nullptr, yBottom);
            g->addSpaceAroundVBox(true);
            gaps.push_back(g);
            yBottom = system->y();
            skylineBottom = system->y() + pagelayout_detail::systemHeight(system);
            afterFrame = true;
            prevHadCurly = false;
            prevHadNormal = false;
            continue;
        }
        bool firstOfSystem = true;
        // curlyEnd and normalEnd hold the index just past the current brace and bracket groups,
        // and the edge flags mark the gap above a staff where a group starts or ends.
        int curlyEnd = -1;
        int normalEnd = -1;
        bool curlyEdge = false;
        bool normalEdge = false;
        const std::vector<SysStaff*>& sysStaves = system->staves();
        for (size_t j = 0; j < sysStaves.size(); ++j) {
            SysStaff* sst = sysStaves[j];
            Staff* staff = ctx.mutDom().staff(j);
            ON_ASSERT_FAILED(staff) {
                break;
            }
            const int staffIdx = static_cast<int>(j);
            // The staff at an end index is the first staff outside that group, so the gap above it
            // borders the brace or bracket.
            curlyEdge |= staffIdx == curlyEnd;
            normalEdge |= staffIdx == normalEnd;
            for (const BracketItem* bi : staff->brackets()) {
                if (!bi) {
                    continue;
                }
                // A span a file gave may reach past the last staff (and past an int): it ends
                // there.
                const int end = int(std::min<int64_t>(int64_t(staffIdx) + bi->bracketSpan(), int64_t(sysStaves.size())));
                // A brace that starts at or past the end of the previous one marks an edge. For
                // example, a brace of span 2 on staff 0 sets curlyEnd to 2: staff 1 is inside the
                // brace and staff 2 is at its edge.
                if (bi->bracketType() == BracketType::BRACE) {
                    curlyEdge |= staffIdx >= curlyEnd;
                    curlyEnd = std::max(curlyEnd, end);
                } else if (bi->bracketType() == BracketType::NORMAL) {
                    normalEdge |= staffIdx >= normalEnd;
                    normalEnd = std::max(normalEnd, end);
                }
            }
            // A hidden staff adds no gap, but the brackets it starts are still counted above, so
            // the ranges stay correct.
            if (!sst->show()) {
                continue;
            }
            // The gap above this staff uses the down spacer of the previous visible staff. It is
            // marked first only when the list is still empty.
            VerticalGapData* g = new VerticalGapData(&style, gaps.empty(), system, staff, sst, prevDownSpacer, yBottom);
            prevDownSpacer = system->downSpacer(j);
            if (firstOfSystem) {
                g->addSpaceBetweenSections();
            }
            if (prevHadNormal || normalEdge) {
                g->addSpaceAroundNormalBracket();
            }
            // A gap beside a brace gets brace spacing. A gap strictly inside a brace is marked as
            // such instead, and a gap can never be both.
            if (prevHadCurly || curlyEdge) {
                g->addSpaceAroundCurlyBracket();
            } else if (staffIdx < curlyEnd) {
                g->insideCurlyBracket();
            }
            if (afterFrame) {
                g->addSpaceAroundVBox(false);
            }
            gaps.push_back(g);

            const double staffTop = system->y() + sst->y();
            const double staffHeight = sst->bbox().height();
            yBottom = staffTop + staffHeight;
            // A one-line staff counts 2 staff spaces of depth below it, so at spatium 1.5 its
            // skyline bottom moves down by 3.
            const double oneLine = staff->lines(system->firstMeasure() ? system->firstMeasure()->tick() : Fraction(0, 1))
                                   == 1 ? pagelayout_detail::kOneLineStaffDepth * staff->spatium(Fraction(0, 1)) : 0.0;
            const double southMax = sst->skyline().south().valid() ? sst->skyline().south().max() : staffHeight;
            skylineBottom = staffTop + oneLine + southMax;
            below = southMax - staffHeight;
            firstOfSystem = false;
            prevHadCurly = false;
            prevHadNormal = false;
            afterFrame = false;
            curlyEdge = false;
            normalEdge = false;
        }
        // Any brace or bracket seen in this system makes the first gap of the next system count as
        // bordering one.
        prevHadCurly = curlyEnd >= 0;
        prevHadNormal = normalEnd >= 0;
    }

    const double pageHeight = page->height();
    const double bm = page->bm();
    // The free space is the smaller of two figures: room from the last staff box down to the lower
    // border, and room from the last skyline down to the footer padding. With page 297, border 10,
    // bm 15, yBottom 250, footer padding 0 and skylineBottom 265, the result is min(22, 17) = 17.
    double space = std::min(pageHeight - (style.valueMM(Sid::staffLowerBorder) + bm) - yBottom,
                            pageHeight - (bm + footerPadding) - skylineBottom);
    // A last down spacer that reaches past the skyline and the lower border takes its excess out
    // of the free space.
    if (prevDownSpacer) {
        space -= std::max(prevDownSpacer->gap().val() * prevDownSpacer->spatium() - below
                          - style.valueMM(Sid::staffLowerBorder), 0.0);
    }
    space = rendering::finiteOrZero(space);
    if (space <= 0.0) {
        return;
    }

    // Phase 1: raise the smallest gaps level by level.
    if (!rendering::isNearlyZero(space) && gaps.size() >= 2) {
        for (int pass = 0; pass < pagelayout_detail::kMaxPasses; ++pass) {
            // u is the smallest spacing, and t is what gaps.smallest returns for u. Gaps at level
            // u are raised toward t in this pass.
            const double u = gaps.smallest();
            double t = gaps.smallest(u);
            if (rendering::isNearlyZero(u) || rendering::isNearlyZero(t)) {
                break;
            }
            const double s = gaps.sumStretchFactor();
            // The stretch is spent: nothing can grow any more.
            if (rendering::isNearlyZero(s)) {
                break;
            }
            // If raising by t - u, weighted by the stretch sum, costs more than the space left,
            // the target is lowered so the space is used exactly. With u 3, t 5, s 4 and space 6,
            // the cost 8 exceeds 6, so t becomes 4.5.
            if ((t - u) * s > space) {
                t = u + space / s;
            }
            double used = 0.0;
            bool counted = false;
            std::vector<VerticalGapData*> stepped;
            for (VerticalGapData* g : gaps) {
                const double level = g->spacing();
                // Spacings are compared by their ceilings, so 3.2 and 3.9 both count as level 4
                // and are raised together.
                if (std::ceil(level) != std::ceil(u)) {
                    continue;
                }
                const double d = t - level;
                if (d < 0.0) {
                    continue;
                }
                const double step = g->addSpacing(d);
                if (!rendering::isNearlyZero(step)) {
                    counted = true;
                    stepped.push_back(g);
                    used += step * g->factor();
                    if (space - used <= 0.0) {
                        break;
                    }
                }
            }
            // A pass that overdraws the space has each of its steps undone, and the phase ends.
            // The space left therefore stays positive for phase 2.
            if (space - used <= 0.0) {
                for (VerticalGapData* g : stepped) {
                    g->undoLastAddSpacing();
                }
                break;
            }
            space -= used;
            if (rendering::isNearlyZero(space) || !counted) {
                break;
            }
        }
    }

    // Phase 2: share out what is left evenly.
    const double maxFill = style.valueMM(Sid::maxPageFillSpread);
    // Phase 2 hands out at most maxPageFillSpread per gap. Its passes continue while some gap
    // still accepts space and fill is left.
    double fill = std::min(space, maxFill * static_cast<double>(gaps.size()));
    bool counted = true;
    for (int pass = 0; pass < pagelayout_detail::kMaxPasses && !rendering::isNearlyZero(fill) && !rendering::isNearlyZero(maxFill) && counted; ++pass) {
        const double s = gaps.sumStretchFactor();
        if (rendering::isNearlyZero(s)) {
            break;
        }
        // a is the share for each unit of stretch factor, and addFillSpacing caps each gap at
        // maxFill.
        const double a = fill / s;
        double total = 0.0;
        counted = false;
        for (VerticalGapData* g : gaps) {
            const double step = g->addFillSpacing(a, maxFill);
            if (!rendering::isNearlyZero(step)) {
                counted = true;
                total += step * g->factor();
            }
        }
        fill -= total;
    }

    // Apply: move systems and staves down by what their gaps received.
    double total = 0.0;
    double within = 0.0;
    System* prev = nullptr;
    std::vector<System*> touched;
    touched.reserve(page->systems().size());
    for (VerticalGapData* g : gaps) {
        // Each system with at least one staff gap is recorded once, because the gaps of one system
        // are consecutive.
        if (g->sysStaff && (touched.empty() || touched.back() != g->system)) {
            touched.push_back(g->system);
        }
        // total is all the space added so far, and each system moves down by it at its first gap.
        // within is the space added inside a system, which shifts that system's later staves and
        // grows its box. With gaps of 2 and 1 in system 1 and 3 at system 2's top: system 1 moves
        // 2, its second staff shifts 1, it grows 1, and system 2 moves 6.
        const double step = g->actualAddedSpace();
        total += step;
        if (g->system == prev) {
            within += step;
        } else {
            g->system->setPos(g->system->x(), g->system->y() + total);
            if (prev) {
                // The previous system's distance and box are settled once the next system has
                // moved.
                prev->setDistance(g->system->y() - prev->y());
                RectF bb = prev->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED);
                bb.setHeight(bb.height() + within);
                prev->mutldata()->setBbox(bb);
            }
            within = 0.0;
        }
        if (g->sysStaff) {
            g->sysStaff->bbox().translate(0.0, within);
        }
        prev = g->system;
    }
    // The last system's box also grows by the space added inside it.
    if (prev) {
        RectF bb = prev->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED);
        bb.setHeight(bb.height() + within);
        prev->mutldata()->setBbox(bb);
    }
    // Measure heights, vertical brackets and instrument names depend on the staff positions, so
    // they are redone for every system whose staves received gaps.
    for (System* system : touched) {
        SystemLayout::setMeasureHeight(system, pagelayout_detail::systemHeight(system), ctx);
        SystemLayout::layoutBracketsVertical(system, ctx);
        SystemLayout::layoutInstrumentNames(system, ctx);
    }
}

// ---------------------------------------------------------------------------
// Cross-staff passes
// ---------------------------------------------------------------------------

void PageLayout::layoutCrossStaffElements(LayoutContext& ctx, Page* page)
{
    if (!page) {
        return;
    }
    for (System* system : page->systems()) {
        const Measure* fm = system->firstMeasure();
        if (!fm) {
            continue;
        }
        const Fraction stick = fm->tick();
        const Fraction etick = system->endTick();
        ON_ASSERT_FAILED(stick < etick) {
            continue;
        }
        // Only systems that end after the start tick and at or before the current tick of this
        // layout run are handled.
        if (ctx.state().startTick < etick && etick <= ctx.state().tick) {
            layoutCrossStaffSlurs(ctx, system);
            layoutArticAndFingeringOnCrossStaffBeams(ctx, system);
        }
    }
}

void PageLayout::layoutCrossStaffSlurs(LayoutContext& ctx, System* system)
{
    if (!system || !system->firstMeasure()) {
        return;
    }
    const int stick = system->firstMeasure()->tick().ticks();
    const int etick = system->endTick().ticks();
    // Takes every spanner whose tick interval overlaps the system's ticks and keeps the slurs and
    // the two slur-like types.
    const std::vector<interval_tree::Interval> spanners = ctx.mutDom().score()->spannerMap().findOverlapping(stick, etick);
    for (const auto& interval : spanners) {
        Spanner* sp = interval.value;
        if (!sp) {
            continue;
        }
        const ElementType t = sp->type();
        if (t != ElementType::SLUR && t != ElementType::HAMMER_ON_PULL_OFF && t != ElementType::TAPPING_HALF_SLUR) {
            continue;
        }
        // A slur that starts at the system's end tick belongs to the next system.
        if (sp->tick().ticks() == etick) {
            continue;
        }
        Slur* slur = static_cast<Slur*>(sp);
        if (!slur->isCrossStaff() && !slur->hasCrossBeams()) {
            continue;
        }
        SlurTieLayout::layoutSystem(slur, system, ctx);
        // The articulations on each chord at either end of the slur are placed again against its
        // new shape.
        for (EngravingItem* end : { slur->startElement(), slur->endElement() }) {
            if (end && end->isChord()) {
                ChordLayout::layoutArticulations3(static_cast<Chord*>(end), slur, ctx);
            }
        }
    }
}

void PageLayout::layoutArticAndFingeringOnCrossStaffBeams(LayoutContext& ctx, System* system)
{
    if (!system) {
        return;
    }
    for (MeasureBase* mb : system->measures()) {
        if (!mb->isMeasure()) {
            continue;
        }
        Measure* m = static_cast<Measure*>(mb);
        for (Segment* s = m->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
            for (EngravingItem* e : s->elist()) {
                if (!e || !e->isChord()) {
                    continue;
                }
                Chord* c = static_cast<Chord*>(e);
                const Beam* beam = c->beam();
                // Only chords on a cross-staff beam or moved to another staff are handled.
                if (!((beam && beam->cross()) || c->staffMove() != 0)) {
                    continue;
                }
                // The stems of such chords are only final now that the staves have their places.
                ChordLayout::layoutArticulations(c, ctx);
                ChordLayout::layoutArticulations2(c, ctx, true);
                for (Note* note : c->notes()) {
                    for (EngravingItem* el : note->el()) {
                        if (el->type() != ElementType::FINGERING) {
                            continue;
                        }
                        Fingering* f = static_cast<Fingering*>(el);
                        // Only fingering on the cross-beam side is laid out again. It is added to
                        // the skyline only when it is visible, autoplaced and drawn.
                        if (!f->isOnCrossBeamSide()) {
                            continue;
                        }
                        TLayout::layoutFingering(f, f->mutldata());
                        if (!f->visible() || !f->autoplace() || f->ldata()->isSkipDraw()) {
                            continue;
                        }
                        const int staffIdx = static_cast<int>(c->vStaffIdx());
                        SysStaff* ss = system->staff(static_cast<size_t>(staffIdx));
                        if (!ss) {
                            continue;
                        }
                        RectF r = f->ldata()->bbox();
                        // The box is moved from fingering coordinates to system coordinates by
                        // adding the positions of the fingering, note, chord, segment and measure.
                        // It then joins the skyline of the chord's staff.
                        r.translate(f->pos() + note->pos() + c->pos() + s->pos() + m->pos());
                        ss->skyline().add(ShapeElement(r, f));
                    }
                }
            }
        }
    }
}

// ---------------------------------------------------------------------------
// System dividers
// ---------------------------------------------------------------------------

void PageLayout::layoutSystemDividers(LayoutContext& ctx, Page* page)
{
    if (!page) {
        return;
    }
    const MStyle& style = ctx.conf().style();
    const std::vector<System*>& systems = page->systems();
    for (size_t i = 0; i < systems.size(); ++i) {
        System* system = systems[i];
        if (pagelayout_detail::isFrameSystem(system)) {
            continue;
        }
        // A divider goes only between two music systems. A system followed by a frame, or last on
        // the page, gets show false, which removes its old dividers.
        System* next = (i + 1 < systems.size() && !pagelayout_detail::isFrameSystem(systems[i + 1])) ? systems[i + 1] : nullptr;
        const bool showLeft = next && style.value(Sid::dividerLeft).value<bool>();
        const bool showRight = next && style.value(Sid::dividerRight).value<bool>();
        updateSystemDivider(ctx, system, next, SystemDividerType::LEFT, showLeft);
        updateSystemDivider(ctx, system, next, SystemDividerType::RIGHT, showRight);
    }
}

void PageLayout::updateSystemDivider(LayoutContext& ctx, System* system, System* nextSystem, SystemDividerType type,
                                     bool show)
{
    if (!system) {
        return;
    }
    const bool left = type == SystemDividerType::LEFT;
    // The old divider is removed on every call, also when one is shown again. The divider kept by
    // the score is then added back.
    if (SystemDivider* old = left ? system->systemDividerLeft() : system->systemDividerRight()) {
        system->remove(old);
    }
    if (!show) {
        return;
    }
    ON_ASSERT_FAILED(system && nextSystem) {
        return;
    }
    const std::vector<System*>& all = ctx.dom().systems();
    const auto it = std::find(all.begin(), all.end(), system);
    // The system's index in the score's system list is the key for the dividers the score keeps.
    // Slot 0 holds the left divider and slot 1 the right.
    const size_t systemIdx = it == all.end() ? orva::nidx : size_t(it - all.begin());
    ON_ASSERT_FAILED(systemIdx != orva::nidx) {
        return;
    }
    Score* score = ctx.mutDom().score();
    SystemDivider* divider = score->systemDivider(systemIdx, left ? 0 : 1);
    // When the score has no divider for this slot, a generated one is made and stored in the score
    // under that index.
    if (!divider) {
        divider = new SystemDivider(system);
        divider->setDividerType(type);
        divider->setGenerated(true);
        score->addSystemDivider(systemIdx, divider);
    }
    divider->setParent(system);
    system->add(divider);
    TLayout::layoutSystemDivider(divider, divider->mutldata(), ctx);

    const MStyle& style = ctx.conf().style();
    const double sp = system->spatium();
    const RectF box = divider->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED);
    const double w = box.width();
    const Page* page = system->page();
    double x = 0.0;
    if (left) {
        // An aligned left divider is centred on the leftmost first-measure x of all music systems
        // on the page. With minX 10 and width 4, x is 8 before the style offset.
        if (system->firstMeasure() && style.value(Sid::dividerLeftAlignToSystemBarline).value<bool>()) {
            double minX = system->firstMeasure()->x();
            if (page) {
                for (const System* s : page->systems()) {
                    if (!pagelayout_detail::isFrameSystem(s) && s->firstMeasure()) {
                        minX = std::min(minX, s->firstMeasure()->x());
                    }
                }
            }
            x = minX - w / 2.0;
        }
        x += style.value(Sid::dividerLeftX).value<double>() * sp;
    } else {
        if (system->lastMeasure() && style.value(Sid::dividerRightAlignToSystemBarline).value<bool>()) {
            const Measure* lm = system->lastMeasure();
            double maxX = lm->x() + lm->width();
            if (page) {
                for (const System* s : page->systems()) {
                    if (!pagelayout_detail::isFrameSystem(s) && s->lastMeasure()) {
                        maxX = std::max(maxX, s->lastMeasure()->x() + s->lastMeasure()->width());
                    }
                }
            }
            x = maxX - w / 2.0;
        } else {
            // When not aligned, the right divider ends at the right edge of the system's box.
            x = system->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).right() - w;
        }
        x += style.value(Sid::dividerRightX).value<double>() * sp;
    }

    const size_t lastVisible = system->lastVisibleSysStaff();
    const size_t firstVisibleNext = nextSystem->firstVisibleSysStaff();
    const SysStaff* ls = system->staff(lastVisible);
    const SysStaff* fs = nextSystem->staff(firstVisibleNext);
    const double bottom = ls ? ls->bbox().bottom() : 0.0;
    const double nextTop = (fs ? fs->bbox().top() : 0.0) + nextSystem->pagePos().y() - system->pagePos().y();
    const double yOff = style.value(left ? Sid::dividerLeftY : Sid::dividerRightY).value<double>() * sp;
    // The divider's centre is placed halfway between the bottom of this system's last visible
    // staff and the top of the next system's first visible staff, in this system's coordinates,
    // plus the style offset. With bottom 40, nextTop 70, box top -2, height 4 and no offset, y is
    // 55.
    const double y = -(box.top() + box.height() * 0.5) + yOff + (bottom + nextTop) * 0.5;
    divider->setPos(rendering::finiteOrZero(x), rendering::finiteOrZero(y));
}
