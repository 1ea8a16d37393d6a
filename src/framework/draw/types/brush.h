/*
 * Holds the colour and fill pattern for filling areas; defaults to solid black, and equality needs
 * both colour and style to match.
 */
#pragma once

#include "global/types/color.h"

#include "drawtypes.h"

namespace orva::draw {
// How areas are filled.
class Brush
{
public:
    Brush() = default;
    // Implicit, so a bare Color converts to a solid brush.
    Brush(const Color& color, BrushStyle style = BrushStyle::SolidPattern)
        : m_color(color), m_style(style) {}

    const Color& color() const { return m_color; }
    void setColor(const Color& color) { m_color = color; }

    BrushStyle style() const { return m_style; }
    void setStyle(BrushStyle style) { m_style = style; }

    bool operator==(const Brush& o) const { return m_color == o.m_color && m_style == o.m_style; }
    bool operator!=(const Brush& o) const { return !operator==(o); }

private:
    Color m_color = Color::BLACK;
    BrushStyle m_style = BrushStyle::SolidPattern;
};
}
