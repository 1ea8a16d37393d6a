#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "global/modularity/context.h"
#include "global/modularity/contextable.h"
#include "global/modularity/inject.h"

#include "draw/ifontsdatabase.h"
#include "draw/ifontsengine.h"
#include "ifontface.h"

namespace orva::draw {
// Measures with faces loaded once per file, style and symbol mode at 200 pixels per em
// and shared by every size (sizes are applied by scaling). Requests are cached per key.
// Nothing is evicted; one thread at a time may use the engine.
class FontsEngine : public IFontsEngine, public ivra::modularity::Contextable
{
public:
    using FontFaceFactory = std::function<IFontFace*(const io::path_t& path)>;

    struct RequireFace {
        const IFontFace* face = nullptr;
        std::vector<const IFontFace*> subtitutionFaces;
        FaceKey requireKey;

        bool isSymbolMode() const { return face ? face->isSymbolMode() : false; }
        double pixelScale() const
        {
            return face && face->key().pixelSize ? double(requireKey.pixelSize) / double(face->key().pixelSize) : 0.0;
        }
    };

    struct TextBlock {
        const char32_t* text = nullptr;
        int size = 0;
    };

    explicit FontsEngine(const ivra::modularity::ContextPtr& iocCtx = nullptr);
    ~FontsEngine() override;

    void init();
    void setFontFaceFactory(const FontFaceFactory& f);

    double lineSpacing(const Font& f) const override;
    double xHeight(const Font& f) const override;
    double height(const Font& f) const override;
    double capHeight(const Font& f) const override;
    double ascent(const Font& f) const override;
    double descent(const Font& f) const override;

    bool inFont(const Font& f, char32_t ucs4) const override;

    double horizontalAdvance(const Font& f, char32_t ucs4) const override;
    double horizontalAdvance(const Font& f, const std::u32string& text) const override;

    RectF boundingRect(const Font& f, char32_t ucs4) const override;
    RectF boundingRect(const Font& f, const std::u32string& text) const override;
    RectF tightBoundingRect(const Font& f, const std::u32string& text) const override;

    std::vector<GlyphImage> render(const Font& f, const std::u32string& text) const override;

    // Null when a font file cannot be found (nothing is cached then).
    RequireFace* fontFace(const Font& f, bool isSymbolMode = false) const;
    std::vector<TextBlock> splitTextByLines(const std::u32string& text) const;
    std::vector<TextBlock> splitTextByFontFaces(const RequireFace* rf, const TextBlock& block) const;
    FaceKey faceKeyForFont(const Font& f) const;

    IFontFace* createFontFace(const io::path_t& path) const;

private:
    const IFontFace* loadedFace(const FontDataKey& key, Font::Type type, bool isSymbolMode,
                                const io::path_t& pathIfMissing) const;
    // The face for the run's first character: the main face, else the last substitution
    // face that has it; null with neither.
    const IFontFace* runFace(const RequireFace* rf, const TextBlock& run) const;

    ivra::modularity::GlobalInject<IFontsDatabase> m_fontsDatabase;
    FontFaceFactory m_fontFaceFactory;
    mutable std::vector<std::unique_ptr<IFontFace> > m_loadedFaces;
    mutable std::vector<std::unique_ptr<RequireFace> > m_requiredFaces;
};
}
