#include "tremolotwochord.h"
#include "chord.h"

using namespace tes::engraving;

TremoloTwoChord::TremoloTwoChord(Chord* parent)
    : BeamBase(ElementType::TREMOLO_TWOCHORD, parent, ElementFlag::MOVABLE)
{
}

TremoloTwoChord::TremoloTwoChord(const TremoloTwoChord& other)
    : BeamBase(other)
{
}

TremoloTwoChord* TremoloTwoChord::clone() const
{
    return new TremoloTwoChord(*this);
}
