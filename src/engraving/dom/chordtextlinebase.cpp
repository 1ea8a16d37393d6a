#include "chordtextlinebase.h"

using namespace tes::engraving;

ChordTextLineBase::ChordTextLineBase(const ElementType& type, EngravingItem* parent, ElementFlags f)
    : TextLineBase(type, parent, f)
{
}

ChordTextLineBase::ChordTextLineBase(const ChordTextLineBase& other)
    : TextLineBase(other)
{
}
