/*
 * Declares the dispatcher that co-owns two providers and implements the full IFontProvider
 * interface over them. Both are only forward-declared here, so code that includes this header does
 * not pull in the fonts engine or Qt headers. The concrete providers are known only to the
 * implementation file.
 */
#pragma once

#include <memory>

#include "draw/ifontprovider.h"

namespace orva::draw {
class FontProvider;
class QFontProvider;

// Vertical metrics and glyph presence from the own engine; advances, boxes and font
// registration from Qt.
class FontProviderDispatcher : public IFontProvider
{
public:
    FontProviderDispatcher(std::shared_ptr<FontProvider> fontProvider, std::shared_ptr<QFontProvider> qfontProvider);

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
    // Co-owned with whoever built the dispatcher; every call dereferences it, so it must never be
    // null.
    std::shared_ptr<FontProvider> m_fontProvider;
    std::shared_ptr<QFontProvider> m_qfontProvider;
};
}
