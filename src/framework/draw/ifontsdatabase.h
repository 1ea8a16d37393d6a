#pragma once

#include <vector>

#include "global/io/path.h"
#include "global/modularity/imoduleinterface.h"
#include "global/types/string.h"

#include "types/font.h"
#include "types/fontstypes.h"

namespace orva::draw {
// The font files known by family and style, the default font of each font type and the
// fonts that may stand in for characters a font lacks.
class IFontsDatabase : public ivra::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(orva::draw::IFontsDatabase)

public:
    virtual ~IFontsDatabase() = default;

    virtual void setDefaultFont(Font::Type type, const FontDataKey& key) = 0;
    // Installs a substitution in Qt's font matching only.
    virtual void insertSubstitution(const String& familyName, const String& substituteName) = 0;

    // The new font id (ids count up from 1 over the whole process).
    virtual int addFont(const FontDataKey& key, const io::path_t& path) = 0;

    // The key itself when its file exists, else the type's default font.
    virtual FontDataKey actualFont(const FontDataKey& requireKey, Font::Type type) const = 0;
    virtual std::vector<FontDataKey> substitutionFonts(Font::Type type) const = 0;
    // Empty when the file cannot be read.
    virtual FontData fontData(const FontDataKey& requireKey, Font::Type type) const = 0;
    // Empty when no file exists.
    virtual io::path_t fontPath(const FontDataKey& requireKey, Font::Type type) const = 0;

    // Adds the fonts listed in "fontslist.json" of the directory as text substitutions.
    virtual void addAdditionalFonts(const io::path_t& path) = 0;
};
}
