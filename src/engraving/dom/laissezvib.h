#pragma once

#include "engraving/types/idsfwd.h"

#include "tie.h"

namespace tes::engraving {
class Note;

//! The single segment of a laissez vibrer tie; it offers no grips.
class LaissezVibSegment : public TieSegment
{
    OBJECT_ALLOCATOR(engraving, LaissezVibSegment)

public:
    class LayoutData : public TieSegment::LayoutData
    {
    public:
        //! The symbol painted instead of the curve; set by layout when the style asks for it.
        SymId symbol = SymId {};
        //! The start point relative to the note, so that the note's outline can take the mark in.
        orva::PointF posRelativeToNote;
    };

    explicit LaissezVibSegment(System* parent);
    LaissezVibSegment(const LaissezVibSegment& other);
    LaissezVibSegment& operator=(const LaissezVibSegment&) = delete;

    LaissezVibSegment* clone() const override { return new LaissezVibSegment(*this); }
    int gripsCount() const override { return 0; }
    orva::String formatBarsAndBeats() const override;
    EngravingItem::LayoutData* createLayoutData() const override { return new LayoutData(); }
};

//! A laissez vibrer tie: a short tie from a note into nothing, letting the note ring.
class LaissezVib : public Tie
{
    OBJECT_ALLOCATOR(engraving, LaissezVib)

public:
    explicit LaissezVib(Note* parent);
    LaissezVib(const LaissezVib& other);
    LaissezVib& operator=(const LaissezVib&) = delete;

    LaissezVib* clone() const override;

    SymId symId() const;
    Spatium minLength() const { return m_minLength; }
    void setMinLength(Spatium length) { m_minLength = length; }

    //! A laissez vibrer tie has no end: refused with an assertion.
    void setEndNote(Note* note) override;
    void setEndElement(EngravingItem* e) override;
    SlurTieSegment* newSlurTieSegment(System* parent) const override;

    PropertyValue getProperty(Pid propertyId) const override;
    bool setProperty(Pid propertyId, const PropertyValue& v) override;
    PropertyValue propertyDefault(Pid id) const override;

private:
    Spatium m_minLength = Spatium(2.0);
};
}
