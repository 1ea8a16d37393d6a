#include "autoplace.h"

using namespace tes::engraving;

void Autoplace::setOffsetChanged(const EngravingItem* item, EngravingItem::LayoutData* ldata, bool v, bool absolute,
                                 const orva::PointF& diff)
{
    if (v) {
        ldata->setOffsetChanged(absolute ? 1 : -1);
    } else {
        ldata->setOffsetChanged(0);
    }
    ldata->setChangePositionOfDragElement(item->pos() + diff);
}
