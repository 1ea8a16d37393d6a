// Ties, guitar bends and tuplets of one system, laid out after the chords are placed.
// After them, every tie and bend of the system has its shape and stands in the skylines, and
// every tuplet has its bracket and number.

#include "systemlayout.h"

#include <unordered_set>

#include "engraving/dom/chord.h"
#include "engraving/dom/guitarbend.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/partialtie.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/system.h"
#include "engraving/dom/tie.h"
#include "engraving/dom/tuplet.h"

#include "guitardivelayout.h"
#include "slurtielayout.h"
#include "tlayout_lines.h"
#include "layoutcontext.h"
#include "tupletlayout.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

namespace systemlayout_ties_detail {
// For each chord, layoutChordTies lays out one segment for each outgoing tie of its notes, and one
// segment for each incoming tie that is partial or comes from an earlier system. Segments that are
// visible, autoplaced and not marked skip-draw go into the chord's staff skyline. Laissez-vibrato
// ties are left to a chord-wide call after the note loop. On non-tablature staves, the outgoing
// and incoming segments are then moved apart vertically as two separate groups. The four tie entry
// points differ only in how they walk chords, and the horizontal view also attaches note-anchored
// spanner segments to the system.
bool entersSkyline(const EngravingItem* e)
{
    return e->visible() && e->autoplace() && !(e->ldata() && e->ldata()->isSkipDraw());
}

//! The ties of the chord's notes in this system; the two lists are scratch space of the caller.
void layoutChordTies(Chord* chord, System* system, const Fraction& startTick, std::vector<TieSegment*>& forward,
                   std::vector<TieSegment*>& backward, LayoutContext& ctx)
{
    // A chord on a staff that the system lacks or hides gets no ties. The return comes before the
    // lists are cleared, so they still hold the previous chord's segments.
    SysStaff* ss = system->staff(chord->staffIdx());
    if (!ss || !ss->show()) {
        return;
    }
    // The lists are cleared for each chord, so vertical collisions are resolved only among the
    // ties of this chord's notes.
    forward.clear();
    backward.clear();
    // Moving the shape by the segment's position puts it in the skyline where the segment stands.
    auto toSkyline = [ss](TieSegment* seg) {
        if (entersSkyline(seg)) {
            ss->skyline().add(seg->ldata()->shape().translated(seg->pos()));
        }
    };
    for (Note* note : chord->notes()) {
        Tie* tieFor = note->tieFor();
        // Laissez-vibrato ties are skipped here because layoutLaissezVibChord handles them for the
        // whole chord after the loop.
        if (tieFor && !tieFor->isLaissezVib()) {
            if (TieSegment* seg = SlurTieLayout::layoutTieFor(tieFor, system)) {
                toSkyline(seg);
                forward.push_back(seg);
            }
        }
        Tie* tieBack = note->tieBack();
        if (!tieBack) {
            continue;
        }
        // A tie that starts in this system was laid out from its start note.
        const bool partial = tieBack->type() == ElementType::PARTIAL_TIE;
        // Example with the system starting at tick 1920: a tie from a note at 1440 gets its
        // continuing segment here, and one from a note at 1920 is skipped. A partial tie, or a tie
        // with no start note, is laid out here.
        if (!partial && tieBack->startNote() && tieBack->startNote()->tick() >= startTick) {
            continue;
        }
        // A null result adds nothing to the skyline or to the list.
        if (TieSegment* seg = SlurTieLayout::layoutTieBack(tieBack, system, ctx)) {
            toSkyline(seg);
            backward.push_back(seg);
        }
    }
    SlurTieLayout::layoutLaissezVibChord(chord, ctx);
    const Staff* staff = chord->staff();
    const StaffType* st = staff ? staff->staffType(chord->tick()) : nullptr;
    // Collision resolution runs unless the staff type at the chord's tick is tablature; a chord
    // with no staff or staff type still gets it.
    if (!st || !st->isTabStaff()) {
        SlurTieLayout::resolveVerticalTieCollisions(forward);
        SlurTieLayout::resolveVerticalTieCollisions(backward);
    }
}
}

// Page-mode entry: ties for every chord in elements.chords, with the first measure's tick as the
// boundary, then the bends in elements.guitarBends.
void SystemLayout::layoutTiesAndBends(const ElementsToLayout& elements, LayoutContext& ctx)
{
    System* system = elements.system;
    // With no measures or no system, nothing is laid out, bends included.
    if (elements.measures.empty() || !system) {
        return;
    }
    // A tie whose start note lies before this tick is laid out from its end note.
    const Fraction start = elements.measures.front()->tick();
    std::vector<TieSegment*> forward;
    std::vector<TieSegment*> backward;
    // The two lists are created once and reused as scratch space for every chord; the reservation
    // only sets their starting capacity.
    forward.reserve(8);
    backward.reserve(8);
    for (Chord* c : elements.chords) {
        // Grace notes before, then the chord itself, then grace notes after, each with its own
        // collision pass.
        for (Chord* grace : c->graceNotesBefore()) {
            systemlayout_ties_detail::layoutChordTies(grace, system, start, forward, backward, ctx);
        }
        systemlayout_ties_detail::layoutChordTies(c, system, start, forward, backward, ctx);
        for (Chord* grace : c->graceNotesAfter()) {
            systemlayout_ties_detail::layoutChordTies(grace, system, start, forward, backward, ctx);
        }
    }
    // Dive sequences are updated over all bends before any bend is laid out.
    GuitarDiveLayout::updateDiveSequences(elements.guitarBends, ctx);
    for (GuitarBend* bend : elements.guitarBends) {
        TLayout::layoutGuitarBend(bend, ctx, system);
    }
}

void SystemLayout::layoutTies(Chord* ch, System* system, const Fraction& stick, LayoutContext& ctx)
{
    // Fresh lists on each call; the segments collected in them are dropped on return.
    std::vector<TieSegment*> forward;
    std::vector<TieSegment*> backward;
    systemlayout_ties_detail::layoutChordTies(ch, system, stick, forward, backward, ctx);
}

// Walks the given segments in order; the fourth parameter is not used. Null and non-chord elements
// are skipped.
void SystemLayout::doLayoutTies(System* system, const std::vector<Segment*>& sl, const Fraction& stick, const Fraction&,
                                LayoutContext& ctx)
{
    std::vector<TieSegment*> forward;
    std::vector<TieSegment*> backward;
    for (Segment* s : sl) {
        for (EngravingItem* e : s->elist()) {
            if (!e || !e->isChord()) {
                continue;
            }
            Chord* c = static_cast<Chord*>(e);
            // All grace notes of a chord, whether before or after it, are laid out ahead of the
            // chord itself.
            for (Chord* grace : c->graceNotes()) {
                systemlayout_ties_detail::layoutChordTies(grace, system, stick, forward, backward, ctx);
            }
            systemlayout_ties_detail::layoutChordTies(c, system, stick, forward, backward, ctx);
        }
    }
}

void SystemLayout::layoutNoteAnchoredSpanners(System* system, Chord* chord)
{
    // Every segment of every spanner that starts at a note of the chord is put into this system.
    for (Note* note : chord->notes()) {
        for (Spanner* sp : note->spannerFor()) {
            for (SpannerSegment* seg : sp->spannerSegments()) {
                seg->setSystem(system);
            }
        }
    }
}

void SystemLayout::doLayoutNoteSpannersLinear(System* system, LayoutContext& ctx)
{
    // A null system, or one with no first measure, leaves the loop empty.
    Measure* first = system ? system->firstMeasure() : nullptr;
    std::vector<TieSegment*> forward;
    std::vector<TieSegment*> backward;
    // In a horizontal view every tie is laid out from its start note: start tick 0.
    const Fraction start(0, 1);
    for (Measure* m = first; m; m = m->nextMeasure()) {
        for (Segment* s = m->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
            for (EngravingItem* e : s->elist()) {
                if (!e || !e->isChord()) {
                    continue;
                }
                Chord* c = static_cast<Chord*>(e);
                for (Chord* grace : c->graceNotes()) {
                    systemlayout_ties_detail::layoutChordTies(grace, system, start, forward, backward, ctx);
                    // Grace notes get their spanner segments attached too, right after their ties.
                    layoutNoteAnchoredSpanners(system, grace);
                }
                systemlayout_ties_detail::layoutChordTies(c, system, start, forward, backward, ctx);
                layoutNoteAnchoredSpanners(system, c);
            }
        }
    }
}

void SystemLayout::layoutTuplets(const std::vector<ChordRest*>& chordRests, LayoutContext& ctx)
{
    // The tuplet that ends last is laid out first; nested ones only through their top tuplet.
    std::unordered_set<Tuplet*> done;
    // Walking backwards, the first chord-rest seen of a tuplet is its last one.
    for (auto it = chordRests.rbegin(); it != chordRests.rend(); ++it) {
        Tuplet* top = (*it)->tuplet() ? (*it)->topTuplet() : nullptr;
        // insert returns true only the first time a top tuplet is seen. So a tuplet spanning many
        // chord-rests, or nested tuplets sharing a top, is laid out once.
        if (top && done.insert(top).second) {
            TupletLayout::layoutTupletAndNestedTuplets(top, ctx);
        }
    }
}
