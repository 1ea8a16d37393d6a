#pragma once

#include <memory>

namespace tes::engraving {
class EngravingItem;
class XmlReader;
}

namespace tes::engraving::rw {
//! A score reader of one generation of the file format.
class IReader
{
public:
    virtual ~IReader() = default;

    //! Reads one item's element into the item.
    virtual void doReadItem(EngravingItem* item, XmlReader& xml) = 0;
};

using IReaderPtr = std::shared_ptr<IReader>;
}
