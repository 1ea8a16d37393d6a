/*
 * Declares the provider that answers every IFontProvider query from an IFontsEngine reached
 * through its context. The provider holds no fonts and no cache of its own, so each answer is only
 * as current as the engine registered in that context.
 */
#pragma once

#include "global/modularity/contextable.h"
#include "global/modularity/inject.h"

#include "draw/ifontprovider.h"
#include "draw/ifontsengine.h"

namespace orva::draw {
// Answers with the system's own fonts engine.
class FontProvider : public IFontProvider, public ivra::modularity::Contextable
{
public:
    // The context defaults to null and is handed to Contextable, which m_fontsEngine resolves
    // against.
    explicit FontProvider(const ivra::modularity::ContextPtr& iocCtx = nullptr);

    // Accepts nothing and answers 1.
    int addSymbolFont(const String& family, const io::path_t& path) override;

    double lineSpacing(const Font& f) const override;
    double xHeight(const Font& f) const override;
    double height(const Font& f) const override;
    double capHeight(const Font& f) const override;
    double ascent(const Font& f) const override;
    double descent(const Font& f) const override;

    bool inFont(const Font& f, char32_t ucs4) const override;

    double horizontalAdvance(const Font& f, const String& string) const override;
    double horizontalAdvance(const Font& f, char32_t ucs4) const override;

    RectF boundingRect(const Font& f, const String& string) const override;
    RectF boundingRect(const Font& f, char32_t ucs4) const override;
    RectF tightBoundingRect(const Font& f, const String& string) const override;

private:
    // Bound to this object, so the engine is looked up in the context given at construction.
    ivra::modularity::ContextInject<IFontsEngine> m_fontsEngine { this };
};
}
