#pragma once

#include "slurtie.h"

namespace tes::engraving {
class Note;
class Segment;
class TieJumpPoint;
class TieJumpPointList;
class Tie;

//! The part of a tie on one system, with layout's corrections of the edit points and the
//! staff move of a cross-staff tie.
class TieSegment : public SlurTieSegment
{
    OBJECT_ALLOCATOR(engraving, TieSegment)

public:
    class LayoutData : public SlurTieSegment::LayoutData
    {
    public:
        //! A partial tie none of whose continuations is taken; painted faded on screen.
        bool allJumpPointsInactive = false;
    };

    explicit TieSegment(System* parent);
    TieSegment(const ElementType& type, System* parent);
    TieSegment(const TieSegment& other);
    TieSegment& operator=(const TieSegment&) = delete;

    TieSegment* clone() const override { return new TieSegment(*this); }
    Tie* tie() const;

    int staffMove() const { return m_staffMove; }
    void setStaffMove(int s) { m_staffMove = s; }
    staff_idx_t vStaffIdx() const override;

    const orva::PointF& adjustmentOffset(SlurTieGrip g) const { return m_adjustmentOffsets[size_t(g)]; }
    void addAdjustmentOffset(const orva::PointF& offset, SlurTieGrip g) { m_adjustmentOffsets[size_t(g)] += offset; }
    void resetAdjustmentOffsets();
    //! What layout corrected becomes the user's offset of each edit point.
    void consolidateAdjustmentOffsetIntoUserOffset();
    bool isEdited() const;

    virtual double minShoulderHeight() const;
    virtual double maxShoulderHeight() const;
    double endWidth() const override;
    double midWidth() const override;
    double dottedWidth() const override;

    orva::RectF drag(EditData& ed) override;
    void dragGrip(EditData& ed) override;
    void changeAnchor(EditData& ed, EngravingItem* element) override;
    EngravingItem::LayoutData* createLayoutData() const override { return new LayoutData(); }

private:
    //! A dragged outer end of a tie lands on the note of the same pitch under the pointer.
    void dragEndOntoNote(EditData& ed);

    int m_staffMove = 0;
    std::array<orva::PointF, kSlurTieGripCount> m_adjustmentOffsets {};
};

//! A tie: a curved line joining two notes of the same pitch into one longer note. Its start
//! note is its parent; the notes know it as their outgoing and incoming tie.
class Tie : public SlurTie
{
    OBJECT_ALLOCATOR(engraving, Tie)

public:
    Tie(EngravingItem* parent = nullptr);
    Tie(const ElementType& type, EngravingItem* parent);
    Tie(const Tie& other);
    Tie& operator=(const Tie&) = delete;
    ~Tie() override;

    Tie* clone() const override;

    // The notes a tie joins (the start note owns the tie); neither setter touches the
    // notes' own tie pointers.
    virtual Note* startNote() const;
    virtual void setStartNote(Note* note);
    virtual Note* endNote() const;
    virtual void setEndNote(Note* note);
    //! Whether the tie lies on the outside of its chord at that end.
    virtual bool isOuterTieOfChord(Grip endPoint) const;
    virtual bool allJumpPointsInactive() const;
    virtual TieJumpPointList* tieJumpPoints();
    virtual const TieJumpPointList* tieJumpPoints() const;

    bool isInside() const { return m_isInside; }
    void setIsInside(bool val) { m_isInside = val; }
    TiePlacement tiePlacement() const { return m_tiePlacement; }
    void setTiePlacement(TiePlacement val) { m_tiePlacement = val; }
    bool hasTiedSecondInside() const;
    bool isCrossStaff() const;

    // The jump point at whose note this tie ends (not owned)
    TieJumpPoint* jumpPoint() const { return m_jumpPoint; }
    void setJumpPoint(TieJumpPoint* jumpPoint);
    //! For a tie ending at a jump point: the tie leaving that point's list's start note.
    Tie* startTie() const;
    TieJumpPointList* startTieJumpPoints() const;
    //! Rebuilds the start note's list of places the tie may continue after repeats and jumps.
    void updatePossibleJumpPoints();
    void addTiesToJumpPoints();
    void undoRemoveTiesFromJumpPoints();
    void updateStartTieOnRemoval();

    //! Replaces the tie with undo by a full tie to endNote, or by an outgoing partial tie.
    static void changeTieType(Tie* oldTie, Note* endNote = nullptr);

    SlurTieSegment* newSlurTieSegment(System* parent) const override;
    double scalingFactor() const override;

    PropertyValue getProperty(Pid propertyId) const override;
    bool setProperty(Pid propertyId, const PropertyValue& v) override;
    PropertyValue propertyDefault(Pid id) const override;

private:
    bool m_isInside = false;
    TiePlacement m_tiePlacement = TiePlacement::AUTO;
    TieJumpPoint* m_jumpPoint = nullptr;
};
}
