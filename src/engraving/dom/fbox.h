#pragma once

#include "global/types/stringlist.h"

#include "engraving/editing/undo.h"

#include "vbox.h"

namespace tes::engraving {
class FretDiagram;
class System;

//! A fretboard-diagram frame: one fret diagram for every distinct chord symbol of the score, in
//! the user's order. Its element list holds only diagrams; the list's order is the display order.
class FBox : public VBox
{
    OBJECT_ALLOCATOR(engraving, FBox)

public:
    explicit FBox(System* parent);
    FBox(const FBox& other);
    FBox& operator=(const FBox&) = delete;

    FBox* clone() const override;

    double textScale() const { return m_textScale; }
    double diagramScale() const { return m_diagramScale; }
    Spatium columnGap() const { return m_columnGap; }
    Spatium rowGap() const { return m_rowGap; }
    int chordsPerRow() const { return m_chordsPerRow; }
    AlignH contentAlignmentH() const { return m_contentAlignmentH; }
    bool needsRebuild() const { return m_needsRebuild; }
    void setNeedsRebuild(bool v) { m_needsRebuild = v; }

    //! Rebuilds the diagram list from the score's chord symbols and fret diagrams through undo,
    //! keeping the place of diagrams whose chords remain.
    void init();
    //! 0 for an empty name; one past the first diagram of that chord; -1 (append) when none has it.
    int computeInsertionIdx(const orva::String& previousName) const;
    //! Diagrams go in at the index (appended past the end); other items are refused.
    void add(EngravingItem* e) override;
    void addAtIdx(FretDiagram* diagram, int idx);
    //! The chord names of the diagrams in display order.
    orva::StringList diagramsOrder() const;
    //! Sorts the diagrams by the position of their names in the list; names not in it go last in
    //! their present order.
    void reorderElements(const orva::StringList& order);
    void undoReorderElements(const orva::StringList& order);
    const orva::StringList& defaultOrder() const { return m_defaultOrder; }
    void setDefaultOrder(const orva::StringList& order) { m_defaultOrder = order; }

    PropertyValue getProperty(Pid propertyId) const override;
    bool setProperty(Pid propertyId, const PropertyValue& v) override;
    PropertyValue propertyDefault(Pid id) const override;

    bool needStartEditingAfterSelecting() const override { return false; }
    int gripsCount() const override { return 0; }
    Grip initialEditModeGrip() const override { return Grip::NO_GRIP; }
    Grip defaultGrip() const override { return Grip::NO_GRIP; }
    std::vector<orva::PointF> gripsPositions(const EditData&) const override { return {}; }

private:
    double m_textScale = 1.0;
    double m_diagramScale = 1.0;
    Spatium m_columnGap = Spatium(3.0);
    Spatium m_rowGap = Spatium(3.0);
    int m_chordsPerRow = 8;
    bool m_needsRebuild = false;
    AlignH m_contentAlignmentH = AlignH::HCENTER;
    orva::StringList m_defaultOrder;
};

//! Puts a diagram into its fretboard-diagram frame at an index.
class AddFretDiagramToFretBox : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, AddFretDiagramToFretBox)

public:
    AddFretDiagramToFretBox(FretDiagram* f, int idx)
        : m_fretDiagram(f), m_idx(idx) {}

    void redo(EditData*) override;
    void undo(EditData*) override;
    const char* name() const override { return "AddFretDiagramToFretBox"; }
    CommandType type() const override { return CommandType::AddFretDiagramToFretBox; }
    std::vector<EngravingObject*> objectItems() const override;

private:
    FretDiagram* m_fretDiagram = nullptr;
    int m_idx = -1;
};

//! Takes a diagram out of its fretboard-diagram frame, remembering its place.
class RemoveFretDiagramFromFretBox : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, RemoveFretDiagramFromFretBox)

public:
    explicit RemoveFretDiagramFromFretBox(FretDiagram* f);

    void redo(EditData*) override;
    void undo(EditData*) override;
    const char* name() const override { return "RemoveFretDiagramFromFretBox"; }
    CommandType type() const override { return CommandType::RemoveFretDiagramFromFretBox; }
    std::vector<EngravingObject*> objectItems() const override;

private:
    FretDiagram* m_fretDiagram = nullptr;
    int m_idx = -1;
};
}
