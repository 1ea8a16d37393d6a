#pragma once

#include "global/types/geometry.h"

namespace orva::draw {
// A cubic Bezier curve: start point, two control points, end point.
struct Bezier {
    double x1 = 0.0, y1 = 0.0;
    double x2 = 0.0, y2 = 0.0;
    double x3 = 0.0, y3 = 0.0;
    double x4 = 0.0, y4 = 0.0;

    Bezier() = default;
    Bezier(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3, double ax4, double ay4)
        : x1(ax1), y1(ay1), x2(ax2), y2(ay2), x3(ax3), y3(ay3), x4(ax4), y4(ay4) {}

    static Bezier fromPoints(const PointF& p1, const PointF& p2, const PointF& p3, const PointF& p4);

    PointF pt1() const { return PointF(x1, y1); }
    PointF pt2() const { return PointF(x2, y2); }
    PointF pt3() const { return PointF(x3, y3); }
    PointF pt4() const { return PointF(x4, y4); }

    // The point at parameter t (de Casteljau).
    PointF pointAt(double t) const;

    // The cubic Bernstein weights of t.
    static void coefficients(double t, double& a, double& b, double& c, double& d);

    // The part of the curve between the parameters t0 and t1.
    Bezier bezierOnInterval(double t0, double t1) const;

    // Splits at t: left receives [0, t], this curve becomes [t, 1].
    void parameterSplitLeft(double t, Bezier* left);
};
}
