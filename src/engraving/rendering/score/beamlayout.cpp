// Beam layout: which chord-rests share a beam and where it lies.
//
//   createBeams(measure)       per track, chord-rests grouped by beam mode and time signature
//                              groups; grace notes beamed with their own; beams of the previous
//                              measure carried on or closed
//   layout(beam)               the beam's geometry on its system (BeamTremoloLayout for the main
//                              stroke), then its segments level by level (createBeamSegments) and
//                              the stems extended to them; beamed rests moved clear
//
// After it every beam of the measure knows its chord-rests and their stem direction; after
// layout(beam) its segments and the stems of its chords stand at their final lengths, relative to
// the beam's system.

#include "beamlayout.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "global/log.h"
#include "global/realfn.h"

#include "engraving/dom/beam.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/chordrest.h"
#include "engraving/dom/drumset.h"
#include "engraving/dom/factory.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/dom/groups.h"
#include "engraving/dom/hook.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/measurebase.h"
#include "engraving/dom/note.h"
#include "engraving/dom/part.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/stem.h"
#include "engraving/dom/system.h"
#include "engraving/dom/timesig.h"
#include "engraving/dom/tremolosinglechord.h"
#include "engraving/dom/tremolotwochord.h"
#include "engraving/dom/utils.h"
#include "engraving/dom/tuplet.h"
#include "engraving/rendering/layoutground.h"
#include "engraving/style/style.h"

#include "beamtremololayout.h"
#include "chordlayout.h"
#include "layoutcontext.h"
#include "restlayout.h"
#include "tlayout_chords.h"
#include "tlayout_notes.h"
#include "tremololayout.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using orva::RealIsEqual;
using orva::RealIsEqualOrLess;
using orva::RealIsNull;

namespace beamlayout_detail {
// Between a rest inside a beamed group and the beam, in staff spaces; rests of a 32nd and shorter
// are tall and get less.
constexpr double kRestBeamClearance = 0.35;
// A rest counts as short here when its ticks are 1/32 or less (see verticalAdjustBeamedRests).
constexpr double kShortRestBeamClearance = 0.2;
// A rest that opens an up-beamed group is also kept this far clear of the beam sideways.
constexpr double kFirstRestBeamSideClearance = 0.1;
// Beams stand this many quarter spaces apart (wide beams a full space); user beam positions snap
// to quarter spaces.
constexpr int kBeamSpacingQuarters = 3;
// beamDist is this count times kQuarterSpace, the spatium and the mag. Example: 3 quarter spaces
// at spatium 2 and mag 1 give 1.5.
constexpr int kWideBeamSpacingQuarters = 4;
// A tremolo between beamed chords starts past the chords' beams: this far per beam (a full
// space with wide beams).
constexpr double kBeamedTremoloBeamStepWide = 1.0;
// The offset is this step times the first chord's hook count, so a sixteenth (two hooks) starts
// 1.5 spaces past the beam.
constexpr double kBeamedTremoloBeamStep = 0.75;

// These modes ask to continue a beam into the chord-rest. They are used for beams carried over a
// bar line, for open groups at the end of a measure and for rests that carry a beam level.
bool isContinuing(BeamMode m)
{
    return m == BeamMode::BEGIN16 || m == BeamMode::BEGIN32 || m == BeamMode::MID;
}

// Missing or hidden staves, and stemless tab staves at the tick, get no beams on any of their
// tracks.
bool skipsTrack(const Staff* staff, const Fraction& tick)
{
    if (!staff || !staff->show()) {
        return true;
    }
    const StaffType* st = staff->staffType(tick);
    return staff->isTabStaff(tick) && st && st->stemless();
}

// The new beam hangs under the dummy parent's system until layout sets the real system as its
// parent. It is marked generated.
Beam* newBeam(LayoutContext& ctx, track_idx_t track)
{
    Beam* beam = Factory::createBeam(ctx.mutDom().dummyParent()->system());
    beam->setGenerated(true);
    beam->setTrack(track);
    return beam;
}

//! A chord that continues a beam from the previous measure loses its flag.
void removeHookForCarriedBeam(LayoutContext& ctx, ChordRest* p)
{
    // Only chords with flags have a hook to lose.
    if (!p->isChord() || p->actualDurationType().hooks() <= 0) {
        return;
    }
    Chord* c = static_cast<Chord*>(p);
    Hook* hook = c->hook();
    if (!hook) {
        return;
    }
    // The hook's entry leaves the segment's staff shape before the hook goes, so the shape no
    // longer refers to it. The bounding box is then rebuilt.
    if (Segment* seg = c->segment()) {
        Shape& shape = seg->staffShape(c->staffIdx());
        std::vector<ShapeElement>& els = shape.elements();
        els.erase(std::remove_if(els.begin(), els.end(), [hook](const ShapeElement& e) { return e.item() == hook; }),
                  els.end());
        shape.invalidateBBox();
    }
    // A generated hook goes at once; one the user added goes through undo.
    ctx.mutDom().doUndoRemoveElement(hook);
}

// Fills the shortest duration per beat slot for Groups::actualBeamMode. Only time signatures with
// denominator 4 get slots; any other leaves the list empty.
void fillBeatDurations(const Measure* measure, const Staff* staff, track_idx_t track, Groups::BeatDurations& beats)
{
    beats.clear();
    const TimeSig* ts = staff->timeSig(measure->tick());
    if (!ts || ts->sig().denominator() != 4) {
        return;
    }
    for (const Segment* s = measure->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
        const ChordRest* cr = s->cr(track);
        if (!cr) {
            continue;
        }
        // The relative tick is scaled by the time signature's stretch and cut into slots of 480
        // ticks. Example: rtick 960 at stretch 1 gives slot 2. A negative tick is skipped.
        const int t = (cr->rtick() * ts->stretch()).ticks();
        if (t < 0) {
            continue;
        }
        const size_t beat = size_t(t / 480);
        if (beats.size() <= beat) {
            beats.resize(beat + 1);
        }
        // The first chord-rest of a slot fills it; after that, a duration type ordered below the
        // stored one replaces it.
        if (!beats[beat].isValid() || cr->durationType() < beats[beat]) {
            beats[beat] = cr->durationType();
        }
    }
}

// The grow factor runs linearly from growLeft at the start anchor to growRight at the end anchor.
// Example: grow 1 to 2 at the midpoint gives 1.5. Equal grows, or anchors with the same x, give
// growLeft.
double growAt(const Beam* beam, const BeamBase::LayoutData* ld, double x)
{
    if (RealIsEqual(beam->growLeft(), beam->growRight())) {
        return beam->growLeft();
    }
    const double dx = ld->endAnchor.x() - ld->startAnchor.x();
    if (RealIsNull(dx)) {
        return beam->growLeft();
    }
    return beam->growLeft() + (x - ld->startAnchor.x()) / dx * (beam->growRight() - beam->growLeft());
}

// The beam line's y at x, relative to the beam's page y: slope × (x − startX) + startY − pageY.
double beamYAt(const Beam* beam, const BeamBase::LayoutData* ld, double x)
{
    return ld->slope * (x - ld->startAnchor.x()) + ld->startAnchor.y() - beam->pagePos().y();
}

// The hook count of the written duration type.
int hookCount(const ChordRest* cr)
{
    return cr->durationType().hooks();
}
}

// ---------------------------------------------------------------------------------------------
// Grouping
// ---------------------------------------------------------------------------------------------

void BeamLayout::createBeams(LayoutContext& ctx, Measure* measure)
{
    const size_t ntracks = ctx.dom().ntracks();
    Groups::BeatDurations beats;
    beats.reserve(16);
    for (track_idx_t track = 0; track < ntracks; ++track) {
        // The track's staff is track / kVoices, so all voices of a staff share one skip test.
        const Staff* stf = ctx.dom().staff(staff_idx_t(track / kVoices));
        if (beamlayout_detail::skipsTrack(stf, measure->tick())) {
            continue;
        }
        beamlayout_detail::fillBeatDurations(measure, stf, track, beats);

        // a1 is a chord-rest waiting for a partner before a beam opens, beam is the open beam, and
        // prev is passed on to actualBeamMode as the preceding chord-rest.
        ChordRest* a1 = nullptr;
        Beam* beam = nullptr;
        ChordRest* prev = nullptr;
        bool first = true;

        for (Segment* segment = measure->first(SegmentType::ChordRest); segment; segment = segment->next(SegmentType::ChordRest)) {
            EngravingItem* e = segment->element(track);
            if (!e || !e->isChordRest()) {
                continue;
            }
            ChordRest* cr = static_cast<ChordRest*>(e);
            // Beamlets are cleared because createBeamSegments sets them again for the chord-rests
            // that need them.
            cr->setBeamlet(nullptr);
            if (cr->isChord()) {
                for (Chord* g : static_cast<Chord*>(cr)->graceNotes()) {
                    g->setBeamlet(nullptr);
                }
            }

            // A beam carried over the bar line from the previous measure.
            if (first) {
                first = false;
                const BeamMode mode = cr->beamMode();
                // Only the first chord-rest of the measure is checked, and only when its mode asks
                // to continue or end a beam.
                if (mode == BeamMode::BEGIN16 || mode == BeamMode::BEGIN32 || mode == BeamMode::MID || mode == BeamMode::END) {
                    // The chord-rest just before the measure's start, found 1/1920 earlier.
                    ChordRest* p = ctx.mutDom().findCR(measure->tick() - Fraction(1, 1920), track);
                    if (p) {
                        Beam* pb = p->beam();
                        const Measure* pm = p->measure();
                        const BeamMode pmode = p->beamMode();
                        const bool modeContinues = !(pmode == BeamMode::NONE || pmode == BeamMode::END || pmode == BeamMode::INVALID);
                        // The beam carries on when the previous mode leaves it open, the previous
                        // measure has no line, page or section break, and the layout state has a
                        // previous measure.
                        const bool carries = modeContinues && pm && !pm->lineBreak() && !pm->pageBreak() && !pm->sectionBreak()
                                             && ctx.state().prevMeasure;
                        if (!carries) {
                            // When the beam is not carried, a beam that the previous chord-rest
                            // opens and this one shares is dissolved.
                            if (pb && cr->beam() == pb && pb->elements().front() == p) {
                                p->removeDeleteBeam(false);
                            }
                        } else {
                            beamlayout_detail::removeHookForCarriedBeam(ctx, p);
                            beam = pb;
                            // The previous beam stays open. If the previous chord-rest has no
                            // beam, it waits as a1 so that this chord-rest can pair with it.
                            a1 = pb ? nullptr : p;
                        }
                    }
                }
            }

            // A beam of rests only is dissolved, unless this rest itself opens a beam explicitly
            // with BEGIN.
            if (cr->beam() && cr->beam()->hasAllRests() && !(cr->isRest() && cr->beamMode() == BeamMode::BEGIN)) {
                cr->removeDeleteBeam(false);
            }
            if (cr->isChord()) {
                // Grace notes before, then those after, are beamed within their own groups before
                // the main chord is grouped.
                beamGraceNotes(ctx, static_cast<Chord*>(cr), false);
                beamGraceNotes(ctx, static_cast<Chord*>(cr), true);
            }

            const BeamMode bm = Groups::actualBeamMode(cr, prev, beats);

            // Unbeamable: closes whatever is open.
            if ((!cr->isRest() && cr->actualDurationType().hooks() <= 0) || bm == BeamMode::NONE) {
                if (beam) {
                    layout1(beam, ctx);
                }
                if (a1) {
                    a1->removeDeleteBeam(false);
                }
                cr->removeDeleteBeam(false);
                a1 = nullptr;
                beam = nullptr;
                prev = cr;
                continue;
            }

            if (beam) {
                // A chord-rest that does not begin a group joins the open beam; END also closes
                // it. BEGIN closes it and falls through to start anew.
                if (bm != BeamMode::BEGIN) {
                    cr->replaceBeam(beam);
                    if (bm != BeamMode::END) {
                        prev = cr;
                        continue;
                    }
                    layout1(beam, ctx);
                    beam = nullptr;
                    prev = cr;
                    continue;
                }
                layout1(beam, ctx);
                beam = nullptr;
            }

            if (!a1) {
                a1 = cr;
                prev = cr;
                continue;
            }

            // A waiting a1 and this chord-rest share a beam when the mode continues, or when the
            // mode is not BEGIN, both sit in the same kind of segment and a1 reaches this tick.
            // Example: a1 at 0 lasting 240 and cr at 240 join; with cr at 360, a1 loses its beam
            // and cr waits instead.
            const bool join = beamlayout_detail::isContinuing(bm)
                || (bm != BeamMode::BEGIN && a1->segment()->segmentType() == cr->segment()->segmentType()
                    && a1->tick() + a1->actualTicks() >= cr->tick());
            if (join) {
                beam = a1->beam();
                // a1's beam is reused only when a1 starts it; otherwise a fresh beam is made.
                if (!beam || beam->elements().front() != a1) {
                    beam = beamlayout_detail::newBeam(ctx, track);
                    a1->replaceBeam(beam);
                }
                cr->replaceBeam(beam);
                a1 = nullptr;
            } else {
                a1->removeDeleteBeam(false);
                beam = nullptr;
                a1 = cr;
            }
            prev = cr;
        }

        // At the measure's end an open beam is laid out. A lone a1 keeps its beam only when it
        // starts a beam that has chords and the chord-rest right after it, possibly in the next
        // measure, continues it.
        if (beam) {
            layout1(beam, ctx);
        } else if (a1) {
            const Fraction nextTick = a1->tick() + a1->actualTicks();
            const Measure* m = nextTick >= measure->endTick() ? measure->nextMeasure() : measure;
            const ChordRest* nextCr = m ? m->findChordRest(nextTick, track) : nullptr;
            const Beam* b = a1->beam();
            const bool keeps = b && !b->elements().empty() && !b->hasAllRests() && b->elements().front() == a1 && nextCr
                && beamlayout_detail::isContinuing(nextCr->beamMode());
            if (!keeps) {
                a1->removeDeleteBeam(false);
            }
        }
    }
}

void BeamLayout::beamGraceNotes(LayoutContext& ctx, Chord* mainNote, bool after)
{
    ChordRest* a1 = nullptr;
    Beam* beam = nullptr;
    // A copy: layout may touch the group while it is walked.
    const std::vector<Chord*> graceNotes = after ? mainNote->graceNotesAfter() : mainNote->graceNotesBefore();
    auto closeBeam = [&ctx](Beam* b) {
        b->setIsGrace(true);
        layout1(b, ctx);
    };
    for (Chord* g : graceNotes) {
        // Grace notes take their base mode with no previous chord-rest.
        const BeamMode bm = Groups::baseBeamMode(g, nullptr);
        if (g->actualDurationType().hooks() <= 0 || bm == BeamMode::NONE) {
            if (beam) {
                closeBeam(beam);
                beam = nullptr;
            }
            if (a1) {
                a1->removeDeleteBeam(false);
                a1 = nullptr;
            }
            g->removeDeleteBeam(false);
            continue;
        }
        if (beam) {
            if (bm != BeamMode::BEGIN) {
                g->replaceBeam(beam);
                if (bm == BeamMode::END) {
                    closeBeam(beam);
                    beam = nullptr;
                }
                continue;
            }
            closeBeam(beam);
            beam = nullptr;
        }
        // Unlike main notes, grace notes pair with a waiting a1 with no tick check: any mode other
        // than BEGIN joins.
        if (a1 && bm != BeamMode::BEGIN) {
            beam = a1->beam();
            if (!beam || beam->elements().front() != a1) {
                beam = beamlayout_detail::newBeam(ctx, mainNote->track());
                a1->replaceBeam(beam);
            }
            g->replaceBeam(beam);
            a1 = nullptr;
            continue;
        }
        if (a1) {
            a1->removeDeleteBeam(false);
        }
        a1 = g;
        beam = nullptr;
    }
    if (beam) {
        closeBeam(beam);
    } else if (a1) {
        a1->removeDeleteBeam(false);
    }
}

// Lays out the beam that this chord-rest starts, after the beams of its grace notes. Cross-staff
// beams are skipped. Two-chord tremolos are laid out only when the beam has tremolo anchors, and
// then rests on the beam's own staff are moved clear.
void BeamLayout::layoutNonCrossBeams(ChordRest* cr, LayoutContext& ctx)
{
    if (cr->isChord()) {
        for (Chord* g : static_cast<Chord*>(cr)->graceNotes()) {
            layoutNonCrossBeams(g, ctx);
        }
    }
    Beam* beam = cr->beam();
    if (!beam || beam->elements().empty() || beam->elements().front() != cr || beam->cross()) {
        return;
    }
    TLayout::layoutBeam(beam, ctx);
    if (!beam->tremAnchors().empty()) {
        for (size_t i = 0; i < beam->elements().size(); ++i) {
            ChordRest* e = beam->elements()[i];
            if (e->isChord()) {
                if (TremoloTwoChord* t = static_cast<Chord*>(e)->tremoloTwoChord()) {
                    TremoloLayout::layout(t, ctx);
                }
            }
        }
    }
    for (size_t i = 0; i < beam->elements().size(); ++i) {
        ChordRest* e = beam->elements()[i];
        if (e->isRest() && e->vStaffIdx() == beam->staffIdx()) {
            verticalAdjustBeamedRests(static_cast<Rest*>(e), beam, ctx);
        }
    }
}

// For each beam that starts in this measure, the beam is laid out and added to the skyline of its
// staff in the measure's system.
void BeamLayout::restoreBeams(Measure* m, LayoutContext& ctx)
{
    const size_t ntracks = ctx.dom().ntracks();
    for (Segment* s = m->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
        for (track_idx_t track = 0; track < ntracks; ++track) {
            EngravingItem* e = s->element(track);
            if (!e || !e->isChordRest()) {
                continue;
            }
            ChordRest* cr = static_cast<ChordRest*>(e);
            Beam* b = cr->beam();
            if (!b || b->elements().empty() || b->elements().front() != cr) {
                continue;
            }
            TLayout::layoutBeam(b, ctx);
            System* system = m->system();
            SysStaff* ss = system ? system->staff(b->staffIdx()) : nullptr;
            if (ss) {
                b->addSkyline(ss->skyline());
            }
        }
    }
}

// Splits beams that reach from this measure into the next. The chord-rests on each side keep a
// beam only when at least two of them remain there: a single one left on either side loses its
// beam.
void BeamLayout::breakCrossMeasureBeams(Measure* measure, LayoutContext& ctx)
{
    MeasureBase* mbNext = measure->next();
    if (!mbNext || !mbNext->isMeasure()) {
        return;
    }
    Measure* next = static_cast<Measure*>(mbNext);
    Segment* firstCR = next->first(SegmentType::ChordRest);
    if (!firstCR) {
        return;
    }
    const size_t ntracks = ctx.dom().ntracks();
    std::vector<ChordRest*> before;
    std::vector<ChordRest*> after;
    for (track_idx_t track = 0; track < ntracks; ++track) {
        if (beamlayout_detail::skipsTrack(ctx.dom().staff(staff_idx_t(track / kVoices)), measure->tick())) {
            continue;
        }
        EngravingItem* e = firstCR->element(track);
        if (!e || !e->isChordRest()) {
            continue;
        }
        Beam* beam = static_cast<ChordRest*>(e)->beam();
        // Beams that start in the next measure are left alone.
        if (!beam || beam->elements().empty() || beam->elements().front()->measure() == next) {
            continue;
        }
        before.clear();
        after.clear();
        for (ChordRest* el : beam->elements()) {
            (el->tick() < next->tick() ? before : after).push_back(el);
        }
        if (before.size() == 1) {
            before.front()->removeDeleteBeam(false);
        }
        if (after.size() >= 2) {
            Beam* nb = beamlayout_detail::newBeam(ctx, track);
            // Each later element leaves the old beam and joins the new one, so the old beam keeps
            // only the earlier chord-rests.
            for (ChordRest* el : after) {
                el->removeDeleteBeam(true);
                nb->add(el);
            }
            layout1(nb, ctx);
        } else if (after.size() == 1) {
            after.front()->removeDeleteBeam(false);
        }
    }
}

// True when some chord-rest at the first chord-rest segment of the next measure (relative tick 0)
// has a mode that continues a beam.
bool BeamLayout::measureMayHaveBeamsJoinedIntoNext(const Measure* measure)
{
    const MeasureBase* mbNext = measure->next();
    if (!mbNext || !mbNext->isMeasure()) {
        return false;
    }
    const Segment* s = static_cast<const Measure*>(mbNext)->findFirstR(SegmentType::ChordRest, Fraction(0, 1));
    if (!s) {
        return false;
    }
    for (const EngravingItem* e : s->elist()) {
        if (e && e->isChordRest() && beamlayout_detail::isContinuing(static_cast<const ChordRest*>(e)->beamMode())) {
            return true;
        }
    }
    return false;
}

// The chord-rest starts a beam that spans staves; its partner below asks for the opposite.
bool BeamLayout::isStartOfCrossBeam(const ChordRest* cr)
{
    const Beam* b = cr->beam();
    return b && !b->elements().empty() && b->elements().front() == cr && b->cross();
}

bool BeamLayout::isStartOfNonCrossBeam(const ChordRest* cr)
{
    const Beam* b = cr->beam();
    return b && !b->elements().empty() && b->elements().front() == cr && !b->cross();
}

// ---------------------------------------------------------------------------------------------
// Geometry
// ---------------------------------------------------------------------------------------------

void BeamLayout::layout1(Beam* item, LayoutContext& ctx)
{
    // The tab setup is decided again on every call, so a changed staff type is picked up.
    item->resetExplicitParent();
    const StaffType* st = item->staffType();
    if (st && st->isTabStaff()) {
        item->setTab(st);
        item->setIsBesideTabStaff(!st->stemless() && !st->stemThrough());
    } else {
        item->setTab(nullptr);
        item->setIsBesideTabStaff(false);
    }
    const std::vector<ChordRest*>& els = item->elements();

    // A beam beside a tab staff lies flat and never crosses staves. Its direction comes from the
    // staff type, or from the first chord's own direction when there is a chord.
    if (item->isBesideTabStaff()) {
        item->setUp(!st->stemsDown());
        item->setSlope(0.0);
        item->setCross(false);
        item->setMinCRMove(0);
        item->setMaxCRMove(0);
        for (const ChordRest* cr : els) {
            if (cr->isChord()) {
                item->setUp(cr->ldata()->up);
                break;
            }
        }
        return;
    }

    const Staff* staff = item->staff();
    // Drum staff direction, in this order: the explicit direction, up for grace notes, a chord
    // with a custom stem direction, and then the drumset's stem direction for the first chord's
    // upper note, or that chord's own direction.
    if (staff && staff->isDrumStaff(item->tick())) {
        bool up = false;
        if (item->direction() != DirectionV::AUTO) {
            up = item->direction() == DirectionV::UP;
        } else if (item->isGrace()) {
            up = true;
        } else if (const ChordRest* custom = item->findChordWithCustomStemDirection()) {
            up = static_cast<const Chord*>(custom)->stemDirection() == DirectionV::UP;
        } else {
            for (const ChordRest* cr : els) {
                if (!cr->isChord()) {
                    continue;
                }
                const Chord* c = static_cast<const Chord*>(cr);
                const Part* part = c->part();
                const Instrument* instr = part ? part->instrument(item->tick()) : nullptr;
                const Drumset* ds = instr ? instr->drumset() : nullptr;
                if (ds && c->upNote()) {
                    up = ds->stemDirection(c->upNote()->pitch()) == DirectionV::UP;
                } else {
                    up = c->ldata()->up;
                }
                break;
            }
        }
        item->setUp(up);
        for (ChordRest* cr : els) {
            ChordLayout::computeUp(cr, ctx);
        }
        for (ChordRest* cr : els) {
            if (cr->isChord()) {
                ChordLayout::layoutStem(static_cast<Chord*>(cr), ctx);
            }
        }
        return;
    }

    // The sentinels stay crossed when the beam has no chord; that case is reset at 1221.
    int minMove = INT_MAX;
    int maxMove = INT_MIN;
    std::vector<BeamBase::NotePosition>& notes = item->notes();
    notes.clear();
    double mag = 0.0;
    staff_idx_t lastStaff = item->staffIdx();
    int lastMove = 0;
    const double smallMag = item->style().value(Sid::smallNoteMag).value<double>();
    for (const ChordRest* cr : els) {
        // mag is the largest across the beam's chord-rests. With a smallNoteMag below 1, the beam
        // is small only when all of them are small.
        mag = std::max(mag, cr->isSmall() ? smallMag : 1.0);
        if (!cr->isChord()) {
            continue;
        }
        const Chord* c = static_cast<const Chord*>(cr);
        minMove = std::min(minMove, c->staffMove());
        maxMove = std::max(maxMove, c->staffMove());
        // The chord's note distances from its middle line, without a list per chord.
        const Staff* cst = c->staff();
        const StaffType* ctype = cst ? cst->staffTypeForElement(c) : nullptr;
        const int middle = ctype ? ctype->middleLine() : 4;
        const bool tab = ctype && ctype->isTabStaff();
        for (const Note* n : c->notes()) {
            // Positions are taken relative to the chord's own staff middle line (strings on tab
            // staves) and later moved to the first chord's middle line.
            notes.push_back(BeamBase::NotePosition { (tab ? n->string() : n->line()) - middle, int(c->vStaffIdx()) });
        }
        lastStaff = c->staffIdx();
        lastMove = c->staffMove();
    }
    // A beam without chords (rests only) lies on its own staff.
    if (minMove > maxMove) {
        minMove = maxMove = 0;
    }
    std::sort(notes.begin(), notes.end());
    item->mutldata()->setMag(mag > 0.0 ? mag : 1.0);
    // The beam is cross-staff when the chords have different staff moves.
    item->setCross(minMove != maxMove);
    item->setMinCRMove(minMove);
    item->setMaxCRMove(maxMove);

    const ChordRest* firstCr = els.empty() ? nullptr : els.front();
    const Measure* measure = firstCr ? firstCr->measure() : nullptr;
    const bool hasVoices = ChordLayout::hasVoicesForStems(measure, firstCr ? firstCr->staff() : nullptr, item->tick(), item->ticks());

    bool up = true;
    bool decided = false;
    // A cross beam with every chord-rest below it points up, and one with all of them above points
    // down. Mixed beams fall through to the rules below.
    if (item->cross()) {
        bool allBelow = true;
        bool allAbove = true;
        for (const ChordRest* cr : els) {
            if (cr->isBelowCrossBeam(item)) {
                allAbove = false;
            } else {
                allBelow = false;
            }
        }
        if (allBelow) {
            up = true;
            decided = true;
        } else if (allAbove) {
            up = false;
            decided = true;
        }
    }
    // The rules in order: the explicit direction, down when any chord is moved down, up when any
    // is moved up, grace notes (voice parity or up), up without notes, voice parity (even tracks
    // up), a chord's custom stem direction, and last the notes' lines. Example: with voices, track
    // 0 goes up and track 1 goes down.
    if (!decided) {
        if (item->direction() != DirectionV::AUTO) {
            up = item->direction() == DirectionV::UP;
        } else if (maxMove > 0) {
            up = false;
        } else if (minMove < 0) {
            up = true;
        } else if (item->isGrace()) {
            up = hasVoices ? (firstCr->track() % 2 == 0) : true;
        } else if (notes.empty()) {
            up = true;
        } else if (hasVoices) {
            up = firstCr->track() % 2 == 0;
        } else if (const ChordRest* custom = item->findChordWithCustomStemDirection()) {
            up = static_cast<const Chord*>(custom)->stemDirection() == DirectionV::UP;
        } else {
            // Reused across beams of the thread: no list per beam.
            thread_local std::vector<int> lines;
            lines.clear();
            for (const BeamBase::NotePosition& n : notes) {
                lines.push_back(n.line);
            }
            std::sort(lines.begin(), lines.end());
            lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
            up = ChordLayout::computeAutoStemDirection(lines) > 0;
        }
    }

    if (!notes.empty() && firstCr) {
        const StaffType* fst = firstCr->staffType();
        const int middleLine = fst ? fst->middleLine() : 4;
        for (BeamBase::NotePosition& n : notes) {
            n.line += middleLine;
        }
    }

    // When every chord is moved by the same non-zero amount, the beam belongs to the staff they
    // moved to. Without an explicit direction it points up when they moved down (maxMove > 0).
    const bool fullCross = minMove == maxMove && minMove != 0;
    if (fullCross) {
        item->setStaffIdx(staff_idx_t(int(lastStaff) + lastMove));
        if (item->direction() == DirectionV::AUTO) {
            up = maxMove > 0;
        }
    } else if (firstCr) {
        item->setStaffIdx(firstCr->staffIdx());
    }
    item->setFullCross(fullCross);
    item->setSlope(0.0);
    item->setUp(up);

    // A chord whose direction changed gets its segment's chords on that staff laid out again and
    // the segment shape rebuilt. Grace chords also get their stems again.
    for (ChordRest* cr : els) {
        const bool oldUp = cr->ldata()->up;
        ChordLayout::computeUp(cr, ctx);
        if (cr->isChord() && cr->ldata()->up != oldUp) {
            Chord* c = static_cast<Chord*>(cr);
            if (Segment* seg = c->segment()) {
                ChordLayout::layoutChords1(ctx, seg, c->staffIdx());
                seg->createShape(c->staffIdx());
            }
            if (c->isGrace()) {
                ChordLayout::layoutStem(c, ctx);
            }
        }
    }
}

void BeamLayout::layout(Beam* item, LayoutContext& ctx)
{
    // Fragments and strokes are cut in time order.
    item->sortElementsByTick();
    const std::vector<ChordRest*>& els = item->elements();
    System* system = (!els.empty() && els.front()->measure()) ? els.front()->measure()->system() : nullptr;
    if (system) {
        item->setParent(system);
    }

    std::vector<ChordRest*> crl;
    crl.reserve(els.size());
    size_t fragment = 0;
    System* current = system;
    // Fragments are made on demand, one per system that the beam reaches.
    auto ensureFragment = [item](size_t idx) {
        std::vector<BeamFragment*>& frags = item->beamFragments();
        while (frags.size() <= idx) {
            frags.push_back(new BeamFragment());
        }
    };
    for (ChordRest* cr : els) {
        System* s = cr->measure() ? cr->measure()->system() : nullptr;
        // When the system changes, the chord-rests gathered so far are laid out as one fragment.
        if (s && s != current) {
            if (!crl.empty()) {
                ensureFragment(fragment);
                layout2(item, ctx, crl, 0, int(fragment));
                crl.clear();
                ++fragment;
            }
            current = s;
        }
        crl.push_back(cr);
    }
    Shape shape;
    if (!crl.empty()) {
        ensureFragment(fragment);
        layout2(item, ctx, crl, 0, int(fragment));
        // createBeamSegments clears the segments on each call, so the shape is built from the last
        // fragment's segments.
        for (const BeamSegment* seg : item->beamSegments()) {
            shape.add(seg->shape());
        }
    }
    item->mutldata()->setShape(shape);

    // After the segments stand, chord directions are computed again and single-chord tremolos are
    // laid out against the final stems.
    for (ChordRest* cr : els) {
        ChordLayout::computeUp(cr, ctx);
        if (cr->isChord()) {
            if (TremoloSingleChord* t = static_cast<Chord*>(cr)->tremoloSingleChord()) {
                TremoloLayout::layout(t, ctx);
            }
        }
    }
}

void BeamLayout::layout2(Beam* item, LayoutContext& ctx, const std::vector<ChordRest*>& chordRests, int segmentKind,
                         int fragmentIndex)
{
    (void)segmentKind;
    BeamBase::LayoutData* ld = item->mutldata();
    BeamTremoloLayout::setupLData(item, ld, ctx);

    const Chord* firstChord = nullptr;
    const Chord* lastChord = nullptr;
    for (ChordRest* cr : chordRests) {
        if (cr->isChord()) {
            Chord* c = static_cast<Chord*>(cr);
            // Stems are laid out before the anchors are computed from them.
            ChordLayout::layoutStem(c, ctx);
            if (!firstChord) {
                firstChord = c;
            }
            lastChord = c;
        }
    }
    // A fragment of rests only gets no geometry.
    if (!firstChord) {
        return;
    }

    const double sp = item->spatium();
    const double mag = ld->mag();
    const bool wide = item->style().value(Sid::useWideBeams).value<bool>();
    const double graceMag = item->style().value(Sid::graceNoteMag).value<double>();
    ld->beamSpacing = wide ? beamlayout_detail::kWideBeamSpacingQuarters : beamlayout_detail::kBeamSpacingQuarters;
    ld->beamDist = ld->beamSpacing * rendering::kQuarterSpace * sp * mag;
    ld->beamWidth = item->style().value(Sid::beamWidth).value<Spatium>().val() * sp * mag;
    ld->startAnchor = BeamTremoloLayout::chordBeamAnchor(ld, firstChord, BeamBase::ChordBeamAnchorType::Start);
    ld->endAnchor = BeamTremoloLayout::chordBeamAnchor(ld, lastChord, BeamBase::ChordBeamAnchorType::End);
    // Grace beams are scaled again by the grace note mag.
    if (item->isGrace()) {
        ld->beamDist *= graceMag;
        ld->beamWidth *= graceMag;
    }

    // Stored user positions are kept per direction: slot 1 for an explicit UP, slot 0 otherwise.
    const int idx = item->direction() == DirectionV::UP ? 1 : 0;
    std::vector<BeamFragment*>& frags = item->beamFragments();
    while (int(frags.size()) <= fragmentIndex) {
        frags.push_back(new BeamFragment());
    }
    BeamFragment* frag = frags[size_t(std::max(fragmentIndex, 0))];
    // py values are stored relative to the beam's page y, so they follow the beam when it moves.
    const double pageY = item->pagePos().y();

    auto syncBeam = [item, ld]() {
        item->setStartAnchor(ld->startAnchor);
        item->setEndAnchor(ld->endAnchor);
        item->setBeamDist(ld->beamDist);
        item->setBeamWidth(ld->beamWidth);
        item->setBeamSpacing(ld->beamSpacing);
    };

    // A user-modified beam uses the stored ends, rounded to quarter spaces when snapping is on.
    // Example: with a quarter space of 0.5, py 1.3 → round(2.6) × 0.5 = 1.5.
    if (item->userModified()) {
        BeamTremoloLayout::setupLData(item, ld, ctx);
        double py1 = frag->py1[idx];
        double py2 = frag->py2[idx];
        if (item->style().value(Sid::snapCustomBeamsToGrid).value<bool>()) {
            const double q = sp * rendering::kQuarterSpace;
            py1 = std::round(py1 / q) * q;
            py2 = std::round(py2 / q) * q;
        }
        ld->startAnchor.setY(rendering::finiteOrZero(py1 + pageY));
        ld->endAnchor.setY(rendering::finiteOrZero(py2 + pageY));
        syncBeam();
        item->computeAndSetSlope();
        ld->slope = item->slope();
        createBeamSegments(item, ctx, chordRests);
        setTremAnchors(item, ctx);
        return;
    }

    // Beside a tab staff the beam is horizontal at the first chord's anchor y, spanning the first
    // to the last chord-rest.
    if (item->isBesideTabStaff()) {
        item->setSlope(0.0);
        BeamTremoloLayout::setupLData(item, ld, ctx);
        const double y = BeamTremoloLayout::chordBeamAnchorY(ld, firstChord);
        ld->startAnchor = orva::PointF(
            rendering::finiteOrZero(BeamTremoloLayout::chordBeamAnchorX(ld, chordRests.front(), BeamBase::ChordBeamAnchorType::Start)),
            rendering::finiteOrZero(y));
        ld->endAnchor = orva::PointF(
            rendering::finiteOrZero(BeamTremoloLayout::chordBeamAnchorX(ld, chordRests.back(), BeamBase::ChordBeamAnchorType::End)),
            rendering::finiteOrZero(y));
        ld->slope = 0.0;
        syncBeam();
    } else {
        BeamTremoloLayout::setupLData(item, ld, ctx);
        BeamTremoloLayout::calculateAnchors(item, ld, ctx, chordRests, item->notes());
        syncBeam();
        item->computeAndSetSlope();
        ld->slope = item->slope();
    }
    // Automatic ends are stored in the current direction's slot, so a later user edit starts from
    // them.
    frag->py1[idx] = rendering::finiteOrZero(ld->startAnchor.y() - pageY);
    frag->py2[idx] = rendering::finiteOrZero(ld->endAnchor.y() - pageY);

    createBeamSegments(item, ctx, chordRests);
    setTremAnchors(item, ctx);
}

void BeamLayout::layoutIfNeed(Beam* item, LayoutContext& ctx)
{
    if (!item->ldata()->isValid()) {
        layout(item, ctx);
    }
}

void BeamLayout::createBeamSegments(Beam* item, LayoutContext& ctx, const std::vector<ChordRest*>& chordRests)
{
    item->clearBeamSegments();
    if (chordRests.empty()) {
        return;
    }
    int maxHooks = 0;
    for (const ChordRest* cr : chordRests) {
        if (!cr->isRest()) {
            maxHooks = std::max(maxHooks, beamlayout_detail::hookCount(cr));
        }
    }
    const bool french = item->style().value(Sid::frenchStyleBeams).value<bool>();
    const size_t n = chordRests.size();
    const std::vector<ChordRest*>& els = item->elements();
    auto indexInBeam = [&els](const ChordRest* cr, int fallback) {
        const auto it = std::find(els.begin(), els.end(), cr);
        return it != els.end() ? int(it - els.begin()) : fallback;
    };

    // One pass per beam level, up to the largest hook count among the chords. Each pass extends a
    // stroke while the level continues without a break, and emits a segment or a beamlet when the
    // stroke ends.
    for (int level = 0; level < maxHooks; ++level) {
        ChordRest* startCr = nullptr;
        ChordRest* endCr = nullptr;
        int lastChordIdx = -1;
        const ChordRest* lastSeenChord = nullptr;
        bool prevBreak32 = false;
        bool prevBreak64 = false;
        bool levelHasBeam = false;
        bool lastBroke = false;

        for (size_t j = 0; j < n; ++j) {
            ChordRest* cr = chordRests[j];
            const ChordRest* prev = j > 0 ? chordRests[j - 1] : nullptr;
            const int hooks = beamlayout_detail::hookCount(cr);
            if (level < hooks && !cr->isRest()) {
                levelHasBeam = true;
            }
            bool b32 = false;
            bool b64 = false;
            Beam::calcBeamBreaks(cr, prev, level, b32, b64);
            // calcBeamBreaks reports whether a 32nd or a 64th break cuts this level before cr.
            bool brk = b32 || b64;
            bool hasLevel = level < hooks;

            // A rest in the middle of a beam may carry a level across itself.
            if (cr->isRest() && !hasLevel && beamlayout_detail::isContinuing(cr->beamMode())) {
                const ChordRest* nextNonRest = nullptr;
                for (size_t k = j + 1; k < n; ++k) {
                    if (!chordRests[k]->isRest()) {
                        nextNonRest = chordRests[k];
                        break;
                    }
                }
                if (nextNonRest && lastSeenChord && beamlayout_detail::hookCount(lastSeenChord) > level
                    && beamlayout_detail::hookCount(nextNonRest) > level && !brk) {
                    hasLevel = true;
                }
            }

            if (hasLevel && !brk) {
                // A stroke that stands on a rest moves its start to the next chord-rest, unless
                // the rest opens the beam, so strokes start at chords.
                if (!startCr || (startCr->isRest() && startCr != els.front())) {
                    startCr = cr;
                }
                endCr = cr;
                if (cr->isChord()) {
                    lastChordIdx = int(j);
                    lastSeenChord = cr;
                }
                // The break flags stay those of the last element that ended a stroke: a
                // beamlet after a rest that broke this level still knows of that break.
                lastBroke = false;
                continue;
            }
            // A rest without the level and without a break is passed over without ending the
            // stroke.
            if (cr->isRest() && !hasLevel && !brk) {
                continue;
            }

            ChordRest* segEnd = endCr;
            int beamletIdx = int(j) - 1;
            // A stroke that would end at a rest is cut back to its last chord. Example: 16th,
            // 16th, eighth rest: level 1 ends at the second 16th.
            if ((cr->isRest() || (endCr && endCr->isRest())) && lastChordIdx >= 0 && startCr
                && chordRests[size_t(lastChordIdx)]->tick() >= startCr->tick()) {
                segEnd = chordRests[size_t(lastChordIdx)];
                beamletIdx = lastChordIdx;
                lastChordIdx = -1;
            }
            if (levelHasBeam && startCr && segEnd) {
                // A stroke with two ends becomes a segment. A lone chord gets a beamlet whose side
                // calcIsBeamletBefore picks from the previous break flags.
                if (startCr != segEnd) {
                    createBeamSegment(item, startCr, segEnd, level, french);
                } else if (startCr->isChord()) {
                    const int bi = indexInBeam(startCr, beamletIdx);
                    const bool before = calcIsBeamletBefore(item, static_cast<Chord*>(startCr), bi, level, prevBreak32, prevBreak64);
                    createBeamletSegment(item, ctx, startCr, before, level);
                }
            }
            // A chord that breaks but still has the level starts the next stroke.
            if (cr->isChord() && brk && level < hooks) {
                startCr = endCr = cr;
            } else {
                startCr = endCr = nullptr;
            }
            prevBreak32 = b32;
            prevBreak64 = b64;
            lastBroke = brk;
            if (cr->isChord()) {
                lastChordIdx = int(j);
                lastSeenChord = cr;
            }
        }

        // The last stroke closes after the loop. A lone chord's beamlet points back unless it is
        // the first chord-rest.
        if (levelHasBeam && startCr && (endCr || lastBroke)) {
            if (endCr && (startCr != endCr || !startCr->isChord())) {
                createBeamSegment(item, startCr, endCr, level, french);
            } else if (startCr->isChord()) {
                createBeamletSegment(item, ctx, startCr, startCr != chordRests.front(), level);
            }
        }
    }
}

void BeamLayout::createBeamSegment(Beam* item, const ChordRest* startCr, const ChordRest* endCr, int level,
                                   bool frenchStyleBreaks)
{
    const std::vector<ChordRest*>& els = item->elements();
    const BeamBase::LayoutData* ld = item->ldata();
    const bool startIsFirst = !els.empty() && startCr == els.front();
    const bool endIsLast = !els.empty() && endCr == els.back();

    // A stroke touching exactly one end of the beam takes the direction of its other end.
    // Otherwise it takes the direction both ends share, or the majority of the chords in its
    // range, with ties going to the beam.
    bool up = item->up();
    if (startIsFirst != endIsLast) {
        up = endIsLast ? startCr->ldata()->up : endCr->ldata()->up;
    } else if (startCr->ldata()->up == endCr->ldata()->up) {
        up = startCr->ldata()->up;
    } else {
        int ups = 0;
        int downs = 0;
        for (const ChordRest* cr : els) {
            if (cr->tick() < startCr->tick()) {
                continue;
            }
            if (cr->isChord()) {
                (cr->ldata()->up ? ups : downs)++;
            }
            if (cr == endCr || cr->tick() > endCr->tick()) {
                break;
            }
        }
        up = ups > downs ? true : (ups < downs ? false : item->up());
    }

    const double startX = BeamTremoloLayout::chordBeamAnchorX(ld, startCr, BeamBase::ChordBeamAnchorType::Start);
    const double endX = BeamTremoloLayout::chordBeamAnchorX(ld, endCr, BeamBase::ChordBeamAnchorType::End);
    double startY = beamlayout_detail::beamYAt(item, ld, startX);
    double endY = beamlayout_detail::beamYAt(item, ld, endX);

    // Secondary segments already overlapping this stroke's ticks are counted per side. Segments on
    // the far side reduce the step. Example: level 2 going up, with one segment above, moves it by
    // one beamDist.
    int above = 0;
    int below = 0;
    for (const BeamSegment* s : item->beamSegments()) {
        if (s->level > 0 && s->endTick >= startCr->tick() && s->startTick <= endCr->tick()) {
            (s->above ? above : below)++;
        }
    }
    if (level > 0) {
        const int opposite = up ? above : below;
        const double offset = ld->beamDist * (level - opposite) * (up ? 1.0 : -1.0);
        startY += offset * beamlayout_detail::growAt(item, ld, startX);
        endY += offset * beamlayout_detail::growAt(item, ld, endX);
    }

    BeamSegment* seg = new BeamSegment(item);
    seg->above = !up;
    seg->level = level;
    seg->line = orva::LineF(rendering::finiteOrZero(startX), rendering::finiteOrZero(startY), rendering::finiteOrZero(endX),
                            rendering::finiteOrZero(endY));
    seg->startTick = startCr->tick();
    seg->endTick = endCr->tick();
    item->beamSegments().push_back(seg);
    // The counts also feed the stem extension below, so they include this segment.
    if (level > 0) {
        (seg->above ? above : below)++;
    }

    // Stems reach their beams: the primary beam always, secondary beams beyond the stem's end.
    for (ChordRest* cr : els) {
        if (cr->tick() < startCr->tick()) {
            continue;
        }
        if (cr->tick() > endCr->tick()) {
            break;
        }
        if (cr->isChord() && static_cast<Chord*>(cr)->stem()) {
            Chord* chord = static_cast<Chord*>(cr);
            Stem* stem = chord->stem();
            const bool chordUp = chord->ldata()->up;
            // On the primary level each stem reaches the beam, and beamCorrection is half a beam
            // width toward the stem's tip.
            if (level == 0) {
                BeamTremoloLayout::extendStem(ld, chord, 0.0);
                stem->mutldata()->beamCorrection = ld->beamWidth / 2 * (chordUp ? -1.0 : 1.0);
            } else {
                const int c = up ? above : below;
                const bool isFrench = frenchStyleBreaks && cr != startCr && cr != endCr;
                // beyondStem holds when the segment lies past the stem's end. Then the stem is
                // lengthened by (level − c) beam distances. With French breaks, inner chords do
                // not reach secondary beams beyond the stem; one on the other side shortens it by
                // (c − level) instead.
                const bool beyondStem = seg->above == chordUp;
                bool act = false;
                int addition = 0;
                if (beyondStem) {
                    if (!isFrench && level != c) {
                        act = true;
                        addition = level - c;
                    }
                } else if (isFrench && level != c) {
                    act = true;
                    addition = c - level;
                }
                if (act) {
                    const double grow = RealIsEqual(item->growLeft(), item->growRight())
                        ? item->growLeft()
                        : beamlayout_detail::growAt(item, ld,
                                                    BeamTremoloLayout::chordBeamAnchorX(ld, chord, BeamBase::ChordBeamAnchorType::Middle));
                    if (frenchStyleBreaks) {
                        const int x = beyondStem ? 0 : level - c;
                        stem->mutldata()->beamCorrection = (chordUp ? -1.0 : 1.0) * (grow * x * ld->beamDist + ld->beamWidth / 2);
                    }
                    BeamTremoloLayout::extendStem(ld, chord, grow * addition * ld->beamDist);
                }
            }
        }
        if (cr == endCr) {
            break;
        }
    }
}

// A beamlet points back (true) or forward. The first element points forward and the last points
// back; the ends of a tuplet point inward. After that, a break before the next chord, then the
// hooks of its neighbours, and last the rhythm decide.
bool BeamLayout::calcIsBeamletBefore(const Beam* item, const Chord* chord, int i, int level, bool isAfter32Break,
                                     bool isAfter64Break)
{
    const std::vector<ChordRest*>& els = item->elements();
    if (els.empty() || i <= 0) {
        return false;
    }
    if (size_t(i) >= els.size() - 1) {
        return true;
    }
    if (const Tuplet* t = chord->tuplet()) {
        if (!t->elements().empty()) {
            if (t->elements().front() == chord) {
                return false;
            }
            if (t->elements().back() == chord) {
                return true;
            }
        }
    }
    const ChordRest* next = els[size_t(i) + 1];
    const ChordRest* prevCr = els[size_t(i) - 1];
    if (next->isChord()) {
        bool c32 = false;
        bool c64 = false;
        Beam::calcBeamBreaks(chord, prevCr, beamlayout_detail::hookCount(prevCr), c32, c64);
        bool n32 = false;
        bool n64 = false;
        Beam::calcBeamBreaks(next, chord, level, n32, n64);
        if ((level > 0 && n32) || (!c32 && level > 1 && n64)) {
            return true;
        }
    }

    int before = -1;
    for (int k = i - 1; k >= 0; --k) {
        if (els[size_t(k)]->isChord()) {
            before = beamlayout_detail::hookCount(els[size_t(k)]);
            // After a 32nd break the previous chord counts as at most one hook, and after a 64th
            // break as at most two.
            if (isAfter32Break) {
                before = std::min(before, 1);
            } else if (isAfter64Break && before > 1) {
                before = 2;
            }
            break;
        }
    }
    bool decided = false;
    for (size_t k = size_t(i) + 1; k < els.size(); ++k) {
        if (els[k]->isChord()) {
            const int afterHooks = beamlayout_detail::hookCount(els[k]);
            // The beamlet points toward the neighbour with more hooks. Example: 16th (2), 32nd
            // (3), eighth (1): before = 2, after = 1, so it points back.
            if (afterHooks != before) {
                return afterHooks < before;
            }
            decided = true;
            break;
        }
    }
    // With no chord after it, the beamlet points back.
    if (!decided && before != -1) {
        return true;
    }

    // Equal neighbours: the rhythm decides whether the beamlet closes a beat or opens one.
    const Tuplet* tuplet = chord->tuplet();
    const Measure* m = chord->measure();
    const Fraction base = tuplet ? tuplet->tick() : (m ? m->tick() : Fraction(0, 1));
    Fraction t = next->tick() - base;
    if (const Staff* st = chord->staff()) {
        t = t * st->timeStretch(base);
    }
    if (tuplet && tuplet->ratio().numerator() % 2 == 1) {
        t = t * tuplet->ratio();
    }
    // The next tick, measured from the tuplet or measure start, is time-stretched (and scaled for
    // odd tuplet ratios). When it falls within 7 ticks of a multiple of twice this chord's length,
    // the beamlet closes a pair and points back. Example: a 120-tick chord with the next at 240
    // points back; with the next at 360 it points forward.
    const int tt = t.ticks();
    const int d = 2 * chord->ticks().ticks();
    if (d <= 0) {
        return false;
    }
    const int r = tt % d;
    return r < 7 || d - r < 7;
}

void BeamLayout::createBeamletSegment(Beam* item, LayoutContext& ctx, ChordRest* chord, bool isBefore, int level)
{
    const BeamBase::LayoutData* ld = item->ldata();
    const double x = BeamTremoloLayout::chordBeamAnchorX(ld, chord, isBefore ? BeamBase::ChordBeamAnchorType::End : BeamBase::ChordBeamAnchorType::Start);
    // The chord's magnification already holds its staff's size: the score's space, not the
    // staff's, is the unit, or a beamlet on a small staff would shrink twice.
    const double len = item->style().value(Sid::beamMinLen).value<Spatium>().val() * item->style().spatium() * chord->mag();
    const double far = isBefore ? x - len : x + len;
    const bool up = chord->ldata()->up;

    // Strokes that reach the beamlet: they end at or after its stem and start before its far
    // end. One that only starts at the stem of a beamlet pointing back does not reach it.
    int count = 0;
    // Strokes of other levels on the opposite side that overlap the span from x to far reduce the
    // step, in the same way as in createBeamSegment.
    for (const BeamSegment* s : item->beamSegments()) {
        if (s->level > 0 && s->line.x2() >= x && s->line.x1() <= far && s->above == up) {
            ++count;
        }
    }
    const double offset = ld->beamDist * (level - count) * (up ? 1.0 : -1.0);
    const double y = beamlayout_detail::beamYAt(item, ld, x);
    const double startY = y + offset * beamlayout_detail::growAt(item, ld, x);
    // The far end follows the beam's slope, so the beamlet is parallel to the beam.
    const double endY = y + ld->slope * (far - x) + offset * beamlayout_detail::growAt(item, ld, far);

    BeamSegment* seg = new BeamSegment(item);
    seg->above = !up;
    seg->level = level;
    seg->isBeamlet = true;
    seg->isBefore = isBefore;
    seg->startTick = chord->tick();
    seg->endTick = chord->tick();
    seg->line = orva::LineF(rendering::finiteOrZero(x), rendering::finiteOrZero(startY), rendering::finiteOrZero(far),
                            rendering::finiteOrZero(endY));
    // The beamlet is attached to the chord-rest before its shape and the segment's shape are
    // rebuilt.
    chord->setBeamlet(seg);
    if (chord->isRest()) {
        RestLayout::fillShape(static_cast<Rest*>(chord), static_cast<Rest*>(chord)->mutldata(), ctx.conf());
    } else {
        ChordLayout::fillShape(chord, chord->mutldata(), ctx.conf());
    }
    if (Segment* s = chord->segment()) {
        s->createShape(chord->vStaffIdx());
    }
    item->beamSegments().push_back(seg);
}

// For each two-chord tremolo whose two chords both belong to this beam, records where its strokes
// cross the line between the beam's anchors at each chord, shifted past the chords' beams.
void BeamLayout::setTremAnchors(Beam* item, LayoutContext& ctx)
{
    (void)ctx;
    item->tremAnchors().clear();
    const BeamBase::LayoutData* ld = item->ldata();
    const bool wide = item->style().value(Sid::useWideBeams).value<bool>();
    for (ChordRest* cr : item->elements()) {
        if (!cr->isChord()) {
            continue;
        }
        Chord* c1 = static_cast<Chord*>(cr);
        TremoloTwoChord* t = c1->tremoloTwoChord();
        if (!t || t->chord1() != c1 || !t->chord2() || t->chord2()->beam() != item) {
            continue;
        }
        Chord* c2 = t->chord2();
        // User-modified beams take the first chord's direction. On a cross beam with both chords
        // on one staff move, the tremolo is up when that move is the beam's largest.
        bool up = t->up();
        if (item->userModified()) {
            up = c1->ldata()->up;
        }
        if (item->cross() && c1->staffMove() == c2->staffMove()) {
            up = c1->staffMove() == item->maxCRMove();
        }
        // Example: two hooks, a step of 0.75, spatium 1.75 and mag 1 give 2.625, made positive for
        // up.
        const double offset = (up ? 1.0 : -1.0) * t->spatium() * t->mag()
            * (beamlayout_detail::hookCount(c1)
               * (wide ? beamlayout_detail::kBeamedTremoloBeamStepWide : beamlayout_detail::kBeamedTremoloBeamStep));
        const double dx = ld->endAnchor.x() - ld->startAnchor.x();
        auto yAt = [ld, dx, offset](const Chord* c) {
            const double x = rendering::finiteOrZero(BeamTremoloLayout::chordBeamAnchorX(ld, c, BeamBase::ChordBeamAnchorType::Middle));
            // Anchors one above the other: the start height, rather than a division by nothing.
            if (std::abs(dx) <= 1e-7) {
                return ld->startAnchor.y() + offset;
            }
            return ld->startAnchor.y() + (x - ld->startAnchor.x()) / dx * (ld->endAnchor.y() - ld->startAnchor.y()) + offset;
        };
        Beam::TremAnchor a;
        a.chord1 = c1;
        a.y1 = rendering::finiteOrZero(yAt(c1));
        a.y2 = rendering::finiteOrZero(yAt(c2));
        item->tremAnchors().push_back(a);
    }
}

void BeamLayout::verticalAdjustBeamedRests(Rest* rest, Beam* beam, LayoutContext& ctx)
{
    const double sp = rest->spatium();
    const bool up = beam->up();
    const Shape beamShape = beam->ldata()->shape().translated(beam->pagePos());
    // The rest's shape is taken without its user offset, in page coordinates like the beam's.
    const Shape restShape = rest->ldata()->shape().translated(rest->pagePos() - rest->offset());

    const BeamMode mode = rest->beamMode();
    // A rest that opens an up beam, in a beginning or middle mode, also keeps a small sideways
    // gap.
    const bool widen = !beam->elements().empty() && beam->elements().front() == rest && up
                       && (mode == BeamMode::BEGIN || mode == BeamMode::BEGIN16 || mode == BeamMode::BEGIN32 || mode == BeamMode::MID);
    const double hClear = widen ? beamlayout_detail::kFirstRestBeamSideClearance * sp : 0.0;
    const double clearance = up ? beamShape.verticalClearance(restShape, hClear) : restShape.verticalClearance(beamShape, hClear);

    const Staff* staff = rest->staff();
    const double lineStep = sp * (staff ? staff->lineDistance(rest->tick()) : 1.0);
    if (lineStep <= 0.0) {
        return;
    }

    // The room on the beam's side is what rest alignment may use later.
    const double steps = std::clamp(std::ceil(clearance / lineStep), 0.0, 1.0e6);
    const int room = std::min(rest->verticalClearance(up), static_cast<int>(steps));
    rest->setVerticalClearance(up, std::max(room, 0));

    const double padding
        = sp * (rest->ticks() > Fraction(1, 32) ? beamlayout_detail::kRestBeamClearance : beamlayout_detail::kShortRestBeamClearance);
    if (clearance > padding) {
        return;
    }
    // A rest that a collision has moved stays where that put it.
    if (!rest->verticallyAdjusted()) {
        // The rest moves in whole line steps away from the beam: down for an up beam. Example:
        // padding 0.35, clearance −0.8 and step 1 give ceil(1.15) = 2 steps.
        const int moveSteps = int(std::ceil(std::clamp((padding - clearance) / lineStep, -1000.0, 1000.0)));
        const double dy = moveSteps * lineStep * (up ? 1.0 : -1.0);
        rest->mutldata()->move(orva::PointF(0.0, dy));
        // Merged rests move with it.
        for (Rest* merged : rest->ldata()->mergedRests) {
            merged->mutldata()->move(orva::PointF(0.0, dy));
        }
        if (Segment* seg = rest->segment()) {
            std::vector<Chord*> chords;
            std::vector<Rest*> rests;
            // The segment's rests are resolved again against its chords and against each other
            // after the move.
            collectChordsAndRest(seg, rest->staffIdx(), chords, rests);
            RestLayout::resolveRestVSChord(rests, chords, staff, seg);
            RestLayout::resolveRestVSRest(rests, staff, seg, ctx, true);
        }
    }
    // The beam is laid out again and the segment shape rebuilt, even when the rest itself was not
    // moved.
    TLayout::layoutBeam(beam, ctx);
    if (Segment* seg = rest->segment()) {
        seg->createShape(rest->vStaffIdx());
    }
}

// Only user-modified cross beams are checked. Each chord's direction is made to match its side of
// the beam. b gathers the lowest move below the beam and the highest move plus one above it, and
// the cross-staff move property is shifted by b's difference from crossStaffIdx before the beam is
// laid out again.
void BeamLayout::checkCrossPosAndStemConsistency(Beam* item, LayoutContext& ctx)
{
    if (!item->cross() || !item->userModified()) {
        return;
    }
    bool changed = false;
    int b = 0;
    for (ChordRest* cr : item->elements()) {
        if (!cr->isChord()) {
            continue;
        }
        Chord* chord = static_cast<Chord*>(cr);
        const bool below = ChordLayout::isChordPosBelowBeam(chord, item);
        if (below != chord->ldata()->up) {
            chord->mutldata()->up = below;
            if (Segment* seg = chord->segment()) {
                ChordLayout::layoutChords1(ctx, seg, chord->staffIdx());
                seg->createShape(chord->staffIdx());
            }
            changed = true;
        }
        if (below) {
            b = std::min(b, chord->staffMove());
        } else {
            b = std::max(b, chord->staffMove() + 1);
        }
    }
    // An empty beam only takes its cross-staff index out of the move.
    if (item->elements().empty()) {
        if (item->crossStaffIdx() != 0) {
            item->setProperty(Pid::CROSS_STAFF_MOVE, item->crossStaffMove() - item->crossStaffIdx());
        }
        return;
    }
    // When b already matches, the beam is laid out again only when some chord flipped.
    if (b == item->crossStaffIdx()) {
        if (changed) {
            layout(item, ctx);
        }
        return;
    }
    item->setProperty(Pid::CROSS_STAFF_MOVE, item->crossStaffMove() + b - item->crossStaffIdx());
    layout(item, ctx);
}

// The same test as the cross rule in layout1. It returns true when all chord-rests lie on one side
// and the direction was set.
bool BeamLayout::computeUpForMovedCross(Beam* item)
{
    if (!item->cross()) {
        return false;
    }
    bool allBelow = true;
    bool allAbove = true;
    for (const ChordRest* cr : item->elements()) {
        if (cr->isBelowCrossBeam(item)) {
            allAbove = false;
        } else {
            allBelow = false;
        }
    }
    if (allBelow) {
        item->setUp(true);
        return true;
    }
    if (allAbove) {
        item->setUp(false);
        return true;
    }
    return false;
}

// Reads the anchor from the beam's current layout data, so layout2 must have set it up first.
orva::PointF BeamLayout::chordBeamAnchor(const Beam* item, const ChordRest* chord, BeamBase::ChordBeamAnchorType anchorType)
{
    return BeamTremoloLayout::chordBeamAnchor(item->ldata(), chord, anchorType);
}

double BeamLayout::chordBeamAnchorY(const Beam* item, const ChordRest* chord)
{
    return BeamTremoloLayout::chordBeamAnchorY(item->ldata(), chord);
}
