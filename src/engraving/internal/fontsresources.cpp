/*
 * Maps resource paths under ":/fonts/" onto a font folder on disk and registers the tablature font
 * file from there. The folder is chosen at run time from an environment variable, else from the
 * build setting.
 */
#include "fontsresources.h"

#include <cstdlib>
#include <string_view>

#include "global/io/file.h"
#include "global/log.h"

#include "draw/ifontsdatabase.h"

using namespace orva;

namespace tes::engraving {
namespace {
constexpr std::string_view kResourcePrefix = ":/fonts/";

#ifdef TESSIVA_FONTS_DIR
constexpr const char* kBuildFontsDir = TESSIVA_FONTS_DIR;
#else
constexpr const char* kBuildFontsDir = "";
#endif
}

io::path_t FontsResources::dataDir()
{
    const char* env = std::getenv("TESSIVA_FONTS_DIR");
    // A variable that is set but empty is ignored, so the build folder is used.
    if (env && *env) {
        return io::path_t(env);
    }
    return io::path_t(kBuildFontsDir);
}

io::path_t FontsResources::resolve(const io::path_t& path)
{
    const std::string& p = path.toStdString();
    // A path shorter than the prefix also compares unequal and is returned as it is.
    if (p.compare(0, kResourcePrefix.size(), kResourcePrefix) != 0) {
        return path;
    }
    const io::path_t dir = dataDir();
    if (dir.empty()) {
        return path;
    }
    return dir.appendingComponent(io::path_t(p.substr(kResourcePrefix.size())));
}

int FontsResources::addTablatureFont(draw::IFontsDatabase& db)
{
    const io::path_t path = resolve(io::path_t(":/fonts/quenorTab.ttf"));
    // With no data folder known, the unresolved resource path itself is checked here.
    if (!io::File::exists(path)) {
        LOGE() << "tablature font not found: " << path;
        return -1;
    }
    return db.addFont(draw::FontDataKey(String(kTablatureFamily)), path);
}
}
