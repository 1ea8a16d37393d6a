#pragma once

#include <string>

#include <QFontDatabase>
#include <QString>
#include "testing/testpaths.h"

namespace orva::draw::tests {
inline const std::string FONTS_DIR = testpaths::fontsDir();
inline const std::string BRAVURA = FONTS_DIR + "/bravura/Bravura.otf";
inline const std::string FREESERIF = FONTS_DIR + "/FreeSerif.ttf";

// Makes Bravura and FreeSerif known to Qt, once.
inline void registerTestFonts()
{
    static const bool s_done = [] {
        QFontDatabase::addApplicationFont(QString::fromStdString(BRAVURA));
        QFontDatabase::addApplicationFont(QString::fromStdString(FREESERIF));
        return true;
    }();
    (void)s_done;
}
}
