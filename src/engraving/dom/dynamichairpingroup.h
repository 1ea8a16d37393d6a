#pragma once

#include <functional>
#include <memory>

#include "elementgroup.h"

namespace tes::engraving {
class Dynamic;
class EngravingItem;
class Expression;
class Hairpin;
class HairpinSegment;

//! Tells whether an item takes part in the current drag itself; false for null.
using IsDraggedPredicate = std::function<bool(const EngravingItem*)>;

//! A hairpin dragged together with the dynamics snapped to its ends; the hairpin keeps starting
//! and ending on them.
class HairpinWithDynamicsDragGroup : public ElementGroup
{
    OBJECT_ALLOCATOR(engraving, HairpinWithDynamicsDragGroup)

public:
    HairpinWithDynamicsDragGroup(Dynamic* startDynamic, HairpinSegment* segment, Dynamic* endDynamic)
        : m_startDynamic(startDynamic), m_hairpinSegment(segment), m_endDynamic(endDynamic) {}

    //! The group of a hairpin on one system whose start or end dynamic is dragged too.
    static std::unique_ptr<ElementGroup> detectFor(HairpinSegment* segment, bool singleSegment,
                                                   const IsDraggedPredicate& isDragged);
    //! A disabled group for a dynamic whose snapped hairpin is dragged: the hairpin moves it.
    static std::unique_ptr<ElementGroup> detectFor(Dynamic* dynamic, const IsDraggedPredicate& isDragged);

    void startDrag(EditData& ed) override;
    orva::RectF drag(EditData& ed) override;
    void endDrag(EditData& ed) override;

private:
    Dynamic* m_startDynamic = nullptr;
    HairpinSegment* m_hairpinSegment = nullptr;
    Dynamic* m_endDynamic = nullptr;
};

//! A dynamic dragged alone whose neighbouring hairpins follow it.
class DynamicNearHairpinsDragGroup : public ElementGroup
{
    OBJECT_ALLOCATOR(engraving, DynamicNearHairpinsDragGroup)

public:
    DynamicNearHairpinsDragGroup(Hairpin* leftHairpin, Dynamic* dynamic, Hairpin* rightHairpin)
        : m_leftHairpin(leftHairpin), m_dynamic(dynamic), m_rightHairpin(rightHairpin) {}

    static std::unique_ptr<ElementGroup> detectFor(Dynamic* dynamic, const IsDraggedPredicate& isDragged);

    void startDrag(EditData& ed) override;
    orva::RectF drag(EditData& ed) override;
    void endDrag(EditData& ed) override;

    Hairpin* leftHairpin() const { return m_leftHairpin; }
    Hairpin* rightHairpin() const { return m_rightHairpin; }

private:
    Hairpin* m_leftHairpin = nullptr;
    Dynamic* m_dynamic = nullptr;
    Hairpin* m_rightHairpin = nullptr;
};

//! A dynamic and the expression snapped after it, dragged as one.
class DynamicExpressionDragGroup : public ElementGroup
{
    OBJECT_ALLOCATOR(engraving, DynamicExpressionDragGroup)

public:
    DynamicExpressionDragGroup(Dynamic* dynamic, Expression* expression)
        : m_dynamic(dynamic), m_expression(expression) {}

    static std::unique_ptr<ElementGroup> detectFor(Dynamic* dynamic, const IsDraggedPredicate& isDragged);
    static std::unique_ptr<ElementGroup> detectFor(Expression* expression, const IsDraggedPredicate& isDragged);

    void startDrag(EditData& ed) override;
    orva::RectF drag(EditData& ed) override;
    void endDrag(EditData& ed) override;

private:
    Dynamic* m_dynamic = nullptr;
    Expression* m_expression = nullptr;
};
}
