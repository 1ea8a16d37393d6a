/*
 * Tessiva engraving library.
 */
#pragma once

#include "textlinebase.h"

namespace tes::engraving {
class Hairpin;
class System;

//! The part of a hairpin that lies on one system: snapping to the dynamics at its ends, the
//! aperture grip of a wedge and the drop of a dynamic.
class HairpinSegment : public TextLineBaseSegment
{
    OBJECT_ALLOCATOR(engraving, HairpinSegment)

public:
    HairpinSegment(Hairpin* sp, System* parent);
    HairpinSegment(const HairpinSegment& other);
    HairpinSegment& operator=(const HairpinSegment&) = delete;

    HairpinSegment* clone() const override;
    Hairpin* hairpin() const;

    // Written by layout: the circle of a circled tip
    bool drawCircledTip() const { return m_drawCircledTip; }
    void setDrawCircledTip(bool v) { m_drawCircledTip = v; }
    const orva::PointF& circledTip() const { return m_circledTip; }
    void setCircledTip(const orva::PointF& p) { m_circledTip = p; }
    double circledTipRadius() const { return m_circledTipRadius; }
    void setCircledTipRadius(double r) { m_circledTipRadius = r; }

    //! The dynamic or expression at the hairpin's start (end), or another hairpin's last
    //! segment ending where this one starts; null when there is none.
    EngravingItem* findElementToSnapBefore(bool ignoreInvisible = true) const;
    EngravingItem* findElementToSnapAfter(bool ignoreInvisible = true, bool playedOnly = false) const;
    EngravingItem* findStartDynamicOrExpression(bool ignoreInvisible = true) const;
    EngravingItem* findEndDynamicOrExpression(bool ignoreInvisible = true, bool playedOnly = false) const;

    int gripsCount() const override;
    std::vector<orva::PointF> gripsPositions(const EditData&) const override;
    void startDragGrip(EditData&) override;
    void dragGrip(EditData&) override;
    void endDragGrip(EditData&) override;
    std::unique_ptr<ElementGroup> getDragGroup(std::function<bool(const EngravingItem*)> isDragged) override;
    bool acceptDrop(EditData&) const override;
    EngravingItem* drop(EditData&) override;

    EngravingObject* propertyDelegate(Pid) override;
    void setPropertyFlags(Pid id, PropertyFlags f) override;
    Sid getPropertyStyle(Pid) const override;
    bool hasVoiceAssignmentProperties() const override;

private:
    bool m_drawCircledTip = false;
    orva::PointF m_circledTip;
    double m_circledTipRadius = 0.0;
};
}
