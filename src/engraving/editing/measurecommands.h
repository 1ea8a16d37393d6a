#pragma once

// Undoable changes of a measure's multimeasure rest and of a key signature's event.

#include "engraving/dom/key.h"

#include "undo.h"

namespace tes::engraving {
class KeySig;
class Measure;

//! Swaps the measure that stands for a measure in multimeasure-rest layout.
class ChangeMMRest : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, ChangeMMRest)

public:
    ChangeMMRest(Measure* m, Measure* mmrest)
        : m_measure(m), m_mmrest(mmrest) {}

    void undo(EditData* ed) override { flip(ed); }
    void redo(EditData* ed) override { flip(ed); }
    const char* name() const override { return "ChangeMMRest"; }
    std::vector<EngravingObject*> objectItems() const override;

protected:
    void flip(EditData*) override;

private:
    Measure* m_measure = nullptr;
    Measure* m_mmrest = nullptr;
};

//! Gives a key signature another event and show-courtesy flag, keeping the staff's
//! key map in step.
class ChangeKeySig : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, ChangeKeySig)

public:
    ChangeKeySig(KeySig* keysig, const KeySigEvent& ks, bool showCourtesy, bool evtInStaff)
        : m_keysig(keysig), m_ks(ks), m_showCourtesy(showCourtesy), m_evtInStaff(evtInStaff) {}

    void undo(EditData* ed) override { flip(ed); }
    void redo(EditData* ed) override { flip(ed); }
    const char* name() const override { return "ChangeKeySig"; }
    std::vector<EngravingObject*> objectItems() const override;

protected:
    void flip(EditData*) override;

private:
    KeySig* m_keysig = nullptr;
    KeySigEvent m_ks;
    bool m_showCourtesy = true;
    bool m_evtInStaff = false;
};
}

// Measure chains put into and taken out of a score, measure lengths and inserted time
#include <vector>

#include "engraving/types/fraction.h"

namespace tes::engraving {
class Beam;
class ChordRest;
class Clef;
class MeasureBase;
class Segment;
class Score;

//! The shared halves of inserting and removing a chain of measures and frames. The chain
//! keeps its own outer links while it is out of the score; the command deletes nothing of
//! it. Beams that lie wholly within the measures taken out are kept by the command with their
//! chords and rests, so that putting the chain back restores the same beams (and their ids).
class InsertRemoveMeasures : public UndoCommand
{
public:
    static constexpr int kInsertType = 23;
    static constexpr int kRemoveType = 22;

    InsertRemoveMeasures(MeasureBase* fm, MeasureBase* lm, bool moveStaffTypeChanges)
        : m_fm(fm), m_lm(lm), m_moveStaffTypeChanges(moveStaffTypeChanges) {}
    ~InsertRemoveMeasures() override;

    std::vector<EngravingObject*> objectItems() const override;

    //! The clefs at the end of the measure before m, one per staff at most.
    static std::vector<Clef*> getCourtesyClefs(Measure* m);

protected:
    void insertMeasures();
    void removeMeasures();

private:
    struct KeptBeam {
        Beam* beam = nullptr;
        std::vector<ChordRest*> members;
    };

    void keepBeams(const std::vector<ChordRest*>& crs);
    void restoreBeams();

    MeasureBase* m_fm = nullptr;
    MeasureBase* m_lm = nullptr;
    bool m_moveStaffTypeChanges = true;
    std::vector<KeptBeam> m_keptBeams;
};

//! Links a chain that is not in the score into its measure list; undo takes it out again.
class InsertMeasures : public InsertRemoveMeasures
{
    OBJECT_ALLOCATOR(engraving, InsertMeasures)

public:
    InsertMeasures(MeasureBase* fm, MeasureBase* lm, bool moveStaffTypeChanges)
        : InsertRemoveMeasures(fm, lm, moveStaffTypeChanges) {}
    void undo(EditData*) override { removeMeasures(); }
    void redo(EditData*) override { insertMeasures(); }
    const char* name() const override { return "InsertMeasures"; }
};

//! Takes a chain out of the score's measure list; undo puts it back as it was.
class RemoveMeasures : public InsertRemoveMeasures
{
    OBJECT_ALLOCATOR(engraving, RemoveMeasures)

public:
    RemoveMeasures(MeasureBase* fm, MeasureBase* lm, bool moveStaffTypeChanges)
        : InsertRemoveMeasures(fm, lm, moveStaffTypeChanges) {}
    void undo(EditData*) override { insertMeasures(); }
    void redo(EditData*) override { removeMeasures(); }
    const char* name() const override { return "RemoveMeasures"; }
};

//! Takes the segments that close a measure (end bar line, end-of-measure courtesy signatures)
//! out of it and gives them the measure-relative tick of its new end; AttachMeasureEnd puts them
//! back. Pushed around a length change, they keep a user's end bar line and undo restores it.
class DetachMeasureEnd : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, DetachMeasureEnd)

public:
    DetachMeasureEnd(Measure* m, const Fraction& newEnd)
        : m_measure(m), m_newEnd(newEnd) {}
    void undo(EditData*) override;
    void redo(EditData*) override;
    const char* name() const override { return "DetachMeasureEnd"; }
    std::vector<EngravingObject*> objectItems() const override;

    //! The segments that close the measure, first to last.
    static std::vector<Segment*> closingSegments(Measure* m);

private:
    Measure* m_measure = nullptr;
    Fraction m_newEnd;
    std::vector<Segment*> m_segments;
    std::vector<Fraction> m_oldRticks;
};

class AttachMeasureEnd : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, AttachMeasureEnd)

public:
    AttachMeasureEnd(Measure* m, const std::vector<Segment*>& segments)
        : m_measure(m), m_segments(segments) {}
    void undo(EditData*) override;
    void redo(EditData*) override;
    const char* name() const override { return "AttachMeasureEnd"; }

private:
    Measure* m_measure = nullptr;
    std::vector<Segment*> m_segments;
};
}
