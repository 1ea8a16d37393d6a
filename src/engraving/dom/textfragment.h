#pragma once

#include <variant>

#include "global/types/geometry.h"
#include "global/types/string.h"

#include "draw/types/font.h"
#include "draw/types/fontmetrics.h"

#include "engraving/types/types.h"

namespace tes::engraving {
class IEngravingFontsProvider;
class TextBase;
class TextCursor;

//! One attribute of a character format, changed one at a time by the cursor and the
//! editing commands.
enum class FormatId : uint8_t {
    Bold = 0,
    Italic = 1,
    Underline = 2,
    Strike = 3,
    Valign = 4,
    FontSize = 5,
    FontFamily = 6,
};

//! The value of one format attribute: bool for the style bits, int for the script
//! alignment, double for the size, String for the family.
using FormatValue = std::variant<std::monostate, bool, int, double, orva::String>;

//! The format shared by the characters of one run.
class CharFormat
{
public:
    CharFormat() = default;

    bool operator==(const CharFormat& cf) const;
    bool operator!=(const CharFormat& cf) const { return !(*this == cf); }

    FontStyle style() const { return m_style; }
    void setStyle(FontStyle s) { m_style = s; }
    bool bold() const { return hasFontStyle(m_style, FontStyle::Bold); }
    bool italic() const { return hasFontStyle(m_style, FontStyle::Italic); }
    bool underline() const { return hasFontStyle(m_style, FontStyle::Underline); }
    bool strike() const { return hasFontStyle(m_style, FontStyle::Strike); }
    void setBold(bool val) { setStyleBit(FontStyle::Bold, val); }
    void setItalic(bool val) { setStyleBit(FontStyle::Italic, val); }
    void setUnderline(bool val) { setStyleBit(FontStyle::Underline, val); }
    void setStrike(bool val) { setStyleBit(FontStyle::Strike, val); }

    VerticalAlignment valign() const { return m_valign; }
    void setValign(VerticalAlignment val) { m_valign = val; }
    double fontSize() const { return m_fontSize; }
    void setFontSize(double val) { m_fontSize = val; }
    const orva::String& fontFamily() const { return m_fontFamily; }
    void setFontFamily(const orva::String& val) { m_fontFamily = val; }

    FormatValue formatValue(FormatId id) const;
    //! A value of another kind than the attribute takes logs a failed check and
    //! changes nothing; the script alignment keeps only 0 to 2.
    void setFormatValue(FormatId id, const FormatValue& val);

private:
    void setStyleBit(FontStyle bit, bool on) { m_style = on ? (m_style | bit) : (m_style & ~bit); }

    FontStyle m_style = FontStyle::Normal;
    VerticalAlignment m_valign = VerticalAlignment::AlignNormal;
    double m_fontSize = 12.0;
    orva::String m_fontFamily;
};

//! The family name that marks a run of music-font symbols.
inline const orva::String kScoreTextFamily = u"ScoreText";

//! A run of text in one format within a line.
class TextFragment
{
public:
    TextFragment() = default;
    explicit TextFragment(const orva::String& s);
    TextFragment(TextCursor* cursor, const orva::String& s);
    TextFragment(const TextFragment&) = default;
    TextFragment& operator=(const TextFragment&) = default;

    //! Equal formats and texts; the position is not compared.
    bool operator==(const TextFragment& f) const;
    bool operator!=(const TextFragment& f) const { return !(*this == f); }

    //! Cuts the fragment before the character at column and returns the tail; at
    //! column 0 or at or beyond the end, an empty fragment of the same format.
    TextFragment split(int column);
    void changeFormat(FormatId id, const FormatValue& val);
    //! The characters, a surrogate pair counting as one.
    int columns() const;

    orva::draw::Font font(const TextBase* item) const;
    void resolveFallback(orva::draw::Font::Type type, const orva::draw::FontMetrics& metrics,
                         orva::String& family) const;

    CharFormat format;
    orva::PointF pos;
    orva::String text;
};

//! The characters of a text, a surrogate pair counting as one.
int textColumns(const orva::String& s);

//! The music-font service texts measure and spell symbols with; null when none is registered.
const IEngravingFontsProvider* textFontsProvider();
}
