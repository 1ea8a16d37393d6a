#pragma once

#include <vector>

#include "engravingitem.h"

namespace tes::engraving {
class Measure;

//! The lines of one staff in one measure.
class StaffLines : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, StaffLines)

public:
    explicit StaffLines(Measure* parent);
    StaffLines(const StaffLines& other);
    StaffLines& operator=(const StaffLines&) = delete;

    StaffLines* clone() const override;

    Measure* measure() const;
    //! The measure's x plus the system's, the y of the staff's first line in the system
    //! (below the top of its box on a one-line staff) plus the system's; a coordinate that
    //! is not finite counts as 0.
    orva::PointF pagePos() const override;
    orva::PointF canvasPos() const override;
    //! The y of the first line relative to the system.
    double y1() const;
    //! A staff of one line (or none) is one spatium taller above and below, so it can be hit.
    orva::RectF hitBBox() const override;
    Shape hitShape() const override;
    bool collectForDrawing() const override;

    double lw() const { return m_lw; }
    void setLw(double v) { m_lw = v; }
    const std::vector<orva::LineF>& lines() const { return m_lines; }
    void setLines(const std::vector<orva::LineF>& l) { m_lines = l; }

private:
    double m_lw = 0.0;
    std::vector<orva::LineF> m_lines;
};
}
