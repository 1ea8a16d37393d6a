#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "global/modularity/contextable.h"

#include "engraving/iengravingfontsprovider.h"

namespace tes::engraving {
class EngravingFont;

// The registry of music fonts. Names match regardless of ASCII case; an external font
// hides the internal font of its name; the fallback font is resolved by name on first
// need and kept until the fallback name or the internal fonts change.
class EngravingFontsProvider : public IEngravingFontsProvider, public ivra::modularity::Contextable
{
public:
    explicit EngravingFontsProvider(const ivra::modularity::ContextPtr& iocCtx);

    void addInternalFont(const std::string& name, const std::string& family, const orva::io::path_t& filePath) override;
    void addExternalFont(const std::string& name, const std::string& family, const orva::io::path_t& filePath,
                         const orva::io::path_t& metadataPath) override;

    IEngravingFontPtr fontByName(const std::string& name) const override;
    std::vector<IEngravingFontPtr> fonts() const override;

    void setFallbackFont(const std::string& name) override;
    IEngravingFontPtr fallbackFont() const override;
    bool isFallbackFont(const IEngravingFont* font) const override;

    void clearExternalFonts() override;
    void loadAllFonts() override;

    // The font of that name, not loaded; null when none.
    std::shared_ptr<EngravingFont> doFontByName(const std::string& name) const;
    // The fallback font, not loaded; null (with a failed assertion) when its name
    // matches no font.
    std::shared_ptr<EngravingFont> doFallbackFont() const;

private:
    struct Fallback {
        std::string name;
        std::shared_ptr<EngravingFont> font;
    };

    mutable Fallback m_fallback;
    std::vector<std::shared_ptr<EngravingFont> > m_internalFonts;
    std::unordered_map<std::string, std::shared_ptr<EngravingFont> > m_externalFonts;
};
}
