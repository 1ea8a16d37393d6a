/*
 * Declares a per-font measurement object that keeps its own copy of a font and forwards each query
 * to an injected font provider. Instance methods measure the stored font; the static ones measure
 * a given font once.
 */
#pragma once

#include "global/modularity/inject.h"
#include "global/types/char.h"
#include "global/types/geometry.h"
#include "global/types/string.h"

#include "font.h"

namespace orva::draw {
class IFontProvider;

// Measures one font. Every answer comes from the registered font provider.
class FontMetrics
{
public:
    // Explicit, so a Font never converts silently into metrics.
    explicit FontMetrics(const Font& font);

    double lineSpacing() const;
    double xHeight() const;
    double height() const;
    double capHeight() const;
    double ascent() const;
    double descent() const;

    double width(const String& string) const;
    double width(const Char& ch) const;
    double horizontalAdvance(const String& string) const;
    double horizontalAdvance(char32_t ucs4) const;

    RectF boundingRect(const String& string) const;
    RectF boundingRect(char32_t ucs4) const;
    RectF tightBoundingRect(const String& string) const;
    RectF tightBoundingRect(const Char& ch) const;

    bool inFont(char32_t ucs4) const;

    // One-shot forms that build a temporary object; results equal the instance calls on the same
    // font.
    static double width(const Font& f, const String& string);
    static RectF boundingRect(const Font& f, const String& string);
    static RectF tightBoundingRect(const Font& f, const String& string);
    static double ascent(const Font& f);
    static double capHeight(const Font& f);

private:
    // Null when no provider is registered; every answer is then 0 or empty.
    const std::shared_ptr<IFontProvider>& fontProvider() const;

    Font m_font;
    // Looked up through the global injection mechanism rather than passed in.
    ivra::modularity::GlobalInject<IFontProvider> m_provider;
};
}
