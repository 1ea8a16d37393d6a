#pragma once

namespace tes::engraving {
class MStyle;

//! Page sides a score may ask for, in inches: smaller than any sheet a printer takes, or
//! larger than the 200 inches (14400 points) a PDF page may measure, is no page to lay out.
constexpr double kMinPageInches = 1.0;
constexpr double kMaxPageInches = 200.0;

//! Whether the style's page can be laid out: width and height within kMinPageInches and
//! kMaxPageInches, a printable width above 0 and no wider than the page, margins not negative
//! and the top and bottom ones leaving some height. False for a value that is not finite.
bool isPageFormatInRange(const MStyle& style);

//! Puts the default page (every page setting unset) in place of a page that is not in range,
//! with a warning; false, and nothing changed, for a page in range.
bool resetPageFormatOutOfRange(MStyle& style);

//! A typed, read-only view of the page settings of a style. Page dimensions and
//! margins are in inches, the spatium in layout units; nothing is converted. The
//! style must outlive the accessor.
class PageSizeGetAccessor
{
public:
    explicit PageSizeGetAccessor(const MStyle& style);

    double width() const;
    double height() const;
    double printableWidth() const;
    double evenTopMargin() const;
    double evenBottomMargin() const;
    double evenLeftMargin() const;
    double oddTopMargin() const;
    double oddBottomMargin() const;
    double oddLeftMargin() const;
    //! 1.0 for two-sided pages, 0.0 otherwise.
    double twosided() const;
    double spatium() const;

private:
    const MStyle& m_style;
};

//! The read-write view of the same settings. There are no right margins: they
//! follow from the page width, the left margin and the printable width.
class PageSizeSetAccessor : public PageSizeGetAccessor
{
public:
    explicit PageSizeSetAccessor(MStyle& style);

    void setWidth(double v);
    void setHeight(double v);
    void setPrintableWidth(double v);
    void setEvenTopMargin(double v);
    void setEvenBottomMargin(double v);
    void setEvenLeftMargin(double v);
    void setOddTopMargin(double v);
    void setOddBottomMargin(double v);
    void setOddLeftMargin(double v);
    //! Stores a bool: any non-zero value means two-sided pages.
    void setTwosided(double v);
    //! A new spatium recomputes the style's absolute lengths.
    void setSpatium(double v);

private:
    MStyle& m_style;
};
}
