#include "pagestyle.h"

#include "style.h"

namespace tes::engraving {
namespace {
double real(const MStyle& style, Sid sid)
{
    return style.value(sid).toReal();
}
}

PageSizeGetAccessor::PageSizeGetAccessor(const MStyle& style)
    : m_style(style)
{
}

double PageSizeGetAccessor::width() const { return real(m_style, Sid::pageWidth); }
double PageSizeGetAccessor::height() const { return real(m_style, Sid::pageHeight); }
double PageSizeGetAccessor::printableWidth() const { return real(m_style, Sid::pagePrintableWidth); }
double PageSizeGetAccessor::evenTopMargin() const { return real(m_style, Sid::pageEvenTopMargin); }
double PageSizeGetAccessor::evenBottomMargin() const { return real(m_style, Sid::pageEvenBottomMargin); }
double PageSizeGetAccessor::evenLeftMargin() const { return real(m_style, Sid::pageEvenLeftMargin); }
double PageSizeGetAccessor::oddTopMargin() const { return real(m_style, Sid::pageOddTopMargin); }
double PageSizeGetAccessor::oddBottomMargin() const { return real(m_style, Sid::pageOddBottomMargin); }
double PageSizeGetAccessor::oddLeftMargin() const { return real(m_style, Sid::pageOddLeftMargin); }
// pageTwosided is a bool setting: a real read of it would always give 0, and a
// real written into it would put a value of the wrong type into style files.
double PageSizeGetAccessor::twosided() const { return m_style.value(Sid::pageTwosided).value<bool>() ? 1.0 : 0.0; }
double PageSizeGetAccessor::spatium() const { return real(m_style, Sid::spatium); }

PageSizeSetAccessor::PageSizeSetAccessor(MStyle& style)
    : PageSizeGetAccessor(style), m_style(style)
{
}

void PageSizeSetAccessor::setWidth(double v) { m_style.set(Sid::pageWidth, v); }
void PageSizeSetAccessor::setHeight(double v) { m_style.set(Sid::pageHeight, v); }
void PageSizeSetAccessor::setPrintableWidth(double v) { m_style.set(Sid::pagePrintableWidth, v); }
void PageSizeSetAccessor::setEvenTopMargin(double v) { m_style.set(Sid::pageEvenTopMargin, v); }
void PageSizeSetAccessor::setEvenBottomMargin(double v) { m_style.set(Sid::pageEvenBottomMargin, v); }
void PageSizeSetAccessor::setEvenLeftMargin(double v) { m_style.set(Sid::pageEvenLeftMargin, v); }
void PageSizeSetAccessor::setOddTopMargin(double v) { m_style.set(Sid::pageOddTopMargin, v); }
void PageSizeSetAccessor::setOddBottomMargin(double v) { m_style.set(Sid::pageOddBottomMargin, v); }
void PageSizeSetAccessor::setOddLeftMargin(double v) { m_style.set(Sid::pageOddLeftMargin, v); }
void PageSizeSetAccessor::setTwosided(double v) { m_style.set(Sid::pageTwosided, v != 0.0); }
void PageSizeSetAccessor::setSpatium(double v) { m_style.set(Sid::spatium, v); }
}
