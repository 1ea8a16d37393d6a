#include "tremolosinglechord.h"
#include "chord.h"

using namespace tes::engraving;

TremoloSingleChord::TremoloSingleChord(Chord* parent)
    : EngravingItem(ElementType::TREMOLO_SINGLECHORD, parent, ElementFlag::MOVABLE)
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
