#pragma once

#include <array>

#include "draw/types/painterpath.h"

#include "spanner.h"
#include "spannersegment.h"

namespace tes::engraving {
class SlurTieSegment;
class System;

//! The grips of a slur or tie segment; each is also the index of an edit point of the curve.
enum class SlurTieGrip : int8_t {
    START = 0,          // start of the curve
    END = 1,            // end of the curve
    BEZIER1 = 2,        // left shoulder (first control point)
    SHOULDER = 3,       // the point between the shoulders
    BEZIER2 = 4,        // right shoulder (second control point)
    DRAG = 5,           // moves the whole segment
};

inline constexpr int kSlurTieGripCount = 6;

//! One edit point of a slur or tie curve: where layout put it and the user's displacement.
struct SlurTieEditPoint {
    orva::PointF p;     // relative to the segment, written by layout
    orva::PointF off;   // absolute length; scales with the spatium
};

//! The base of the curved lines between notes: slurs and ties.
class SlurTie : public Spanner
{
public:
    SlurTie(const ElementType& type, EngravingItem* parent);
    SlurTie(const SlurTie& other);
    SlurTie& operator=(const SlurTie&) = delete;

    //! A curve is picked through its segments, never as a whole.
    bool contains(const orva::PointF&) const { return false; }
    //! Sizes the segment list, making the missing segments with newSlurTieSegment.
    void fixupSegments(size_t count);
    //! An empty segment of the concrete class's segment type under the system, for this curve.
    virtual SlurTieSegment* newSlurTieSegment(System* parent) const = 0;
    //! The magnification layout applies to the size of the curve.
    virtual double scalingFactor() const = 0;

    // The side layout chose (true: curving upwards)
    bool up() const { return m_up; }
    void setUp(bool val) { m_up = val; }
    // The user's direction choice
    DirectionV slurDirection() const { return m_slurDirection; }
    void setSlurDirection(DirectionV d) { m_slurDirection = d; }
    void undoSetSlurDirection(DirectionV d);
    SlurStyleType styleType() const { return m_styleType; }
    void setStyleType(SlurStyleType type) { m_styleType = type; }

    PropertyValue getProperty(Pid propertyId) const override;
    bool setProperty(Pid propertyId, const PropertyValue& v) override;
    PropertyValue propertyDefault(Pid id) const override;
    void reset() override;
    //! The style type plus one, so that a solid curve is 1.
    int subtype() const override { return static_cast<int>(m_styleType) + 1; }
    orva::TranslatableString subtypeUserName() const override;

    //! The user name of a line style; "Undefined" for a value outside the table.
    static orva::TranslatableString styleTypeUserName(SlurStyleType type);

private:
    bool m_up = true;
    DirectionV m_slurDirection = DirectionV::AUTO;
    SlurStyleType m_styleType = SlurStyleType::Solid;
};

//! The part of a slur or tie on one system: six edit points of a cubic curve with the user's
//! offsets, and the grip editing of the curve.
class SlurTieSegment : public SpannerSegment
{
public:
    class LayoutData : public EngravingItem::LayoutData
    {
    public:
        orva::draw::PainterPath path;
        double midThickness = 0.0;
    };

    SlurTieSegment(const ElementType& type, System* parent);
    SlurTieSegment(const SlurTieSegment& other);
    SlurTieSegment& operator=(const SlurTieSegment&) = delete;

    SlurTie* slurTie() const { return static_cast<SlurTie*>(spanner()); }

    // Line widths of the curve as absolute lengths
    virtual double endWidth() const = 0;
    virtual double midWidth() const = 0;
    virtual double dottedWidth() const = 0;
    //! Attaches the dragged end to another chord or note.
    virtual void changeAnchor(EditData& ed, EngravingItem* item) = 0;

    const SlurTieEditPoint& ups(SlurTieGrip g) const { return m_ups[size_t(g)]; }
    SlurTieEditPoint& ups(SlurTieGrip g) { return m_ups[size_t(g)]; }

    PropertyValue getProperty(Pid propertyId) const override;
    bool setProperty(Pid propertyId, const PropertyValue& v) override;
    PropertyValue propertyDefault(Pid id) const override;
    void reset() override;
    void undoChangeProperty(Pid id, const PropertyValue& val, PropertyFlags ps) override;
    using EngravingItem::undoChangeProperty;
    int subtype() const override;
    orva::TranslatableString subtypeUserName() const override;

    bool isEditable() const override { return true; }
    bool needStartEditingAfterSelecting() const override { return true; }
    bool isEditAllowed(EditData& ed) const override;
    bool edit(EditData& ed) override;
    void startDragGrip(EditData& ed) override;
    void endDragGrip(EditData& ed) override;
    std::vector<orva::LineF> gripAnchorLines(Grip grip) const override;
    int gripsCount() const override { return kSlurTieGripCount; }
    Grip initialEditModeGrip() const override { return Grip(SlurTieGrip::END); }
    Grip defaultGrip() const override { return Grip(SlurTieGrip::DRAG); }
    std::vector<orva::PointF> gripsPositions(const EditData& ed) const override;
    void spatiumChanged(double oldValue, double newValue) override;
    bool isUserModified() const override;
    void move(const orva::PointF& s) override;
    EngravingItem::LayoutData* createLayoutData() const override { return new LayoutData(); }

protected:
    //! The curve laid out again at once (through the score renderer).
    void relayoutSlurTie(EngravingItem* item) const;
    //! The Home key: the current grip's offset (both shoulders for the middle grip) back to
    //! zero, as one undoable step.
    bool resetCurrentGrip(EditData& ed);

    std::array<SlurTieEditPoint, kSlurTieGripCount> m_ups {};
};
}
