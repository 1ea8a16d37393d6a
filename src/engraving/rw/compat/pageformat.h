#pragma once

#include "global/types/geometry.h"

namespace tes::engraving {
class MStyle;
class XmlReader;
}

namespace tes::engraving::compat {
//! The page of files of the 1.x and 2.x generations, between their "page-layout"
//! element and the ten page values of the style. Lengths are in inches.
struct PageFormat {
    orva::SizeF pageSize;
    double printableWidth = 0.0;
    double evenLeftMargin = 0.0;
    double oddLeftMargin = 0.0;
    double evenTopMargin = 0.0;
    double evenBottomMargin = 0.0;
    double oddTopMargin = 0.0;
    double oddBottomMargin = 0.0;
    bool twosided = false;

    //! Overwrites the record from the "page-layout" element at which the reader stands.
    void read206(XmlReader& e);
};

//! Fills the record from the style's page values.
void initPageFormat(const MStyle* style, PageFormat* pf);
//! Writes the record back into the style's page values.
void setPageFormat(MStyle* style, const PageFormat& pf);
//! Reads a "page-layout" element into the style's page values.
void readPageFormat206(MStyle* style, XmlReader& e);
}
