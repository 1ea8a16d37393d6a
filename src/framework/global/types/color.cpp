/*
 * Implements Color around one packed 0xAARRGGBB word and a validity flag. Every channel write goes
 * through setRgba, which range-checks each value and then packs it. Parsing turns the hex digits
 * into numbers first and only then packs them. On any failure the flag is cleared and the packed
 * word is left as it was. Conversions to and from QColor copy the packed word directly, and
 * toString writes the same forms that setNamedColor reads.
 */
#include "color.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <QColor>

#include "global/types/string.h"

#include "hexdigit_p.h"

using namespace orva;

namespace {
bool inChannelRange(int v)
{
    return v >= 0 && v <= 255;
}

// Places alpha in the top byte and blue in the bottom one, e.g. pack(255, 128, 0, 255) gives
// 0xFFFF8000. The callers keep every value within 0 to 255.
uint32_t pack(int r, int g, int b, int a)
{
    return (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}
}

Color::Color(int r, int g, int b, int a)
{
    setRgba(r, g, b, a);
}

Color::Color(const char* text)
{
    setNamedColor(text);
}

Color::Color(const QColor& c)
{
    *this = c;
}

Color& Color::operator=(const QColor& c)
{
    // QColor's rgba value already uses the 0xAARRGGBB layout, so it is stored without reordering.
    m_rgba = c.rgba();
    m_isValid = c.isValid();
    return *this;
}

Color Color::fromString(const char* text)
{
    Color c;
    c.setNamedColor(text);
    return c;
}

Color Color::fromString(const std::string& text)
{
    return fromString(text.c_str());
}

Color Color::fromString(const String& text)
{
    return fromString(text.toStdString());
}

Color Color::fromQColor(const QColor& c)
{
    return Color(c);
}

QColor Color::toQColor() const
{
    return QColor::fromRgba(m_rgba);
}

std::string Color::toString() const
{
    // The buffer holds '#', up to eight digits and the terminating NUL: ten bytes.
    char buf[10];
    if (alpha() < 255) {
        std::snprintf(buf, sizeof(buf), "#%02X%02X%02X%02X", red(), green(), blue(), alpha());
    } else {
        std::snprintf(buf, sizeof(buf), "#%02X%02X%02X", red(), green(), blue());
    }
    return buf;
}

void Color::setRed(int v)
{
    // The other three channels are read back from the packed word, so a colour that is not valid
    // keeps its old values there.
    setRgba(v, green(), blue(), alpha());
}

void Color::setGreen(int v)
{
    setRgba(red(), v, blue(), alpha());
}

void Color::setBlue(int v)
{
    setRgba(red(), green(), v, alpha());
}

void Color::setAlpha(int v)
{
    setRgba(red(), green(), blue(), v);
}

void Color::setRgba(int r, int g, int b, int a)
{
    if (!inChannelRange(r) || !inChannelRange(g) || !inChannelRange(b) || !inChannelRange(a)) {
        m_isValid = false;
        return;
    }
    // Reached only when all four values are in range. A single bad channel therefore leaves all
    // four untouched.
    m_rgba = pack(r, g, b, a);
    m_isValid = true;
}

void Color::setRgba(uint32_t rgba)
{
    // Every 32-bit word is a usable colour, so no check is needed.
    m_rgba = rgba;
    m_isValid = true;
}

void Color::setNamedColor(const std::string& text)
{
    setNamedColor(text.c_str());
}

void Color::setNamedColor(const char* text)
{
    if (!text) {
        return;
    }

    const size_t len = std::strlen(text);
    // After the '#' only 3, 6 or 8 digits are accepted, which is why at most eight digit slots are
    // needed.
    if (len == 0 || text[0] != '#' || (len != 4 && len != 7 && len != 9)) {
        m_isValid = false;
        return;
    }

    int digits[8] = {};
    for (size_t i = 1; i < len; ++i) {
        digits[i - 1] = detail::hexDigitValue(text[i]);
        // A negative value marks a character that is not a hex digit, and the parse stops there.
        if (digits[i - 1] < 0) {
            m_isValid = false;
            return;
        }
    }

    if (len == 4) {
        // Each short digit is doubled, e.g. "#F80" gives 15*17 = 255, 8*17 = 136 and 0.
        m_rgba = pack(digits[0] * 17, digits[1] * 17, digits[2] * 17, 255);
    } else {
        auto pair = [&digits](int i) { return digits[i] * 16 + digits[i + 1]; };
        // The eight-digit form is read with alpha last, the order toString writes, so
        // that a translucent colour survives a round trip through text.
        const int a = len == 9 ? pair(6) : 255;
        m_rgba = pack(pair(0), pair(2), pair(4), a);
    }
    m_isValid = true;
}

void Color::applyTint(double factor)
{
    auto tint = [factor](int c) {
        // Computes c + (255 - c) * factor with a single rounding, then truncates. For example, c =
        // 100 and factor 0.5 give 177.5, which becomes 177.
        return std::trunc(std::fma(255.0 - c, factor, double(c)));
    };
    const double r = tint(red());
    const double g = tint(green());
    const double b = tint(blue());
    // NaN fails these tests too.
    if (!(r >= 0.0 && r <= 255.0) || !(g >= 0.0 && g <= 255.0) || !(b >= 0.0 && b <= 255.0)) {
        m_isValid = false;
        return;
    }
    // Alpha is carried over unchanged.
    m_rgba = pack(int(r), int(g), int(b), alpha());
    m_isValid = true;
}

Color Color::inverted() const
{
    const int mx = std::max({ red(), green(), blue() });
    const int mn = std::min({ red(), green(), blue() });
    // The shift is chosen so that max and min swap places: max + shift = 255 - min and min + shift
    // = 255 - max. Every channel therefore stays within 0 to 255. For example, (10, 50, 200) gives
    // a shift of 45 and results in (55, 95, 245).
    const int shift = 255 - mx - mn;
    // Always valid, even when this colour is not.
    return Color(pack(red() + shift, green() + shift, blue() + shift, alpha()), true);
}
