#pragma once

#include <memory>

namespace tes::engraving {
class EngravingItem;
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
};

using IWriterPtr = std::shared_ptr<IWriter>;
}
