#pragma once

#include <memory>

#include "global/io/path.h"
#include "global/types/geometry.h"

#include "engraving/style/style.h"

namespace tes::engraving {
//! The process-wide reference styles: the base style (every setting at its
//! built-in default), the default style that new scores start from, the optional
//! default style of part scores, and the default styles of older file versions.
//! The engraving module calls init() once at start-up, before any score exists.
class DefaultStyle
{
public:
    //! Created on first use, in a thread-safe way; lives until the process exits.
    static DefaultStyle* instance();

    //! Builds the default style (the built-in defaults with the page size, then the
    //! user's default style file) and the default style for parts (only when a part
    //! style file is given and loads). The page size is in inches. A style file that
    //! fails to load is reported and leaves the built-in values in place.
    void init(const orva::io::path_t& defaultStyleFilePath, const orva::io::path_t& partStyleFilePath,
              const orva::SizeF& defaultPageSize);

    static const MStyle& baseStyle();
    static const MStyle& defaultStyle();
    //! Null unless a part style file was loaded.
    static const MStyle* defaultStyleForParts();

    //! The default style of a defaults version: the legacy style of 114, 206, 301,
    //! 302 or 450, loaded on first request, and the base style for any other version.
    //! Each legacy style is loaded at most once, whether or not the load succeeds.
    static const MStyle& resolveStyleDefaults(int defaultsVersion);

    //! Reads a style file into the style; false when the file cannot be opened
    //! (an error is logged) or holds no readable style document.
    static bool doLoadStyle(MStyle* style, const orva::io::path_t& filePath);

private:
    DefaultStyle();

    MStyle m_baseStyle;
    MStyle m_defaultStyle;
    std::unique_ptr<MStyle> m_defaultStyleForParts;
};
}
