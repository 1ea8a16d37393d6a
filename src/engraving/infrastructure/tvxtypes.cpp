/*
 * Maps native score suffixes to container forms and derives the main score entry of a file path or
 * a folder path. The suffix checks compare exactly, so a caller must lower-case first.
 */
#include "tvxtypes.h"

using namespace orva;

namespace tes::engraving {
namespace {
//! A folder given as "a/song/" names the folder song, not an empty last component.
io::path_t tvxtypesWithoutTrailingSlash(const io::path_t& path)
{
    std::string s = path.toStdString();
    // Stops at one character, so a lone "/" stays the root, while "a/song//" becomes "a/song".
    while (s.size() > 1 && s.back() == '/') {
        s.pop_back();
    }
    return io::path_t(s);
}
}

bool isTessivaFile(const std::string& suffix)
{
    return suffix == kTessivaFileSuffix || suffix == kTessivaBackupFileSuffix || suffix == kTessivaDirSuffix
           || suffix == kTessivaXmlFileSuffix;
}

TvxIoMode tvxIoModeBySuffix(const std::string& suffix)
{
    if (suffix == kTessivaFileSuffix || suffix == kTessivaBackupFileSuffix) {
        return TvxIoMode::Zip;
    }
    if (suffix == kTessivaDirSuffix) {
        return TvxIoMode::Dir;
    }
    if (suffix == kTessivaXmlFileSuffix) {
        return TvxIoMode::XmlFile;
    }
    return TvxIoMode::Unknown;
}

io::path_t mainFilePath(const io::path_t& path)
{
    if (isTessivaFile(io::suffix(path))) {
        return path;
    }
    // A path without a native suffix is taken as a folder and gets an entry named after that
    // folder inside it.
    return path.appendingComponent(io::filename(tvxtypesWithoutTrailingSlash(path), true))
           .appendingSuffix(kTessivaDirSuffix);
}

String mainFileName(const io::path_t& path)
{
    const io::path_t name = isTessivaFile(io::suffix(path)) ? io::filename(path, false)
                            : io::filename(tvxtypesWithoutTrailingSlash(path), true);
    return name.appendingSuffix(kTessivaDirSuffix).toString();
}
}
