#pragma once

#include <cmath>

#include "global/types/geometry.h"

namespace tes::engraving {
//! A cubic Bezier curve from p1 to p4 with the control points p2 and p3.
class CubicBezier
{
public:
    CubicBezier(const orva::PointF& p1, const orva::PointF& p2, const orva::PointF& p3, const orva::PointF& p4)
        : m_p1(p1), m_p2(p2), m_p3(p3), m_p4(p4) {}

    //! The point at parameter t (0 gives the start, 1 the end), by de Casteljau's construction;
    //! a coordinate that is not finite along the way becomes 0.
    orva::PointF pointAtPercent(double t) const
    {
        const orva::PointF a = lerp(m_p1, m_p2, t);
        const orva::PointF b = lerp(m_p2, m_p3, t);
        const orva::PointF c = lerp(m_p3, m_p4, t);
        const orva::PointF d = lerp(a, b, t);
        const orva::PointF e = lerp(b, c, t);
        return lerp(d, e, t);
    }

private:
    static double finite(double v) { return std::isfinite(v) ? v : 0.0; }
    static orva::PointF lerp(const orva::PointF& a, const orva::PointF& b, double t)
    {
        return orva::PointF(finite(a.x() + (b.x() - a.x()) * t), finite(a.y() + (b.y() - a.y()) * t));
    }

    orva::PointF m_p1;
    orva::PointF m_p2;
    orva::PointF m_p3;
    orva::PointF m_p4;
};
}
