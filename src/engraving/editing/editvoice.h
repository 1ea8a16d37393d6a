#pragma once

// Undoable moves of music between voices and in time.

#include <functional>

#include "engraving/dom/engravingobject.h"
#include "engraving/types/fraction.h"

#include "undo.h"

namespace tes::engraving {
class Measure;
class Score;
class Segment;

//! Swaps the contents of two tracks of one staff within one measure.
class ExchangeVoice : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, ExchangeVoice)

public:
    ExchangeVoice(Measure* m, track_idx_t val1, track_idx_t val2, staff_idx_t staff)
        : m_measure(m), m_val1(val1), m_val2(val2), m_staff(staff) {}
    void undo(EditData*) override;
    void redo(EditData*) override;
    const char* name() const override { return "ExchangeVoice"; }
    std::vector<EngravingObject*> objectItems() const override;

private:
    Measure* m_measure = nullptr;
    track_idx_t m_val1 = 0;
    track_idx_t m_val2 = 0;
    staff_idx_t m_staff = 0;
};

//! Copies the chords and rests of a track range to another track (linked copies with linked);
//! without linked and without otrack the copy is a move. The first redo clones; the element
//! changes it makes are commands of the open macro of their own.
class CloneVoice : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, CloneVoice)

public:
    CloneVoice(Segment* sf, const Fraction& lTick, Segment* d, track_idx_t strack, track_idx_t dtrack,
               track_idx_t otrack, bool linked = true)
        : m_sf(sf), m_lTick(lTick), m_d(d), m_strack(strack), m_dtrack(dtrack), m_otrack(otrack), m_linked(linked) {}
    void undo(EditData*) override;
    void redo(EditData*) override;
    const char* name() const override { return "CloneVoice"; }
    std::vector<EngravingObject*> objectItems() const override;

private:
    //! Visits the destination range: from d while before d + lTick - sf's tick.
    void walkDestination(const std::function<void(Segment*)>& f) const;
    //! Unlinks and clears the chords and rests on the track, directly (without undo).
    void unlinkAndClear(track_idx_t track);
    //! Rests into an emptied first voice, then the voice-assigned annotations and spanners go.
    void tidy(track_idx_t track);

    Segment* m_sf = nullptr;
    Fraction m_lTick;
    Segment* m_d = nullptr;
    track_idx_t m_strack = 0;
    track_idx_t m_dtrack = 0;
    track_idx_t m_otrack = orva::nidx;
    bool m_linked = true;
    bool m_first = true;
};

//! Inserts (positive length) or removes (negative) time at a tick of the score.
class InsertTime : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, InsertTime)

public:
    InsertTime(Score* s, const Fraction& tick, const Fraction& len)
        : m_score(s), m_tick(tick), m_len(len) {}
    void undo(EditData*) override;
    void redo(EditData*) override;
    const char* name() const override { return "InsertTime"; }
    std::vector<EngravingObject*> objectItems() const override;

private:
    Score* m_score = nullptr;
    Fraction m_tick;
    Fraction m_len;
};
}
