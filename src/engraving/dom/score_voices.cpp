// Moving the selection to another voice, and the voice assignment of dynamics, expressions
// and hairpins.

#include <vector>

#include "global/log.h"

#include <map>

#include "engraving/editing/editchord.h"

#include "articulation.h"
#include "chord.h"
#include "engravingitem.h"
#include "excerpt.h"
#include "factory.h"
#include "lyrics.h"
#include "masterscore.h"
#include "measure.h"
#include "note.h"
#include "parenthesis.h"
#include "partialtie.h"
#include "rest.h"
#include "score.h"
#include "segment.h"
#include "spanner.h"
#include "spannermap.h"
#include "spannersegment.h"
#include "staff.h"
#include "tie.h"
#include "tuplet.h"

using namespace tes::engraving;

namespace {
// In a part score an item moves only to a voice the part holds: the destination track must
// come from a master track, and the item must not already come from that track number.
bool voicesPartAcceptsMove(Score* score, const EngravingItem* item, track_idx_t dstTrack)
{
    // A score without an excerpt is the master score, and any move is accepted there.
    Excerpt* excerpt = score->excerpt();
    if (!excerpt) {
        return true;
    }
    const TracksMap& map = excerpt->tracksMapping();
    track_idx_t masterOfDst = orva::nidx;
    track_idx_t masterOfCurrent = orva::nidx;
    bool dstFound = false;
    bool currentFound = false;
    // Only the first mapping entry matches for each side: the entry whose part track equals
    // dstTrack, and the entry whose part track equals the item's track.
    for (const auto& [master, part] : map) {
        if (!dstFound && part == dstTrack) {
            masterOfDst = master;
            dstFound = true;
        }
        if (!currentFound && part == item->track()) {
            masterOfCurrent = master;
            currentFound = true;
        }
    }
    // A destination track that no master track maps to cannot receive the item.
    if (!dstFound || masterOfDst == orva::nidx) {
        return false;
    }
    // The move is refused when the master track found for the item's current track has the same
    // number as dstTrack.
    return masterOfCurrent != dstTrack;
}

// A note of a part score moves only to a voice with a master track that is not its own number.
bool voicesPartAcceptsNote(Score* score, track_idx_t dstTrack)
{
    Excerpt* excerpt = score->excerpt();
    if (!excerpt) {
        return true;
    }
    // The first entry mapped to dstTrack decides the result. A dstTrack absent from the mapping
    // gives false.
    for (const auto& [master, part] : excerpt->tracksMapping()) {
        if (part == dstTrack) {
            return master != dstTrack;
        }
    }
    return false;
}

// What is remembered of a parenthesis group whose notes move: the group is rebuilt around the
// moved notes in the destination chord once every note has moved.
struct VoicesMovedParenGroup {
    // The chord that receives the moved notes; the rebuilt parentheses go around them.
    Chord* dest = nullptr;
    // Read from the left parenthesis only, and passed on both when the old pair is removed and
    // when the new pair is added.
    bool generated = false;
    std::vector<Note*> notes;
    // The offsets and visibility of the old pair are reapplied to the new pair after it is built.
    orva::PointF leftOffset;
    orva::PointF rightOffset;
    bool leftVisible = true;
    bool rightVisible = true;
};

// Two articulations count as duplicates when their symbol matches, whatever their other
// properties.
bool voicesHasArticulation(const Chord* chord, const Articulation* a)
{
    for (const Articulation* b : chord->articulations()) {
        if (b->symId() == a->symId()) {
            return true;
        }
    }
    return false;
}

// A lyric with the same verse and placement already on the destination blocks the copy.
bool voicesHasLyric(const ChordRest* cr, const Lyrics* l)
{
    for (const Lyrics* o : cr->lyrics()) {
        if (o->verse() == l->verse() && o->placement() == l->placement()) {
            return true;
        }
    }
    return false;
}

// The slur-like spanners that are re-anchored when a chord is replaced by a rest.
bool voicesIsSlurKind(const Spanner* sp)
{
    const ElementType t = sp->type();
    return t == ElementType::SLUR || t == ElementType::HAMMER_ON_PULL_OFF || t == ElementType::TAPPING_HALF_SLUR;
}

// Builds an unattached chord with like's duration and ticks. The caller adds it to the score with
// undoAddCR after putting notes in it.
Chord* voicesNewChord(Segment* seg, track_idx_t track, const Chord* like, Tuplet* tuplet)
{
    Chord* c = Factory::createChord(seg);
    c->setTrack(track);
    c->setDurationType(like->durationType());
    c->setTicks(like->ticks());
    c->setTuplet(tuplet);
    c->setParent(seg);
    return c;
}

// Whether the destination track has room for the chord without a gap being made: a chord
// there must neither overlap its start nor begin before its end, and no tuplet may share its
// time (across either end, or within it: the gap made for the chord would cut the tuplet).
// A tuplet elsewhere in the measure leaves the room free.
bool voicesDestinationIsFree(const Chord* chord, const Segment* segment, track_idx_t dstTrack)
{
    const Measure* measure = segment->measure();
    const Fraction chordEnd = chord->tick() + chord->actualTicks();
    const Chord* prev = nullptr;
    const Chord* next = nullptr;
    for (const Segment* s = measure->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
        const EngravingItem* e = s->element(dstTrack);
        if (!e || !e->isChordRest()) {
            continue;
        }
        const ChordRest* cr = static_cast<const ChordRest*>(e);
        if (const Tuplet* t = cr->topTuplet()) {
            const Fraction tEnd = t->tick() + t->actualTicks();
            // Any tuplet overlapping [segment tick, chordEnd) refuses the move. For example, a
            // chord at 480 lasting 480 has chordEnd 960, and a tuplet spanning 720 to 1200
            // overlaps it.
            if (t->tick() < chordEnd && tEnd > segment->tick()) {
                return false;
            }
        }
        if (!cr->isChord()) {
            continue;
        }
        // prev ends up as the last chord starting before the segment; next is set from chords at
        // or after it.
        if (s->tick() < segment->tick()) {
            prev = static_cast<const Chord*>(cr);
        } else {
            next = static_cast<const Chord*>(cr);
            if (s->tick() >= chordEnd) {
                break;
            }
        }
    }
    // A chord at 0 lasting 720 against a segment at 480 ends inside the new chord's time, so the
    // move is refused.
    if (prev && prev->tick() + prev->actualTicks() > segment->tick()) {
        return false;
    }
    return !(next && next->tick() < chordEnd);
}
// One note of the selection to another voice; false when it stays.
bool voicesMoveNote(Score* self, Note* note, voice_idx_t voice, std::vector<EngravingItem*>& newSelection,
                    std::map<NoteParenthesisInfo*, VoicesMovedParenGroup>& movedParens)
{
    Chord* chord = note->chord();
    // Grace notes, trill cue notes and notes already in the target voice stay where they are.
    if (!chord || chord->isGrace() || chord->isTrillCueNote() || chord->voice() == voice) {
        return false;
    }
    Score* s = self;
    // In a part score whose staff hides the target voice, the linked note of the master score is
    // moved instead. s then names the master score, so every later undo step lands there.
    if (self->excerpt() && chord->staff() && !chord->staff()->isVoiceVisible(voice)) {
        MasterScore* ms = self->masterScore();
        Note* mn = ms ? static_cast<Note*>(note->findLinkedInScore(ms)) : nullptr;
        if (!mn || !mn->chord()) {
            return false;
        }
        note = mn;
        chord = mn->chord();
        s = ms;
    }
    Segment* segment = chord->segment();
    Measure* measure = segment ? segment->measure() : nullptr;
    if (!measure) {
        return false;
    }
    // The track number is staff index times kVoices plus the voice, so voice 1 of staff 2 is track
    // 2 * kVoices + 1.
    const track_idx_t dstTrack = chord->staffIdx() * kVoices + voice;
    if (!voicesPartAcceptsNote(s, dstTrack)) {
        return false;
    }
    EngravingItem* dstItem = segment->element(dstTrack);
    ChordRest* dstCR = dstItem && dstItem->isChordRest() ? static_cast<ChordRest*>(dstItem) : nullptr;

    Chord* dstChord = nullptr;
    bool newChord = false;
    // When the chord-rest at the same segment has the same global length, it is reused if it is a
    // chord. A rest there is replaced by a new chord in the rest's tuplet.
    if (dstCR && dstCR->globalTicks() == chord->globalTicks()) {
        if (dstCR->isChord()) {
            dstChord = static_cast<Chord*>(dstCR);
        } else {
            dstChord = voicesNewChord(segment, dstTrack, chord, dstCR->tuplet());
            newChord = true;
            s->undoRemoveElement(dstCR);
        }
    } else {
        // Otherwise chords in a tuplet stay, and room must be free before a gap the chord's length
        // is cleared at the segment's tick.
        if (chord->tuplet()) {
            return false;
        }
        if (!voicesDestinationIsFree(chord, segment, dstTrack)) {
            return false;
        }
        dstChord = voicesNewChord(segment, dstTrack, chord, nullptr);
        newChord = true;
        if (voice != 0 && !dstCR) {
            s->expandVoice(segment, dstTrack);
        }
        s->makeGapVoice(segment, dstTrack, chord->ticks(), segment->tick());
    }

    // The copy keeps the note's properties, but the copy is what sits in the destination chord
    // from now on.
    Note* newNote = Factory::copyNote(*note);
    // The copy's own tie copies go: the note's ties themselves move over to it below.
    if (Tie* t = newNote->tieFor()) {
        newNote->setTieFor(nullptr);
        delete t;
    }
    if (Tie* t = newNote->tieBack()) {
        newNote->setTieBack(nullptr);
        delete t;
    }
    newNote->setSelected(false);
    newNote->setParent(dstChord);
    newNote->setTrack(dstTrack);
    // A new chord is still unattached, so the note goes straight in and undoAddCR below adds both
    // together. An existing chord takes the note through undo.
    if (newChord) {
        dstChord->add(newNote);
    } else {
        s->undoAddElement(newNote);
    }
    newSelection.push_back(newNote);
    if (newChord) {
        s->undoAddCR(dstChord, measure, segment->tick());
    }

    // Ties and note spanners follow the note, on every linked copy.
    for (EngravingObject* lo : note->linkList()) {
        Note* ln = static_cast<Note*>(lo);
        Note* endPoint = ln == note ? newNote : static_cast<Note*>(newNote->findLinkedInStaff(ln->staff()));
        if (!endPoint) {
            continue;
        }
        if (Tie* tb = ln->tieBack()) {
            // An incoming partial tie has no start note, so its start stays null.
            const bool incomingPartial = tb->type() == ElementType::PARTIAL_TIE && !static_cast<PartialTie*>(tb)->isOutgoing();
            ln->score()->undoChangeSpannerElements(tb, incomingPartial ? nullptr : tb->startNote(), endPoint);
        }
        if (Tie* tf = ln->tieFor()) {
            ln->score()->undoChangeSpannerElements(tf, endPoint, tf->endNote());
        }
        const std::vector<Spanner*> back = ln->spannerBack();
        for (Spanner* sp : back) {
            ln->score()->undoChangeSpannerElements(sp, sp->startElement(), endPoint);
        }
        const std::vector<Spanner*> fwd = ln->spannerFor();
        for (Spanner* sp : fwd) {
            ln->score()->undoChangeSpannerElements(sp, endPoint, sp->endElement());
        }
    }

    // One group is recorded for each parenthesis pair, however many of its notes move. The old
    // pair is removed from the source chord, and changeSelectedElementsVoice rebuilds the group
    // after all notes have moved.
    if (NoteParenthesisInfo* info = chord->findNoteParenthesisInfo(note)) {
        if (info->leftParen && info->rightParen) {
            auto it = movedParens.find(info);
            if (it == movedParens.end()) {
                VoicesMovedParenGroup g;
                g.dest = dstChord;
                g.generated = info->leftParen->generated();
                g.leftOffset = info->leftParen->offset();
                g.rightOffset = info->rightParen->offset();
                g.leftVisible = info->leftParen->visible();
                g.rightVisible = info->rightParen->visible();
                it = movedParens.emplace(info, g).first;
            }
            it->second.notes.push_back(newNote);
            EditChord::removeChordParentheses(chord, { note }, true, it->second.generated);
        } else {
            LOGE() << "ASSERT FAILED: leftParen && rightParen";
        }
    }

    // If other notes remain, only this note leaves. If it was the last note, slurs, articulations
    // and grace chords are moved to dstChord, and the chord is replaced by a rest with the same
    // duration and tuplet.
    if (chord->notes().size() > 1) {
        s->undoRemoveElement(note);
    } else {
        const Fraction t = chord->tick();
        std::vector<Spanner*> slurs;
        // Searches the one-tick window at the chord's start, which catches spanners starting,
        // ending or running across it; only slur-like spanners anchored to the chord are changed
        // below.
        for (const interval_tree::Interval& iv : s->spannerMap().findOverlapping(t.ticks(), t.ticks() + 1)) {
            if (iv.value && voicesIsSlurKind(iv.value)) {
                slurs.push_back(iv.value);
            }
        }
        for (Spanner* sp : slurs) {
            const bool starts = sp->startElement() == chord;
            const bool ends = sp->endElement() == chord;
            // A slur both starting and ending on this chord moves wholly to the new voice, so its
            // voice property follows too.
            if (starts && ends) {
                s->undoChangeSpannerElements(sp, dstChord, dstChord);
                sp->undoChangeProperty(Pid::VOICE, static_cast<int>(voice));
            } else if (starts) {
                s->undoChangeSpannerElements(sp, dstChord, sp->endElement());
            } else if (ends) {
                s->undoChangeSpannerElements(sp, sp->startElement(), dstChord);
            }
        }
        const std::vector<Articulation*> arts = chord->articulations();
        for (Articulation* a : arts) {
            // An articulation whose symbol is already on dstChord is left on the old chord and
            // goes with it.
            if (!voicesHasArticulation(dstChord, a)) {
                s->undoChangeParent(a, dstChord, dstChord->staffIdx());
            }
        }
        Rest* rest = Factory::createRest(segment);
        rest->setTrack(chord->track());
        rest->setDurationType(chord->durationType());
        rest->setTicks(chord->ticks());
        rest->setTuplet(chord->tuplet());
        rest->setParent(segment);
        // Grace chords are copied onto dstChord and the originals removed, because they cannot
        // change parent with their chord.
        const std::vector<Chord*> graces = chord->graceNotes();
        for (Chord* g : graces) {
            Chord* gc = Factory::copyChord(*g);
            s->undoRemoveElement(g);
            gc->setParent(dstChord);
            gc->setTrack(dstChord->track());
            s->undoAddElement(gc);
        }
        s->undoRemoveElement(chord);
        s->undoAddCR(rest, measure, segment->tick());
    }

    // Each lyric is cloned onto dstChord unless a lyric with the same verse and placement is
    // already there. Clones join the new selection and the originals are removed.
    const std::vector<Lyrics*> lyrics = chord->lyrics();
    for (Lyrics* l : lyrics) {
        if (voicesHasLyric(dstChord, l)) {
            continue;
        }
        Lyrics* nl = static_cast<Lyrics*>(l->clone());
        nl->setParent(dstChord);
        nl->setTrack(dstChord->track());
        nl->setSelected(false);
        s->undoAddElement(nl);
        newSelection.push_back(nl);
        s->undoRemoveElement(l);
    }
    return true;
}
}

// Notes go through voicesMoveNote. Other items with voice assignment properties, with spanner
// segments replaced by their spanner, get their voice set and their assignment set to current
// voice only, when the part score allows the track. Parenthesis groups are rebuilt last.
void Score::changeSelectedElementsVoice(voice_idx_t voice)
{
    ON_ASSERT_FAILED(voice < kVoices) {
        return;
    }
    // The selection is copied, because moving notes changes the elements it holds.
    const std::vector<EngravingItem*> items = m_selection.elements();
    std::vector<EngravingItem*> newSelection;

    std::map<NoteParenthesisInfo*, VoicesMovedParenGroup> movedParens;

    for (EngravingItem* e : items) {
        if (e->isNote()) {
            voicesMoveNote(this, static_cast<Note*>(e), voice, newSelection, movedParens);
            continue;
        }
        if (!e->hasVoiceAssignmentProperties()) {
            continue;
        }
        EngravingItem* item = e;
        if (e->isSpannerSegment()) {
            item = static_cast<SpannerSegment*>(e)->spanner();
            if (!item) {
                continue;
            }
        }
        const track_idx_t dstTrack = item->staffIdx() * kVoices + voice;
        if (!voicesPartAcceptsMove(this, item, dstTrack)) {
            continue;
        }
        item->undoChangeProperty(Pid::VOICE, static_cast<int>(voice));
        item->undoChangeProperty(Pid::VOICE_ASSIGNMENT, static_cast<int>(VoiceAssignment::CURRENT_VOICE_ONLY));
        newSelection.push_back(item);
    }

    // Rebuilding after all moves puts one pair around every note of a group that moved together.
    // The old offsets and visibility are then applied through undo.
    for (auto& [info, group] : movedParens) {
        (void)info;
        ON_ASSERT_FAILED(!group.notes.empty()) {
            continue;
        }
        EditChord::addChordParentheses(group.dest, group.notes, true, group.generated);
        NoteParenthesisInfo* ni = group.dest->findNoteParenthesisInfo(group.notes.front());
        ON_ASSERT_FAILED(ni && ni->leftParen && ni->rightParen) {
            continue;
        }
        ni->leftParen->undoSetVisible(group.leftVisible);
        ni->leftParen->undoChangeProperty(Pid::OFFSET, group.leftOffset);
        ni->rightParen->undoSetVisible(group.rightVisible);
        ni->rightParen->undoChangeProperty(Pid::OFFSET, group.rightOffset);
    }

    // The selection is replaced only when something moved; otherwise the old selection stays.
    if (!newSelection.empty()) {
        m_selection.deselectAll();
        select(newSelection, SelectType::ADD, orva::nidx);
    }
    // Laying out from the master score covers its part scores as well.
    if (MasterScore* ms = masterScore()) {
        ms->setLayoutAll(orva::nidx, nullptr);
    } else {
        setLayoutAll(orva::nidx, nullptr);
    }
}

// Changes only the voice assignment of each eligible selected item and leaves its voice untouched.
// The changed items then replace the selection.
void Score::changeSelectedElementsVoiceAssignment(VoiceAssignment voiceAssignment)
{
    std::vector<EngravingItem*> changed;
    for (EngravingItem* e : m_selection.elements()) {
        if (!e->hasVoiceAssignmentProperties()) {
            continue;
        }
        e->undoChangeProperty(Pid::VOICE_ASSIGNMENT, static_cast<int>(voiceAssignment));
        changed.push_back(e);
    }
    if (!changed.empty()) {
        m_selection.deselectAll();
        select(changed, SelectType::ADD, orva::nidx);
    }
}
