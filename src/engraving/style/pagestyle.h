#pragma once

namespace tes::engraving {
class MStyle;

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
