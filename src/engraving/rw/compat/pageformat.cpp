/*
 * Converts the page layout of old score files into a style's page values. readPageFormat206 fills
 * a PageFormat from the style, lets read206 overwrite it from the page-layout element, then writes
 * every field back, so values the element leaves out keep the style's settings. read206 scales
 * lengths from 1/144 inch to inches and applies each page-margins element to the odd margins, the
 * even margins or both. It then takes the printable width from the narrower of the two pages.
 */
#include "pageformat.h"

#include <algorithm>

#include "engraving/rw/xmlreader.h"
#include "engraving/style/style.h"

using namespace orva;

namespace tes::engraving::compat {
namespace {
// Old page lengths are in 1/144 inch.
double readLength(XmlReader& e)
{
    // Multiplying by 0.5/72 divides by 144: a stored 1224 becomes 8.5 inches.
    return finiteOrZero(e.readDouble() * 0.5 / 72.0);
}

struct Margins {
    double left = 0.0;
    double right = 0.0;
    double top = 0.0;
    double bottom = 0.0;
};
}

void PageFormat::read206(XmlReader& e)
{
    // Right margins have no field in PageFormat. They start at zero on each call and only feed the
    // printable width computed at the end.
    double evenRightMargin = 0.0;
    double oddRightMargin = 0.0;

    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "page-width") {
            pageSize.setWidth(readLength(e));
        } else if (tag == "page-height") {
            pageSize.setHeight(readLength(e));
        } else if (tag == "page-margins") {
            // A page-margins element without a type attribute counts as "both".
            const String type = e.attribute("type", String(u"both"));
            Margins m;
            while (e.readNextStartElement()) {
                const AsciiStringView t(e.name());
                if (t == "top-margin") {
                    m.top = readLength(e);
                } else if (t == "left-margin") {
                    m.left = readLength(e);
                } else if (t == "right-margin") {
                    m.right = readLength(e);
                } else if (t == "bottom-margin") {
                    m.bottom = readLength(e);
                } else {
                    e.unknown();
                }
            }
            // "both" fills both margin sets and clears twosided. "odd" or "even" fills one set and
            // sets twosided. Any other type fills neither set and clears twosided. With several
            // elements, twosided follows the last one.
            const bool odd = type == u"odd" || type == u"both";
            const bool even = type == u"even" || type == u"both";
            twosided = type == u"odd" || type == u"even";
            if (odd) {
                oddLeftMargin = m.left;
                oddRightMargin = m.right;
                oddTopMargin = m.top;
                oddBottomMargin = m.bottom;
            }
            if (even) {
                evenLeftMargin = m.left;
                evenRightMargin = m.right;
                evenTopMargin = m.top;
                evenBottomMargin = m.bottom;
            }
        } else {
            e.unknown();
        }
    }

    const double w = pageSize.width();
    // The smaller text width of the two pages wins. Width 8.5 with even margins 1 and 1 and odd
    // margins 0.5 and 0.5 gives min(6.5, 7.5) = 6.5. Left margins the element omits come from the
    // style; right margins it omits count as 0.
    printableWidth = std::min(w - evenLeftMargin - evenRightMargin, w - oddLeftMargin - oddRightMargin);
}

void initPageFormat(const MStyle* style, PageFormat* pf)
{
    const auto real = [style](Sid sid) { return style->value(sid).value<double>(); };
    pf->pageSize = SizeF(real(Sid::pageWidth), real(Sid::pageHeight));
    pf->printableWidth = real(Sid::pagePrintableWidth);
    pf->evenLeftMargin = real(Sid::pageEvenLeftMargin);
    pf->oddLeftMargin = real(Sid::pageOddLeftMargin);
    pf->evenTopMargin = real(Sid::pageEvenTopMargin);
    pf->evenBottomMargin = real(Sid::pageEvenBottomMargin);
    pf->oddTopMargin = real(Sid::pageOddTopMargin);
    pf->oddBottomMargin = real(Sid::pageOddBottomMargin);
    pf->twosided = style->value(Sid::pageTwosided).value<bool>();
}

void setPageFormat(MStyle* style, const PageFormat& pf)
{
    style->set(Sid::pageWidth, pf.pageSize.width());
    style->set(Sid::pageHeight, pf.pageSize.height());
    style->set(Sid::pagePrintableWidth, pf.printableWidth);
    style->set(Sid::pageEvenLeftMargin, pf.evenLeftMargin);
    style->set(Sid::pageOddLeftMargin, pf.oddLeftMargin);
    style->set(Sid::pageEvenTopMargin, pf.evenTopMargin);
    style->set(Sid::pageEvenBottomMargin, pf.evenBottomMargin);
    style->set(Sid::pageOddTopMargin, pf.oddTopMargin);
    style->set(Sid::pageOddBottomMargin, pf.oddBottomMargin);
    // The row holds a bool, so the value keeps that type and is written back as one.
    style->set(Sid::pageTwosided, PropertyValue(pf.twosided));
}

void readPageFormat206(MStyle* style, XmlReader& e)
{
    PageFormat pf;
    // Seeding from the style first is what keeps omitted values. A default PageFormat would write
    // zeros into the style.
    initPageFormat(style, &pf);
    pf.read206(e);
    setPageFormat(style, pf);
}
}
