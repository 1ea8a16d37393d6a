#pragma once

#include <cstddef>
#include <memory>

namespace tes::engraving {
class EngravingItem;
class Fraction;
class Segment;
class SelectionFilter;
class XmlWriter;
}

namespace tes::engraving::rw {
//! The score writer of the current file format.
class IWriter
{
public:
    virtual ~IWriter() = default;

    //! Writes one item's element as in a score file.
    virtual void doWriteItem(const EngravingItem* item, XmlWriter& xml) = 0;

    // --- clipboard: the segments of a staff range ---
    //! Writes the items of the tracks [strack, etrack) from sseg up to eseg (null: the end)
    //! that the filter admits; curTick carries the tick written last from call to call.
    virtual void writeSegments(XmlWriter& xml, const SelectionFilter& filter, size_t strack, size_t etrack,
                               Segment* sseg, Segment* eseg, bool writeSystemElements, bool forceTimeSig,
                               Fraction& curTick) = 0;
};

using IWriterPtr = std::shared_ptr<IWriter>;
}
