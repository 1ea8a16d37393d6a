#include "keysig.h"

using namespace tes::engraving;

KeySig::KeySig(Segment* parent)
    : EngravingItem(ElementType::KEYSIG, reinterpret_cast<EngravingObject*>(parent), ElementFlag::ON_STAFF)
{
}

KeySig::KeySig(const KeySig& other)
    : EngravingItem(other), m_isCourtesy(other.m_isCourtesy)
{
}

KeySig* KeySig::clone() const
{
    return new KeySig(*this);
}
