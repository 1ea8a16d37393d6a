/*
 * Tessiva engraving library.
 */
#pragma once

#include "spannersegment.h"

namespace tes::engraving {
class Segment;
class SLine;

//! The piece of a straight line on one system: three grips (start, end, middle), dragging and
//! the line's drawing attributes, which it hands to its line.
class LineSegment : public SpannerSegment
{
public:
    LineSegment(const ElementType& type, Spanner* sp, System* parent,
                ElementFlags f = ElementFlag::ON_STAFF | ElementFlag::MOVABLE);
    LineSegment(const ElementType& type, System* parent, ElementFlags f = ElementFlag::ON_STAFF | ElementFlag::MOVABLE);
    LineSegment(const LineSegment& other);
    LineSegment& operator=(const LineSegment&) = delete;

    SLine* line() const;
    //! The line's width; 0 without a line.
    double lineWidth() const;
    double absoluteFromSpatium(const Spatium& sp) const override;

    EngravingObject* propertyDelegate(Pid) override;

    // Grips
    int gripsCount() const override { return 3; }
    Grip initialEditModeGrip() const override { return Grip::END; }
    Grip defaultGrip() const override { return Grip::MIDDLE; }
    std::vector<orva::PointF> gripsPositions(const EditData&) const override;
    std::vector<orva::LineF> gripAnchorLines(Grip) const override;
    std::vector<orva::LineF> dragAnchorLines() const override { return gripAnchorLines(Grip::MIDDLE); }
    bool needStartEditingAfterSelecting() const override { return true; }

    // Editing
    void startDrag(EditData&) override;
    orva::RectF drag(EditData&) override;
    void startDragGrip(EditData&) override;
    void dragGrip(EditData&) override;
    bool isEditAllowed(EditData&) const override;
    bool edit(EditData&) override;

    //! Keeps the drawn end in place after the line's anchor moved.
    virtual void rebaseOffsetsOnAnchorChanged(Grip grip, const orva::PointF& oldPos, System* sys);
    //! Re-anchors the line to the segment under a dragged grip (segment-anchored lines).
    virtual void rebaseAnchors(EditData&, Grip);
    LineSegment* rebaseAnchor(Grip grip, Segment* newSeg);
    Segment* findSegmentForGrip(Grip grip, const orva::PointF& pos) const;
    void undoMoveStartEndAndSnappedItems(bool moveStart, bool moveEnd, Segment* s1, Segment* s2, bool altHeld = false);

    static Fraction lastSegmentEndTick(const Segment* lastSeg, const Spanner* s);
    static orva::PointF deltaRebaseLeft(const Segment* oldSeg, const Segment* newSeg);
    static orva::PointF deltaRebaseRight(const Segment* oldSeg, const Segment* newSeg);

    void spatiumChanged(double oldValue, double newValue) override;
    void localSpatiumChanged(double oldValue, double newValue) override;
};
}
