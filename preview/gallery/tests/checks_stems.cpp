// The gallery's rules for stems and flags: a flag clear of its own heads, and the side a voice's
// stems take on tablature and drum staves.

#include "gallery.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engraving/dom/beam.h"
#include "engraving/dom/drumset.h"
#include "engraving/dom/hook.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/note.h"
#include "engraving/dom/part.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/stem.h"
#include "engraving/style/style.h"

using namespace tes::engraving;

namespace gallery {
// A flag never touches a head of its own chord: where the painted flag and a painted head share
// columns (a down stem's flag rises beside the stem toward the lowest head; an up stem's flag hangs
// toward a top head set right of the stem), a fifth of a space of white stands between them.
// Returns how many flags it saw beside heads.
int checkFlagsClearOfHeads(Score* score, const Recording& rec)
{
    int seen = 0;
    const bool straight = score->style().value(Sid::useStraightNoteFlags).value<bool>();
    forEachFlaggedChord(score, [&](Measure* m, const Chord* chord) {
        const Stem* stem = chord->stem();
        if (!chord->hook() || !chord->hook()->visible()) {
            return;
        }
        const size_t page = pageOf(m);
        const double sp = chord->spatium();
        const bool up = chord->ldata()->up;
        const int hooks = chord->actualDurationType().hooks();
        const SymId sym = Hook::symIdForHookIndex(up ? hooks : -hooks, straight);
        const PointF tip = stem->pagePos() + stem->ldata()->line.p2();
        const PaintedGlyph* flag = paintedSym(rec, page, RectF(tip.x() - sp, tip.y() - sp, 2 * sp, 2 * sp), sym);
        if (!flag) {
            return; // the flag rule says what is missing
        }
        bool beside = false;
        for (const Note* note : chord->notes()) {
            const PaintedGlyph* head = note->visible() ? glyphAt(rec, page, note->pagePos(), "notehead") : nullptr;
            if (!head) {
                continue;
            }
            const double shared = std::min(head->box.right(), flag->box.right()) - std::max(head->box.left(), flag->box.left());
            if (shared <= 0.25 * sp) {
                continue;
            }
            beside = true;
            const double white = std::max(head->box.top() - flag->box.bottom(), flag->box.top() - head->box.bottom());
            EXPECT_GE(white, 0.2 * sp) << "a flag keeps clear of its own head: " << where(note) << " has " << white / sp
                                       << " sp of white";
        }
        seen += beside ? 1 : 0;
    });
    return seen;
}

namespace {
// True when another voice of the chord's staff, shown or hidden, sounds at the chord or after it in
// its bar: a gap left by a deleted rest is no voice.
bool otherVoiceInBar(const ChordRest* cr)
{
    const Measure* m = cr->measure();
    const track_idx_t first = cr->staffIdx() * kVoices;
    for (const Segment* s = m->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
        for (track_idx_t t = first; t < first + kVoices; ++t) {
            const EngravingItem* e = s->element(t);
            if (t == cr->track() || !e || !e->isChordRest() || (e->isRest() && static_cast<const Rest*>(e)->isGap())) {
                continue;
            }
            if (s->tick() + static_cast<const ChordRest*>(e)->actualTicks() > cr->tick()) {
                return true;
            }
        }
    }
    return false;
}

DirectionV drumDirection(const Chord* c)
{
    const Instrument* instrument = c->part()->instrument(c->tick());
    const Drumset* drums = instrument ? instrument->drumset() : nullptr;
    const Note* top = c->upNote();
    return drums && top && drums->isValid(top->pitch()) ? drums->stemDirection(top->pitch()) : DirectionV::AUTO;
}
}

// A voice keeps its stems on one side where the staff says so: on tablature, in a bar of two
// voices, shown or hidden, the first voice's stems stand up and the second's down; on a drum staff
// in one voice every stem points the way the drum set gives its drum, a beamed group's the way of
// its first drum. The painted stem tells the side. Returns how many stems it checked.
int checkStemSidesOnTabAndDrumStaves(Score* score, const Recording& rec)
{
    int seen = 0;
    forEachChordRest(score, [&](Measure* m, ChordRest* cr) {
        if (!cr->isChord() || cr->isGrace() || cr->staffMove() != 0) {
            return;
        }
        const Chord* chord = static_cast<const Chord*>(cr);
        const StaffType* st = cr->staff()->staffType(cr->tick());
        const bool tab = st && st->isTabStaff() && !st->stemless();
        const bool drums = cr->staff()->isDrumStaff(cr->tick());
        if (!tab && !drums) {
            return;
        }
        bool expectUp = false;
        const bool voices = otherVoiceInBar(cr);
        if (tab && voices && cr->voice() < 2) {
            expectUp = cr->voice() == 0;
        } else if (drums && !voices && chord->stemDirection() == DirectionV::AUTO) {
            // A beamed group follows its first drum.
            const Beam* beam = chord->beam();
            const Chord* lead = chord;
            if (beam && beam->elements().size() > 1) {
                const auto first = std::find_if(beam->elements().begin(), beam->elements().end(),
                                                [](const ChordRest* e) { return e->isChord(); });
                lead = static_cast<const Chord*>(*first);
                if (beam->findChordWithCustomStemDirection()) {
                    return;
                }
            }
            const DirectionV d = drumDirection(lead);
            if (d == DirectionV::AUTO) {
                return;
            }
            expectUp = d == DirectionV::UP;
        } else {
            return;
        }
        const RectF stem = stemInk(chord, rec, pageOf(m));
        if (stem.isNull()) {
            return;
        }
        ++seen;
        const double noteY = (expectUp ? chord->downNote() : chord->upNote())->pagePos().y();
        const bool paintedUp = stem.center().y() < noteY;
        EXPECT_EQ(paintedUp, expectUp) << (tab ? "on tablature, in two voices the first voice's stems stand up, the second's down: "
                                               : "a drum's stems point the way its drum set gives: ")
                                       << where(chord);
    });
    return seen;
}
}
