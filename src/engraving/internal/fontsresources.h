#pragma once

#include "global/io/path.h"

namespace orva::draw {
class IFontsDatabase;
}

namespace tes::engraving {
// The font files and SMuFL metadata are not compiled into the program: they ship as a
// folder laid out like the resource tree ":/fonts/". The folder is the one given by the
// environment variable TESSIVA_FONTS_DIR, else the one the build was configured with.
class FontsResources
{
public:
    // Empty when neither names a folder.
    static orva::io::path_t dataDir();

    // ":/fonts/X" becomes X inside the data folder; any other path, and every path
    // when no folder is known, is returned unchanged.
    static orva::io::path_t resolve(const orva::io::path_t& path);

    //! The family of the tablature fret and duration marks.
    static constexpr const char16_t* kTablatureFamily = u"QuenorTabulature";
    //! Registers the tablature font file with the fonts database; the new font id, or -1
    //! when the file is missing.
    static int addTablatureFont(orva::draw::IFontsDatabase& db);
};
}
