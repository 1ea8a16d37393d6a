#pragma once

#include "engraving/types/idsfwd.h"

#include "engravingitem.h"

namespace tes::engraving {
class Measure;
class Page;
class System;

//! How long a fermata holds, derived from its symbol.
enum class FermataType : signed char {
    Undefined = -1,
    VeryShort = 0,
    Short,
    ShortHenze,
    Normal,
    Long,
    LongHenze,
    VeryLong,
};

//! A fermata (pause) over or under a note, rest or bar line: the note is held longer than written.
class Fermata : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, Fermata)

public:
    explicit Fermata(EngravingItem* parent);
    Fermata(const Fermata& other);
    Fermata& operator=(const Fermata&) = delete;

    Fermata* clone() const override;

    SymId symId() const { return m_symId; }
    void setSymId(SymId id) { m_symId = id; }
    //! Sets the symbol; a fresh fermata (stretch unset) takes the default stretch of its type,
    //! any other has its stretch unset.
    void setSymIdAndTimeStretch(SymId id);
    FermataType fermataType() const;
    static FermataType fermataTypeOf(SymId id);
    static double defaultTimeStretch(FermataType t);

    // Playback: a playing fermata holds its chord-rest longer by the stretch factor
    bool play() const { return m_play; }
    void setPlay(bool v) { m_play = v; }
    //! -1.0 while unset.
    double timeStretch() const { return m_timeStretch; }
    void setTimeStretch(double v) { m_timeStretch = v; }

    Measure* measure() const;
    System* system() const;
    Page* page() const;

    PropertyValue getProperty(Pid id) const override;
    bool setProperty(Pid id, const PropertyValue& v) override;
    PropertyValue propertyDefault(Pid id) const override;
    void resetProperty(Pid id) override;
    Sid getPropertyStyle(Pid id) const override;

    //! The symbol in its "Above" form.
    int subtype() const override;
    std::vector<orva::LineF> dragAnchorLines() const override;
    void added() override;
    void removed() override;
    orva::TranslatableString subtypeUserName() const override;
    orva::String accessibleInfo() const override;
    double mag() const override;

private:
    SymId m_symId = SymId {};
    double m_timeStretch = -1.0;
    bool m_play = true;
};
}
