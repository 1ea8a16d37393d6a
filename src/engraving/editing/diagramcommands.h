/*
 * Declares the undo commands that edit fret diagrams and harp pedal diagrams. FretUndoData is a
 * value snapshot of a diagram's editable fields. FretUndoCommand owns one such snapshot, restores
 * it on undo and leaves redo to its subclasses, each of which stores the arguments of one diagram
 * call. The two harp commands instead keep the pedal setting to apply next and swap it with the
 * diagram's setting on each flip.
 */
#pragma once

// Undo commands of fret diagrams and harp pedal diagrams.

#include <array>

#include "engraving/dom/fretdiagram.h"
#include "engraving/dom/harppedaldiagram.h"

#include "undo.h"

namespace tes::engraving {
//! What the fret edits change of a diagram, to be put back on undo.
class FretUndoData
{
public:
    FretUndoData() = default;
    // Explicit, so a diagram pointer never converts into a snapshot by accident.
    explicit FretUndoData(FretDiagram* fd);

    //! Writes the snapshot back into the diagram.
    void updateDiagram();

private:
    // Only the target for writing back; nothing in the snapshot deletes it.
    FretDiagram* m_diagram = nullptr;
    BarreMap m_barres;
    MarkerMap m_markers;
    DotMap m_dots;
    // The string count; when it differs on restore, the diagram's fingering list is resized to
    // match it.
    int m_strings = 0;
    int m_frets = 0;
    int m_fretOffset = 0;
    int m_maxFrets = 0;
    bool m_showNut = true;
    Orientation m_orientation = Orientation::VERTICAL;
    double m_userMag = 1.0;
    bool m_showFingering = false;
};

// The base of the fret commands: undo is shared here, and each subclass supplies a redo that fills
// m_undoData before it changes the diagram.
class FretUndoCommand : public UndoCommand
{
public:
    explicit FretUndoCommand(FretDiagram* d)
        : m_diagram(d) {}
    void undo(EditData*) override;
    // Only the diagram itself is reported as touched by the command.
    std::vector<EngravingObject*> objectItems() const override { return { m_diagram }; }

protected:
    FretDiagram* m_diagram = nullptr;
    // This stays empty until the first redo, so undo relies on redo having run; otherwise the
    // assertion in FretUndoData::updateDiagram fires.
    FretUndoData m_undoData;
};

class FretDot : public FretUndoCommand
{
    OBJECT_ALLOCATOR(engraving, FretDot)

public:
    // The string, fret, add flag and dot type are handed to FretDiagram::setDot unchanged on redo.
    FretDot(FretDiagram* d, int string, int fret, bool add = false, FretDotType dtype = FretDotType::NORMAL)
        : FretUndoCommand(d), m_string(string), m_fret(fret), m_add(add), m_dtype(dtype) {}
    void redo(EditData*) override;
    const char* name() const override { return "FretDot"; }
    CommandType type() const override { return CommandType::FretDot; }

private:
    int m_string = 0;
    int m_fret = 0;
    bool m_add = false;
    FretDotType m_dtype = FretDotType::NORMAL;
};

class FretMarker : public FretUndoCommand
{
    OBJECT_ALLOCATOR(engraving, FretMarker)

public:
    // The marker type is set on the given string by FretDiagram::setMarker on redo.
    FretMarker(FretDiagram* d, int string, FretMarkerType mtype)
        : FretUndoCommand(d), m_string(string), m_mtype(mtype) {}
    void redo(EditData*) override;
    const char* name() const override { return "FretMarker"; }
    CommandType type() const override { return CommandType::FretMarker; }

private:
    int m_string = 0;
    FretMarkerType m_mtype = FretMarkerType::NONE;
};

class FretBarre : public FretUndoCommand
{
    OBJECT_ALLOCATOR(engraving, FretBarre)

public:
    // The string, fret and add flag are handed to FretDiagram::setBarre unchanged on redo.
    FretBarre(FretDiagram* d, int string, int fret, bool add = false)
        : FretUndoCommand(d), m_string(string), m_fret(fret), m_add(add) {}
    void redo(EditData*) override;
    const char* name() const override { return "FretBarre"; }
    CommandType type() const override { return CommandType::FretBarre; }

private:
    int m_string = 0;
    int m_fret = 0;
    bool m_add = false;
};

class FretClear : public FretUndoCommand
{
    OBJECT_ALLOCATOR(engraving, FretClear)

public:
    // On redo this clears the whole diagram; undo brings back every snapshotted field.
    explicit FretClear(FretDiagram* d)
        : FretUndoCommand(d) {}
    void redo(EditData*) override;
    const char* name() const override { return "FretClear"; }
    CommandType type() const override { return CommandType::FretClear; }
};

//! Fills a diagram from the stock diagram of a chord name.
class FretDataChange : public FretUndoCommand
{
    OBJECT_ALLOCATOR(engraving, FretDataChange)

public:
    FretDataChange(FretDiagram* d, const orva::String& harmonyName)
        : FretUndoCommand(d), m_harmonyName(harmonyName) {}
    void redo(EditData*) override;
    const char* name() const override { return "FretDataChange"; }
    CommandType type() const override { return CommandType::FretDataChange; }

private:
    orva::String m_harmonyName;
};

// Replaces the whole pedal state of a harp diagram at once.
class ChangeHarpPedalState : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, ChangeHarpPedalState)

public:
    ChangeHarpPedalState(HarpPedalDiagram* d, const std::array<PedalPosition, kHarpStringNo>& state)
        : m_diagram(d), m_pedalState(state) {}
    // Undo and redo run the same flip, because each flip swaps the stored state with the diagram's
    // state.
    void undo(EditData* ed) override { flip(ed); }
    void redo(EditData* ed) override { flip(ed); }
    std::vector<EngravingObject*> objectItems() const override;
    const char* name() const override { return "ChangeHarpPedalState"; }

protected:
    void flip(EditData*) override;

private:
    HarpPedalDiagram* m_diagram = nullptr;
    // The state to write on the next flip; after a flip it holds the state that was just replaced.
    std::array<PedalPosition, kHarpStringNo> m_pedalState {};
};

//! Sets one string's pedal of a harp pedal diagram.
class ChangeSingleHarpPedal : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, ChangeSingleHarpPedal)

public:
    ChangeSingleHarpPedal(HarpPedalDiagram* d, HarpStringType string, PedalPosition pos)
        : m_diagram(d), m_string(string), m_pos(pos) {}
    const char* name() const override { return "ChangeSingleHarpPedal"; }
    std::vector<EngravingObject*> objectItems() const override;

protected:
    void flip(EditData*) override;

private:
    HarpPedalDiagram* m_diagram = nullptr;
    // Cast to an index into the pedal array by flip.
    HarpStringType m_string = HarpStringType::D;
    // The position to set on the next flip; after a flip it holds the string's previous position.
    PedalPosition m_pos = PedalPosition::NATURAL;
};
}
