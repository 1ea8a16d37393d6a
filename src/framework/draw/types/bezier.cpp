/*
 * Evaluates and splits cubic Bezier curves. pointAt runs de Casteljau's repeated linear
 * interpolation on each axis. coefficients gives the Bernstein weights for a caller's own sums.
 * bezierOnInterval extracts a sub-curve through two in-place splits with parameterSplitLeft.
 */
#include "bezier.h"

#include "global/realfn.h"

using namespace orva;
using namespace orva::draw;

Bezier Bezier::fromPoints(const PointF& p1, const PointF& p2, const PointF& p3, const PointF& p4)
{
    return Bezier(p1.x(), p1.y(), p2.x(), p2.y(), p3.x(), p3.y(), p4.x(), p4.y());
}

// Three rounds of interpolation between neighbours. At t = 0.5, the values 0, 0, 0, 8 give 0, 0,
// 4, then 0, 2, then 1, which equals 8·0.5³.
static double casteljau(double q1, double q2, double q3, double q4, double t)
{
    const double m = 1.0 - t;
    double a = q1 * m + q2 * t;
    double b = q2 * m + q3 * t;
    const double c = q3 * m + q4 * t;
    a = a * m + b * t;
    b = b * m + c * t;
    return a * m + b * t;
}

PointF Bezier::pointAt(double t) const
{
    return PointF(finiteOrZero(casteljau(x1, x2, x3, x4, t)), finiteOrZero(casteljau(y1, y2, y3, y4, t)));
}

// Produces a = (1-t)³, b = 3t(1-t)², c = 3t²(1-t) and d = t³. b and c first hold the squares, and
// the last two lines scale them.
void Bezier::coefficients(double t, double& a, double& b, double& c, double& d)
{
    const double m = 1.0 - t;
    b = m * m;
    c = t * t;
    d = c * t;
    a = b * m;
    b *= 3.0 * t;
    c *= 3.0 * m;
}

Bezier Bezier::bezierOnInterval(double t0, double t1) const
{
    if (RealIsNull(t0) && RealIsEqual(t1, 1.0)) {
        return *this;
    }

    Bezier result = *this;
    Bezier temp;
    result.parameterSplitLeft(t0, &temp);
    // After the first split, result covers [t0, 1], so t1 is rescaled into it: t0 = 0.2 and t1 =
    // 0.6 give 0.4/0.8 = 0.5. The left part of the second split is the wanted piece.
    const double trueT = (t1 - t0) / (1.0 - t0);
    result.parameterSplitLeft(trueT, &temp);
    return temp;
}

void Bezier::parameterSplitLeft(double t, Bezier* left)
{
    left->x1 = x1;
    left->y1 = y1;

    left->x2 = x1 + t * (x2 - x1);
    left->y2 = y1 + t * (y2 - y1);

    const double qx = x2 + t * (x3 - x2);
    const double qy = y2 + t * (y3 - y2);

    // x3 and x2 are overwritten only after their old values have fed qx and left->x2, and x1 is
    // replaced last, so the order of these assignments matters.
    x3 = x3 + t * (x4 - x3);
    y3 = y3 + t * (y4 - y3);

    x2 = qx + t * (x3 - qx);
    y2 = qy + t * (y3 - qy);

    left->x3 = left->x2 + t * (qx - left->x2);
    left->y3 = left->y2 + t * (qy - left->y2);

    left->x4 = x1 = left->x3 + t * (x2 - left->x3);
    left->y4 = y1 = left->y3 + t * (y2 - left->y3);
}
