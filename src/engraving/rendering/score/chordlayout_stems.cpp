// Stems of chords: the stem direction of a chord (computeUp, run by the beam pass before any
// chord is laid out) and the stem, flag and stem slash of one chord (layoutStem).
//
// The direction comes, in this order, from a two-chord tremolo, the beam, the user's choice, the
// drum set, the voices sharing the staff and the notes' distances to the middle line; a chord
// under a cross-staff beam or tremolo takes its side of the beam. After computeUp every chord's
// layout data says up or down; after layoutStem the chord's default stem length is set and its
// stem, flag and slash stand at the stem side of the heads, relative to the chord.


#include "chordlayout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>

#include "engraving/dom/beam.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/drumset.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/hook.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/part.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/stem.h"
#include "engraving/dom/stemslash.h"
#include "engraving/dom/system.h"
#include "engraving/dom/tremolotwochord.h"

#include "beamtremololayout.h"
#include "stemlayout.h"
#include "tlayout.h"
#include "tlayout_chords.h"
#include "layoutcontext.h"
#include "tremololayout.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using orva::PointF;
using orva::RectF;

// ---------------------------------------------------------------------------------------------
// Stems

void ChordLayout::layoutStem(Chord* item, LayoutContext& ctx)
{
    if (Hook* hook = item->hook()) {
        const TDuration d = item->actualDurationType();
        const int hooks = d.hooks();
        hook->setHookType(item->ldata()->up ? hooks : -hooks);
        TLayout::layoutHook(hook, hook->mutldata());
    }
    item->setDefaultStemLength(StemLayout::calcDefaultStemLength(item, ctx));

    Stem* stem = item->stem();
    if (!stem) {
        return;
    }
    stem->mutldata()->setPosX(StemLayout::stemPosX(item));
    const double sp = item->spatium();
    stem->setBaseLength(Spatium(sp > 0.0 ? item->defaultStemLength() / sp : 0.0));
    TLayout::layoutStem(stem, stem->mutldata(), ctx.conf());
    if (Hook* hook = item->hook()) {
        hook->mutldata()->setPos(stem->flagPosition());
    }

    const Beam* beam = item->beam();
    const bool slashWanted = item->showStemSlash() && (!beam || (!beam->elements().empty() && beam->elements().front() == item));
    if (slashWanted) {
        StemSlash* slash = item->stemSlash();
        if (!slash) {
            slash = Factory::createStemSlash(item, true);
            item->add(slash);
        }
        slash->mutldata()->setIsSkipDraw(false);
        TLayout::layoutStemSlash(slash, slash->mutldata(), ctx.conf());
    } else if (StemSlash* slash = item->stemSlash()) {
        // Kept with the chord, not drawn: the undo history may still hold a change the user made
        // to it, and that change comes back with it when the chord heads its group again.
        slash->mutldata()->setIsSkipDraw(true);
    }
}

// ---------------------------------------------------------------------------------------------
// Stem direction

int ChordLayout::computeAutoStemDirection(const std::vector<int>& noteDistances)
{
    if (noteDistances.empty()) {
        return 0;
    }
    size_t left = 0;
    size_t right = noteDistances.size() - 1;
    while (left <= right) {
        const int sum = noteDistances[left] + noteDistances[right];
        if (sum != 0) {
            return sum > 0 ? 1 : -1;
        }
        if (right == 0) {
            break;
        }
        ++left;
        --right;
    }
    return 0;
}

void ChordLayout::computeUp(ChordRest* item, LayoutContext& ctx)
{
    if (item->isChord()) {
        Chord* chord = static_cast<Chord*>(item);
        computeUp(chord, chord->mutldata(), ctx);
        return;
    }
    const Beam* beam = item->beam();
    bool up = true;
    if (beam && beam->elements().size() >= 2) {
        up = beam->up();
    }
    item->mutldata()->up = up;
}

// On tablature a voice the user hid still stands for itself: a hidden rest under a pick-up's
// melody keeps the melody's stems on the side they take in the bars around it. A gap left by a
// deleted rest is no voice.
bool ChordLayout::hasVoicesForStems(const Measure* m, const Staff* staff, const Fraction& tick, const Fraction& len)
{
    if (!m || !staff) {
        return false;
    }
    if (m->hasVoices(staff->idx(), tick, len)) {
        return true;
    }
    if (!staff->isTabStaff(tick)) {
        return false;
    }
    const Fraction end = tick + m->stretchedLen(staff);
    const track_idx_t first = staff->idx() * kVoices + 1;
    for (const Segment* s = m->first(SegmentType::ChordRest); s && s->tick() < end; s = s->next(SegmentType::ChordRest)) {
        for (track_idx_t t = first; t < first + kVoices - 1; ++t) {
            const EngravingItem* e = s->element(t);
            if (e && e->isChordRest() && s->tick() + static_cast<const ChordRest*>(e)->actualTicks() > tick
                && !(e->isRest() && static_cast<const Rest*>(e)->isGap())) {
                return true;
            }
        }
    }
    return false;
}

void ChordLayout::computeUp(const Chord* item, ChordRest::LayoutData* ldata, const LayoutContext& ctx)
{
    const Staff* staff = item->staff();
    const StaffType* type = staff ? staff->staffTypeForElement(item) : nullptr;
    const Measure* measure = item->measure();
    const bool hasVoices = hasVoicesForStems(measure, staff, item->tick(), item->actualTicks());

    if (type && type->isTabStaff()) {
        if (type->stemless()) {
            ldata->up = false;
            return;
        }
        if (!type->stemThrough()) {
            ldata->up = hasVoices ? (item->track() % 2 == 0) : !type->stemsDown();
            return;
        }
    }

    Beam* beam = item->beam();
    const bool inBeam = beam && beam->elements().size() >= 2;
    const TremoloTwoChord* trem = item->tremoloTwoChord();

    if (!inBeam && item->stemDirection() != DirectionV::AUTO && !trem) {
        ldata->up = item->stemDirection() == DirectionV::UP;
        return;
    }
    if (inBeam) {
        ldata->up = computeUpBeamCase(item, beam);
        return;
    }
    if (trem) {
        ldata->up = computeUpTremoloCase(item, const_cast<TremoloTwoChord*>(trem), ctx);
        return;
    }
    if (hasVoices) {
        ldata->up = item->track() % 2 == 0;
        return;
    }
    if (item->noteType() != NoteType::NORMAL) {
        ldata->up = true;
        return;
    }
    if (item->staffMove() != 0) {
        ldata->up = item->staffMove() > 0;
        return;
    }
    // A drum's stem points the way its drum set says, beamed or not: on a one-line staff the
    // notes' places would turn every lone note down and every beam the drum's way.
    if (const DirectionV drum = drumsetStemDirection(item); drum != DirectionV::AUTO) {
        ldata->up = drum == DirectionV::UP;
        return;
    }
    ldata->up = computeAutoStemDirection(item->noteDistances()) > 0;
}

DirectionV ChordLayout::drumsetStemDirection(const Chord* item)
{
    const Staff* staff = item->staff();
    const Note* top = item->upNote();
    if (!staff || !top || !staff->isDrumStaff(item->tick())) {
        return DirectionV::AUTO;
    }
    const Part* part = item->part();
    const Instrument* instrument = part ? part->instrument(item->tick()) : nullptr;
    const Drumset* drums = instrument ? instrument->drumset() : nullptr;
    return drums && drums->isValid(top->pitch()) ? drums->stemDirection(top->pitch()) : DirectionV::AUTO;
}

bool ChordLayout::computeUpBeamCase(const Chord* item, Beam* beam)
{
    if (beam->cross()) {
        return item->isBelowCrossBeam(beam);
    }
    if (beam->userModified()) {
        return isChordPosBelowBeam(const_cast<Chord*>(item), beam);
    }
    return beam->up();
}

namespace chordlayout_stems_detail {
bool anchorSet(const PointF& p)
{
    return !(std::abs(p.x()) <= 1e-7 && std::abs(p.y()) <= 1e-7);
}

// The page y of the note farthest from the stem tip.
double stemBaseNoteY(const Chord* item)
{
    const Note* n = item->ldata()->up ? item->downNote() : item->upNote();
    return n ? n->pagePos().y() : item->pagePos().y();
}
}

bool ChordLayout::isChordPosBelowBeam(Chord* item, Beam* beam)
{
    const double y = chordlayout_stems_detail::stemBaseNoteY(item);
    const BeamBase::LayoutData* bl = beam->ldata();
    const PointF start = bl->startAnchor;
    const PointF end = bl->endAnchor;
    if (chordlayout_stems_detail::anchorSet(start) && chordlayout_stems_detail::anchorSet(end)) {
        const auto& els = beam->elements();
        if (!els.empty() && els.front() == item) {
            return y > start.y();
        }
        if (!els.empty() && els.back() == item) {
            return y > end.y();
        }
        const double x = BeamTremoloLayout::chordBeamAnchorX(bl, item, BeamBase::ChordBeamAnchorType::Middle);
        const double dx = end.x() - start.x();
        double slope = 0.0;
        if (!(std::abs(dx) * 1e9 <= std::min(std::abs(start.x()), std::abs(end.x())))) {
            slope = (end.y() - start.y()) / dx;
        }
        const double lineY = start.y() + slope * (x - start.x());
        return y > lineY;
    }
    if (beam->cross()) {
        return item->isBelowCrossBeam(beam);
    }
    return beam->up();
}

bool ChordLayout::computeUpTremoloCase(const Chord* item, TremoloTwoChord* trem, const LayoutContext& ctx)
{
    const Chord* c1 = trem->chord1();
    const Chord* c2 = trem->chord2();
    if (!c1 || !c2) {
        return true;
    }
    if (item == c1) {
        TremoloLayout::layout(trem, const_cast<LayoutContext&>(ctx));
    }
    const bool modified = trem->userModified();
    if (c1->staffMove() == c2->staffMove() && !modified) {
        return trem->up();
    }
    const Measure* m = item->measure();
    if (!m || !m->parent()) {
        return item->ldata()->up;
    }
    if (modified) {
        return isChordPosBelowTrem(item, trem);
    }
    if (item->staffMove() != 0) {
        return item->staffMove() > 0;
    }
    const int move = c1->staffMove() != 0 ? c1->staffMove() : c2->staffMove();
    return move < 0;
}

bool ChordLayout::isChordPosBelowTrem(const Chord* item, TremoloTwoChord* trem)
{
    if (!item || !trem || !trem->ldata() || !trem->ldata()->isValid()) {
        return true;
    }
    const double y = chordlayout_stems_detail::stemBaseNoteY(item);
    const BeamBase::LayoutData* tl = trem->ldata();
    if (chordlayout_stems_detail::anchorSet(tl->startAnchor) && chordlayout_stems_detail::anchorSet(tl->endAnchor)) {
        return item == trem->chord1() ? y > tl->startAnchor.y() : y > tl->endAnchor.y();
    }
    if (trem->crossStaffBeamBetween()) {
        return item->isBelowCrossBeam(trem);
    }
    return trem->up();
}
