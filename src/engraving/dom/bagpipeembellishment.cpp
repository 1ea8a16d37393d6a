#include "bagpipeembellishment.h"

using namespace tes::engraving;

BagpipeEmbellishment::BagpipeEmbellishment(EngravingItem* parent)
    : EngravingItem(ElementType::BAGPIPE_EMBELLISHMENT, parent)
{
}

BagpipeEmbellishment::BagpipeEmbellishment(const BagpipeEmbellishment& other)
    : EngravingItem(other)
{
}

BagpipeEmbellishment* BagpipeEmbellishment::clone() const
{
    return new BagpipeEmbellishment(*this);
}
