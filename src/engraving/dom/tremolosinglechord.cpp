#include "tremolosinglechord.h"

using namespace tes::engraving;

TremoloSingleChord::TremoloSingleChord(Chord* parent)
    : EngravingItem(ElementType::TREMOLO_SINGLECHORD, reinterpret_cast<EngravingObject*>(parent), ElementFlag::MOVABLE)
{
}

TremoloSingleChord::TremoloSingleChord(const TremoloSingleChord& other)
    : EngravingItem(other)
{
}

TremoloSingleChord* TremoloSingleChord::clone() const
{
    return new TremoloSingleChord(*this);
}
