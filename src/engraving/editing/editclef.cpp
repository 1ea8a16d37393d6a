/*
 * Handles clef type changes through undo. ChangeClefType::flip swaps the clef's concert and
 * transposing types with the pair the command holds, so one call serves as both redo and undo.
 * After each swap it recomputes note lines on the chords up to the next user clef on the same
 * staff. Score::undoChangeClef works out where a clef belongs: a header clef, or a small clef at
 * the end of the previous measure. For each staff in the given staff's list, it either changes the
 * clef already there or adds a new one. Every new clef after the first is a linked clone of the
 * first. The cmdInsertClef overloads are entry points driven by the input state or by a given
 * chord or rest.
 */
#include "editclef.h"

#include "global/log.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/clef.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/linkedobjects.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/part.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/editing/changeproperty.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/style/style.h"

#include "edit.h"

namespace tes::engraving {
// The command acts on just this one clef.
std::vector<EngravingObject*> ChangeClefType::objectItems() const
{
    return { m_clef };
}

namespace {
// Each note's line is worked out again under the clef now in force. The chord's notes are then
// re-sorted, because their lines have just changed.
void ecUpdateChordLines(Chord* chord)
{
    for (Note* n : chord->notes()) {
        n->updateLine();
    }
    chord->sortNotes();
}
}

// Reads the clef's current pair, writes the stored pair, and then keeps the old pair. For example,
// if the command holds (G, F) and the clef has (C, C), the clef ends up with (G, F) and the
// command with (C, C). A second flip puts both back.
void ChangeClefType::flip(EditData*)
{
    if (!m_clef) {
        return;
    }
    const ClefType concert = m_clef->concertClef();
    const ClefType transposing = m_clef->transposingClef();
    m_clef->setConcertClef(m_concertClef);
    m_clef->setTransposingClef(m_transposingClef);
    if (Staff* st = m_clef->staff()) {
        st->setClef(m_clef);
    }

    EngravingObject* parent = m_clef->explicitParent();
    // Line updates happen only when the clef sits directly in a segment; a clef with any other
    // parent just gets its types swapped.
    Segment* seg = parent && parent->isSegment() ? static_cast<Segment*>(parent) : nullptr;
    Score* score = m_clef->score();
    const track_idx_t track = m_clef->track();
    // The staff is found from the clef's own track, in this score. A clef with no track, or a clef
    // with no score, skips the line update.
    Staff* staff = score && track != orva::nidx ? score->staff(track / kVoices) : nullptr;
    // Notes are re-lined only on staves that are neither drum nor tab at the clef's tick.
    if (seg && staff && !staff->isDrumStaff(seg->tick()) && !staff->isTabStaff(seg->tick())) {
        // The notes up to the next clef of this track now sit on other lines.
        const size_t ntracks = score->ntracks();
        // next1 crosses measure boundaries, so the walk can run on through later measures until a
        // clef stops it or the score ends.
        for (Segment* s = seg->next1(); s; s = s->next1()) {
            const SegmentType st = s->segmentType();
            // Only a non-generated clef on this same track ends the walk. A generated clef is
            // passed over, and notes after it are still re-lined. The check against ntracks guards
            // the element lookup.
            if ((st == SegmentType::HeaderClef || st == SegmentType::Clef) && track < ntracks) {
                EngravingItem* c = s->element(track);
                if (c && c->isClef() && !c->generated()) {
                    break;
                }
            }
            if (st != SegmentType::ChordRest) {
                continue;
            }
            // Covers the kVoices tracks that start at the clef's track, capped at the score's
            // track count, so every voice of that staff is re-lined.
            for (track_idx_t t = track; t < track + kVoices && t < ntracks; ++t) {
                EngravingItem* e = s->element(t);
                if (!e || !e->isChord()) {
                    continue;
                }
                Chord* chord = static_cast<Chord*>(e);
                ecUpdateChordLines(chord);
                // Grace chords hang off their main chord rather than off a segment, so each one is
                // updated on its own.
                for (Chord* grace : chord->graceNotes()) {
                    ecUpdateChordLines(grace);
                }
            }
        }
    }
    m_clef->triggerLayoutAll();
    // Storing the old pair is what makes the next flip an undo.
    m_concertClef = concert;
    m_transposingClef = transposing;
}

// Decides once, before the staff loop, which segment type and position the clef takes. headerPlace
// sends a clef in a measure that has a previous measure to a Clef segment at that previous
// measure's end, and uses a HeaderClef only in the first measure. A clef already at the very end
// of its measure (rtick equal to the measure's ticks) is moved in the same way. Any other element
// at rtick 0 of a measure is moved too, unless the previous measure carries a section break.
void Score::undoChangeClef(Staff* ostaff, EngravingItem* e, ClefType ct, bool forInstrumentChange, Clef* clefToRelink)
{
    ON_ASSERT_FAILED(ostaff && e) {
        return;
    }
    bool moveClef = false;
    SegmentType st = SegmentType::Clef;
    auto headerPlace = [&](Measure* m) {
        moveClef = m && m->prevMeasure();
        st = moveClef ? SegmentType::Clef : SegmentType::HeaderClef;
    };
    if (e->isClef()) {
        Clef* clef = static_cast<Clef*>(e);
        Segment* seg = clef->explicitParent() && clef->explicitParent()->isSegment()
                       ? static_cast<Segment*>(clef->explicitParent()) : nullptr;
        if (seg && seg->segmentType() == SegmentType::HeaderClef) {
            headerPlace(seg->measure());
        } else if (seg && seg->measure()) {
            moveClef = seg->rtick() == seg->measure()->ticks();
        }
    } else if (e->isMeasure()) {
        headerPlace(static_cast<Measure*>(e));
    } else {
        Measure* m = e->findMeasure();
        moveClef = m && e->rtick() == Fraction(0, 1) && m->prevMeasure() && !m->prevMeasure()->sectionBreak();
    }

    const Fraction tick = e->tick();
    const Fraction rtick = e->rtick();
    // The concert-pitch style decides which half of a transposing instrument's clef pair takes the
    // new type.
    const bool concert = style().value(Sid::concertPitch).value<bool>();
    Clef* gclef = nullptr;
    for (Staff* staff : ostaff->staffList()) {
        // When relinking, ostaff's own clef is the one being linked to, so only the other staves
        // are handled.
        if (clefToRelink && staff == ostaff) {
            continue;
        }
        Score* score = staff->score();
        // Each staff is looked up in its own score, because the staves in the list can belong to
        // different scores.
        Measure* measure = score ? score->tick2measure(tick) : nullptr;
        if (!measure) {
            LOGW("measure for tick %d not found!", tick.ticks());
            continue;
        }
        Fraction pos = rtick;
        // With moveClef set, the measure found at the tick is swapped for the one before it, and
        // pos becomes that measure's full length. The clef therefore lands at its end. The first
        // measure has no predecessor, so it is skipped.
        if (moveClef) {
            measure = measure->prevMeasure();
            if (!measure) {
                continue;
            }
            pos = measure->ticks();
        }
        // Gets the segment of type st at pos, or creates it, through undo.
        Segment* destSeg = measure->undoGetSegmentR(st, pos);
        if (!destSeg) {
            continue;
        }
        const staff_idx_t staffIdx = staff->idx();
        // Clefs sit on the first voice track of each staff.
        const track_idx_t track = staffIdx * kVoices;
        EngravingItem* existing = destSeg->element(track);
        Clef* clef = existing && existing->isClef() ? static_cast<Clef*>(existing) : nullptr;

        if (!forInstrumentChange) {
            // Apart from instrument changes, a staff is skipped when its staff type's group
            // differs from the group the new clef type belongs to.
            const StaffType* sty = staff->staffType(tick);
            if (sty && sty->group() != ClefInfo::staffGroup(ct)) {
                continue;
            }
        }

        if (clef) {
            // A non-transposing staff gets ct for both types. On a transposing instrument
            // (non-zero chromatic transposition), only the half shown in the current pitch view
            // changes, and the other half keeps the clef's old type.
            ClefType concertType = ct;
            ClefType transposingType = ct;
            const Part* part = staff->part();
            const Instrument* instr = part ? part->instrument(tick) : nullptr;
            const bool transposing = instr && instr->transpose().chromatic != 0;
            if (transposing) {
                if (concert) {
                    transposingType = clef->transposingClef();
                } else {
                    concertType = clef->concertClef();
                }
            }
            // The clef becomes the user's; undo gives it back to layout.
            if (clef->generated()) {
                score->undo(new ChangeProperty(clef, Pid::GENERATED, false, PropertyFlags::NOSTYLE));
            }
            score->undo(new ChangeClefType(clef, concertType, transposingType));
            // The clef that otherClef returns is changed to match, but only when it is not
            // generated.
            Clef* other = clef->otherClef();
            if (other && !other->generated()) {
                score->undo(new ChangeClefType(other, concertType, transposingType));
            }
            // When this measure is shown as part of a multimeasure rest, the clef on that rest at
            // the same tick gets the same change, so the shown clef matches.
            if (Measure* mm = measure->mmRest()) {
                Segment* mmSeg = mm->findSegment(SegmentType::Clef, tick);
                EngravingItem* mmItem = mmSeg ? mmSeg->element(track) : nullptr;
                if (mmItem && mmItem->isClef()) {
                    score->undo(new ChangeClefType(static_cast<Clef*>(mmItem), concertType, transposingType));
                }
            }
        } else {
            // The first staff that lacks a clef creates one of type ct. Every later staff gets a
            // linked clone of that first clef, moved into its own score.
            if (gclef) {
                clef = static_cast<Clef*>(gclef->linkedClone());
                clef->setScore(score);
            } else {
                // The dummy segment serves only as a temporary parent; the real parent is set
                // below.
                Segment* dummySeg = score->rootItem() ? score->rootItem()->dummy()->segment() : nullptr;
                clef = Factory::createClef(dummySeg);
                clef->setClefType(ct);
                gclef = clef;
            }
            clef->setTrack(track);
            clef->setParent(destSeg);
            clef->setIsHeader(st == SegmentType::HeaderClef);
            score->doUndoAddElement(clef);
        }
        if (forInstrumentChange) {
            clef->setForInstrumentChange(true);
        }
        // Only clefs in mid-score Clef segments are small; header clefs keep full size.
        clef->setSmall(st == SegmentType::Clef);

        // A clef with no link group joins the group of clefToRelink. A clef already linked, but
        // not to clefToRelink, pulls clefToRelink into its own group. A clef already in the same
        // group is left as it is.
        if (clefToRelink) {
            if (!clef->links()) {
                clef->linkTo(clefToRelink);
            } else if (!clef->links()->contains(clefToRelink)) {
                clefToRelink->linkTo(clef);
            }
        }
    }
}

// Returns false for an INVALID type, for an input state with no track, for a track with no staff,
// or when there is no current chord or rest.
bool Score::canInsertClef(ClefType type) const
{
    if (type == ClefType::INVALID) {
        return false;
    }
    const InputState& is = inputState();
    return is.track() != orva::nidx && staff(is.track() / kVoices) && is.cr();
}

void Score::cmdInsertClef(ClefType type)
{
    const InputState& is = inputState();
    // With no track, st is null, and undoChangeClef's assertion returns without doing anything.
    Staff* st = is.track() != orva::nidx ? staff(is.track() / kVoices) : nullptr;
    undoChangeClef(st, is.cr(), type, false, nullptr);
}

// Only the given clef's type is used. The clef is deleted afterwards, so the caller must hand over
// a clef that is not in the score. cr must not be null.
void Score::cmdInsertClef(Clef* clef, ChordRest* cr)
{
    undoChangeClef(cr->staff(), cr, clef->clefType(), false, nullptr);
    delete clef;
}
}
