#pragma once

// Bravura loaded in an IoC context of its own, as the engraving module does at start-up,
// for benchmarks that measure and lay out scores.

#include <memory>

#include "global/io/internal/filesystem.h"
#include "global/modularity/ioc.h"

#include "draw/internal/qfontprovider.h"

#include "engraving/infrastructure/smufl.h"
#include "engraving/internal/engravingfontsprovider.h"

namespace tes::bench {
class BenchMusicFont
{
public:
    explicit BenchMusicFont(int contextId)
    {
        // Font files and their metadata are read through the file-system service.
        ivra::modularity::globalIoc()->registerExport<orva::io::IFileSystem>("bench", new orva::io::FileSystem());
        static const bool codes = tes::engraving::Smufl::init();
        (void)codes;
        ctx = std::make_shared<ivra::modularity::Context>();
        ctx->id = contextId;
        provider = std::make_shared<tes::engraving::EngravingFontsProvider>(ctx);
        ivra::modularity::ioc(ctx)->registerService("bench", orva::draw::IFontProvider::modularity_interfaceInfo(),
                                                    std::make_shared<orva::draw::QFontProvider>());
        ivra::modularity::ioc(ctx)->registerService("bench", tes::engraving::IEngravingFontsProvider::modularity_interfaceInfo(),
                                                    provider);
        provider->addInternalFont("Bravura", "Bravura", ":/fonts/bravura/Bravura.otf");
        provider->setFallbackFont("Bravura");
    }

    ~BenchMusicFont()
    {
        provider.reset();
        ivra::modularity::removeIoC(ctx);
    }

    BenchMusicFont(const BenchMusicFont&) = delete;
    BenchMusicFont& operator=(const BenchMusicFont&) = delete;

    ivra::modularity::ContextPtr ctx;
    std::shared_ptr<tes::engraving::EngravingFontsProvider> provider;
};
}
