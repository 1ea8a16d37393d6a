/*
 * Tessiva engraving library.
 */
#pragma once

#include "engravingitem.h"
#include "spanner.h"

namespace tes::engraving {
class System;

//! The part of a spanner that lies on one system. It holds what differs from system to system
//! (its place in the spanner, its end point and the user's end offset) and hands the properties
//! of the whole spanner to it.
class SpannerSegment : public EngravingItem
{
public:
    SpannerSegment(const ElementType& type, Spanner* sp, System* parent,
                   ElementFlags f = ElementFlag::ON_STAFF | ElementFlag::MOVABLE);
    SpannerSegment(const ElementType& type, System* parent, ElementFlags f = ElementFlag::ON_STAFF | ElementFlag::MOVABLE);
    SpannerSegment(const SpannerSegment& other);
    SpannerSegment& operator=(const SpannerSegment&) = delete;

    Spanner* spanner() const { return m_spanner; }
    void setSpanner(Spanner* val) { m_spanner = val; }

    SpannerSegmentType spannerSegmentType() const { return m_spannerSegmentType; }
    void setSpannerSegmentType(SpannerSegmentType s) { m_spannerSegmentType = s; }
    bool isSingleType() const { return m_spannerSegmentType == SpannerSegmentType::SINGLE; }
    bool isBeginType() const { return m_spannerSegmentType == SpannerSegmentType::BEGIN; }
    bool isSingleBeginType() const { return isSingleType() || isBeginType(); }
    bool isSingleEndType() const { return isSingleType() || isEndType(); }
    bool isMiddleType() const { return m_spannerSegmentType == SpannerSegmentType::MIDDLE; }
    bool isEndType() const { return m_spannerSegmentType == SpannerSegmentType::END; }

    //! The laid-out end point, relative to the segment's position.
    const orva::PointF& ipos2() const { return m_p2; }
    orva::PointF& rpos2() { return m_p2; }
    void setPos2(const orva::PointF& p) { m_p2 = p; }
    //! The user's offset of the end point.
    const orva::PointF& offset2() const { return m_offset2; }
    void setOffset2(const orva::PointF& o) { m_offset2 = o; }
    void setUserOff2(const orva::PointF& o) { m_offset2 = o; }
    void setUserXoffset2(double x) { m_offset2.setX(x); }
    void movePos2(const orva::PointF& d) { m_p2 += d; }
    //! End point plus end offset; non-finite coordinates count as 0.
    orva::PointF pos2() const;

    System* system() const;
    //! Moves the segment to another system (null: no system).
    void setSystem(System* s);

    EngravingObject* propertyDelegate(Pid) override;
    PropertyValue getProperty(Pid id) const override;
    bool setProperty(Pid id, const PropertyValue& v) override;
    PropertyValue propertyDefault(Pid id) const override;
    void resetProperty(Pid id) override;
    Sid getPropertyStyle(Pid id) const override;
    void styleChanged() override;
    void reset() override;
    void undoChangeProperty(Pid id, const PropertyValue&, PropertyFlags ps) override;
    using EngravingObject::undoChangeProperty;
    EngravingObjectList linkListForPropertyPropagation() const override;
    bool isPropertyLinkedToMaster(Pid id) const override;

    void setSelected(bool f) override;
    void setVisible(bool f) override;
    void setColor(const orva::Color& col) override;
    void setZ(int z) override;
    Fraction tick() const override;
    int subtype() const override;
    orva::TranslatableString subtypeUserName() const override;
    void spatiumChanged(double oldValue, double newValue) override;
    orva::ByteArray mimeData(const orva::PointF& dragOffset) const override;
    bool collectForDrawing() const override;
    bool isUserModified() const override;
    bool isEditable() const override { return true; }
    EngravingItem* nextSegmentElement() override;
    EngravingItem* prevSegmentElement() override;
    orva::String accessibleInfo() const override;
    orva::String formatBarsAndBeats() const override;
    void triggerLayout() const override;
    double mag() const override;
    bool allowTimeAnchor() const override;

private:
    orva::PointF m_p2;
    orva::PointF m_offset2;
    Spanner* m_spanner = nullptr;
    SpannerSegmentType m_spannerSegmentType = SpannerSegmentType::SINGLE;
};
}
