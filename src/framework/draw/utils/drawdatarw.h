#pragma once

#include "global/io/path.h"
#include "global/types/ret.h"
#include "global/types/retval.h"

#include "draw/types/drawdata.h"

namespace orva::draw {
// Recorded drawings and differences as JSON files.
class DrawDataRW
{
public:
    static RetVal<DrawDataPtr> readData(const io::path_t& filePath);
    // A null drawing is refused: nothing is written.
    static Ret writeData(const io::path_t& filePath, const DrawDataPtr& data, bool prettify = true);

    static RetVal<Diff> readDiff(const io::path_t& filePath);
    // A difference with a null side is refused: nothing is written.
    static Ret writeDiff(const io::path_t& filePath, const Diff& diff);
};
}
