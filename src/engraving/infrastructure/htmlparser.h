#pragma once

#include "global/types/string.h"

namespace tes::engraving {
//! Turns a text stored as an HTML document into the text markup of text items: one line per
//! paragraph, a font-size tag when a paragraph sets one, and symbol tags in place of the
//! private-use characters of the old music text font.
class HtmlParser
{
public:
    //! Text without a body comes back unchanged.
    static orva::String parse(const orva::String& html);
};
}
