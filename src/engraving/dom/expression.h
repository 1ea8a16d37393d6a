#pragma once

#include "textbase.h"

namespace tes::engraving {
class Dynamic;
class Segment;
class StaffText;

//! An expression text attached to a staff, such as "dolce" or "espressivo". Layout may snap it
//! right after the dynamic at the same point, and the two then move together.
class Expression : public TextBase
{
    OBJECT_ALLOCATOR(engraving, Expression)

public:
    explicit Expression(Segment* parent);
    Expression(const Expression& other);
    Expression& operator=(const Expression&) = delete;

    Expression* clone() const override;

    bool snapToDynamics() const { return m_snapToDynamics; }
    void setSnapToDynamics(bool v) { m_snapToDynamics = v; }

    //! The dynamic layout snapped this expression to; null when none.
    Dynamic* snappedDynamic() const;
    //! The gap layout keeps after the dynamic.
    double computeDynamicExpressionDistance(const Dynamic* snappedDyn) const;

    PropertyValue getProperty(Pid propertyId) const override;
    bool setProperty(Pid propertyId, const PropertyValue& v) override;
    PropertyValue propertyDefault(Pid id) const override;
    bool isEditAllowed(EditData& ed) const override;
    std::unique_ptr<ElementGroup> getDragGroup(std::function<bool(const EngravingItem*)> isDragged) override;
    bool hasVoiceAssignmentProperties() const override { return true; }
    bool acceptDrop(EditData& ed) const override;
    //! A dropped dynamic goes to the snapped dynamic, or beside the expression.
    EngravingItem* drop(EditData& ed) override;
    void reset() override;
    //! Takes the look of an expression that an older file wrote as staff text.
    void mapPropertiesFromOldExpressions(StaffText* staffText);

private:
    bool m_snapToDynamics = false;
};
}
