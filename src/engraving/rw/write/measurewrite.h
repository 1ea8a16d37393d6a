#pragma once

#include <cstddef>

namespace tes::engraving {
class Measure;
class XmlWriter;
}

namespace tes::engraving::write {
class WriteContext;

//! One staff's slice of a measure: the "Measure" element.
class MeasureWrite
{
public:
    static void writeMeasure(const Measure* measure, XmlWriter& xml, WriteContext& ctx, size_t staffIdx,
                             bool writeSystemElements, bool forceTimeSig);
};
}
