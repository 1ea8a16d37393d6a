// Layout of the items of one segment and one staff that do not depend on the measure's final
// width: signatures, clefs, bar lines, chord sizes, drum-set heads, stem directions and stems.
// After it, every chord of the segment has its size, its stem direction and its stem.

#include "segmentlayout.h"

#include "global/log.h"

#include "engraving/dom/ambitus.h"
#include "engraving/dom/barline.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/clef.h"
#include "engraving/dom/drumset.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/itemcast.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/note.h"
#include "engraving/dom/part.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/timesig.h"

#include "chordlayout.h"
#include "layoutcontext.h"
#include "tlayout_barlines.h"
#include "tlayout_notes.h"
#include "tlayout_signatures.h"

namespace tes::engraving::rendering::score {
void SegmentLayout::layoutMeasureIndependentElements(const Segment& segment, track_idx_t track, const LayoutContext& ctx)
{
    EngravingItem* e = segment.element(track);
    // An empty track in this segment has nothing to lay out.
    if (!e) {
        return;
    }
    // Time signature, ambitus and bar-line layout take a mutable context while this method
    // receives a const one. Clef and key-signature layout only need the configuration.
    LayoutContext& mctx = const_cast<LayoutContext&>(ctx);
    switch (segment.segmentType()) {
    case SegmentType::Clef:
        // A clef change inside or at the end of a measure is always drawn small.
        if (Clef* clef = item_cast<Clef*>(e)) {
            // The flag is set before layoutClef, so this call lays the clef out with it already
            // set.
            clef->setSmall(true);
            TLayout::layoutClef(clef, clef->mutldata(), ctx.conf());
        }
        break;
    case SegmentType::HeaderClef:
        // A header clef's small flag is left as it is.
        if (Clef* clef = item_cast<Clef*>(e)) {
            TLayout::layoutClef(clef, clef->mutldata(), ctx.conf());
        }
        break;
    case SegmentType::KeySig:
        if (KeySig* ks = item_cast<KeySig*>(e)) {
            TLayout::layoutKeySig(ks, ks->mutldata(), ctx.conf());
        }
        break;
    case SegmentType::TimeSig:
        if (TimeSig* ts = item_cast<TimeSig*>(e)) {
            TLayout::layoutTimeSig(ts, ts->mutldata(), mctx);
        }
        break;
    case SegmentType::Ambitus:
        if (Ambitus* a = item_cast<Ambitus*>(e)) {
            TLayout::layoutAmbitus(a, a->mutldata(), mctx);
        }
        break;
    case SegmentType::BarLine:
        if (BarLine* bl = item_cast<BarLine*>(e)) {
            TLayout::layoutBarLine(bl, bl->mutldata(), mctx);
        }
        break;
    // Any other segment type is left untouched by this pass.
    default:
        break;
    }
}

void SegmentLayout::setChordMag(const Staff* staff, const Segment& segment, track_idx_t startTrack, track_idx_t endTrack,
                                const LayoutConfiguration& conf)
{
    // The method acts only on a segment that is purely ChordRest. Any other segment fails the
    // assertion and returns with nothing changed.
    ON_ASSERT_FAILED(segment.isJustType(SegmentType::ChordRest)) {
        return;
    }
    // A null staff counts as unscaled, with a magnification of 1.0.
    const double staffMag = staff ? staff->staffMag(&segment) : 1.0;
    const double smallNoteMag = conf.styleD(Sid::smallNoteMag);
    const double graceNoteMag = conf.styleD(Sid::graceNoteMag);
    for (track_idx_t track = startTrack; track < endTrack; ++track) {
        EngravingItem* e = segment.element(track);
        if (!e || !e->isChordRest()) {
            continue;
        }
        ChordRest* cr = static_cast<ChordRest*>(e);
        // For example, with staffMag 0.8 and smallNoteMag 0.7 a small chord gets 0.56, while a
        // chord that is not small gets 0.8. Rests take a magnification too.
        const double mag = cr->isSmall() ? staffMag * smallNoteMag : staffMag;
        if (cr->isChord()) {
            for (Chord* grace : static_cast<Chord*>(cr)->graceNotes()) {
                // Grace notes scale from their parent's magnification. With graceNoteMag 0.7 the
                // graces of that small chord get 0.56 × 0.7 = 0.392.
                grace->mutldata()->setMag(mag * graceNoteMag);
            }
        }
        cr->mutldata()->setMag(mag);
    }
}

void SegmentLayout::checkStaffMoveValidity(const Segment& segment, track_idx_t startTrack, track_idx_t endTrack)
{
    ON_ASSERT_FAILED(segment.isJustType(SegmentType::ChordRest)) {
        return;
    }
    for (track_idx_t track = startTrack; track < endTrack; ++track) {
        EngravingItem* e = segment.element(track);
        if (!e || !e->isChordRest()) {
            continue;
        }
        // A move put aside while its staff could not take it comes back once it can.
        ChordRest* cr = static_cast<ChordRest*>(e);
        // The check runs only when a move is active or stored; chord-rests with neither are
        // skipped.
        if (cr->staffMove() != 0 || cr->storedStaffMove() != 0) {
            cr->checkStaffMoveValidity();
        }
    }
}

namespace segmentlayout_detail {
void layoutDrumsetNotes(Chord* chord, const Drumset* drumset, const StaffType* st, double spatium)
{
    for (Note* note : chord->notes()) {
        const int pitch = note->pitch();
        // A pitch unknown to the drum set, or a note marked fixed, keeps its head, line and
        // position.
        if (!drumset->isValid(pitch) || note->fixed()) {
            continue;
        }
        // The head goes through undoChangeProperty, while the line and the y position below are
        // set directly.
        note->undoChangeProperty(Pid::HEAD, drumset->noteHead(pitch));
        const int line = drumset->line(pitch);
        note->setLine(line);
        // Without a staff type the step offset is 0 and the line distance is 1.0.
        const int off = st ? st->stepOffset() : 0;
        const double ld = st ? st->lineDistance().val() : 1.0;
        note->mutldata()->setPosY((line + off * 2.0) * spatium * 0.5 * ld);
    }
}
}

void SegmentLayout::layoutChordDrumset(const Staff* staff, const Segment& segment, track_idx_t startTrack, track_idx_t endTrack,
                                       const LayoutConfiguration& conf)
{
    ON_ASSERT_FAILED(segment.isJustType(SegmentType::ChordRest)) {
        return;
    }
    // Without a staff or its part there is no instrument to ask, so no note changes.
    if (!staff || !staff->part()) {
        return;
    }
    const Instrument* instrument = staff->part()->instrument(segment.tick());
    // The instrument in force at this segment's tick decides; non-drum instruments return here.
    if (!instrument || !instrument->useDrumset()) {
        return;
    }
    const Drumset* drumset = instrument->drumset();
    // A drum instrument without a drum set fails the assertion and is skipped.
    ON_ASSERT_FAILED(drumset) {
        return;
    }
    const StaffType* st = staff->staffTypeForElement(&segment);
    const double spatium = conf.styleD(Sid::spatium);
    for (track_idx_t track = startTrack; track < endTrack; ++track) {
        EngravingItem* e = segment.element(track);
        if (!e || !e->isChord()) {
            continue;
        }
        Chord* chord = static_cast<Chord*>(e);
        // Grace chords get the same drum-set head and position mapping as their main chord, ahead
        // of it.
        for (Chord* grace : chord->graceNotes()) {
            segmentlayout_detail::layoutDrumsetNotes(grace, drumset, st, spatium);
        }
        segmentlayout_detail::layoutDrumsetNotes(chord, drumset, st, spatium);
    }
}

void SegmentLayout::computeChordsUp(const Segment& segment, track_idx_t startTrack, track_idx_t endTrack, const LayoutContext& ctx)
{
    ON_ASSERT_FAILED(segment.isJustType(SegmentType::ChordRest)) {
        return;
    }
    LayoutContext& mctx = const_cast<LayoutContext&>(ctx);
    for (track_idx_t track = startTrack; track < endTrack; ++track) {
        EngravingItem* e = segment.element(track);
        if (!e || !e->isChord()) {
            continue;
        }
        Chord* chord = static_cast<Chord*>(e);
        for (Chord* grace : chord->graceNotes()) {
            // Grace chords on a track have their direction computed before the main chord of the
            // same track.
            ChordLayout::computeUp(grace, mctx);
        }
        ChordLayout::computeUp(chord, mctx);
    }
}

void SegmentLayout::layoutChordsStem(const Segment& segment, track_idx_t startTrack, track_idx_t endTrack, const LayoutContext& ctx)
{
    ON_ASSERT_FAILED(segment.isJustType(SegmentType::ChordRest)) {
        return;
    }
    LayoutContext& mctx = const_cast<LayoutContext&>(ctx);
    for (track_idx_t track = startTrack; track < endTrack; ++track) {
        EngravingItem* e = segment.element(track);
        if (!e || !e->isChord()) {
            continue;
        }
        Chord* chord = static_cast<Chord*>(e);
        for (Chord* grace : chord->graceNotes()) {
            // Stems follow the same order: a chord's grace chords first, then the chord itself;
            // tracks without a chord are skipped.
            ChordLayout::layoutStem(grace, mctx);
        }
        ChordLayout::layoutStem(chord, mctx);
    }
}
}
