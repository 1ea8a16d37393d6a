#include "trill.h"

#include "engraving/style/styledef.h"

using namespace tes::engraving;

namespace {
const ElementStyle trillStyle {
    { Sid::trillPlacement, Pid::PLACEMENT },
    { Sid::trillPosAbove, Pid::OFFSET },
};

const ElementStyle trillSegmentStyle {
    { Sid::trillPosAbove, Pid::OFFSET },
    { Sid::trillMinDistance, Pid::MIN_DISTANCE },
};
}

Trill::Trill(EngravingItem* parent)
    : SLine(ElementType::TRILL, parent)
{
    initElementStyle(&trillStyle);
}

const ElementStyle& Trill::segmentStyle()
{
    return trillSegmentStyle;
}

Trill::Trill(const Trill& other)
    : SLine(other)
{
}

Trill* Trill::clone() const
{
    return new Trill(*this);
}
