#pragma once

// How far the contents of a staff stick out above (north) and below (south) its staff
// lines: the outlines that layout keeps staves, systems and autoplaced items apart by.

#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "shape.h"

namespace orva::draw {
class Painter;
}

namespace tes::engraving {
//! The outline of one side of a staff; elements inside the staff lines seen so far
//! are left out.
class SkylineLine
{
public:
    struct StaffLineEdge {
        double top = 0.0;
        double bottom = 0.0;
    };

    explicit SkylineLine(bool north)
        : m_north(north) {}

    void add(const ShapeElement& e);
    void add(const Shape& s);
    void clear();
    bool valid() const { return !m_shape.empty(); }
    bool isNorth() const { return m_north; }

    //! A copy without the elements for which the predicate is true.
    SkylineLine getFilteredCopy(const std::function<bool(const ShapeElement&)>& leaveOut) const;

    double staffLinesTopAtX(double x) const;
    double staffLinesBottomAtX(double x) const;
    void translateY(double dy) { m_shape.translateY(dy); }

    //! Smallest top among the elements overlapping (x1, x2); 0 when none does.
    double top(double x1, double x2) const;
    //! Largest bottom among the elements overlapping (x1, x2); 0 when none does.
    double bottom(double x1, double x2) const;
    //! North: the highest top (the largest double when empty); south: the lowest
    //! bottom (minus the largest double when empty).
    double max() const;

    //! How far the other line must lie below this one.
    double minDistance(const SkylineLine& other, double horizontalClearance = 0.0) const;
    double minDistanceToShapeAbove(const Shape& shape, double horizontalClearance = 0.0) const;
    double minDistanceToShapeBelow(const Shape& shape, double horizontalClearance = 0.0) const;
    double verticalClearanceAbove(const Shape& shape) const;
    double verticalClaranceBelow(const Shape& shape) const;

    const Shape& shape() const { return m_shape; }
    const std::vector<ShapeElement>& elements() const { return m_shape.elements(); }
    const std::map<double, StaffLineEdge>& staffLineEdges() const { return m_staffLineEdges; }

    // Layout's edits of items already in the line: moved vertically, or taken out
    void translateElementsY(const std::function<bool(const ShapeElement&)>& select, double dy);
    void removeElements(const std::function<bool(const ShapeElement&)>& select);

private:
    const StaffLineEdge* edgeAt(double x) const;

    bool m_north = true;
    Shape m_shape;
    std::map<double, StaffLineEdge> m_staffLineEdges;
};

class Skyline
{
public:
    Skyline() = default;

    void add(const ShapeElement& e);
    void add(const Shape& s);
    void clear();

    //! How far the other staff must lie below this one.
    double minDistance(const Skyline& other, double horizontalClearance = 0.0) const;

    SkylineLine& north() { return m_northLine; }
    SkylineLine& south() { return m_southLine; }
    const SkylineLine& north() const { return m_northLine; }
    const SkylineLine& south() const { return m_southLine; }

    //! Debug drawing of both lines.
    void paint(orva::draw::Painter& painter, double lineWidth) const;

private:
    SkylineLine m_northLine = SkylineLine(true);
    SkylineLine m_southLine = SkylineLine(false);
};

void dump(const SkylineLine& line, std::stringstream& ss);
std::string dump(const Skyline& skyline);
}
