#pragma once

#include "chordtextlinebase.h"

namespace tes::engraving {

//! A "let ring" line: the notes under it keep sounding after they are released.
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
