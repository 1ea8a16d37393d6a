#pragma once

#include "global/types/bytearray.h"
#include "global/types/retval.h"

#include "draw/types/drawdata.h"

namespace orva {
class JsonObject;
}

namespace orva::draw {
// Recorded drawings and their differences as JSON. Lengths are stored as integers in
// thousandths; members are written in ascending key order.
class DrawDataJson
{
public:
    // Empty when data is null.
    static ByteArray toJson(const DrawDataPtr& data, bool prettify = true);
    static RetVal<DrawDataPtr> fromJson(const ByteArray& json);

    // Always indented; empty when a side is null.
    static ByteArray diffToJson(const Diff& diff);
    static RetVal<Diff> diffFromJson(const ByteArray& json);

    static void toJson(JsonObject& root, const DrawDataPtr& data);
    static void fromJson(const JsonObject& root, DrawDataPtr& data);
};
}
