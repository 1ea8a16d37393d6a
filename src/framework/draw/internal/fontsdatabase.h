#pragma once

#include <map>
#include <vector>

#include "draw/ifontsdatabase.h"

namespace orva::draw {
class FontsDatabase : public IFontsDatabase
{
public:
    struct FontInfo {
        int id = -1;
        FontDataKey key;
        io::path_t path;
    };

    void setDefaultFont(Font::Type type, const FontDataKey& key) override;
    void insertSubstitution(const String& familyName, const String& substituteName) override;

    int addFont(const FontDataKey& key, const io::path_t& path) override;

    FontDataKey actualFont(const FontDataKey& requireKey, Font::Type type) const override;
    std::vector<FontDataKey> substitutionFonts(Font::Type type) const override;
    FontData fontData(const FontDataKey& requireKey, Font::Type type) const override;
    io::path_t fontPath(const FontDataKey& requireKey, Font::Type type) const override;

    void addAdditionalFonts(const io::path_t& path) override;

private:
    // The first font added under the key; an empty entry (id -1) when there is none.
    const FontInfo& fontInfo(const FontDataKey& key) const;
    // The type's default, else type 1's default, else an empty key.
    const FontDataKey& defaultFont(Font::Type type) const;

    std::map<Font::Type, FontDataKey> m_defaults;
    std::map<Font::Type, std::vector<FontDataKey> > m_substitutions;
    std::vector<FontInfo> m_fonts;
};
}
