#pragma once

#include <memory>
#include <string>

#include "global/modularity/ioc.h"

#include "draw/internal/qfontprovider.h"

#include "engraving/infrastructure/smufl.h"
#include "engraving/internal/engravingfontsprovider.h"
#include "testing/testpaths.h"

namespace tes::engraving::fonttests {
inline const std::string kFontsDir = testpaths::fontsDir();
inline const std::string kTestDataDir = std::string(testpaths::sourceDir()) + "/src/engraving/internal/tests/data";

// The test program's main makes the (headless) GUI application that fonts need and
// registers the file-system service; here the SMuFL code table is filled as at start-up.
inline void ensureFontsEnvironment()
{
    static const bool codesLoaded = Smufl::init();
    (void)codesLoaded;
}

// A context of its own for a fonts provider and the drawing layer's font provider, so
// that tests with different providers do not meet in the global container.
class FontsContext
{
public:
    explicit FontsContext(std::shared_ptr<orva::draw::IFontProvider> fontProvider = nullptr)
    {
        ensureFontsEnvironment();
        static int s_nextId = 7000;
        ctx = std::make_shared<ivra::modularity::Context>();
        ctx->id = s_nextId++;
        if (!fontProvider) {
            fontProvider = std::make_shared<orva::draw::QFontProvider>();
        }
        provider = std::make_shared<EngravingFontsProvider>(ctx);
        ivra::modularity::ioc(ctx)->registerService("engraving_tests", orva::draw::IFontProvider::modularity_interfaceInfo(),
                                                    fontProvider);
        ivra::modularity::ioc(ctx)->registerService("engraving_tests", IEngravingFontsProvider::modularity_interfaceInfo(),
                                                    provider);
    }

    ~FontsContext()
    {
        provider.reset();
        ivra::modularity::removeIoC(ctx);
    }

    FontsContext(const FontsContext&) = delete;
    FontsContext& operator=(const FontsContext&) = delete;

    // The built-in font as the engraving module registers it.
    void addBuiltIn(const std::string& name, const std::string& family, const std::string& fileInFontsDir)
    {
        provider->addInternalFont(name, family, ":/fonts/" + fileInFontsDir);
    }

    // The set-up most tests want: Bravura built in and the fallback for unknown names.
    void addBravuraAsFallback()
    {
        addBuiltIn("Bravura", "Bravura", "bravura/Bravura.otf");
        provider->setFallbackFont("Bravura");
    }

    ivra::modularity::ContextPtr ctx;
    std::shared_ptr<EngravingFontsProvider> provider;
};
}
