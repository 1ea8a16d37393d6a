#pragma once

#include "box.h"

namespace tes::engraving {
class System;

//! A horizontal frame: room of a given width within a system. Nested in another frame it can be
//! dragged sideways.
class HBox : public Box
{
    OBJECT_ALLOCATOR(engraving, HBox)

public:
    explicit HBox(System* parent);
    HBox(const HBox& other);
    HBox& operator=(const HBox&) = delete;

    HBox* clone() const override;

    bool createSystemHeader() const { return m_createSystemHeader; }
    void setCreateSystemHeader(bool v) { m_createSystemHeader = v; }

    PropertyValue getProperty(Pid propertyId) const override;
    bool setProperty(Pid propertyId, const PropertyValue& v) override;
    PropertyValue propertyDefault(Pid id) const override;

    orva::RectF drag(EditData& ed) override;
    std::vector<orva::PointF> gripsPositions(const EditData& ed) const override;
    //! Movable only inside another frame.
    bool isMovable() const override;
    void computeMinWidth() override;

private:
    bool m_createSystemHeader = true;
};
}
