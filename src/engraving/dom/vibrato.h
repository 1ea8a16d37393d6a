#pragma once

#include "engraving/types/idsfwd.h"

#include "linesegment.h"
#include "sline.h"

namespace tes::engraving {
class Vibrato;

//! The part of a vibrato line on one system, drawn as a row of symbols.
class VibratoSegment : public LineSegment
{
    OBJECT_ALLOCATOR(engraving, VibratoSegment)

public:
    VibratoSegment(Vibrato* sp, System* parent);
    VibratoSegment(const VibratoSegment& other);
    VibratoSegment& operator=(const VibratoSegment&) = delete;

    VibratoSegment* clone() const override { return new VibratoSegment(*this); }
    const SymIdList& symbols() const { return m_symbols; }

    void symbolLine(SymId start, SymId fill);
    void symbolLine(SymId start, SymId fill, SymId end);

    EngravingObject* propertyDelegate(Pid id) override;
    Sid getPropertyStyle(Pid id) const override;

private:
    SymIdList m_symbols;
};

//! A vibrato line: a row of vibrato strokes or sawtooth waves over notes played with vibrato.
class Vibrato : public SLine
{
    OBJECT_ALLOCATOR(engraving, Vibrato)

public:
    explicit Vibrato(EngravingItem* parent);
    Vibrato(const Vibrato& other);
    Vibrato& operator=(const Vibrato&) = delete;

    Vibrato* clone() const override;

    //! The styled properties of the line segments of a vibrato.
    static const ElementStyle& segmentStyle();
    //! The symbol drawn at the start and along the line for the type.
    static SymId typeSymbol(VibratoType type);
    static orva::TranslatableString typeName(VibratoType type);

    VibratoType vibratoType() const { return m_vibratoType; }
    void setVibratoType(VibratoType t) { m_vibratoType = t; }
    orva::String vibratoTypeUserName() const { return typeName(m_vibratoType).translated(); }

    LineSegment* createLineSegment(System* parent) override;
    //! The ends of a trill line.
    orva::PointF linePos(Grip grip, System** system) const override;
    int subtype() const override { return int(m_vibratoType); }
    orva::TranslatableString subtypeUserName() const override { return typeName(m_vibratoType); }
    orva::String accessibleInfo() const override;

    PropertyValue getProperty(Pid propertyId) const override;
    bool setProperty(Pid propertyId, const PropertyValue& v) override;
    PropertyValue propertyDefault(Pid id) const override;
    Sid getPropertyStyle(Pid id) const override;

private:
    VibratoType m_vibratoType = VibratoType::GUITAR_VIBRATO;
};
}
