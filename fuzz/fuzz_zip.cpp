// Lists an archive and reads every entry: nothing may crash, hang, leak or read
// out of bounds, and whatever reads without an error must match its header.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "global/io/buffer.h"
#include "global/logger/logger.h"
#include "global/serialization/internal/zipcontainer.h"

using namespace orva;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        ivra::logger::Logger::instance()->setLevel(ivra::logger::Level::Off);
        return true;
    }();
    (void)quiet;

    io::Buffer buf(data, size);
    ZipContainer zip(&buf);
    const std::vector<ZipContainer::FileInfo> list = zip.fileInfoList();

    std::map<std::string, size_t> listed;
    for (const ZipContainer::FileInfo& fi : list) {
        if (!fi.filePath.empty()) {
            ++listed[fi.filePath];
        }
    }

    for (size_t i = 0; i < list.size(); ++i) {
        const ZipContainer::FileInfo& fi = list[i];
        const ByteArray byPlace = zip.entryData(i);
        const bool read = zip.status() == ZipContainer::NoError;
        if (read && fi.isFile && byPlace.size() != fi.size) {
            __builtin_trap();
        }
        if (fi.filePath.empty()) {
            continue;
        }

        // A name listed once reads as exactly that entry; a name listed twice as nothing.
        const ByteArray byName = zip.fileData(fi.filePath);
        if (listed[fi.filePath] > 1) {
            if (!byName.empty()) {
                __builtin_trap();
            }
        } else if (read && zip.status() == ZipContainer::NoError && !(byName == byPlace)) {
            __builtin_trap();
        }
    }
    return 0;
}
