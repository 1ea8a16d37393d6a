/*
 * Tessiva engraving library.
 */
#include "navigate.h"

#include <algorithm>

#include "chord.h"
#include "chordrest.h"
#include "measure.h"
#include "segment.h"

using namespace tes::engraving;

namespace {
bool navIsHiddenRepeatRest(const ChordRest* cr)
{
    const Measure* m = cr->measure();
    return cr->isRest() && m && m->isMeasureRepeatGroup(cr->staffIdx());
}

// The main chord a grace chord belongs to.
Chord* navMainChord(const ChordRest* grace)
{
    EngravingObject* p = grace->explicitParent();
    return p && p->isChord() ? static_cast<Chord*>(p) : nullptr;
}

ChordRest* navSegmentStep(const ChordRest* cr, bool forward, const ChordRestNavigateOptions& options)
{
    const track_idx_t track = cr->track();
    for (Segment* seg = cr->segment(); seg;) {
        seg = forward ? seg->next1(SegmentType::ChordRest) : seg->prev1(SegmentType::ChordRest);
        if (!seg) {
            return nullptr;
        }
        EngravingItem* e = seg->element(track);
        if (!e || !e->isChordRest()) {
            continue;
        }
        ChordRest* found = static_cast<ChordRest*>(e);
        if (options.skipMeasureRepeatRests && navIsHiddenRepeatRest(found)) {
            continue;
        }
        if (!options.skipGrace && found->isChord()) {
            Chord* c = static_cast<Chord*>(found);
            if (forward && !c->graceNotesBefore().empty()) {
                return c->graceNotesBefore().front();
            }
            if (!forward && !c->graceNotesAfter().empty()) {
                return c->graceNotesAfter().back();
            }
        }
        return found;
    }
    return nullptr;
}
}

ChordRest* tes::engraving::nextChordRest(const ChordRest* cr, const ChordRestNavigateOptions& options)
{
    if (!cr) {
        return nullptr;
    }
    if (cr->isGrace()) {
        Chord* main = navMainChord(cr);
        if (!main) {
            return nullptr;
        }
        if (cr->isGraceBefore()) {
            const GraceNotesGroup& before = main->graceNotesBefore();
            auto it = std::find(before.begin(), before.end(), cr);
            if (!options.skipGrace && it != before.end() && it + 1 != before.end()) {
                return *(it + 1);
            }
            return main;
        }
        const GraceNotesGroup& after = main->graceNotesAfter();
        auto it = std::find(after.begin(), after.end(), cr);
        if (!options.skipGrace && it != after.end() && it + 1 != after.end()) {
            return *(it + 1);
        }
        return navSegmentStep(main, true, options);
    }
    if (!options.skipGrace && cr->isChord()) {
        const Chord* c = static_cast<const Chord*>(cr);
        if (!c->graceNotesAfter().empty()) {
            return c->graceNotesAfter().front();
        }
    }
    return navSegmentStep(cr, true, options);
}

ChordRest* tes::engraving::prevChordRest(const ChordRest* cr, const ChordRestNavigateOptions& options)
{
    if (!cr) {
        return nullptr;
    }
    if (cr->isGrace()) {
        Chord* main = navMainChord(cr);
        if (!main) {
            return nullptr;
        }
        if (cr->isGraceAfter()) {
            const GraceNotesGroup& after = main->graceNotesAfter();
            auto it = std::find(after.begin(), after.end(), cr);
            if (!options.skipGrace && it != after.end() && it != after.begin()) {
                return *(it - 1);
            }
            return main;
        }
        const GraceNotesGroup& before = main->graceNotesBefore();
        auto it = std::find(before.begin(), before.end(), cr);
        if (!options.skipGrace && it != before.end() && it != before.begin()) {
            return *(it - 1);
        }
        return navSegmentStep(main, false, options);
    }
    if (!options.skipGrace && cr->isChord()) {
        const Chord* c = static_cast<const Chord*>(cr);
        if (!c->graceNotesBefore().empty()) {
            return c->graceNotesBefore().back();
        }
    }
    return navSegmentStep(cr, false, options);
}
