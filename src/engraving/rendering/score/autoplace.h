#pragma once

#include "global/types/geometry.h"
#include "engraving/dom/engravingitem.h"

namespace tes::engraving {
//! Automatic placement of items: here the record of user moves that autoplace
//! takes into account.
class Autoplace
{
public:
    static void setOffsetChanged(const EngravingItem* item, EngravingItem::LayoutData* ldata, bool v, bool absolute,
                                 const orva::PointF& diff);
};
}
