#pragma once

#include <vector>

namespace tes::engraving {
//! An S-shaped curve from (0, 0) to (1, 1) that shapes a gradual change in time: a cubic
//! Bezier curve with x control values 0, easeIn, 1 - easeOut, 1 (time) and y control values
//! 0, 0, 1, 1 (progress of the value).
class EaseInOut
{
public:
    EaseInOut() = default;
    EaseInOut(double easeIn, double easeOut)
        : m_easeIn(easeIn), m_easeOut(easeOut) {}

    double easeIn() const { return m_easeIn; }
    double easeOut() const { return m_easeOut; }

    //! The curve parameter in [0, 1] at which the progress reaches y.
    double tFromY(double y) const;
    //! The curve parameter in [0, 1] at which the time reaches x.
    double tFromX(double x) const;
    //! The time of the curve at parameter t.
    double xFromT(double t) const;
    //! Appends count + 1 points in time (rounded to whole units of duration) at which
    //! each of count equal steps of the value is reached. Nothing for a negative count;
    //! a single 0 for count 0.
    void timeList(int count, int duration, std::vector<int>& out) const;

private:
    double m_easeIn = 0.0;
    double m_easeOut = 0.0;
};
}
