/*
 * Generated anchors at segment ticks report how painting should shade them and which voice colour
 * to use, both read from the score's show-anchors range of ticks and staves.
 */
#include "timetickanchor.h"

#include "score.h"
#include "segment.h"

using namespace tes::engraving;

TimeTickAnchor::TimeTickAnchor(Segment* parent)
    : EngravingItem(ElementType::TIME_TICK_ANCHOR, parent,
                    ElementFlag::GENERATED | ElementFlag::ON_STAFF | ElementFlag::NOT_SELECTABLE)
{
    setZ(-2147483647);
}

TimeTickAnchor::TimeTickAnchor(const TimeTickAnchor& other)
    : EngravingItem(other)
{
}

TimeTickAnchor* TimeTickAnchor::clone() const
{
    return new TimeTickAnchor(*this);
}

TimeTickAnchor::DrawRegion TimeTickAnchor::drawRegion() const
{
    Score* s = score();
    const EngravingObject* p = explicitParent();
    // Without a score or a segment parent there is no tick to test, so the anchor is not shown.
    if (!s || !p || !p->isSegment()) {
        return DrawRegion::OUT_OF_RANGE;
    }
    const ShowAnchors& show = s->showAnchors();
    const Fraction t = static_cast<const Segment*>(p)->tick();
    const size_t staff = staffIdx();
    if (t < show.startTickExtendedRegion || staff < show.staffIdx || staff >= show.endStaffIdx
        || t >= show.endTickExtendedRegion) {
        return DrawRegion::OUT_OF_RANGE;
    }
    // E.g. extended ticks 0..8 and main ticks 2..6: tick 1 is extended, 4 is main, 7 is extended
    // and 8 is out of range. Staves count from staffIdx up to, but not including, endStaffIdx.
    if (t < show.startTickMainRegion) {
        return DrawRegion::EXTENDED_REGION;
    }
    return t < show.endTickMainRegion ? DrawRegion::MAIN_REGION : DrawRegion::EXTENDED_REGION;
}

size_t TimeTickAnchor::voiceIdx() const
{
    const Score* s = score();
    return s ? const_cast<Score*>(s)->showAnchors().voiceIdx : orva::nidx;
}
