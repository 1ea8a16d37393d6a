#pragma once

#include <vector>

#include "engravingitem.h"
#include "engraving/types/symid.h"

namespace tes::engraving {
class Segment;

//! One symbol that counts as a breath mark or a caesura.
struct BreathType {
    SymId id = SymId::noSym;
    bool isCaesura = false;
    //! Seconds; carried as data.
    double pause = 0.0;
};

//! A breath mark or caesura after a chord or rest. Its pause (seconds) goes into the score's
//! tempo map at its tick.
class Breath : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, Breath)

public:
    explicit Breath(Segment* parent);
    Breath(const Breath& other);
    Breath& operator=(const Breath&) = delete;

    Breath* clone() const override;

    static const std::vector<BreathType> BREATH_LIST;

    SymId symId() const { return m_symId; }
    void setSymId(SymId id) { m_symId = id; }
    double pause() const { return m_pause; }
    void setPause(double v) { m_pause = v; }
    //! Whether the symbol is a caesura of the breath list; unknown symbols are not.
    bool isCaesura() const;
    //! The staff magnification at the breath's tick; 1 without a staff.
    double mag() const;

    PropertyValue getProperty(Pid id) const override;
    bool setProperty(Pid id, const PropertyValue& v) override;
    PropertyValue propertyDefault(Pid id) const override;
    int subtype() const override { return static_cast<int>(m_symId); }
    void added() override;
    void removed() override;
    orva::TranslatableString subtypeUserName() const override;
    orva::String accessibleInfo() const override;

private:
    double m_pause = 0.0;
    SymId m_symId = SymId::breathMarkComma;
};
}
