#pragma once

#include <array>

#include "engravingitem.h"

namespace tes::engraving {
class FiguredBass;

//! One line of a figured bass: an optional prefix modifier, a digit, an optional suffix
//! modifier, a continuation line and up to five parentheses.
class FiguredBassItem : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, FiguredBassItem)

public:
    enum class Modifier : uint8_t {
        NONE = 0,
        DOUBLEFLAT,
        FLAT,
        NATURAL,
        SHARP,
        DOUBLESHARP,
        CROSS,
        BACKSLASH,
        SLASH,
    };

    enum class Parenthesis : uint8_t {
        NONE = 0,
        ROUNDOPEN,
        ROUNDCLOSED,
        SQUAREDOPEN,
        SQUAREDCLOSED,
    };

    enum class ContLine : uint8_t {
        NONE = 0,
        SIMPLE,
        EXTENDED,
    };

    //! The characters of the parenthesis kinds in normalised text (0 is never written).
    static constexpr char16_t NORM_PARENTH_TO_CHAR[5] = { 0, u'(', u')', u'[', u']' };
    //! The highest digit a line may carry.
    static constexpr int kMaxDigit = 99;

    FiguredBassItem(FiguredBass* parent, int line);
    FiguredBassItem(const FiguredBassItem& other);
    FiguredBassItem& operator=(const FiguredBassItem&) = delete;

    FiguredBassItem* clone() const override;

    class LayoutData : public EngravingItem::LayoutData
    {
    public:
        orva::String displayText;
        double textWidth = 0.0;
    };
    LayoutData* createLayoutData() const override { return new LayoutData(); }
    const LayoutData* ldata() const { return static_cast<const LayoutData*>(EngravingItem::ldata()); }
    LayoutData* mutldata() { return static_cast<LayoutData*>(EngravingItem::mutldata()); }

    int line() const { return m_line; }
    void setLine(int l) { m_line = l; }
    Modifier prefix() const { return m_prefix; }
    void setPrefix(Modifier m) { m_prefix = m; }
    int digit() const { return m_digit; }
    void setDigit(int d) { m_digit = d; }
    Modifier suffix() const { return m_suffix; }
    void setSuffix(Modifier m) { m_suffix = m; }
    ContLine contLine() const { return m_contLine; }
    void setContLine(ContLine c) { m_contLine = c; }
    //! Place 0..4 (places 1 to 5 of the line).
    Parenthesis parenth(size_t place) const { return place < m_parenth.size() ? m_parenth[place] : Parenthesis::NONE; }
    void setParenth(size_t place, Parenthesis p);
    FiguredBass* figuredBass() const;

    //! Parses one line, consuming it from the front; false when the line is not a figure.
    bool parse(orva::String& text);
    bool parseParenthesis(orva::String& text, int place);
    //! Characters consumed (with trimmed blanks), or -1 on a conflict.
    int parsePrefixSuffix(orva::String& text, bool prefix);
    //! Characters consumed; -2 when the number runs past the highest digit.
    int parseDigit(orva::String& text);
    orva::String normalizedText() const;
    bool startsWithParenthesis() const;
    void regenerateDisplayText();

    void undoSetPrefix(Modifier pref);
    void undoSetDigit(int digit);
    void undoSetSuffix(Modifier suff);
    void undoSetContLine(ContLine val);
    void undoSetParenth1(Parenthesis p);
    void undoSetParenth2(Parenthesis p);
    void undoSetParenth3(Parenthesis p);
    void undoSetParenth4(Parenthesis p);
    void undoSetParenth5(Parenthesis p);

    PropertyValue getProperty(Pid propertyId) const override;
    bool setProperty(Pid propertyId, const PropertyValue& v) override;
    PropertyValue propertyDefault(Pid) const override;

private:
    void undoSetPid(Pid pid, int value);

    int m_line = 0;
    Modifier m_prefix = Modifier::NONE;
    int m_digit = -1;
    Modifier m_suffix = Modifier::NONE;
    ContLine m_contLine = ContLine::NONE;
    std::array<Parenthesis, 5> m_parenth {};
};
}
