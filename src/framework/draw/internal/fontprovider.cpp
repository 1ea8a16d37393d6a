/*
 * Answers font metric and text measurement queries by handing each one to the fonts engine found
 * in the injection context. Every method fetches the engine at call time through ENGINE_OR and
 * falls back to a neutral value when none is available. Strings are converted to UTF-32 before
 * they reach the engine, so it measures code points. Single-character overloads pass the char32_t
 * straight through. addSymbolFont takes no part in this flow.
 */
#include "fontprovider.h"

#include "global/log.h"

using namespace orva;
using namespace orva::draw;

FontProvider::FontProvider(const ivra::modularity::ContextPtr& iocCtx)
    : Contextable(iocCtx)
{
}

// Both parameters are unnamed, so the family and path are dropped; FontProviderDispatcher sends
// this call to the Qt provider instead.
int FontProvider::addSymbolFont(const String&, const io::path_t&)
{
    return 1;
}

// Without a registered engine every answer is 0 or empty.
#define ENGINE_OR(fallback) \
    const std::shared_ptr<IFontsEngine>& engine = m_fontsEngine.get(); \
    ON_ASSERT_FAILED(engine) { \
        return fallback; \
    }

double FontProvider::lineSpacing(const Font& f) const
{
    ENGINE_OR(0.0);
    return engine->lineSpacing(f);
}

double FontProvider::xHeight(const Font& f) const
{
    ENGINE_OR(0.0);
    return engine->xHeight(f);
}

double FontProvider::height(const Font& f) const
{
    ENGINE_OR(0.0);
    return engine->height(f);
}

double FontProvider::capHeight(const Font& f) const
{
    ENGINE_OR(0.0);
    return engine->capHeight(f);
}

double FontProvider::ascent(const Font& f) const
{
    ENGINE_OR(0.0);
    return engine->ascent(f);
}

double FontProvider::descent(const Font& f) const
{
    ENGINE_OR(0.0);
    return engine->descent(f);
}

bool FontProvider::inFont(const Font& f, char32_t ucs4) const
{
    ENGINE_OR(false);
    return engine->inFont(f, ucs4);
}

// The engine's string overloads take std::u32string, so the String is converted on every call,
// including calls with empty text.
double FontProvider::horizontalAdvance(const Font& f, const String& string) const
{
    ENGINE_OR(0.0);
    return engine->horizontalAdvance(f, string.toStdU32String());
}

double FontProvider::horizontalAdvance(const Font& f, char32_t ucs4) const
{
    ENGINE_OR(0.0);
    return engine->horizontalAdvance(f, ucs4);
}

// A default RectF is the fallback, so a missing engine and a string with no ink both give the same
// empty rectangle.
RectF FontProvider::boundingRect(const Font& f, const String& string) const
{
    ENGINE_OR(RectF());
    return engine->boundingRect(f, string.toStdU32String());
}

RectF FontProvider::boundingRect(const Font& f, char32_t ucs4) const
{
    ENGINE_OR(RectF());
    return engine->boundingRect(f, ucs4);
}

RectF FontProvider::tightBoundingRect(const Font& f, const String& string) const
{
    ENGINE_OR(RectF());
    return engine->tightBoundingRect(f, string.toStdU32String());
}

#undef ENGINE_OR
