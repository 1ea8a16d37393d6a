#pragma once

#include "chordtextlinebase.h"

namespace tes::engraving {

class LetRing : public ChordTextLineBase
{
    OBJECT_ALLOCATOR(engraving, LetRing)

public:
    explicit LetRing(EngravingItem* parent);
    LetRing(const LetRing& other);
    LetRing& operator=(const LetRing&) = delete;

    LetRing* clone() const override;
};
}
