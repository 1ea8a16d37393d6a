#pragma once

#include <QString>

#include "global/async/asyncable.h"
#include "global/io/path.h"
#include "global/modularity/inject.h"
#include "draw/ifontsdatabase.h"
#include "ui/iuiconfiguration.h"

#include "engraving/iengravingfontsprovider.h"

#include "../inotationconfiguration.h"

namespace tes::notation {
//! Finds the music fonts installed outside the program and registers them with the music
//! fonts provider and the fonts database. A music font is a folder named after the font
//! that holds its metadata (".json") and, in the user's folder, its font files. Scans at
//! start-up and again whenever the user's music-fonts folder changes.
class EngravingFontsController : public ivra::async::Asyncable
{
    ivra::modularity::GlobalInject<orva::draw::IFontsDatabase> fontsDatabase;
    ivra::modularity::GlobalInject<orva::ui::IUiConfiguration> uiConfiguration;
    ivra::modularity::GlobalInject<INotationConfiguration> configuration;
    ivra::modularity::GlobalInject<engraving::IEngravingFontsProvider> engravingFonts;

public:
    void init();

    //! Forgets the external fonts found before, then scans the shared data folders and the
    //! user's music-fonts folder.
    void scanAllDirectories() const;
    //! Registers each music font of the folder's immediate subfolders. Private folders hold
    //! the font files themselves; in shared folders they are looked up among the installed fonts.
    void scanDirectory(const orva::io::path_t& path, bool isPrivateDirectory) const;

    //! The ".ttf" or else ".otf" file of that name in the folder; empty when neither exists.
    orva::io::path_t findFontPathPrivate(const QString& dirPath, const QString& fontName) const;
    //! An installed font file named exactly name + ".ttf" or ".otf"; empty when none.
    orva::io::path_t findFontPathGlobal(const QString& fontName) const;
};
}
