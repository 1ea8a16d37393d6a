#pragma once

#include "global/types/string.h"

class QFont;

namespace orva::draw {
// A font description: family, role, size in points or pixels, weight, style bits,
// no-merging flag and hinting preference.
class Font
{
public:
    // A thin wrapper so that a family name is not confused with any other text.
    class FontFamily
    {
    public:
        FontFamily() = default;
        FontFamily(const String& name)
            : m_name(name) {}
        FontFamily(const char16_t* name)
            : m_name(name) {}

        const String& id() const { return m_name; }
        operator const String&() const { return m_name; }

        bool operator==(const FontFamily& o) const { return m_name == o.m_name; }
        bool operator!=(const FontFamily& o) const { return !(m_name == o.m_name); }

    private:
        String m_name;
    };

    // The role of a font. The numbers key the default and substitution fonts.
    enum class Type : int {
        Undefined = 0,
        Unspecified = 1,
        Reserved = 2,
        Text = 3,
        MusicSymbolText = 4,
        MusicSymbol = 5,
        Tablature = 6,
        ChordSymbol = 7,
    };

    enum class Weight : int {
        Normal = 50,
    };

    // Passed unchanged to Qt's hinting preference.
    enum class Hinting : int {
        PreferDefaultHinting = 0,
        PreferNoHinting = 1,
        PreferVerticalHinting = 2,
        PreferFullHinting = 3,
    };

    // Makes every font behave as if its no-merging flag were set.
    static bool g_disableFontMerging;

    Font() = default;
    Font(const FontFamily& family, Type type)
        : m_family(family), m_type(type) {}

    const FontFamily& family() const { return m_family; }
    void setFamily(const FontFamily& family, Type type)
    {
        m_family = family;
        m_type = type;
    }
    Type type() const { return m_type; }

    double pointSizeF() const { return m_pointSizeF; }
    // Resets the pixel size.
    void setPointSizeF(double s)
    {
        m_pointSizeF = s;
        m_pixelSize = -1;
    }

    int pixelSize() const { return m_pixelSize; }
    // Resets the point size.
    void setPixelSize(int s)
    {
        m_pixelSize = s;
        m_pointSizeF = -1.0;
    }

    Weight weight() const { return m_weight; }
    void setWeight(Weight w) { m_weight = w; }

    bool bold() const { return m_style & Bold; }
    void setBold(bool arg) { setStyleBit(Bold, arg); }
    bool italic() const { return m_style & Italic; }
    void setItalic(bool arg) { setStyleBit(Italic, arg); }
    bool underline() const { return m_style & Underline; }
    void setUnderline(bool arg) { setStyleBit(Underline, arg); }
    bool strike() const { return m_style & Strike; }
    void setStrike(bool arg) { setStyleBit(Strike, arg); }

    bool noFontMerging() const { return g_disableFontMerging || m_noFontMerging; }
    void setNoFontMerging(bool arg) { m_noFontMerging = arg; }

    Hinting hinting() const { return m_hinting; }
    void setHinting(Hinting h) { m_hinting = h; }

    // Family ignoring case, point size, weight, style bits, stored no-merging flag and
    // hinting; the type and the pixel size take no part.
    bool operator==(const Font& o) const;
    bool operator!=(const Font& o) const { return !operator==(o); }

    QFont toQFont() const;
    static Font fromQFont(const QFont& qf, Type type);

private:
    enum StyleBit : int {
        Bold = 0x01,
        Italic = 0x02,
        Underline = 0x04,
        Strike = 0x08,
    };

    void setStyleBit(StyleBit bit, bool on)
    {
        m_style = on ? (m_style | bit) : (m_style & ~bit);
    }

    FontFamily m_family;
    Type m_type = Type::Undefined;
    double m_pointSizeF = -1.0;
    int m_pixelSize = -1;
    Weight m_weight = Weight::Normal;
    int m_style = 0;
    bool m_noFontMerging = false;
    Hinting m_hinting = Hinting::PreferDefaultHinting;
};
}
