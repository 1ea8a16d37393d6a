// The searches that connect ties across bar lines and repeats: which note a tie ends on,
// and whether one place of the score directly follows another in playback.

#include "utils.h"

#include "global/log.h"

#include "chord.h"
#include "chordrest.h"
#include "masterscore.h"
#include "measure.h"
#include "note.h"
#include "part.h"
#include "repeatlist.h"
#include "score.h"
#include "segment.h"
#include "spanner.h"
#include "spannermap.h"
#include "staff.h"

using namespace tes::engraving;

namespace {
//! The main score's measure at the measure's tick (-1 maps to the last, <= 0 to the first).
const Measure* utilsTiesMasterMeasure(const Measure* m)
{
    // A null measure, or a measure without a score or main score, gives null.
    const Score* score = m ? m->score() : nullptr;
    const MasterScore* master = score ? score->masterScore() : nullptr;
    if (!master) {
        return nullptr;
    }
    // The lookup goes by tick so that a measure of an excerpt maps onto the main score's measure,
    // which is the one the main score's repeat list holds.
    return master->tick2measure(m->tick());
}

//! The main score's repeat list with repeats expanded; null without one.
const RepeatList* utilsTiesRepeatList(const Measure* m)
{
    const Score* score = m ? m->score() : nullptr;
    const MasterScore* master = score ? score->masterScore() : nullptr;
    // The tie-updating pass of the repeat list is not re-entered from here.
    return master ? master->repeatList(true, false) : nullptr;
}

bool utilsTiesSameChordStaff(const Chord* a, const Chord* b)
{
    // Compares the staves the chords are drawn on, counting staffMove. A chord on staff 1 moved by
    // -1 matches a chord on staff 0 with no move.
    return int(a->staffIdx()) + a->staffMove() == int(b->staffIdx()) + b->staffMove();
}
}

Note* tes::engraving::searchTieNote(const Note* note, const Segment* nextSegment, bool requireAdjacent)
{
    if (!note) {
        return nullptr;
    }
    Chord* chord = note->chord();
    Segment* seg = chord ? chord->segment() : nullptr;
    if (!chord || !seg) {
        return nullptr;
    }
    // Without a given segment, chord-rest segments that start before the chord's played end are
    // skipped. For a half-note chord at tick 0, the search lands on the first chord-rest segment
    // at tick 1/2 or later.
    if (!nextSegment) {
        const Fraction end = chord->tick() + chord->actualTicks();
        nextSegment = seg->next1(SegmentType::ChordRest);
        while (nextSegment && nextSegment->tick() < end) {
            nextSegment = nextSegment->next1(SegmentType::ChordRest);
        }
        if (!nextSegment) {
            return nullptr;
        }
    }
    // A segment that playback does not reach directly from the chord's segment yields null, even
    // when it holds a matching note.
    if (requireAdjacent && !segmentsAreAdjacent(seg, nextSegment)) {
        return nullptr;
    }

    const int pitch = note->pitch();
    // A grace note before a chord ties first to the grace chord with the next higher index in the
    // same group, then to its main chord. Only when neither holds the pitch does the search go on
    // from the main chord into nextSegment.
    if (chord->isGraceBefore()) {
        Chord* main = static_cast<Chord*>(chord->explicitParent());
        const size_t index = chord->graceIndex();
        for (Chord* c : main->graceNotes()) {
            if (c->graceIndex() == index + 1 && c->isGraceBefore()) {
                if (Note* n = c->findNote(pitch)) {
                    return n;
                }
            }
        }
        if (Note* n = main->findNote(pitch)) {
            return n;
        }
        chord = main;
    } else if (chord->isGraceAfter()) {
        // A grace note after a chord searches the next segment as if it were its main chord.
        chord = static_cast<Chord*>(chord->explicitParent());
    } else {
        // A main chord that has grace notes after it ties first into the front chord of that
        // group.
        const GraceNotesGroup& after = chord->graceNotesAfter();
        if (!after.empty()) {
            if (Note* n = after.front()->findNote(pitch)) {
                return n;
            }
        }
    }

    // A unison: the second of two equal pitches ties to the second of the next chord.
    int unisonIndex = 0;
    // Counts the notes of the note's own chord, not chord, which may have been replaced by the
    // main chord above.
    for (const Note* n : note->chord()->notes()) {
        if (n == note) {
            break;
        }
        unisonIndex += n->pitch() == pitch;
    }

    const Part* part = chord->part();
    if (!part) {
        return nullptr;
    }
    Note* result = nullptr;
    // Only the tracks of the chord's part are scanned, and chords drawn on another staff are
    // passed over.
    for (track_idx_t track = part->startTrack(); track < part->endTrack(); ++track) {
        EngravingItem* e = nextSegment->element(track);
        if (!e || !e->isChord()) {
            continue;
        }
        Chord* c = static_cast<Chord*>(e);
        if (!utilsTiesSameChordStaff(c, chord)) {
            continue;
        }
        // A target chord with grace notes before it either yields the note in the front grace
        // chord or, when that chord lacks the pitch, is skipped entirely.
        const GraceNotesGroup& before = c->graceNotesBefore();
        if (!before.empty()) {
            if (Note* n = before.front()->findNote(pitch)) {
                return n;
            }
            continue;
        }
        // The first non-null match is kept. A later match replaces it only when it lies on the
        // tying chord's own track, so a tie prefers its own voice.
        Note* match = c->findNote(pitch, unisonIndex);
        if (!result) {
            result = match;
        } else if (match && c->track() == chord->track()) {
            result = match;
        }
    }
    return result;
}

bool tes::engraving::segmentsAreAdjacent(const Segment* a, const Segment* b)
{
    if (!a || !b) {
        return false;
    }
    const Measure* ma = a->measure();
    const Measure* mb = b->measure();
    // Segments in one measure count as adjacent whatever their order or distance.
    if (ma == mb) {
        return true;
    }
    const Measure* first = utilsTiesMasterMeasure(ma);
    const Measure* second = utilsTiesMasterMeasure(mb);
    ON_ASSERT_FAILED(first && second) {
        return false;
    }
    const RepeatList* rl = utilsTiesRepeatList(first);
    // Without a repeat list, adjacency is plain measure order in the main score.
    if (!rl || rl->empty()) {
        return first->nextMeasure() == second;
    }
    std::vector<const Measure*> following;
    bool found = false;
    // With the passes [A B C] and [B C D] of A |: B C :| D: C and D share pass 2, so they are
    // adjacent. Pass 1 ends with C, so B, the start of pass 2, is collected as a measure that
    // follows C.
    for (auto it = rl->begin(); it != rl->end(); ++it) {
        const RepeatSegment* rs = *it;
        if (rs->containsMeasure(first) && rs->containsMeasure(second)) {
            return true;
        }
        if (rs->endsWithMeasure(first) && std::next(it) != rl->end() && !(*std::next(it))->isEmpty()) {
            following.push_back((*std::next(it))->measureList().front());
        }
        found = found || rs->containsMeasure(first) || rs->containsMeasure(second);
    }
    if (std::find(following.begin(), following.end(), second) != following.end()) {
        return true;
    }
    // When neither measure appears in any pass, plain measure order decides; otherwise the result
    // is false.
    return !found && first->nextMeasure() == second;
}

bool tes::engraving::segmentsAreInDifferentRepeatSegments(const Segment* a, const Segment* b)
{
    if (!a || !b || a->measure() == b->measure()) {
        return false;
    }
    const Measure* first = utilsTiesMasterMeasure(a->measure());
    const Measure* second = utilsTiesMasterMeasure(b->measure());
    ON_ASSERT_FAILED(first && second) {
        return false;
    }
    const RepeatList* rl = utilsTiesRepeatList(first);
    if (!rl) {
        return false;
    }
    // Returns true as soon as one pass lacks either measure. With the passes [A B C] and [B C D],
    // the pair B, C gives false, while A, B gives true because pass 2 lacks A. An empty list gives
    // false.
    for (const RepeatSegment* rs : *rl) {
        if (!rs->containsMeasure(first) || !rs->containsMeasure(second)) {
            return true;
        }
    }
    return false;
}

std::vector<Measure*> tes::engraving::findFollowingRepeatMeasures(const Measure* measure)
{
    std::vector<Measure*> result;
    const Measure* master = utilsTiesMasterMeasure(measure);
    const RepeatList* rl = master ? utilsTiesRepeatList(master) : nullptr;
    if (!rl) {
        return result;
    }
    const Score* score = measure->score();
    for (auto it = rl->begin(); it != rl->end(); ++it) {
        const auto next = std::next(it);
        // Only a pass that ends with the measure and is followed by a non-empty pass contributes.
        // With the passes [A B C] and [B C D], C yields B, and D yields nothing.
        if (!(*it)->endsWithMeasure(master) || next == rl->end() || (*next)->isEmpty()) {
            continue;
        }
        const Measure* start = (*next)->measureList().front();
        // The start measure is mapped back by tick into the measure's own score; a tick without a
        // measure there is dropped.
        if (Measure* m = score->tick2measure(start->tick())) {
            result.push_back(m);
        }
    }
    return result;
}

std::vector<Measure*> tes::engraving::findPreviousRepeatMeasures(const Measure* measure)
{
    std::vector<Measure*> result;
    const Measure* master = utilsTiesMasterMeasure(measure);
    const RepeatList* rl = master ? utilsTiesRepeatList(master) : nullptr;
    if (!rl) {
        return result;
    }
    const Score* score = measure->score();
    for (auto it = rl->begin(); it != rl->end(); ++it) {
        // This is the mirror image of the search above: a pass starting with the measure yields
        // the last measure of the pass before it. The first pass is skipped, and with the passes
        // [A B C] and [B C D], B yields C.
        if (it == rl->begin() || !(*it)->startsWithMeasure(master) || (*std::prev(it))->isEmpty()) {
            continue;
        }
        const Measure* end = (*std::prev(it))->measureList().back();
        if (Measure* m = score->tick2measure(end->tick())) {
            result.push_back(m);
        }
    }
    return result;
}

// A chord-rest that starts its measure and before which playback may have jumped.
bool ChordRest::hasPrecedingJumpItem() const
{
    const Segment* seg = segment();
    const Measure* m = seg ? seg->measure() : nullptr;
    // Only a chord-rest on the measure's first tick can be reached by a jump into the measure.
    if (!m || tick() != m->tick()) {
        return false;
    }
    return !findPreviousRepeatMeasures(m).empty();
}

// A chord-rest that ends its measure and after which playback may jump.
bool ChordRest::hasFollowingJumpItem() const
{
    const Segment* seg = segment();
    const Measure* m = seg ? seg->measure() : nullptr;
    if (!m) {
        return false;
    }
    // The chord-rest must end exactly where the measure ends. A quarter at tick 3/4 in a 4/4
    // measure that starts at 0 ends at 1, which equals 0 + 4/4, so it qualifies.
    if (tick() + actualTicks() != m->tick() + m->ticks()) {
        return false;
    }
    return !findFollowingRepeatMeasures(m).empty();
}

bool tes::engraving::repeatHasPartialLyricLine(const Measure* m)
{
    if (!m || !m->score()) {
        return false;
    }
    Score* score = const_cast<Score*>(m->score());
    for (const Measure* next : findFollowingRepeatMeasures(m)) {
        const int start = next->tick().ticks();
        const int end = next->endTick().ticks();
        // Queries are not re-entrant: look at a copy.
        const std::vector<interval_tree::Interval> found = score->spannerMap().findOverlapping(start, end);
        for (const interval_tree::Interval& iv : found) {
            const Spanner* sp = iv.value;
            // Only lines that start on the following measure's first tick count; lines that merely
            // overlap the measure are ignored.
            if (sp && sp->type() == ElementType::PARTIAL_LYRICSLINE && sp->tick() == next->tick()) {
                return true;
            }
        }
    }
    return false;
}

bool tes::engraving::isValidBarLineForRepeatSection(const Segment* barSeg, const Segment* otherSeg)
{
    if (!barSeg || !otherSeg) {
        return false;
    }
    const SegmentType barTypes = SegmentType::BeginBarLine | SegmentType::StartRepeatBarLine | SegmentType::BarLine
                                 | SegmentType::EndBarLine;
    // Any other segment type, a chord-rest for one, is rejected at once.
    if (!hasAny(barSeg->segmentType(), barTypes)) {
        return false;
    }
    const Measure* barMeasure = barSeg->measure();
    const Measure* otherMeasure = otherSeg->measure();
    const Measure* m1 = barMeasure ? utilsTiesMasterMeasure(barMeasure) : nullptr;
    const Measure* m2 = otherMeasure ? utilsTiesMasterMeasure(otherMeasure) : nullptr;
    const Measure* next = m1 ? m1->nextMeasure() : nullptr;
    const RepeatList* rl = m1 ? utilsTiesRepeatList(m1) : nullptr;
    if (!m1 || !m2 || !rl) {
        return false;
    }
    bool endsWithM1 = false;
    bool nextSectionHoldsM2 = false;
    // The two conditions may come from different passes. With the passes [A B C] and [D E], a bar
    // line in C and otherSeg in E give true: pass 1 ends with C, and pass 2 starts with D, the
    // measure after C, and holds E.
    for (const RepeatSegment* rs : *rl) {
        endsWithM1 = endsWithM1 || rs->endsWithMeasure(m1);
        nextSectionHoldsM2 = nextSectionHoldsM2 || (next && rs->startsWithMeasure(next) && rs->containsMeasure(m2));
    }
    return endsWithM1 && nextSectionHoldsM2;
}
