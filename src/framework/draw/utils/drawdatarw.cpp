/*
 * Reads and writes drawings and differences as JSON files. Converting between objects and JSON is
 * left to DrawDataJson; this code adds file access and refuses to write input that has a null
 * drawing.
 */
#include "drawdatarw.h"

#include "global/io/file.h"
#include "global/log.h"

#include "drawdatajson.h"

using namespace orva;
using namespace orva::draw;

RetVal<DrawDataPtr> DrawDataRW::readData(const io::path_t& filePath)
{
    ByteArray json;
    const Ret ret = io::File::readFile(filePath, json);
    // A read failure is passed on with its own code and message, and the JSON is never parsed.
    if (!ret.success()) {
        return RetVal<DrawDataPtr>(ret);
    }
    return DrawDataJson::fromJson(json);
}

Ret DrawDataRW::writeData(const io::path_t& filePath, const DrawDataPtr& data, bool prettify)
{
    // An empty file would read back as a parse error, not as a drawing.
    if (!data) {
        LOG_ERROR() << "no draw data to write, file: " << filePath;
        return Ret(static_cast<int>(Ret::Code::InternalError), "no draw data");
    }
    return io::File::writeFile(filePath, DrawDataJson::toJson(data, prettify));
}

RetVal<Diff> DrawDataRW::readDiff(const io::path_t& filePath)
{
    ByteArray json;
    const Ret ret = io::File::readFile(filePath, json);
    if (!ret.success()) {
        return RetVal<Diff>(ret);
    }
    return DrawDataJson::diffFromJson(json);
}

Ret DrawDataRW::writeDiff(const io::path_t& filePath, const Diff& diff)
{
    Ret ret;
    // Both sides are needed because diffToJson gives empty output when either side is null.
    if (!diff.dataAdded || !diff.dataRemoved) {
        ret = Ret(static_cast<int>(Ret::Code::InternalError), "incomplete diff");
    } else {
        ret = io::File::writeFile(filePath, DrawDataJson::diffToJson(diff));
    }

    // Success and failure are both logged, and a refused diff is logged as a failure.
    if (ret.success()) {
        LOG_INFO() << "success write diff, file: " << filePath;
    } else {
        LOG_ERROR() << "failed write diff, err: " << ret.toString() << ", file: " << filePath;
    }
    return ret;
}
