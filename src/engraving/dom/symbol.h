#pragma once

#include "bsymbol.h"
#include "engraving/types/symid.h"

namespace tes::engraving {
class Segment;

//! A music-font symbol placed on the score by the user, optionally from another music font
//! than the score's, scaled and rotated.
class Symbol : public BSymbol
{
    OBJECT_ALLOCATOR(engraving, Symbol)

public:
    Symbol(EngravingItem* parent, ElementFlags f = ElementFlag::MOVABLE);
    Symbol(const ElementType& type, EngravingItem* parent, ElementFlags f = ElementFlag::MOVABLE);
    Symbol(const Symbol& other);
    Symbol& operator=(const Symbol&) = delete;

    Symbol* clone() const override;

    SymId sym() const { return m_sym; }
    //! Sets the symbol; the font is replaced only when one is given.
    void setSym(SymId s, const IEngravingFontPtr& font = nullptr);
    orva::AsciiStringView symName() const;
    int subtype() const override { return static_cast<int>(m_sym); }

    //! The music font of the symbol; null for the score's own.
    const IEngravingFontPtr& scoreFont() const { return m_scoreFont; }
    void setScoreFont(const IEngravingFontPtr& f) { m_scoreFont = f; }
    double symbolsSize() const { return m_symbolsSize; }
    void setSymbolsSize(double v) { m_symbolsSize = v; }
    double symAngle() const { return m_symAngle; }
    void setSymAngle(double v) { m_symAngle = v; }

    //! The explicit parent when it is a segment.
    virtual Segment* segment() const;

    orva::TranslatableString subtypeUserName() const override;
    orva::String accessibleInfo() const override;
    double baseLine() const override { return 0.0; }

    PropertyValue getProperty(Pid propertyId) const override;
    bool setProperty(Pid propertyId, const PropertyValue& v) override;
    PropertyValue propertyDefault(Pid id) const override;
    void reset() override;

protected:
    SymId m_sym = SymId::accidentalSharp;
    IEngravingFontPtr m_scoreFont;
    double m_symbolsSize = 1.0;
    double m_symAngle = 0.0;
};
}
