/*
 * Keeps the music fonts in two sets and answers lookups across them: internal fonts in a list in
 * the order added, and external fonts in a map keyed by the case-folded name. A name lookup tries
 * the external map first and then scans the internal list; fontByName falls back to the cached
 * fallback font when neither matches. Only the fonts handed out by fontByName and fallbackFont are
 * loaded on the way. setFallbackFont and addInternalFont drop the cached fallback, so the next
 * query looks it up again.
 */
#include "engravingfontsprovider.h"

#include "global/log.h"
#include "global/stringutils.h"

#include "engravingfont.h"

using namespace orva;

namespace tes::engraving {
namespace {
// Only ASCII letters change; names are then compared byte for byte.
std::string nameKey(const std::string& name)
{
    return strings::toLower(name);
}
}

EngravingFontsProvider::EngravingFontsProvider(const ivra::modularity::ContextPtr& iocCtx)
    : Contextable(iocCtx)
{
    m_externalFonts.max_load_factor(1.0f);
}

void EngravingFontsProvider::addInternalFont(const std::string& name, const std::string& family,
                                             const io::path_t& filePath)
{
    // The metadata is expected beside the font file: for a file at fonts/x/x.otf it is
    // fonts/x/metadata.json.
    const io::path_t metadataPath = io::dirpath(filePath) + "/metadata.json";
    m_internalFonts.push_back(std::make_shared<EngravingFont>(name, family, filePath, metadataPath, iocContext()));
    // The fallback is resolved again among the enlarged set.
    m_fallback.font = nullptr;
}

void EngravingFontsProvider::addExternalFont(const std::string& name, const std::string& family,
                                             const io::path_t& filePath, const io::path_t& metadataPath)
{
    // An earlier font of the same name stays.
    m_externalFonts.emplace(nameKey(name),
                            std::make_shared<EngravingFont>(name, family, filePath, metadataPath, iocContext()));
}

std::shared_ptr<EngravingFont> EngravingFontsProvider::doFontByName(const std::string& name) const
{
    // Both sets are searched with the same folded key, so "Aa" and "aa" find the same font.
    const std::string key = nameKey(name);
    const auto it = m_externalFonts.find(key);
    if (it != m_externalFonts.end()) {
        return it->second;
    }
    // An external font wins over an internal one of the same name. The internal list is scanned in
    // order, so of two internal fonts with one name the first added is returned.
    for (const std::shared_ptr<EngravingFont>& font : m_internalFonts) {
        if (nameKey(font->name()) == key) {
            return font;
        }
    }
    return nullptr;
}

IEngravingFontPtr EngravingFontsProvider::fontByName(const std::string& name) const
{
    std::shared_ptr<EngravingFont> font = doFontByName(name);
    // An unknown name yields the fallback font rather than null; null comes back only when the
    // fallback name matches nothing either.
    if (!font) {
        font = doFallbackFont();
    }
    if (font) {
        font->ensureLoad();
    }
    return font;
}

std::vector<IEngravingFontPtr> EngravingFontsProvider::fonts() const
{
    std::vector<IEngravingFontPtr> result;
    result.reserve(m_internalFonts.size() + m_externalFonts.size());
    for (const std::shared_ptr<EngravingFont>& font : m_internalFonts) {
        // An internal font whose name an external font also uses is left out, so each name appears
        // once. External fonts follow in the map's unspecified order.
        if (m_externalFonts.find(nameKey(font->name())) == m_externalFonts.end()) {
            result.push_back(font);
        }
    }
    for (const auto& entry : m_externalFonts) {
        result.push_back(entry.second);
    }
    return result;
}

void EngravingFontsProvider::setFallbackFont(const std::string& name)
{
    m_fallback.name = name;
    m_fallback.font = nullptr;
}

std::shared_ptr<EngravingFont> EngravingFontsProvider::doFallbackFont() const
{
    // The result is cached in a mutable member, so a const query may fill it. When the name
    // matches nothing, the cache stays null and every later call repeats the lookup and the
    // assertion.
    if (!m_fallback.font) {
        m_fallback.font = doFontByName(m_fallback.name);
        ON_ASSERT_FAILED(m_fallback.font) {
            return nullptr;
        }
    }
    return m_fallback.font;
}

IEngravingFontPtr EngravingFontsProvider::fallbackFont() const
{
    std::shared_ptr<EngravingFont> font = doFallbackFont();
    if (font) {
        font->ensureLoad();
    }
    return font;
}

bool EngravingFontsProvider::isFallbackFont(const IEngravingFont* font) const
{
    // Compares addresses only, so a null argument counts as the fallback when no fallback font is
    // found.
    const IEngravingFont* fallback = doFallbackFont().get();
    return font == fallback;
}

void EngravingFontsProvider::clearExternalFonts()
{
    if (!m_externalFonts.empty()) {
        m_externalFonts.clear();
    }
}

void EngravingFontsProvider::loadAllFonts()
{
    // Each font loads at its first query: a score reads one or two of them.
    for (const std::shared_ptr<EngravingFont>& font : m_internalFonts) {
        font->requestLoad();
    }
    for (const auto& entry : m_externalFonts) {
        entry.second->requestLoad();
    }
}
}
