#pragma once

#include "engravingitem.h"

namespace tes::engraving {
class Segment;

class KeySig : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, KeySig)

public:
    explicit KeySig(Segment* parent);
    KeySig(const KeySig& other);
    KeySig& operator=(const KeySig&) = delete;

    KeySig* clone() const override;
};
}
