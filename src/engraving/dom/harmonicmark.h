/*
 * Tessiva engraving library.
 */
#pragma once

#include "chordtextlinebase.h"

namespace tes::engraving {
class HarmonicMark;

//! The part of a harmonic mark that lies on one system.
class HarmonicMarkSegment : public TextLineBaseSegment
{
    OBJECT_ALLOCATOR(engraving, HarmonicMarkSegment)

public:
    HarmonicMarkSegment(HarmonicMark* sp, System* parent);
    HarmonicMarkSegment(const HarmonicMarkSegment& other);
    HarmonicMarkSegment& operator=(const HarmonicMarkSegment&) = delete;

    HarmonicMarkSegment* clone() const override;
};

//! A harmonic marking for string instruments ("A.H.", "N.H." and so on) with a line over the notes
//! it covers; shown on tablature staves.
class HarmonicMark : public ChordTextLineBase
{
    OBJECT_ALLOCATOR(engraving, HarmonicMark)

public:
    explicit HarmonicMark(EngravingItem* parent);
    HarmonicMark(const HarmonicMark& other);
    HarmonicMark& operator=(const HarmonicMark&) = delete;

    HarmonicMark* clone() const override;
    LineSegment* createLineSegment(System* parent) override;

    //! The mark's text: the last begin or continue text given; the default of both.
    const orva::String& markText() const { return m_text; }

    bool setProperty(Pid propertyId, const PropertyValue&) override;
    PropertyValue propertyDefault(Pid id) const override;
    Sid getPropertyStyle(Pid) const override;

private:
    orva::String m_text;
};
}
