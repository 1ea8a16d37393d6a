/*
 * Undo commands that change one note or chord, plus the score calls that spread pitch and fretting
 * changes over linked notes. Each flip exchanges the value stored in the command with the live
 * one. So one method serves both undo and redo, and the command always holds the state to return
 * to. objectItems names the affected item. The play-event commands also mark the score's playlist
 * dirty and swap the chord's play-event type along with the events.
 */
#include "editnote.h"

#include "global/log.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/chordrest.h"
#include "engraving/dom/note.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/tremolotwochord.h"

namespace tes::engraving {
std::vector<EngravingObject*> ChangePitch::objectItems() const
{
    return { m_note };
}

void ChangePitch::flip(EditData*)
{
    if (!m_note) {
        return;
    }
    const int pitch = m_note->pitch();
    const int tpc1 = m_note->tpc1();
    const int tpc2 = m_note->tpc2();
    // An exchange with equal values is skipped, so no relayout is triggered. Example: a note at
    // pitch 60 and a command holding 62: the flip sets 62 and stores 60, and the next flip
    // restores 60.
    if (pitch == m_pitch && tpc1 == m_tpc1 && tpc2 == m_tpc2) {
        return;
    }
    m_note->setPitch(m_pitch, m_tpc1, m_tpc2);
    m_pitch = pitch;
    m_tpc1 = tpc1;
    m_tpc2 = tpc2;
    m_note->triggerLayout();
}

std::vector<EngravingObject*> ChangeFretting::objectItems() const
{
    return { m_note };
}

void ChangeFretting::flip(EditData*)
{
    if (!m_note) {
        return;
    }
    const int pitch = m_note->pitch();
    const int string = m_note->string();
    const int fret = m_note->fret();
    const int tpc1 = m_note->tpc1();
    const int tpc2 = m_note->tpc2();
    // All five values must match for the flip to be skipped. Otherwise pitch, spellings, string
    // and fret are all exchanged together.
    if (pitch == m_pitch && string == m_string && fret == m_fret && tpc1 == m_tpc1 && tpc2 == m_tpc2) {
        return;
    }
    m_note->setPitch(m_pitch, m_tpc1, m_tpc2);
    m_note->setString(m_string);
    m_note->setFret(m_fret);
    m_pitch = pitch;
    m_string = string;
    m_fret = fret;
    m_tpc1 = tpc1;
    m_tpc2 = tpc2;
    m_note->triggerLayout();
}

std::vector<EngravingObject*> ChangeVelocity::objectItems() const
{
    return { m_note };
}

void ChangeVelocity::flip(EditData*)
{
    if (!m_note) {
        return;
    }
    // There is no equality check here, so the user velocity is always exchanged.
    const int v = m_note->userVelocity();
    m_note->setUserVelocity(m_userVelocity);
    m_userVelocity = v;
}

namespace {
void enPlaylistDirty(const EngravingItem* e)
{
    if (Score* s = e->score()) {
        s->setPlaylistDirty();
    }
}

// type works in and out: the chord takes it, and it receives the chord's previous type, ready for
// the next flip. A null chord leaves type unchanged.
void enSwapChordEventType(Chord* chord, PlayEventType& type)
{
    if (!chord) {
        return;
    }
    const PlayEventType old = chord->playEventType();
    chord->setPlayEventType(type);
    type = old;
}
}

std::vector<EngravingObject*> ChangeNoteEventList::objectItems() const
{
    return { m_note };
}

void ChangeNoteEventList::flip(EditData*)
{
    if (!m_note) {
        return;
    }
    enPlaylistDirty(m_note);
    // The note's whole event list is exchanged with the stored one.
    std::swap(m_note->playEvents(), m_events);
    enSwapChordEventType(m_note->chord(), m_eventListType);
}

std::vector<EngravingObject*> ChangeNoteEvent::objectItems() const
{
    return { m_note };
}

void ChangeNoteEvent::flip(EditData*)
{
    if (!m_note || !m_oldEvent) {
        return;
    }
    enPlaylistDirty(m_note);
    // m_oldEvent points into the note's event list. The record there is exchanged in place with
    // the stored one, so that entry must still exist.
    std::swap(*m_oldEvent, m_newEvent);
    enSwapChordEventType(m_note->chord(), m_eventListType);
}

ChangeChordPlayEventType::ChangeChordPlayEventType(Chord* chord, PlayEventType type)
    : m_chord(chord), m_type(type)
{
    if (chord) {
        // The lists are taken in the chord's note order, and flip pairs them back by index.
        m_events = chord->getNoteEventLists();
    }
}

std::vector<EngravingObject*> ChangeChordPlayEventType::objectItems() const
{
    return { m_chord };
}

void ChangeChordPlayEventType::flip(EditData*)
{
    if (!m_chord) {
        return;
    }
    enPlaylistDirty(m_chord);
    const std::vector<Note*>& notes = m_chord->notes();
    // The chord may have gained or lost notes since the lists were taken: only the common
    // ones are exchanged.
    const size_t n = std::min(notes.size(), m_events.size());
    for (size_t i = 0; i < n; ++i) {
        std::swap(notes[i]->playEvents(), m_events[i]);
    }
    enSwapChordEventType(m_chord, m_type);
}

std::vector<EngravingObject*> ChangeChordStaffMove::objectItems() const
{
    return { m_chordRest };
}

void ChangeChordStaffMove::flip(EditData*)
{
    if (!m_chordRest) {
        return;
    }
    // The linked chord-rests are updated only when the shown staff index changed after the
    // validity check.
    const int oldMove = m_chordRest->staffMove();
    const staff_idx_t oldVStaff = m_chordRest->vStaffIdx();
    m_chordRest->setStaffMove(m_staffMove);
    m_chordRest->checkStaffMoveValidity();
    m_chordRest->triggerLayout();
    if (m_chordRest->vStaffIdx() == oldVStaff) {
        return;
    }
    // Each linked copy gets the same move and is checked and laid out like the original. The
    // original and null entries are skipped.
    for (EngravingObject* o : m_chordRest->linkList()) {
        if (o == m_chordRest || !o) {
            continue;
        }
        ChordRest* cr = static_cast<ChordRest*>(o);
        cr->setStaffMove(m_staffMove);
        cr->checkStaffMoveValidity();
        cr->triggerLayout();
    }
    m_staffMove = oldMove;
}

std::vector<EngravingObject*> SwapCR::objectItems() const
{
    return { m_cr1, m_cr2 };
}

void SwapCR::flip(EditData*)
{
    if (!m_cr1 || !m_cr2) {
        return;
    }
    Segment* s1 = m_cr1->segment();
    Segment* s2 = m_cr2->segment();
    ON_ASSERT_FAILED(s1 && s2) {
        return;
    }
    // The elements are exchanged on cr1's track in both segments. A two-chord tremolo joining the
    // two chords has its ends exchanged and is re-parented to the new first chord. Layout is
    // requested at both ticks on cr1's staff.
    const track_idx_t track = m_cr1->track();
    if (m_cr1->isChord() && m_cr2->isChord()) {
        Chord* c1 = static_cast<Chord*>(m_cr1);
        Chord* c2 = static_cast<Chord*>(m_cr2);
        TremoloTwoChord* t = c1->tremoloTwoChord();
        if (t && t == c2->tremoloTwoChord()) {
            Chord* first = t->chord1();
            t->setChord1(t->chord2());
            t->setChord2(first);
            t->setParent(t->chord1());
        }
    }
    EngravingItem* e1 = s1->element(track);
    s1->setElement(track, s2->element(track));
    s2->setElement(track, e1);
    if (Score* score = m_cr1->score()) {
        score->setLayout(s1->tick(), m_cr1->staffIdx(), m_cr1);
        score->setLayout(s2->tick(), m_cr1->staffIdx(), m_cr1);
    }
}

std::vector<EngravingObject*> ChangeSpanArpeggio::objectItems() const
{
    return { m_chord };
}

void ChangeSpanArpeggio::flip(EditData*)
{
    if (!m_chord) {
        return;
    }
    Arpeggio* old = m_chord->spanArpeggio();
    m_chord->setSpanArpeggio(m_spanArpeggio);
    m_spanArpeggio = old;
}

void Score::undoChangePitch(Note* note, int pitch, int tpc1, int tpc2)
{
    if (!note) {
        return;
    }
    // One ChangePitch is pushed for each note in the link list, so every linked copy gets the same
    // pitch and spellings. Non-note links are skipped.
    for (EngravingObject* o : note->linkList()) {
        if (o && o->isNote()) {
            undo(new ChangePitch(static_cast<Note*>(o), pitch, tpc1, tpc2));
        }
    }
}

void Score::undoChangeFretting(Note* note, int pitch, int string, int fret, int tpc1, int tpc2)
{
    if (!note) {
        return;
    }
    // Same as undoChangePitch, with string and fret added to each linked note's command.
    for (EngravingObject* o : note->linkList()) {
        if (o && o->isNote()) {
            undo(new ChangeFretting(static_cast<Note*>(o), pitch, string, fret, tpc1, tpc2));
        }
    }
}
}
