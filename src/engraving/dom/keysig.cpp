#include "keysig.h"
#include "segment.h"

using namespace tes::engraving;

KeySig::KeySig(Segment* parent)
    : EngravingItem(ElementType::KEYSIG, parent, ElementFlag::ON_STAFF)
{
}

KeySig::KeySig(const KeySig& other)
    : EngravingItem(other), m_isCourtesy(other.m_isCourtesy), m_sig(other.m_sig)
{
}

KeySig* KeySig::clone() const
{
    return new KeySig(*this);
}
