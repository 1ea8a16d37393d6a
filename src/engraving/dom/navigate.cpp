/*
 * Tessiva engraving library.
 */
#include "navigate.h"

#include <algorithm>

#include "chord.h"
#include "chordrest.h"
#include "lyrics.h"
#include "measure.h"
#include "measurerepeat.h"
#include "note.h"
#include "score.h"
#include "segment.h"
#include "select.h"
#include "utils.h"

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
    const Segment* start = cr->segment();
    for (Segment* seg = cr->segment(); seg;) {
        seg = forward ? seg->next1MM(SegmentType::ChordRest) : seg->prev1MM(SegmentType::ChordRest);
        if (!seg) {
            return nullptr;
        }
        if (options.adjacentSegmentsOnly && !segmentsAreAdjacent(start, seg)) {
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

Lyrics* tes::engraving::lastLyricsInMeasure(const Segment* segment, staff_idx_t staffIdx, int verse, const PlacementV& placement)
{
    if (!segment || staffIdx == orva::nidx) {
        return nullptr;
    }
    for (const Segment* s = segment; s; s = s->prev1(SegmentType::ChordRest)) {
        if (!s->isChordRestType()) {
            continue;
        }
        for (track_idx_t track = staffIdx * VOICES; track < staffIdx * VOICES + VOICES; ++track) {
            EngravingItem* e = s->element(track);
            if (!e || !e->isChord()) {
                continue;
            }
            for (Lyrics* l : static_cast<ChordRest*>(e)->lyrics()) {
                if (l->verse() == verse && l->placement() == placement) {
                    return l;
                }
            }
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Score: moving between tracks, staves and measures
// ---------------------------------------------------------------------------------------------

namespace {
// The item on the track at the segment or, walking back, at an earlier chord-rest segment of
// the same measure.
EngravingItem* navItemBackInMeasure(Segment* from, track_idx_t track)
{
    for (Segment* s = from; s; s = s->prev(SegmentType::ChordRest)) {
        if (s->isChordRestType()) {
            if (EngravingItem* e = s->element(track)) {
                return e;
            }
        }
    }
    return nullptr;
}

ChordRest* navStepTrack(Score* score, ChordRest* cr, bool measureRepeatAware, bool up)
{
    if (!cr) {
        return nullptr;
    }
    Measure* measure = cr->measure();
    Segment* segment = cr->segment();
    if (!measure || !segment) {
        return cr;
    }
    const track_idx_t ntracks = score->ntracks();
    track_idx_t track = cr->track();
    for (;;) {
        // The nearest track in the direction for which the measure has a voice.
        track_idx_t found = orva::nidx;
        if (up) {
            for (track_idx_t t = track; t > 0; --t) {
                if (measure->hasVoice(t - 1)) {
                    found = t - 1;
                    break;
                }
            }
        } else {
            for (track_idx_t t = track + 1; t < ntracks; ++t) {
                if (measure->hasVoice(t)) {
                    found = t;
                    break;
                }
            }
        }
        if (found == orva::nidx) {
            return cr;
        }
        track = found;
        const staff_idx_t staff = track / VOICES;
        if (cr->isMeasureRepeat()) {
            Measure* groupStart = measure->firstOfMeasureRepeatGroup(cr->staffIdx());
            Segment* s = groupStart ? groupStart->first(SegmentType::ChordRest) : nullptr;
            EngravingItem* e = s ? s->element(track) : nullptr;
            return e && e->isChordRest() ? static_cast<ChordRest*>(e) : nullptr;
        }
        EngravingItem* e = navItemBackInMeasure(segment, track);
        if (!e) {
            continue;
        }
        if (measureRepeatAware && e->isRest() && measure->isMeasureRepeatGroup(staff)) {
            return measure->measureRepeatElement(staff);
        }
        return e->isChordRest() ? static_cast<ChordRest*>(e) : nullptr;
    }
}

ChordRest* navChordRestOf(EngravingItem* e)
{
    if (e && e->isNote()) {
        e = static_cast<Note*>(e)->chord();
    }
    return e && e->isChordRest() ? static_cast<ChordRest*>(e) : nullptr;
}

// The first chord-rest of the staff's voices in the measure, from its start or from its end.
ChordRest* navSearchMeasure(const Measure* m, staff_idx_t staff, bool fromEnd)
{
    if (!m || staff == orva::nidx) {
        return nullptr;
    }
    for (Segment* s = fromEnd ? m->last() : m->first(); s; s = fromEnd ? s->prev() : s->next()) {
        for (track_idx_t t = staff * VOICES; t < staff * VOICES + VOICES; ++t) {
            EngravingItem* e = s->element(t);
            if (e && e->isChordRest()) {
                return static_cast<ChordRest*>(e);
            }
        }
    }
    return nullptr;
}
}

ChordRest* Score::prevTrack(ChordRest* cr, bool measureRepeatAware)
{
    return navStepTrack(this, cr, measureRepeatAware, true);
}

ChordRest* Score::nextTrack(ChordRest* cr, bool measureRepeatAware)
{
    return navStepTrack(this, cr, measureRepeatAware, false);
}

EngravingItem* Score::upAlt(EngravingItem* element)
{
    if (!element) {
        return nullptr;
    }
    EngravingItem* re = nullptr;
    if (element->isNote()) {
        Note* note = static_cast<Note*>(element);
        Chord* chord = note->chord();
        if (!chord) {
            return nullptr;
        }
        const std::vector<Note*>& notes = chord->notes();
        auto it = std::find(notes.begin(), notes.end(), note);
        if (it != notes.end() && it + 1 != notes.end()) {
            re = *(it + 1);
        } else {
            ChordRest* t = prevTrack(chord, true);
            re = !t || t->track() == chord->track() ? static_cast<EngravingItem*>(note) : t;
        }
    } else if (element->isRest() || element->isMMRest() || element->isMeasureRepeat()) {
        re = prevTrack(static_cast<ChordRest*>(element), true);
    }
    if (re && re->isChord()) {
        re = static_cast<Chord*>(re)->downNote();
    }
    return re;
}

EngravingItem* Score::downAlt(EngravingItem* element)
{
    if (!element) {
        return nullptr;
    }
    EngravingItem* re = nullptr;
    if (element->isNote()) {
        Note* note = static_cast<Note*>(element);
        Chord* chord = note->chord();
        if (!chord) {
            return nullptr;
        }
        const std::vector<Note*>& notes = chord->notes();
        auto it = std::find(notes.begin(), notes.end(), note);
        if (it != notes.end() && it != notes.begin()) {
            re = *(it - 1);
        } else {
            ChordRest* t = nextTrack(chord, true);
            re = !t || t->track() == chord->track() ? static_cast<EngravingItem*>(note) : t;
        }
    } else if (element->isRest() || element->isMMRest() || element->isMeasureRepeat()) {
        re = nextTrack(static_cast<ChordRest*>(element), true);
    }
    if (re && re->isChord()) {
        re = static_cast<Chord*>(re)->upNote();
    }
    return re;
}

Note* Score::upAltCtrl(Note* note) const
{
    return note && note->chord() ? note->chord()->upNote() : nullptr;
}

Note* Score::downAltCtrl(Note* note) const
{
    return note && note->chord() ? note->chord()->downNote() : nullptr;
}

ChordRest* Score::upStaff(ChordRest* cr)
{
    if (!cr) {
        return nullptr;
    }
    const staff_idx_t staff = cr->staffIdx();
    Segment* segment = cr->segment();
    if (staff == 0 || !segment) {
        return cr;
    }
    for (track_idx_t t = (staff - 1) * VOICES + 1; t > 0; --t) {
        if (ChordRest* found = navChordRestOf(segment->element(t - 1))) {
            return found;
        }
    }
    return nullptr;
}

ChordRest* Score::downStaff(ChordRest* cr)
{
    if (!cr) {
        return nullptr;
    }
    const staff_idx_t staff = cr->staffIdx();
    Segment* segment = cr->segment();
    if (staff + 1 >= nstaves() || !segment) {
        return cr;
    }
    for (track_idx_t t = (staff + 1) * VOICES; t < ntracks(); ++t) {
        if (ChordRest* found = navChordRestOf(segment->element(t))) {
            return found;
        }
    }
    return nullptr;
}

ChordRest* Score::nextMeasure(ChordRest* element, bool selectBehavior, bool mmRest)
{
    if (!element) {
        return nullptr;
    }
    Measure* m = element->measure();
    if (!m) {
        return nullptr;
    }
    Measure* next = mmRest ? m->nextMeasureMM() : m->nextMeasure();
    Segment* last = m->last();
    ChordRest* lastCR = last ? last->nextChordRest(element->track(), true) : nullptr;
    const bool isLast = lastCR && element->tick() == lastCR->tick();

    Measure* target = next;
    bool fromEnd = false;
    const Selection& sel = selection();
    if (sel.isRange()) {
        if (isLast) {
            fromEnd = sel.isEndActive();
        } else if (lastCR && sel.tickEnd() > lastCR->tick()) {
            fromEnd = false;
        } else {
            target = m;
            fromEnd = true;
        }
    } else if (!isLast && selectBehavior) {
        target = m;
        fromEnd = true;
    }
    if (!target) {
        target = m;
        fromEnd = true;
    }
    return navSearchMeasure(target, element->staffIdx(), fromEnd);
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
    Measure* prev = mmRest ? m->prevMeasureMM() : m->prevMeasure();
    Segment* first = m->first();
    ChordRest* firstCR = first ? first->nextChordRest(element->track(), false) : nullptr;

    const Selection& sel = selection();
    if (sel.isRange() && sel.isEndActive() && sel.startSegment() && firstCR
        && sel.startSegment()->tick() <= firstCR->tick()) {
        return prev ? navSearchMeasure(prev, element->staffIdx(), true) : navSearchMeasure(m, element->staffIdx(), false);
    }
    Measure* target = !prev || element != firstCR ? m : prev;
    return navSearchMeasure(target, element->staffIdx(), false);
}
