#pragma once

#include "engravingitem.h"
#include "key.h"

namespace tes::engraving {
class Segment;

//! A key signature: the sharps or flats at the start of a staff that hold for every note until the
//! next one.
class KeySig : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, KeySig)

public:
    explicit KeySig(Segment* parent);
    KeySig(const KeySig& other);
    KeySig& operator=(const KeySig&) = delete;

    KeySig* clone() const override;

    //! A courtesy signature at the end of a system or before a repeat.
    bool isCourtesy() const { return m_isCourtesy; }
    void setIsCourtesy(bool v) { m_isCourtesy = v; }
    // The key the signature sets on its staff
    const KeySigEvent& keySigEvent() const { return m_sig; }
    void setKeySigEvent(const KeySigEvent& e) { m_sig = e; }

private:
    bool m_isCourtesy = false;
    KeySigEvent m_sig;
};
}
