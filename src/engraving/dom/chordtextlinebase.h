#pragma once

#include "textlinebase.h"

namespace tes::engraving {

//! The base of guitar-technique lines tied to chords (let ring, palm mute and the like) drawn as a
//! text and a dashed line.
class ChordTextLineBase : public TextLineBase
{
public:
    ChordTextLineBase(const ElementType& type, EngravingItem* parent, ElementFlags f = 0);
    ChordTextLineBase(const ChordTextLineBase& other);
    ChordTextLineBase& operator=(const ChordTextLineBase&) = delete;

protected:
    //! The line ends on the chord or rest of its end staff that ends last by its end tick.
    void doComputeEndElement() override;

    //! The defaults the chord-anchored technique lines share: a visible line whose text
    //! (textDefault) starts it and repeats on each system, no arrows, texts placed automatically.
    PropertyValue techniqueLineDefault(Pid id, TextStyleType textStyle, const PropertyValue& textDefault,
                                       Sid fontStyle) const;

    //! The let-ring text and line styles, placed as an 8va line: rasgueado and harmonic-mark
    //! lines take them in full.
    static const ElementStyle& letRingStyleOttavaPlaced();
    //! The segment style of the lines that follow the let-ring styles.
    static const ElementStyle& letRingSegmentStyle();
};
}
