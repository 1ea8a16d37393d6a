/*
 * Implements IFontProvider by forwarding each call to one of two providers chosen per method, with
 * no logic or fallback of its own. Neither pointer is checked before it is dereferenced, so both
 * must be non-null for the dispatcher's whole life. The split means vertical metrics for a font
 * and the advances and boxes for the same font can come from different engines.
 */
#include "fontproviderdispatcher.h"

#include "fontprovider.h"
#include "qfontprovider.h"

using namespace orva;
using namespace orva::draw;

// The shared pointers are moved in, so the dispatcher co-owns both providers and they stay alive
// as long as it does.
FontProviderDispatcher::FontProviderDispatcher(std::shared_ptr<FontProvider> fontProvider,
                                               std::shared_ptr<QFontProvider> qfontProvider)
    : m_fontProvider(std::move(fontProvider)), m_qfontProvider(std::move(qfontProvider))
{
}

// Symbol fonts are registered with the Qt provider, since FontProvider::addSymbolFont ignores its
// arguments.
int FontProviderDispatcher::addSymbolFont(const String& family, const io::path_t& path)
{
    return m_qfontProvider->addSymbolFont(family, path);
}

double FontProviderDispatcher::lineSpacing(const Font& f) const
{
    return m_fontProvider->lineSpacing(f);
}

double FontProviderDispatcher::xHeight(const Font& f) const
{
    return m_fontProvider->xHeight(f);
}

double FontProviderDispatcher::height(const Font& f) const
{
    return m_fontProvider->height(f);
}

double FontProviderDispatcher::capHeight(const Font& f) const
{
    return m_fontProvider->capHeight(f);
}

double FontProviderDispatcher::ascent(const Font& f) const
{
    return m_fontProvider->ascent(f);
}

double FontProviderDispatcher::descent(const Font& f) const
{
    return m_fontProvider->descent(f);
}

bool FontProviderDispatcher::inFont(const Font& f, char32_t ucs4) const
{
    return m_fontProvider->inFont(f, ucs4);
}

// Unlike the metric methods above, these pass the String unchanged and leave any conversion to the
// Qt provider.
double FontProviderDispatcher::horizontalAdvance(const Font& f, const String& string) const
{
    return m_qfontProvider->horizontalAdvance(f, string);
}

double FontProviderDispatcher::horizontalAdvance(const Font& f, char32_t ucs4) const
{
    return m_qfontProvider->horizontalAdvance(f, ucs4);
}

RectF FontProviderDispatcher::boundingRect(const Font& f, const String& string) const
{
    return m_qfontProvider->boundingRect(f, string);
}

RectF FontProviderDispatcher::boundingRect(const Font& f, char32_t ucs4) const
{
    return m_qfontProvider->boundingRect(f, ucs4);
}

RectF FontProviderDispatcher::tightBoundingRect(const Font& f, const String& string) const
{
    return m_qfontProvider->tightBoundingRect(f, string);
}
