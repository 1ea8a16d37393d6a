// Lists an archive and reads every entry: nothing may crash, hang, leak or read
// out of bounds, and whatever reads without an error must match its header.
#include <cstddef>
#include <cstdint>
#include <set>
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
    std::set<std::string> seen;
    for (const ZipContainer::FileInfo& fi : zip.fileInfoList()) {
        const ByteArray entry = zip.fileData(fi.filePath);
        // Names are looked up after cleaning: only the first entry of a name is read.
        const bool first = seen.insert(fi.filePath).second;
        if (first && zip.status() == ZipContainer::NoError && fi.isFile && entry.size() != fi.size) {
            __builtin_trap();
        }
    }
    return 0;
}
