/*
 * Answers each measurement for a stored font by asking the registered font provider, which is
 * requested again on every call. When no provider is there, each method returns a
 * value-initialised result of the provider's return type: 0 for sizes, an empty RectF for boxes
 * and false for inFont. The static helpers build a temporary FontMetrics for one answer.
 */
#include "fontmetrics.h"

#include "draw/ifontprovider.h"

using namespace orva;
using namespace orva::draw;

FontMetrics::FontMetrics(const Font& font)
    : m_font(font)
{
}

const std::shared_ptr<IFontProvider>& FontMetrics::fontProvider() const
{
    // Returns the reference that the injector's get() yields; each caller tests it for null before
    // use.
    return m_provider.get();
}

double FontMetrics::lineSpacing() const
{
    const auto& p = fontProvider();
    // The decltype braces value-initialise whatever type the provider returns, so the fallback
    // always has the same type as the real answer.
    return p ? p->lineSpacing(m_font) : decltype(p->lineSpacing(m_font)) {};
}

double FontMetrics::xHeight() const
{
    const auto& p = fontProvider();
    return p ? p->xHeight(m_font) : decltype(p->xHeight(m_font)) {};
}

double FontMetrics::height() const
{
    const auto& p = fontProvider();
    return p ? p->height(m_font) : decltype(p->height(m_font)) {};
}

double FontMetrics::capHeight() const
{
    const auto& p = fontProvider();
    return p ? p->capHeight(m_font) : decltype(p->capHeight(m_font)) {};
}

double FontMetrics::ascent() const
{
    const auto& p = fontProvider();
    return p ? p->ascent(m_font) : decltype(p->ascent(m_font)) {};
}

double FontMetrics::descent() const
{
    const auto& p = fontProvider();
    return p ? p->descent(m_font) : decltype(p->descent(m_font)) {};
}

double FontMetrics::width(const String& string) const
{
    const auto& p = fontProvider();
    // Same provider call as horizontalAdvance(String), so width and horizontalAdvance agree for
    // any string.
    return p ? p->horizontalAdvance(m_font, string) : decltype(p->horizontalAdvance(m_font, string)) {};
}

double FontMetrics::width(const Char& ch) const
{
    const auto& p = fontProvider();
    // The character is wrapped in a one-character String; the char32_t overload below passes the
    // code point directly instead.
    return p ? p->horizontalAdvance(m_font, String(ch)) : decltype(p->horizontalAdvance(m_font, String(ch))) {};
}

double FontMetrics::horizontalAdvance(const String& string) const
{
    const auto& p = fontProvider();
    return p ? p->horizontalAdvance(m_font, string) : decltype(p->horizontalAdvance(m_font, string)) {};
}

double FontMetrics::horizontalAdvance(char32_t ucs4) const
{
    const auto& p = fontProvider();
    return p ? p->horizontalAdvance(m_font, ucs4) : decltype(p->horizontalAdvance(m_font, ucs4)) {};
}

RectF FontMetrics::boundingRect(const String& string) const
{
    const auto& p = fontProvider();
    return p ? p->boundingRect(m_font, string) : decltype(p->boundingRect(m_font, string)) {};
}

RectF FontMetrics::boundingRect(char32_t ucs4) const
{
    const auto& p = fontProvider();
    return p ? p->boundingRect(m_font, ucs4) : decltype(p->boundingRect(m_font, ucs4)) {};
}

RectF FontMetrics::tightBoundingRect(const String& string) const
{
    const auto& p = fontProvider();
    return p ? p->tightBoundingRect(m_font, string) : decltype(p->tightBoundingRect(m_font, string)) {};
}

RectF FontMetrics::tightBoundingRect(const Char& ch) const
{
    const auto& p = fontProvider();
    // Wraps the character in a String, since only the string form of tightBoundingRect is asked of
    // the provider.
    return p ? p->tightBoundingRect(m_font, String(ch)) : decltype(p->tightBoundingRect(m_font, String(ch))) {};
}

bool FontMetrics::inFont(char32_t ucs4) const
{
    const auto& p = fontProvider();
    return p ? p->inFont(m_font, ucs4) : decltype(p->inFont(m_font, ucs4)) {};
}

double FontMetrics::width(const Font& f, const String& string)
{
    // Builds a throwaway FontMetrics, so each call goes to the provider again; keep one
    // FontMetrics when measuring repeatedly.
    return FontMetrics(f).width(string);
}

RectF FontMetrics::boundingRect(const Font& f, const String& string)
{
    return FontMetrics(f).boundingRect(string);
}

RectF FontMetrics::tightBoundingRect(const Font& f, const String& string)
{
    return FontMetrics(f).tightBoundingRect(string);
}

double FontMetrics::ascent(const Font& f)
{
    return FontMetrics(f).ascent();
}

double FontMetrics::capHeight(const Font& f)
{
    return FontMetrics(f).capHeight();
}
