// Score::checkSpanner: the spanner check the readers run after each measure of the first staff.

#include <vector>

#include "global/log.h"

#include "measure.h"
#include "score.h"
#include "segment.h"
#include "spanner.h"
#include "spannermap.h"

using namespace tes::engraving;

void Score::checkSpanner(const Fraction& startTick, const Fraction& endTick, bool removeOrphans)
{
    (void)endTick;
    // Readers check after every measure they append and never remove: a spanner that ends
    // before the new measure gets the same start and end elements again and stays, so it is
    // passed over. A check that removes walks every spanner.
    const bool skipEarlier = !removeOrphans && startTick >= Fraction(0, 1);
    const int startTicks = startTick.ticks();

    std::vector<Spanner*> orphans;
    const Measure* lastM = lastMeasure();
    const Fraction lastTick = lastM ? lastM->endTick() : Fraction(0, 1);

    // The spanners filed more than the map's reach (plus a tick for rounding) before the start
    // all end before it: the walk starts after them, so a reader's check per measure does not
    // walk the whole score again.
    const SpannerMap::Map& spanners = m_spanner.map();
    auto first = spanners.begin();
    const int reach = skipEarlier ? m_spanner.maxReach() : -1;
    if (reach >= 0) {
        first = spanners.lower_bound(startTicks - reach - 1);
    }
    for (auto it = first; it != spanners.end(); ++it) {
        Spanner* sp = it->second;
        if (skipEarlier && (sp->tick() + sp->ticks()).ticks() < startTicks) {
            continue;
        }
        const ElementType t = sp->type();
        if (t == ElementType::SLUR || t == ElementType::HAMMER_ON_PULL_OFF || t == ElementType::TAPPING_HALF_SLUR) {
            const Segment* s = tick2segment(sp->tick(), true, SegmentType::ChordRest);
            if (!s || !s->element(sp->track())) {
                orphans.push_back(sp);
                continue;
            }
            const Segment* se = tick2segment(sp->tick2(), true, SegmentType::ChordRest);
            if (!se || !se->element(sp->track2())) {
                orphans.push_back(sp);
            }
            continue;
        }
        sp->computeStartElement();
        if (!sp->startElement()) {
            LOGD() << "checkSpanner::remove (3)";
            orphans.push_back(sp);
            continue;
        }
        if (lastM && sp->tick2() > lastTick) {
            // Shortened directly: the check runs while reading, outside any command.
            sp->setTicks(lastTick - sp->tick());
        }
        sp->computeEndElement();
    }

    if (skipEarlier && reach < 0) {
        m_spanner.measureReach();
    }

    if (removeOrphans) {
        for (Spanner* sp : orphans) {
            undoRemoveElement(sp);
        }
    }
}
