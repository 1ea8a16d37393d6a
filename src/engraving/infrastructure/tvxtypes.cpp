#include "tvxtypes.h"

using namespace orva;

namespace tes::engraving {
bool isTessivaFile(const std::string& suffix)
{
    return suffix == TESSIVA_FILE_SUFFIX || suffix == TESSIVA_BACKUP_FILE_SUFFIX || suffix == TESSIVA_DIR_SUFFIX
           || suffix == TESSIVA_XML_FILE_SUFFIX;
}

TvxIoMode tvxIoModeBySuffix(const std::string& suffix)
{
    if (suffix == TESSIVA_FILE_SUFFIX || suffix == TESSIVA_BACKUP_FILE_SUFFIX) {
        return TvxIoMode::Zip;
    }
    if (suffix == TESSIVA_DIR_SUFFIX) {
        return TvxIoMode::Dir;
    }
    if (suffix == TESSIVA_XML_FILE_SUFFIX) {
        return TvxIoMode::XmlFile;
    }
    return TvxIoMode::Unknown;
}

io::path_t mainFilePath(const io::path_t& path)
{
    if (isTessivaFile(io::suffix(path))) {
        return path;
    }
    return path.appendingComponent(io::filename(path, true)).appendingSuffix(TESSIVA_DIR_SUFFIX);
}

String mainFileName(const io::path_t& path)
{
    const io::path_t name = isTessivaFile(io::suffix(path)) ? io::filename(path, false) : io::filename(path, true);
    return name.appendingSuffix(TESSIVA_DIR_SUFFIX).toString();
}
}
