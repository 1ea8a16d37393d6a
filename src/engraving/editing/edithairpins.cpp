// Hairpins from the selection, from chord-rests, ticks, and from dragging a dynamic's grip.

#include "engraving/dom/anchors.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/chordrest.h"
#include "engraving/dom/dynamic.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/hairpin.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/rw/compat/dummyelement.h"

namespace tes::engraving {
namespace {
// Creates an unattached hairpin of the given type, parented to the root item's dummy. Line types
// get a begin text and a parenthesised continue text. Other types get no text. The result is not
// part of the score until a caller passes it to undoAddElement.
Hairpin* makeHairpin(Score* score, HairpinType type)
{
    Hairpin* h = Factory::createHairpin(score->rootItem()->dummy());
    h->setHairpinType(type);
    if (type == HairpinType::CRESC_LINE) {
        h->setBeginText(u"cresc.");
        h->setContinueText(u"(cresc.)");
    } else if (type == HairpinType::DIM_LINE) {
        h->setBeginText(u"dim.");
        h->setContinueText(u"(dim.)");
    }
    return h;
}

//! The tick of the first dynamic on the track after the segment and before the end tick, else
//! the end tick.
Fraction cutAtNextDynamic(Segment* from, track_idx_t track, Fraction endTick)
{
    // Walks chord-rest and time-tick segments with next1, which goes on into the following
    // measures. The start segment is skipped, so a dynamic standing on the hairpin's own first
    // note does not cut it to zero length. Example: from at tick 0, endTick 2, a dynamic at 3/2 on
    // this track gives 3/2.
    constexpr SegmentType kinds = SegmentType::ChordRest | SegmentType::TimeTick;
    for (Segment* s = from; s && s->tick() < endTick; s = s->next1(kinds)) {
        if (s != from && !s->findAnnotations(ElementType::DYNAMIC, track, track).empty()) {
            return s->tick();
        }
    }
    return endTick;
}
}

std::vector<Hairpin*> Score::addHairpins(HairpinType type)
{
    std::vector<Hairpin*> hairpins;
    const Selection& sel = selection();
    // A list selection or a range on a single staff gives one hairpin, from the first to the last
    // selected chord-rest. A range over several staves gives one hairpin per staff.
    if (!sel.isRange() || sel.staffStart() + 1 == sel.staffEnd()) {
        ChordRest* cr1 = nullptr;
        ChordRest* cr2 = nullptr;
        getSelectedStartEndChordRests(cr1, cr2);
        if (Hairpin* h = addHairpin(type, cr1, cr2)) {
            hairpins.push_back(h);
        }
    } else {
        const Fraction tickStart = sel.tickStart();
        const Fraction tickEnd = sel.tickEnd();
        for (staff_idx_t s = sel.staffStart(); s < sel.staffEnd(); ++s) {
            // Chord-rests are looked up on the first voice track of each staff. A staff with none
            // in the range still gets a hairpin, built from the selection ticks on that same
            // track.
            ChordRest* cr1 = sel.firstChordRest(s * kVoices);
            ChordRest* cr2 = sel.lastChordRest(s * kVoices);
            Hairpin* h = cr1 ? addHairpin(type, cr1, cr2) : addHairpin(type, tickStart, tickEnd, s * kVoices);
            if (h) {
                hairpins.push_back(h);
            }
        }
    }
    // Runs only after every hairpin exists, on the track each one ended up on.
    for (Hairpin* h : hairpins) {
        h->setInitialTrackAndVoiceAssignment(h->track(), false);
    }
    return hairpins;
}

Hairpin* Score::addHairpin(HairpinType type, ChordRest* cr1, ChordRest* cr2)
{
    // Without a start chord-rest nothing is created, and addHairpins leaves the entry out.
    if (!cr1) {
        return nullptr;
    }
    Hairpin* h = makeHairpin(this, type);
    addHairpin(h, cr1, cr2);
    return h;
}

Hairpin* Score::addHairpin(HairpinType type, const Fraction& tick, const Fraction& tick2, track_idx_t track)
{
    // Unlike the chord-rest version, the end is neither cut at a dynamic nor checked against the
    // start.
    Hairpin* h = makeHairpin(this, type);
    h->setTrack(track);
    h->setTrack2(track);
    h->setTick(tick);
    h->setTick2(tick2);
    undoAddElement(h);
    return h;
}

void Score::addHairpin(Hairpin* hairpin, ChordRest* cr1, ChordRest* cr2)
{
    if (!hairpin || !cr1) {
        return;
    }
    const track_idx_t track = cr1->track();
    Fraction endTick;
    // In a range selection the hairpin runs to the selection's end tick uncut. Otherwise the end
    // comes from cr2, or from cr1's own duration. A chord's duration includes its ties, so a
    // quarter at 1/4 tied to a half ends at 1, not 1/2.
    if (selection().isRange()) {
        endTick = selection().tickEnd();
    } else {
        if (cr2 && cr2 != cr1) {
            endTick = cr2->tick() + cr2->actualTicks();
        } else if (cr1->isChord()) {
            endTick = static_cast<Chord*>(cr1)->endTickIncludingTied();
        } else {
            endTick = cr1->tick() + cr1->actualTicks();
        }
        // A dynamic on the way ends the hairpin there, also one between the two chord-rests.
        endTick = cutAtNextDynamic(cr1->segment(), track, endTick);
    }
    hairpin->setTrack(track);
    hairpin->setTrack2(track);
    hairpin->setTick(cr1->tick());
    hairpin->setTick2(endTick);
    undoAddElement(hairpin);
}

Hairpin* Score::addHairpinToDynamicOnGripDrag(Dynamic* dynamic, bool isLeftGrip, const orva::PointF& pos)
{
    if (!dynamic) {
        return nullptr;
    }
    // Anchors are refreshed first so that dragPosition can snap to time-tick segments around the
    // dynamic.
    EditTimeTickAnchors::updateAnchors(dynamic);
    staff_idx_t staffIdx = dynamic->staffIdx();
    Segment* seg = nullptr;
    dragPosition(pos, &staffIdx, &seg, 0.5, true);
    if (!seg) {
        return nullptr;
    }
    const Fraction dynTick = dynamic->tick();
    // The left grip must land before the dynamic and gives a diminuendo that ends at it. The right
    // grip must land after it and gives a crescendo that starts at it. Example: a dynamic at 1
    // with the left grip dropped at 3/4 gives a diminuendo from 3/4 to 1. Landing on the dynamic's
    // own tick, or on the wrong side, adds nothing.
    if ((isLeftGrip && seg->tick() >= dynTick) || (!isLeftGrip && seg->tick() <= dynTick)) {
        return nullptr;
    }
    Hairpin* h = makeHairpin(this, isLeftGrip ? HairpinType::DIM_HAIRPIN : HairpinType::CRESC_HAIRPIN);
    h->setTrack(dynamic->track());
    h->setTrack2(dynamic->track());
    h->setTick(isLeftGrip ? seg->tick() : dynTick);
    h->setTick2(isLeftGrip ? dynTick : seg->tick());
    // Copying the dynamic's voice assignment makes the hairpin apply to the same voices as the
    // dynamic it grew from.
    h->setProperty(Pid::VOICE_ASSIGNMENT, dynamic->getProperty(Pid::VOICE_ASSIGNMENT));
    undoAddElement(h);
    return h;
}
}
