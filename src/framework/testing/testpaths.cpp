/*
 * Answers the build-time folders; a non-empty TESSIVA_FONTS_DIR overrides the fonts folder.
 */
#include "testpaths.h"

#include <cstdlib>

namespace testpaths {
const char* sourceDir()
{
    return TESSIVA_SOURCE_DIR;
}

const char* fontsDir()
{
    const char* env = std::getenv("TESSIVA_FONTS_DIR");
    return (env && *env) ? env : TESSIVA_FONTS_DIR;
}
}
