/*
 * Names the test font files under the test fonts directory and registers them with Qt's font
 * database at most once per process.
 */
#pragma once

#include <string>

#include <QFontDatabase>
#include <QString>
#include "testing/testpaths.h"

namespace orva::draw::tests {
inline const std::string kFontsDir = testpaths::fontsDir();
inline const std::string kBravura = kFontsDir + "/bravura/Bravura.otf";
inline const std::string kFreeserif = kFontsDir + "/FreeSerif.ttf";

// Makes Bravura and FreeSerif known to Qt, once.
inline void registerTestFonts()
{
    // A function-local static runs its initialiser once, even when first calls happen
    // concurrently. The ids returned by addApplicationFont are not checked.
    static const bool s_done = [] {
        QFontDatabase::addApplicationFont(QString::fromStdString(kBravura));
        QFontDatabase::addApplicationFont(QString::fromStdString(kFreeserif));
        return true;
    }();
    (void)s_done;
}
}
