/*
 * Keeps a registry of font files keyed by family and style, together with a default key per font
 * type and a list of substitution keys per type. addFont records a file and also registers it with
 * Qt. actualFont checks that a requested key has a file on disk and otherwise falls back to the
 * type's default. fontData and fontPath both resolve through actualFont first, so defaults must be
 * set before a missing font is requested. addAdditionalFonts loads a directory's font list and
 * adds every valid entry as a Text substitution.
 */
#include "fontsdatabase.h"

#include <atomic>

#include <QFont>
#include <QFontDatabase>

#include "global/io/dir.h"
#include "global/io/file.h"
#include "global/log.h"
#include "global/serialization/json.h"

using namespace orva;
using namespace orva::draw;

namespace {
// Font ids count up over the whole process, whichever database adds the font.
std::atomic<int> s_lastFontId { 0 };
}

void FontsDatabase::setDefaultFont(Font::Type type, const FontDataKey& key)
{
    // A second call for the same type replaces the earlier default.
    m_defaults[type] = key;
}

void FontsDatabase::insertSubstitution(const String& familyName, const String& substituteName)
{
    // Qt's substitution table is process-wide, so this affects every QFont with that family, not
    // just lookups through this database.
    QFont::insertSubstitution(familyName.toQString(), substituteName.toQString());
}

int FontsDatabase::addFont(const FontDataKey& key, const io::path_t& path)
{
    // Pre-increment makes the first id 1, which keeps real ids apart from the -1 that marks an
    // empty FontInfo.
    const int id = ++s_lastFontId;
    m_fonts.push_back(FontInfo { id, key, path });
    // The id Qt assigns is not kept; callers get this class's own counter.
    QFontDatabase::addApplicationFont(path.toQString());
    return id;
}

const FontsDatabase::FontInfo& FontsDatabase::fontInfo(const FontDataKey& key) const
{
    // Adding the same key twice keeps both entries, and only the first one is ever found.
    for (const FontInfo& fi : m_fonts) {
        if (fi.key == key) {
            return fi;
        }
    }
    // A function-local static is returned by reference so it outlives the call; its empty path is
    // how callers detect "not found".
    static const FontInfo s_null;
    return s_null;
}

const FontDataKey& FontsDatabase::defaultFont(Font::Type type) const
{
    auto it = m_defaults.find(type);
    if (it == m_defaults.end()) {
        it = m_defaults.find(Font::Type::Unspecified);
    }

    ON_ASSERT_FAILED(it != m_defaults.end()) {
        static const FontDataKey s_null;
        return s_null;
    }
    return it->second;
}

FontDataKey FontsDatabase::actualFont(const FontDataKey& requireKey, Font::Type type) const
{
    const FontInfo& fi = fontInfo(requireKey);
    // An unknown key and a registered file that has gone from disk both fall back to the default.
    // The default itself is not checked here.
    if (fi.path.empty() || !io::File::exists(fi.path)) {
        const FontDataKey& def = defaultFont(type);
        LOG_WARN() << "not found required font: " << requireKey.family().toStdString()
                   << ", will be using default: " << def.family().toStdString();
        return def;
    }
    return requireKey;
}

std::vector<FontDataKey> FontsDatabase::substitutionFonts(Font::Type type) const
{
    auto it = m_substitutions.find(type);
    return it != m_substitutions.end() ? it->second : std::vector<FontDataKey>();
}

FontData FontsDatabase::fontData(const FontDataKey& requireKey, Font::Type type) const
{
    // The resolved key is stored in fd.key, so a caller who asked for a missing family can see
    // that the default was returned instead.
    const FontDataKey key = actualFont(requireKey, type);
    const FontInfo& fi = fontInfo(key);

    ON_ASSERT_FAILED(io::File::exists(fi.path)) {
        return FontData();
    }

    io::File file(fi.path);
    if (!file.open(io::IODevice::ReadOnly)) {
        LOG_ERROR() << "failed open font file: " << fi.path;
        return FontData();
    }

    FontData fd;
    fd.key = key;
    fd.data = file.readAll();
    return fd;
}

io::path_t FontsDatabase::fontPath(const FontDataKey& requireKey, Font::Type type) const
{
    const FontDataKey key = actualFont(requireKey, type);
    const FontInfo& fi = fontInfo(key);
    if (!io::File::exists(fi.path)) {
        LOG_ERROR() << "not exists font: " << fi.path;
        ON_ASSERT_FAILED(io::File::exists(fi.path)) {
            return io::path_t();
        }
    }
    return fi.path;
}

void FontsDatabase::addAdditionalFonts(const io::path_t& path)
{
    // The list must be named fontslist.json and sit directly inside the given directory.
    const io::path_t listPath = path + "/fontslist.json";

    io::File file(listPath);
    if (!file.open(io::IODevice::ReadOnly)) {
        LOG_ERROR() << "failed open file: " << listPath;
        return;
    }

    std::string err;
    const JsonDocument doc = JsonDocument::fromJson(file.readAll(), &err);
    if (!err.empty() || !doc.isArray()) {
        LOG_ERROR() << "failed parse: " << listPath;
        return;
    }

    // Making the directory absolute keeps the stored font paths valid if the working directory
    // changes later.
    const io::path_t dirPath = io::Dir(path).absolutePath();
    const JsonArray fonts = doc.rootArray();
    for (size_t i = 0; i < fonts.size(); ++i) {
        const JsonValue v = fonts.at(i);
        // Entries that are not objects, or that lack a file or family, are skipped without any
        // log.
        if (!v.isObject()) {
            continue;
        }
        const JsonObject obj = v.toObject();
        const String file = obj.value("file").toString();
        if (file.empty()) {
            continue;
        }
        const String family = obj.value("family").toString();
        if (family.empty()) {
            continue;
        }

        // For example, {"file":"x.otf","family":"X","bold":true,"italic":false} with directory D
        // adds key (X, bold, upright) at path D/x.otf.
        const FontDataKey key(family, obj.value("bold").toBool(), obj.value("italic").toBool());
        const io::path_t fontPath = dirPath + "/" + file;
        addFont(key, fontPath);
        // Only the Text type receives these. List order is kept, and the engine searches
        // substitutions from the back, so later entries take precedence.
        m_substitutions[Font::Type::Text].push_back(key);
    }
}
