#pragma once

#include "engraving/rw/ireader.h"

namespace tes::engraving::read460 {
//! The reader of the current file format.
class Read460 : public rw::IReader
{
public:
    void doReadItem(EngravingItem* item, XmlReader& xml) override;
};
}
