#include "systemlayout.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/guitarbend.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/partialtie.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/system.h"
#include "engraving/dom/tie.h"

#include "guitardivelayout.h"
#include "slurtielayout.h"
#include "tlayout.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

// Ties, guitar bends and tuplets of one system, laid out after the chords are placed.

namespace {
bool sltEntersSkyline(const EngravingItem* e)
{
    return e->visible() && e->autoplace() && !(e->ldata() && e->ldata()->isSkipDraw());
}

//! The ties of the chord's notes in this system; the two lists are scratch space of the caller.
void sltLayoutTies(Chord* chord, System* system, const Fraction& startTick, std::vector<TieSegment*>& forward,
                   std::vector<TieSegment*>& backward, LayoutContext& ctx)
{
    SysStaff* ss = system->staff(chord->staffIdx());
    if (!ss || !ss->show()) {
        return;
    }
    forward.clear();
    backward.clear();
    auto toSkyline = [ss](TieSegment* seg) {
        if (sltEntersSkyline(seg)) {
            ss->skyline().add(seg->ldata()->shape().translated(seg->pos()));
        }
    };
    for (Note* note : chord->notes()) {
        Tie* tieFor = note->tieFor();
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
        if (!partial && tieBack->startNote() && tieBack->startNote()->tick() >= startTick) {
            continue;
        }
        if (TieSegment* seg = SlurTieLayout::layoutTieBack(tieBack, system, ctx)) {
            toSkyline(seg);
            backward.push_back(seg);
        }
    }
    SlurTieLayout::layoutLaissezVibChord(chord, ctx);
    const Staff* staff = chord->staff();
    const StaffType* st = staff ? staff->staffType(chord->tick()) : nullptr;
    if (!st || !st->isTabStaff()) {
        SlurTieLayout::resolveVerticalTieCollisions(forward);
        SlurTieLayout::resolveVerticalTieCollisions(backward);
    }
}
}

void SystemLayout::layoutTiesAndBends(const ElementsToLayout& elements, LayoutContext& ctx)
{
    System* system = elements.system;
    if (elements.measures.empty() || !system) {
        return;
    }
    const Fraction start = elements.measures.front()->tick();
    std::vector<TieSegment*> forward;
    std::vector<TieSegment*> backward;
    forward.reserve(8);
    backward.reserve(8);
    for (Chord* c : elements.chords) {
        for (Chord* grace : c->graceNotesBefore()) {
            sltLayoutTies(grace, system, start, forward, backward, ctx);
        }
        sltLayoutTies(c, system, start, forward, backward, ctx);
        for (Chord* grace : c->graceNotesAfter()) {
            sltLayoutTies(grace, system, start, forward, backward, ctx);
        }
    }
    GuitarDiveLayout::updateDiveSequences(elements.guitarBends, ctx);
    for (GuitarBend* bend : elements.guitarBends) {
        TLayout::layoutGuitarBend(bend, ctx, system);
    }
}
