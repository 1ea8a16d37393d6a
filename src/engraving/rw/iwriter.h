#pragma once

#include <cstddef>
#include <memory>

namespace orva::io {
class IODevice;
}

namespace tes::engraving {
class EngravingItem;
class Score;
class Fraction;
class Segment;
class SelectionFilter;
class XmlWriter;
}

namespace tes::engraving::rw {
struct WriteInOutData;

//! The score writer of the current file format.
class IWriter
{
public:
    virtual ~IWriter() = default;

    //! Writes the score as current-format XML into the device. A writer that cannot
    //! write whole scores answers false, and the save reports the failure.
    virtual bool writeScore(Score* score, orva::io::IODevice* device, WriteInOutData* data)
    {
        (void)score;
        (void)device;
        (void)data;
        return false;
    }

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
