/*
 * Computes points on an ease-in/ease-out cubic Bezier curve and turns them into times for a change
 * split into equal steps. timeList is the entry point: for each step of progress it finds the
 * curve parameter with tFromY and maps it to time with xFromT. tFromX solves the time polynomial
 * the other way with Cardano's method. The curve's two control values are the only state.
 */
#include "easing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace tes::engraving;

namespace {
// Below this magnitude a value counts as zero, both for the discriminant and for spotting the
// linear curve.
constexpr double kEasingZeroTolerance = 1e-9;

bool easingIsZero(double v)
{
    return std::abs(v) <= kEasingZeroTolerance;
}

int easingNearest(double v)
{
    // lround rounds halves away from zero: 2.5 gives 3.
    return static_cast<int>(std::lround(v));
}
}

double EaseInOut::xFromT(double t) const
{
    const double u = 1.0 - t;
    // The x part of the Bezier with Bernstein weights 3tu², 3t²u and t³; the first control value 0
    // drops out. With both controls 0 and t = 0.5: 0 + 0.375 + 0.125 = 0.5.
    return 3.0 * m_easeIn * t * u * u + 3.0 * (1.0 - m_easeOut) * t * t * u + t * t * t;
}

double EaseInOut::tFromY(double y) const
{
    // Inverts the y part 3t² - 2t³ (y controls 0, 0, 1, 1) by the trigonometric form of a cubic;
    // the +4π branch is the root that lies in [0, 1]. y = 0 gives cos(4π/3) = -0.5, so t = 0; y =
    // 0.5 gives cos(1.5π) = 0, so t = 0.5; y = 1 gives t = 1.
    return 0.5 + std::cos((std::acos(1.0 - 2.0 * y) + 4.0 * std::numbers::pi) / 3.0);
}

double EaseInOut::tFromX(double x) const
{
    // Cardano's method on X(t) - x = 0, normalised to t^3 + a t^2 + b t + c.
    const double e1 = m_easeIn - x;
    const double e2 = 1.0 - m_easeOut - x;
    const double k3 = 1.0 + 3.0 * e1 - 3.0 * e2;
    const double k2 = 3.0 * e2 - 3.0 * x - 6.0 * e1;
    const double k1 = 3.0 * x + 3.0 * e1;
    const double k0 = -x;
    const double a = k2 / k3;
    const double b = k1 / k3;
    const double c = k0 / k3;
    const double p = (3.0 * b - a * a) / 3.0;
    const double q = (2.0 * a * a * a - 9.0 * a * b + 27.0 * c) / 27.0;
    const double disc = p * p * p / 27.0 + q * q / 4.0;

    // A discriminant that is not a number gives no root, and 0 is returned.
    if (std::isnan(disc)) {
        return 0.0;
    }
    // A double root: u is the real cube root of -q/2; the root 2u - a/3 is taken when it lies in
    // [0, 1], else the double root -u - a/3 is returned unchecked.
    if (easingIsZero(disc)) {
        const double halfQ = q / 2.0;
        const double u = halfQ < 0.0 ? std::pow(-halfQ, 1.0 / 3.0) : -std::pow(halfQ, 1.0 / 3.0);
        const double t1 = 2.0 * u - a / 3.0;
        if (t1 >= 0.0 && t1 <= 1.0) {
            return t1;
        }
        return -u - a / 3.0;
    }
    // Three real roots: the first two trigonometric roots are tried in order and the first inside
    // [0, 1] wins; the third is returned without a range check. The clamp keeps rounding from
    // pushing acos outside its domain.
    if (disc < 0.0) {
        const double r = std::sqrt(std::pow(-p / 3.0, 3.0));
        const double phi = std::acos(std::clamp(-q / (2.0 * r), -1.0, 1.0));
        const double m = 2.0 * std::pow(r, 1.0 / 3.0);
        const double pi = std::numbers::pi;
        for (double shift : { 0.0, 2.0 * pi }) {
            const double t = m * std::cos((phi + shift) / 3.0) - a / 3.0;
            if (t >= 0.0 && t <= 1.0) {
                return t;
            }
        }
        return m * std::cos((phi + 4.0 * pi) / 3.0) - a / 3.0;
    }
    // One real root by Cardano's formula; cbrt takes negative arguments, unlike pow.
    const double sd = std::sqrt(disc);
    return std::cbrt(sd - q / 2.0) - std::cbrt(q / 2.0 + sd) - a / 3.0;
}

void EaseInOut::timeList(int count, int duration, std::vector<int>& out) const
{
    // A negative count appends nothing and leaves the list as it was.
    if (count < 0) {
        return;
    }
    if (count == 0) {
        // The single point of an undivided change is its start; dividing by the count
        // would give no number.
        out.push_back(0);
        return;
    }
    // With both controls 0 the x part equals the y part, so x(t(y)) is y itself and the inversion
    // is skipped.
    const bool linear = easingIsZero(m_easeIn) && easingIsZero(m_easeOut);
    for (int i = 0; i <= count; ++i) {
        // Example: count 4, duration 1000, linear curve: appends 0, 250, 500, 750, 1000.
        const double y = static_cast<double>(i) / static_cast<double>(count);
        const double x = linear ? y : xFromT(tFromY(y));
        // Appended to whatever the list already holds; it is never cleared here.
        out.push_back(easingNearest(x * duration));
    }
}
