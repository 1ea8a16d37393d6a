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
