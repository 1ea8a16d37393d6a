/*
 * Tracks where and how notes are entered: the current and previous chord-rest segment, the track,
 * and the duration, rest, accidental and articulation settings. setSegment, moveInputPos and
 * moveToNextInputPos set the position, mapping segments of a multi-measure rest to its first
 * measure, and keep m_lastSegment so endOfScore can tell a stalled step from one that moved.
 * setVoice changes voice within the staff, moving to a tuplet start where needed. update copies
 * into the state the settings that a selection's items share.
 */
#include "input.h"

#include "accidental.h"
#include "articulation.h"
#include "chord.h"
#include "chordrest.h"
#include "instrument.h"
#include "measure.h"
#include "note.h"
#include "part.h"
#include "score.h"
#include "segment.h"
#include "select.h"
#include "staff.h"
#include "stafftype.h"
#include "tuplet.h"

using namespace tes::engraving;

void InputState::setDots(int n)
{
    // An n of zero keeps any duration; otherwise a whole-measure duration given one dot becomes a
    // dotted quarter.
    if (n && (m_duration.isZero() || m_duration.isMeasure() || !m_duration.isValid())) {
        m_duration = TDuration(DurationType::V_QUARTER);
    }
    m_duration.setDots(n);
}

namespace {
//! A segment of a multi-measure rest stands for the chord-rest segment of its first measure.
Segment* inputOutOfMMRest(Segment* s)
{
    Measure* m = s ? s->measure() : nullptr;
    // An mmRestCount above zero marks a multi-measure rest; the answer is null when its first
    // measure has no chord-rest segment at its tick.
    if (!m || m->mmRestCount() <= 0) {
        return s;
    }
    const Measure* first = m->mmRestFirst();
    return first ? first->findSegment(SegmentType::ChordRest, first->tick()) : s;
}

//! An edit that empties the input segment takes it out of its measure (a new one may stand at
//! its tick); it keeps its old neighbours, so the walk goes on from the one in the measure now.
const Segment* inputLiveSegment(const Segment* s)
{
    const Measure* m = s->measure();
    // A segment still linked in is its predecessor's next or, with no predecessor, the measure's
    // first.
    const bool inMeasure = s->prev() ? s->prev()->next() == s : (m && m->first() == s);
    if (inMeasure || !m) {
        return s;
    }
    // For a detached segment this is the chord-rest segment now at the same tick, else the old
    // one.
    const Segment* now = m->findSegment(SegmentType::ChordRest, s->tick());
    return now ? now : s;
}

Segment* inputNextPos(const Segment* from, track_idx_t track)
{
    from = inputLiveSegment(from);
    const Measure* m = from->measure();
    for (Segment* s = from->next1(SegmentType::ChordRest); s; s = s->next1(SegmentType::ChordRest)) {
        // An empty measure still gets a stop at its first chord-rest segment; null comes past the
        // score's last segment.
        if (s->element(track) || s->measure() != m) {
            return s;
        }
    }
    return nullptr;
}
}

void InputState::setSegment(Segment* s)
{
    // Both pointers match afterwards, so endOfScore then only asks whether a next position exists.
    m_segment = inputOutOfMMRest(s);
    m_lastSegment = m_segment;
}

Staff* InputState::staff() const
{
    if (!m_segment || m_track == orva::nidx) {
        return nullptr;
    }
    const Score* score = m_segment->score();
    const staff_idx_t idx = m_track / kVoices;
    return (score && idx < score->nstaves()) ? score->staff(idx) : nullptr;
}

Fraction InputState::tick() const
{
    return m_segment ? m_segment->tick() : Fraction(0, 1);
}

ChordRest* InputState::cr() const
{
    if (!m_segment || m_track == orva::nidx) {
        return nullptr;
    }
    return static_cast<ChordRest*>(m_segment->element(m_track));
}

Drumset* InputState::drumset() const
{
    Staff* st = staff();
    Part* part = st ? st->part() : nullptr;
    Instrument* instr = part ? part->instrument(m_segment->tick()) : nullptr;
    return instr ? instr->drumset() : nullptr;
}

StaffGroup InputState::staffGroup() const
{
    const Staff* st = staff();
    if (!st) {
        return StaffGroup::STANDARD;
    }
    // Tab is tested first, so a tab staff of a drum instrument counts as TAB.
    if (st->isTabStaff(m_segment->tick())) {
        return StaffGroup::TAB;
    }
    const Part* part = st->part();
    const Instrument* instr = part ? part->instrument(m_segment->tick()) : nullptr;
    return (instr && instr->useDrumset()) ? StaffGroup::PERCUSSION : StaffGroup::STANDARD;
}

Segment* InputState::nextInputPos() const
{
    return (m_segment && m_track != orva::nidx) ? inputNextPos(m_segment, m_track) : nullptr;
}

Segment* InputState::moveToNextInputPos()
{
    Segment* next = nextInputPos();
    // Saved even when no move happens; current and last then stay equal, which endOfScore reads as
    // the end.
    m_lastSegment = m_segment;
    if (next) {
        m_segment = next;
    }
    return next;
}

bool InputState::endOfScore() const
{
    // Right after a step that moved, the score is never at its end.
    if (m_lastSegment != m_segment) {
        return false;
    }
    return !nextInputPos();
}

Note* InputState::note(EngravingItem* e)
{
    return (e && e->isNote()) ? static_cast<Note*>(e) : nullptr;
}

ChordRest* InputState::chordRest(EngravingItem* e)
{
    if (!e) {
        return nullptr;
    }
    // Notes, stems and hooks give their parent only when it is a chord; any other item must itself
    // be a chord-rest.
    if (e->isNote() || e->type() == ElementType::STEM || e->type() == ElementType::HOOK) {
        EngravingObject* p = e->parent();
        return (p && p->isChord()) ? static_cast<ChordRest*>(p) : nullptr;
    }
    return e->isChordRest() ? static_cast<ChordRest*>(e) : nullptr;
}

void InputState::setVoice(voice_idx_t voice)
{
    // Nothing happens without a segment or score, with no track, for a voice out of range, or when
    // already in that voice.
    if (!m_segment || !m_segment->score() || voice >= kVoices || m_track == orva::nidx || m_track % kVoices == voice) {
        return;
    }
    Score* score = m_segment->score();
    // Same staff, other voice: with kVoices 4, track 6 and voice 1 give 4 + 1 = 5.
    const track_idx_t newTrack = (m_track / kVoices) * kVoices + voice;
    if (!m_segment->element(newTrack)) {
        Segment* candidate = m_segment;
        bool fellBack = false;
        // Moves the candidate to the start of the outermost tuplet around cr; a tuplet start with
        // no segment falls back to the measure's first segment without updating the last segment.
        auto toTupletStart = [&](const ChordRest* cr) {
            const Tuplet* top = cr ? cr->topTuplet() : nullptr;
            if (!top) {
                return;
            }
            Segment* s = score->tick2segment(top->tick());
            ON_ASSERT_FAILED(s) {
                m_segment = m_segment->measure()->first();
                fellBack = true;
                return;
            }
            candidate = s;
        };
        toTupletStart(static_cast<ChordRest*>(m_segment->element(m_track)));
        if (!fellBack) {
            // If the new track still has nothing at the candidate, the chord-rest that
            // nextChordRest gives for that track is checked for a tuplet the same way.
            const ChordRest* prev = candidate->nextChordRest(newTrack, true, true);
            if (prev && !candidate->element(newTrack)) {
                toTupletStart(prev);
            }
        }
        // setSegment also resets the last segment; the track changes even when the segment stays.
        if (!fellBack && candidate != m_segment) {
            setSegment(candidate);
        }
    }
    m_prevTrack = m_track;
    m_track = newTrack;
}

void InputState::moveInputPos(EngravingItem* e)
{
    if (!e) {
        return;
    }
    EngravingItem* target = e->isChordRest() ? static_cast<ChordRest*>(e)->segment() : e;
    if (!target || !target->isSegment()) {
        return;
    }
    // Unlike setSegment, this keeps the old segment as the last one.
    Segment* s = inputOutOfMMRest(static_cast<Segment*>(target));
    m_lastSegment = m_segment;
    m_segment = s;
}

namespace {
AccidentalType inputAccidentalType(const Note* n)
{
    return n->accidental() ? n->accidental()->accidentalType() : AccidentalType::NONE;
}

//! The symbols of the chord's articulations, ornaments left out when asked.
std::set<SymId> inputArticulationIds(const Chord* c, bool withOrnaments)
{
    std::set<SymId> ids;
    if (!c) {
        return ids;
    }
    for (const Articulation* a : c->articulations()) {
        if (withOrnaments || a->type() != ElementType::ORNAMENT) {
            ids.insert(a->symId());
        }
    }
    return ids;
}
}

void InputState::update(Selection& selection)
{
    // Cleared first, so a selection with no chord-rests leaves no stale duration or rest.
    m_duration = TDuration(DurationType::V_INVALID);
    m_rest = false;
    m_accidentalType = AccidentalType::NONE;
    m_notes.clear();

    bool differentAccidentals = false;
    bool differentDurations = false;
    bool differentRests = false;
    const Note* firstNote = nullptr;
    const ChordRest* firstCR = nullptr;
    std::set<SymId> articulationIds;
    for (EngravingItem* e : selection.elements()) {
        if (!e) {
            continue;
        }
        if (differentAccidentals && differentDurations && differentRests) {
            break;
        }
        if (e->isNote()) {
            const Note* n = static_cast<const Note*>(e);
            if (!firstNote) {
                firstNote = n;
                m_accidentalType = inputAccidentalType(n);
                // The first note's chord sets the articulations, ornaments left out; later notes'
                // chords, ornaments included and split, only remove the ones they lack.
                articulationIds = flipArticulations(inputArticulationIds(n->chord(), false), PlacementV::ABOVE);
            } else {
                if (!differentAccidentals && inputAccidentalType(n) != inputAccidentalType(firstNote)) {
                    m_accidentalType = AccidentalType::NONE;
                    differentAccidentals = true;
                }
                const std::set<SymId> ids = flipArticulations(splitArticulations(inputArticulationIds(n->chord(), true)),
                                                              PlacementV::ABOVE);
                // Keeps only the ids present on every note seen so far.
                std::erase_if(articulationIds, [&ids](SymId id) { return ids.count(id) == 0; });
            }
        }
        const ChordRest* cr = chordRest(e);
        if (!cr) {
            continue;
        }
        if (!firstCR) {
            firstCR = cr;
            m_duration = cr->durationType();
            m_rest = cr->isRest();
            continue;
        }
        if (!differentDurations && (cr->durationType().type() != firstCR->durationType().type()
                                    || cr->durationType().dots() != firstCR->durationType().dots())) {
            m_duration = TDuration(DurationType::V_INVALID);
            differentDurations = true;
        }
        if (!differentRests && cr->isRest() != firstCR->isRest()) {
            m_rest = false;
            differentRests = true;
        }
    }
    m_articulationIds = joinArticulations(articulationIds);

    if (EngravingItem* single = selection.element()) {
        ChordRest* cr = chordRest(single);
        // A single item that is no chord-rest leaves the track and segment as they were.
        if (!cr) {
            m_drumNote = -1;
            return;
        }
        const Note* n = note(single);
        // A selected chord, not a note, is represented by its up note.
        if (!n && cr->isChord()) {
            n = static_cast<Chord*>(cr)->upNote();
        }
        m_prevTrack = m_track;
        m_track = cr->track();
        m_noteType = n ? n->noteType() : NoteType::NORMAL;
        m_beamMode = cr->beamMode();
        m_drumNote = -1;
        if (n) {
            const Part* part = n->part();
            const Instrument* instr = part ? part->instrument(n->tick()) : nullptr;
            // The drum note is the pitch only on a drumset instrument, otherwise -1.
            if (instr && instr->useDrumset()) {
                m_drumNote = n->pitch();
            }
        }
        return;
    }
    // A range or list selection moves input to the active track and the start segment.
    if (selection.state() != SelState::NONE) {
        m_prevTrack = m_track;
        m_track = selection.activeTrack();
        setSegment(selection.startSegment());
    }
}
