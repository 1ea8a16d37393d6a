#pragma once

#include "box.h"

namespace tes::engraving {
class System;

//! A vertical frame: a band of its own between systems, holding titles, text or space. It
//! always ends a system.
class VBox : public Box
{
    OBJECT_ALLOCATOR(engraving, VBox)

public:
    explicit VBox(System* parent);
    VBox(const ElementType& type, System* parent);
    VBox(const VBox& other);
    VBox& operator=(const VBox&) = delete;

    VBox* clone() const override;

    Spatium paddingToNotationAbove() const { return m_paddingToNotationAbove; }
    Spatium paddingToNotationBelow() const { return m_paddingToNotationBelow; }

    double minHeight() const { return absoluteFromSpatium(Spatium(10.0)); }
    double maxHeight() const { return absoluteFromSpatium(Spatium(30.0)); }

    PropertyValue getProperty(Pid propertyId) const override;
    bool setProperty(Pid propertyId, const PropertyValue& v) override;
    PropertyValue propertyDefault(Pid id) const override;

    //! Leaves auto size first, so the drag starts from the size on screen.
    void startDragGrip(EditData& ed) override;
    std::vector<orva::PointF> gripsPositions(const EditData& ed) const override;

private:
    Spatium m_paddingToNotationAbove;
    Spatium m_paddingToNotationBelow;
};
}
