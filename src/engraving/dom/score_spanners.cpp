/*
 * Tessiva engraving library.
 */
// Score operations used by spanner editing and keyboard navigation among spanners.

#include <algorithm>

#include "engraving/editing/undo.h"

#include "chord.h"
#include "chordrest.h"
#include "measure.h"
#include "note.h"
#include "score.h"
#include "segment.h"
#include "spanner.h"

using namespace tes::engraving;

EngravingItem* Score::lastElement(bool)
{
    for (Segment* seg = lastSegment(); seg; seg = seg->prev1()) {
        for (staff_idx_t st = nstaves(); st > 0; --st) {
            if (EngravingItem* e = seg->lastElementForNavigation(st - 1)) {
                return e;
            }
        }
    }
    return nullptr;
}

void Score::undoChangeSpannerElements(Spanner* spanner, EngravingItem* startElement, EngravingItem* endElement)
{
    if (!spanner) {
        return;
    }
    for (EngravingObject* o : spanner->linkList()) {
        Spanner* sp = static_cast<Spanner*>(o);
        EngravingItem* s = startElement;
        EngravingItem* e = endElement;
        if (sp != spanner) {
            // The copies of the new ends in the linked spanner's score, on its tracks.
            s = nullptr;
            e = nullptr;
            if (startElement) {
                for (EngravingObject* c : startElement->linkList()) {
                    EngravingItem* ci = static_cast<EngravingItem*>(c);
                    if (ci->score() == sp->score() && ci->track() == sp->track()) {
                        s = ci;
                        break;
                    }
                }
            }
            if (endElement) {
                for (EngravingObject* c : endElement->linkList()) {
                    EngravingItem* ci = static_cast<EngravingItem*>(c);
                    if (ci->score() == sp->score() && ci->track() == sp->effectiveTrack2()) {
                        e = ci;
                        break;
                    }
                }
            }
            if (!s || !e) {
                continue;
            }
        }
        sp->score()->undo(new ChangeSpannerElements(sp, s, e));
    }
}

namespace {
Chord* scoreSpChordOnTrack(Segment* seg, track_idx_t track)
{
    EngravingItem* e = seg ? seg->element(track) : nullptr;
    return e && e->isChord() ? static_cast<Chord*>(e) : nullptr;
}
}

Note* Score::upAlt(EngravingItem* element)
{
    if (!element || !element->isNote()) {
        return nullptr;
    }
    Note* note = static_cast<Note*>(element);
    Chord* chord = note->chord();
    if (!chord) {
        return nullptr;
    }
    std::vector<Note*>& notes = chord->notes();
    auto it = std::find(notes.begin(), notes.end(), note);
    if (it != notes.end() && it + 1 != notes.end()) {
        return *(it + 1);
    }
    // The chord of the track above, lowest first.
    Segment* seg = chord->segment();
    for (track_idx_t t = chord->track(); t > 0; --t) {
        if (Chord* c = scoreSpChordOnTrack(seg, t - 1)) {
            return c->downNote();
        }
    }
    return nullptr;
}

Note* Score::downAlt(EngravingItem* element)
{
    if (!element || !element->isNote()) {
        return nullptr;
    }
    Note* note = static_cast<Note*>(element);
    Chord* chord = note->chord();
    if (!chord) {
        return nullptr;
    }
    std::vector<Note*>& notes = chord->notes();
    auto it = std::find(notes.begin(), notes.end(), note);
    if (it != notes.end() && it != notes.begin()) {
        return *(it - 1);
    }
    Segment* seg = chord->segment();
    for (track_idx_t t = chord->track() + 1; seg && t < ntracks(); ++t) {
        if (Chord* c = scoreSpChordOnTrack(seg, t)) {
            return c->upNote();
        }
    }
    return nullptr;
}

ChordRest* Score::nextMeasure(ChordRest* element, bool, bool mmRest)
{
    if (!element) {
        return nullptr;
    }
    Measure* m = element->measure();
    if (!m) {
        return nullptr;
    }
    for (Measure* n = mmRest ? m->nextMeasureMM() : m->nextMeasure(); n; n = mmRest ? n->nextMeasureMM() : n->nextMeasure()) {
        if (ChordRest* cr = n->firstChordRest(element->track())) {
            return cr;
        }
    }
    return nullptr;
}

ChordRest* Score::prevMeasure(ChordRest* element, bool mmRest)
{
    if (!element) {
        return nullptr;
    }
    Measure* m = element->measure();
    if (!m) {
        return nullptr;
    }
    for (Measure* p = mmRest ? m->prevMeasureMM() : m->prevMeasure(); p; p = mmRest ? p->prevMeasureMM() : p->prevMeasure()) {
        if (ChordRest* cr = p->firstChordRest(element->track())) {
            return cr;
        }
    }
    return nullptr;
}
