// Ties and laissez-vibrer ties on the selected notes: tying to notes entered after them, toggling
// ties between existing notes, partial ties before repeat jumps.

#include <algorithm>

#include "global/log.h"
#include "global/types/translatablestring.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/laissezvib.h"
#include "engraving/dom/note.h"
#include "engraving/dom/partialtie.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/select.h"
#include "engraving/dom/tie.h"
#include "engraving/dom/tiejumppoint.h"
#include "engraving/dom/utils.h"

#include "editnote.h"
#include "editties.h"

using namespace tes::engraving;

namespace tes::engraving {
// Builds a full tie when end is given and a partial tie when it is null. For a full tie the length
// is the distance between the two segments' ticks: a note at 1/4 tied to one at 3/4 gets ticks
// 1/2.
Tie* createAndAddTie(Note* note, Note* end)
{
    if (!note) {
        return nullptr;
    }
    Score* score = note->score();
    // The partial tie is stored through a Tie pointer so both kinds share the setup below.
    Tie* tie = end ? Factory::createTie(note) : static_cast<Tie*>(Factory::createPartialTie(note));
    tie->setParent(note);
    tie->setStartNote(note);
    tie->setTrack(note->track());
    const Fraction tick = note->chord()->segment()->tick();
    tie->setTick(tick);
    if (end) {
        // End's old back tie is taken out first so that end finishes only the new tie.
        if (Tie* back = end->tieBack()) {
            score->undoRemoveElement(back);
        }
        tie->setEndNote(end);
        tie->setTicks(end->chord()->segment()->tick() - tick);
    }
    // The tie has to be in the score before its jump points are gathered. A partial tie whose jump
    // list exists but is empty is removed again inside the same command, and the caller gets null.
    score->undoAddElement(tie);
    tie->addTiesToJumpPoints();
    const TieJumpPointList* jumps = tie->tieJumpPoints();
    if (!end && jumps && jumps->empty()) {
        score->undoRemoveElement(tie);
        return nullptr;
    }
    return tie;
}
}

namespace {
// On equal ticks this returns a while etLater returns b, so a same-tick pair still yields two
// different notes.
Note* etEarlier(Note* a, Note* b)
{
    return b->chord()->tick() < a->chord()->tick() ? b : a;
}

Note* etLater(Note* a, Note* b)
{
    return b->chord()->tick() < a->chord()->tick() ? a : b;
}
}

// With a single note selected, note entry takes every note of its chord, otherwise just that note.
// Failing that, the chord found by InputState::chordRest gives its notes. Otherwise the
// selection's note list is used.
std::vector<Note*> Score::cmdTieNoteList(const Selection& sel, bool noteEntryMode)
{
    EngravingItem* el = sel.element();
    if (el && el->isNote()) {
        Note* n = static_cast<Note*>(el);
        if (noteEntryMode) {
            return n->chord()->notes();
        }
        return { n };
    }
    if (ChordRest* cr = InputState::chordRest(el); cr && cr->isChord()) {
        return static_cast<Chord*>(cr)->notes();
    }
    return sel.noteList();
}

// Each selected note is tied to a new note of the same pitch entered at the next input position in
// its voice. The selection is then replaced by the notes entered or reused.
void Score::cmdAddTie(bool addToChord)
{
    std::vector<Note*> noteList = cmdTieNoteList(selection(), m_inputState.noteEntryMode());
    if (noteList.empty()) {
        LOGD() << "no notes selected";
        return;
    }
    // The stable sort groups notes by track and keeps selection order within a track. This lets
    // currentTrack switch once per track.
    std::stable_sort(noteList.begin(), noteList.end(), [](const Note* a, const Note* b) { return a->track() < b->track(); });
    track_idx_t currentTrack = noteList.front()->track();

    startCmd(orva::TranslatableString("undoableAction", "Add tie"));
    Chord* lastChord = nullptr;
    std::vector<Note*> added;
    for (Note* n : noteList) {
        // A note that already ties forward is skipped when adding to a chord. Otherwise its old
        // tie is removed and replaced.
        if (Tie* tf = n->tieFor()) {
            LOGD() << "cmdAddTie: note " << static_cast<const void*>(n) << " has already tie? noteFor: "
                   << static_cast<const void*>(tf);
            if (addToChord) {
                continue;
            }
            undoRemoveElement(tf);
        }
        Chord* chord = n->chord();
        const int staffMove = chord->staffMove();
        ChordRest* cr = nullptr;
        // A grace note before a chord targets its parent chord, not the next input position.
        // addToChord is forced so the note is reused or appended there.
        if (chord->isGraceBefore() && chord->explicitParent() && chord->explicitParent()->isChord()) {
            cr = static_cast<Chord*>(chord->explicitParent());
            addToChord = true;
        } else {
            m_inputState.setTrack(chord->track());
            m_inputState.setSegment(chord->segment());
            // If that voice has no chord or rest at the next position, expandVoice fills it so
            // addPitch has something to write into.
            m_inputState.moveToNextInputPos();
            if (!m_inputState.cr() && m_inputState.segment()) {
                expandVoice(m_inputState.segment(), m_inputState.track());
            }
            cr = m_inputState.cr();
        }
        // With no target position, the remaining notes are dropped too.
        if (!cr) {
            break;
        }
        // The first note of each track starts a new chord, and later notes of that track join it.
        // Only an append run below chains ties over several chords.
        bool append = lastChord && n->track() == currentTrack;
        if (n->track() != currentTrack) {
            currentTrack = n->track();
            append = false;
        }
        Note* reused = nullptr;
        // A note of the same pitch and tpc already in the target chord is reused. Any mismatch
        // falls back to appending.
        if (addToChord && cr->isChord()) {
            reused = static_cast<Chord*>(cr)->findNote(n->pitch(), 0);
            if (!reused || reused->tpc() != n->tpc()) {
                reused = nullptr;
                append = true;
            }
        }
        Note* note = reused;
        NoteVal v = n->noteVal();
        if (reused) {
            select(reused, SelectType::SINGLE, 0);
        } else {
            // If addPitch fails, this note is skipped and nothing is recorded for it.
            note = addPitch(v, append, nullptr);
            if (!note) {
                continue;
            }
            if (staffMove != 0) {
                undo(new ChangeChordStaffMove(note->chord(), staffMove));
            }
        }
        // lastChord is the first chord entered. It marks where input resumes and where the
        // chaining loop stops.
        if (!lastChord) {
            lastChord = note->chord();
        }
        Note* end = searchTieNote(n, nullptr, false);
        if (append) {
            Note* from = n;
            // Each pass ties from to end. Passes continue while end lies before lastChord and is
            // not a grace chord, entering another note each time. The guard caps the chain at
            // 10000 ties.
            for (int guard = 0; end && guard < 10000; ++guard) {
                createAndAddTie(from, end);
                if (end->chord()->tick() >= lastChord->tick() || end->chord()->isGrace()) {
                    break;
                }
                Note* next = addPitch(v, true, nullptr);
                from = end;
                end = next;
            }
        } else if (end) {
            createAndAddTie(n, end);
        }
        // Every note tied to the new one takes over the original chord's staff move.
        if (staffMove != 0) {
            for (Note* tn : note->tiedNotes()) {
                undo(new ChangeChordStaffMove(tn->chord(), staffMove));
            }
        }
        added.push_back(note);
    }
    if (lastChord) {
        nextInputPos(lastChord, false);
    }
    // Only notes that canReselectItem accepts go back into the selection.
    for (Note* n : added) {
        if (canReselectItem(n)) {
            select(n, SelectType::ADD, 0);
        }
    }
    endCmd(false, false);
}

// All untied notes are scanned first. canAdd is true if any has a tie target or a following jump.
// allJump stays true only if every untied note has one or the other. sameTick records whether all
// notes share one tick.
Tie* Score::cmdToggleTie()
{
    const std::vector<Note*> notes = cmdTieNoteList(selection(), m_inputState.noteEntryMode());
    if (notes.empty()) {
        LOGD() << "no notes selected";
        return nullptr;
    }
    const size_t count = notes.size();
    std::vector<Note*> tieEnd(count, nullptr);
    bool canAdd = false;
    bool allJump = true;
    bool sameTick = true;
    for (size_t i = 0; i < count; ++i) {
        Note* n = notes[i];
        if (!n->tieFor()) {
            tieEnd[i] = searchTieNote(n, nullptr, false);
            const bool jump = n->chord()->hasFollowingJumpItem();
            if (tieEnd[i] || jump) {
                canAdd = true;
            }
            if (!tieEnd[i] && !jump) {
                allJump = false;
            }
        }
        if (n->chord()->tick() != notes.front()->chord()->tick()) {
            sameTick = false;
        }
    }
    // Notes at one tick with some untied note lacking both a target and a jump go to cmdAddTie,
    // which enters new notes under its own command.
    if (sameTick && !allJump) {
        cmdAddTie(false);
        return nullptr;
    }
    const bool singleTick = sameTick || count < 2;
    // Once any note can be tied, the command is labelled as an addition, even if other notes lose
    // their ties.
    startCmd(orva::TranslatableString("undoableAction", canAdd ? "Add tie" : "Remove tie"));
    Tie* last = nullptr;
    std::vector<bool> consumed(count, false);
    for (size_t i = 0; i < count; ++i) {
        if (consumed[i]) {
            continue;
        }
        Note* n = notes[i];
        if (tieEnd[i] && canAdd) {
            if (Tie* t = createAndAddTie(etEarlier(n, tieEnd[i]), etLater(n, tieEnd[i]))) {
                last = t;
            }
        } else if (Tie* tf = n->tieFor()) {
            const TieJumpPointList* jumps = tf->tieJumpPoints();
            if (jumps && !jumps->empty()) {
                tf->undoRemoveTiesFromJumpPoints();
            }
            undoRemoveElement(tf);
        } else if (n->chord()->hasFollowingJumpItem()) {
            if (Tie* t = createAndAddTie(n, nullptr)) {
                last = t;
            }
        } else if (!singleTick && i + 1 < count) {
            for (size_t j = i + 1; j < count; ++j) {
                Note* m = notes[j];
                if (consumed[j] || m->part() != n->part() || m->pitch() != n->pitch()
                    || m->unisonIndex() != n->unisonIndex() || m->chord()->tick() == n->chord()->tick()) {
                    continue;
                }
                consumed[j] = true;
                if (Tie* t = createAndAddTie(etEarlier(n, m), etLater(n, m))) {
                    last = t;
                }
                break;
            }
        }
    }
    endCmd(false, false);
    // The last tie created is returned, or null when only removals happened.
    return last;
}

// Notes that have a laissez vibrer lose it. Notes with no forward tie get one. A tied note without
// one is left unchanged.
void Score::cmdToggleLaissezVib()
{
    const std::vector<Note*> notes = selection().noteList();
    if (notes.empty()) {
        LOGD() << "no notes selected";
        return;
    }
    startCmd(orva::TranslatableString("undoableAction", "Toggle laissez vibrer"));
    for (Note* n : notes) {
        if (LaissezVib* lv = n->laissezVib()) {
            undoRemoveElement(lv);
        } else if (!n->tieFor()) {
            LaissezVib* lv2 = Factory::createLaissezVib(n);
            lv2->setParent(n);
            lv2->setStartNote(n);
            lv2->setTrack(n->track());
            lv2->setTick(n->tick());
            undoAddElement(lv2);
        }
    }
    endCmd(false, false);
}
