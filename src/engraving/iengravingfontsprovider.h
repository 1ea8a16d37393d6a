#pragma once

#include <memory>
#include <string>
#include <vector>

#include "global/io/path.h"
#include "global/modularity/imoduleinterface.h"

#include "iengravingfont.h"

namespace tes::engraving {
// The music fonts a score can be set in: the built-in ones and those found on disk,
// found by name regardless of ASCII case, with one fallback font for unknown names and
// for symbols a font lacks.
class IEngravingFontsProvider : public ivra::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(tes::engraving::IEngravingFontsProvider)

public:
    virtual ~IEngravingFontsProvider() = default;

    virtual void addInternalFont(const std::string& name, const std::string& family,
                                 const orva::io::path_t& filePath) = 0;
    virtual void addExternalFont(const std::string& name, const std::string& family,
                                 const orva::io::path_t& filePath, const orva::io::path_t& metadataPath) = 0;

    // The font of that name, else the fallback font; loaded. Null when neither exists.
    virtual IEngravingFontPtr fontByName(const std::string& name) const = 0;
    // Every font, not loaded by this call; an external font hides the internal one of its name.
    virtual std::vector<IEngravingFontPtr> fonts() const = 0;

    virtual void setFallbackFont(const std::string& name) = 0;
    // Loaded; null when the fallback name matches no font.
    virtual IEngravingFontPtr fallbackFont() const = 0;
    virtual bool isFallbackFont(const IEngravingFont* font) const = 0;

    virtual void clearExternalFonts() = 0;
    virtual void loadAllFonts() = 0;
};
}
