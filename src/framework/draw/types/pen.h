#pragma once

#include <vector>

#include "global/types/color.h"

#include "drawtypes.h"

class QPen;

namespace orva::draw {
// How outlines are stroked.
class Pen
{
public:
    Pen() = default;
    Pen(const Color& color, double width = 1.0, PenStyle style = PenStyle::SolidLine,
        PenCapStyle capStyle = PenCapStyle::SquareCap, PenJoinStyle joinStyle = PenJoinStyle::BevelJoin)
        : m_color(color), m_width(width), m_style(style), m_capStyle(capStyle), m_joinStyle(joinStyle) {}

    const Color& color() const { return m_color; }
    void setColor(const Color& color) { m_color = color; }

    double width() const { return m_width; }
    void setWidthF(double width) { m_width = width; }
    void setWidth(double width) { m_width = width; }

    PenStyle style() const { return m_style; }
    // A different style drops the stored dash pattern.
    void setStyle(PenStyle style);

    PenCapStyle capStyle() const { return m_capStyle; }
    void setCapStyle(PenCapStyle s) { m_capStyle = s; }

    PenJoinStyle joinStyle() const { return m_joinStyle; }
    void setJoinStyle(PenJoinStyle s) { m_joinStyle = s; }

    // Empty for NoPen and SolidLine; otherwise the stored pattern, which is first filled
    // with the style's default when it is empty.
    std::vector<double> dashPattern() const;
    // An empty pattern is ignored; otherwise the style becomes CustomDashLine and an odd
    // pattern gets a gap of 1 appended.
    void setDashPattern(const std::vector<double>& pattern);
    // The pattern as stored, without the style defaults.
    const std::vector<double>& storedDashPattern() const { return m_dashPattern; }

    bool operator==(const Pen& o) const
    {
        return m_color == o.m_color && m_width == o.m_width && m_style == o.m_style && m_capStyle == o.m_capStyle
               && m_joinStyle == o.m_joinStyle && m_dashPattern == o.m_dashPattern;
    }
    bool operator!=(const Pen& o) const { return !operator==(o); }

    static Pen fromQPen(const QPen& pen);
    static QPen toQPen(const Pen& pen);

private:
    Color m_color = Color::BLACK;
    double m_width = 1.0;
    PenStyle m_style = PenStyle::SolidLine;
    PenCapStyle m_capStyle = PenCapStyle::SquareCap;
    PenJoinStyle m_joinStyle = PenJoinStyle::BevelJoin;
    mutable std::vector<double> m_dashPattern;
};

// A dash pattern {dash, stretched gap} (in line widths) that fills a line of the given
// length (in line widths) with k + 1 whole dashes and k gaps, beginning and ending with a
// dash. Empty, meaning a solid line, when the dash or dash + gap is not positive or when
// the line is too short for two dashes: the gap never goes negative.
std::vector<double> distributedDashPattern(double dash, double gap, double lineLength);
}
