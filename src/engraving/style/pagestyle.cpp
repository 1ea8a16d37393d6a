/*
 * Reads and writes a style's page settings as doubles, and checks them against the page limits.
 * The get accessor turns each setting into a real through one helper. The set accessor shares
 * those reads and stores plain doubles, except the two-sided flag, which is kept as a bool both
 * ways. resetPageFormatOutOfRange calls isPageFormatInRange, which reads through the get accessor,
 * before unsetting the page size and margin settings.
 */
#include "pagestyle.h"

#include <cmath>

#include "global/log.h"

#include "style.h"

namespace tes::engraving {
namespace {
// Every getter except twosided goes through here, so each relies on the setting holding a value
// that converts to a real.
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

// Keeps its own non-const reference to the same style the base class reads, so a setter's value
// shows in the next getter call.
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

// Example: a page of 8.5 × 11 with printable width 7.5 and top and bottom margins of 0.6 passes,
// since 1.2 < 11. A width of 0.5 fails the side check, and a printable width of 9 fails because it
// exceeds 8.5.
bool isPageFormatInRange(const MStyle& style)
{
    const PageSizeGetAccessor page(style);
    // isfinite rejects infinities, which the range comparisons alone would reject only at one end.
    const auto side = [](double v) { return std::isfinite(v) && v >= kMinPageInches && v <= kMaxPageInches; };
    const auto margin = [](double v) { return std::isfinite(v) && v >= 0.0 && v <= kMaxPageInches; };
    const double w = page.width();
    const double h = page.height();
    const double pw = page.printableWidth();
    // Written as comparisons that a NaN fails.
    return side(w) && side(h) && std::isfinite(pw) && pw > 0.0 && pw <= w
           && margin(page.evenLeftMargin()) && margin(page.oddLeftMargin())
           && margin(page.evenTopMargin()) && margin(page.evenBottomMargin())
           && margin(page.oddTopMargin()) && margin(page.oddBottomMargin())
           && page.evenTopMargin() + page.evenBottomMargin() < h && page.oddTopMargin() + page.oddBottomMargin() < h;
}

bool resetPageFormatOutOfRange(MStyle& style)
{
    if (isPageFormatInRange(style)) {
        return false;
    }
    const PageSizeGetAccessor page(style);
    // Logged before the reset, so the message shows the rejected values.
    LOGW() << "page of " << page.width() << " x " << page.height() << " inches (printable width "
           << page.printableWidth() << ") is no page to print on: the default page is used";
    // Each listed setting is set to an empty PropertyValue. The spatium and the two-sided flag are
    // not in the list and keep their values.
    for (Sid sid : { Sid::pageWidth, Sid::pageHeight, Sid::pagePrintableWidth, Sid::pageEvenLeftMargin,
                     Sid::pageOddLeftMargin, Sid::pageEvenTopMargin, Sid::pageEvenBottomMargin, Sid::pageOddTopMargin,
                     Sid::pageOddBottomMargin }) {
        style.set(sid, PropertyValue());
    }
    return true;
}
}
