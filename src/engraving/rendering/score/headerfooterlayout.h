#pragma once

// The six header and footer texts of a page: created, filled from the style's texts
// with their macros expanded (page numbers, copyright, file and date information,
// meta tags), removed, and measured so that page filling keeps clear of them.

#include <list>

#include "global/types/string.h"

#include "engraving/dom/textbase.h"

namespace tes::engraving {
class Page;
class Score;
class Text;
}

namespace tes::engraving::rendering::score {
class LayoutContext;

class HeaderFooterLayout
{
public:
    //! Brings the page's header and footer texts up to date (page and float modes only).
    static void layoutHeaderFooter(LayoutContext& ctx, Page* page);

    //! How far the headers (footers) reach into the page beyond their offset; 0 when not shown.
    static double headerExtension(const LayoutContext& ctx, const Page* page);
    static double footerExtension(const LayoutContext& ctx, const Page* page);

    //! Creates or refills the text at index (0 left, 1 centre, 2 right); an empty
    //! style text, or one that expands to nothing, removes it.
    static void createUpdateHeaderText(LayoutContext& ctx, Page* page, int index, const orva::String& text);
    static void createUpdateFooterText(LayoutContext& ctx, Page* page, int index, const orva::String& text);
    static void removeHeaderText(Page* page, int index);
    static void removeFooterText(Page* page, int index);

    //! Fills a text item from a style text; false when the result is empty.
    static bool updateHeaderFooterText(LayoutContext& ctx, Page* page, Text* text, const orva::String& styleText);
    //! One line with its macros expanded.
    static TextBlock replaceTextMacros(LayoutContext& ctx, const Page* page, const TextBlock& block);
    //! The character format of a macro's expansion.
    static CharFormat formatForMacro(const LayoutContext& ctx, const orva::String& macro);
    //! Appends an expansion; a format of its own gets a fragment of its own, and the
    //! text after it continues in the surrounding format.
    static void appendFormattedString(std::list<TextFragment>& fragments, const orva::String& text,
                                      const CharFormat& current, const CharFormat& macroFormat);

    //! Whether the text shows a date or a time ("$d", "$D", "$m", "$M").
    static bool containsTimestampMacros(const orva::String& s);
    static bool scoreHasTimestampHeadersFooters(const Score* score);

    //! The style text escaped for the markup: "&" always, "<" before a space or a digit;
    //! formatting tags stay tags.
    static orva::String escapeStyleText(const orva::String& s);
};
}
