#pragma once

#include <cstdint>
#include <string>

class QColor;

namespace orva {
class String;

// A colour: one packed 0xAARRGGBB value and a validity flag. A failed parse or an
// out-of-range channel clears the flag and keeps the packed value as it was, so a
// colour built from bad text is opaque black and not valid.
class Color
{
public:
    static const Color BLACK;
    static const Color WHITE;
    static const Color RED;
    static const Color transparent;

    // Opaque black, not valid.
    constexpr Color() = default;
    // Valid when every channel lies in 0 to 255; otherwise opaque black, not valid.
    Color(int r, int g, int b, int a = 255);
    // Parsed as setNamedColor does.
    explicit Color(const char* text);
    // Valid unless the toolkit colour is invalid.
    Color(const QColor& c);
    Color& operator=(const QColor& c);

    static Color fromString(const char* text);
    static Color fromString(const std::string& text);
    static Color fromString(const String& text);
    static Color fromQColor(const QColor& c);

    int red() const { return (m_rgba >> 16) & 0xFF; }
    int green() const { return (m_rgba >> 8) & 0xFF; }
    int blue() const { return m_rgba & 0xFF; }
    int alpha() const { return (m_rgba >> 24) & 0xFF; }
    uint32_t rgba() const { return m_rgba; }
    bool isValid() const { return m_isValid; }

    // The toolkit colour of the packed value, also for a colour that is not valid.
    QColor toQColor() const;
    // "#RRGGBB", or "#RRGGBBAA" when alpha is below 255; upper-case digits.
    std::string toString() const;

    // A value in 0 to 255 replaces the channel and makes the colour valid; any other
    // value only clears the flag.
    void setRed(int v);
    void setGreen(int v);
    void setBlue(int v);
    void setAlpha(int v);
    void setRgba(int r, int g, int b, int a);
    void setRgba(uint32_t rgba);

    // Reads "#RGB", "#RRGGBB" and "#RRGGBBAA" (the form toString writes, alpha last),
    // hexadecimal digits in either case. Anything else clears the flag; colour names
    // are not recognised. A null text changes nothing.
    void setNamedColor(const char* text);
    void setNamedColor(const std::string& text);

    // Moves red, green and blue the given fraction of the way to 255 (0 keeps the
    // colour, 1 gives white); a channel that would leave 0 to 255 only clears the flag.
    void applyTint(double factor);
    // Lightness mirrored, hue and alpha kept: black gives white, pure red stays red.
    Color inverted() const;

    bool operator==(const Color& o) const { return m_rgba == o.m_rgba && m_isValid == o.m_isValid; }
    bool operator!=(const Color& o) const { return !operator==(o); }
    // The packed values only; the flag is not looked at.
    bool operator<(const Color& o) const { return m_rgba < o.m_rgba; }

private:
    constexpr Color(uint32_t rgba, bool valid)
        : m_rgba(rgba), m_isValid(valid) {}

    uint32_t m_rgba = 0xFF000000;
    bool m_isValid = false;
};

inline constexpr Color Color::BLACK { 0xFF000000u, true };
inline constexpr Color Color::WHITE { 0xFFFFFFFFu, true };
inline constexpr Color Color::RED { 0xFFFF0000u, true };
inline constexpr Color Color::transparent { 0x00FFFFFFu, true };
}
