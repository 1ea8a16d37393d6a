#pragma once

#include <set>

#include "engravingitem.h"

#include "accidental.h"
#include "durationtype.h"

#include "engraving/types/symid.h"

namespace orva::draw {
class Painter;
}

namespace tes::engraving {
//! The preview of the note the next input gesture would enter, drawn under the mouse.
//! The score owns one; it is never part of the score tree.
class ShadowNote final : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, ShadowNote)

public:
    explicit ShadowNote(Score* score);
    ShadowNote(const ShadowNote&) = default;
    ShadowNote& operator=(const ShadowNote&) = delete;

    ShadowNote* clone() const override { return new ShadowNote(*this); }

    Fraction tick() const override { return m_tick; }
    void setTick(const Fraction& t) { m_tick = t; }
    int lineIndex() const { return m_lineIndex; }
    void setLineIndex(int line) { m_lineIndex = line; }
    SymId noteheadSymbol() const { return m_noteheadSymbol; }
    const TDuration& duration() const { return m_duration; }
    bool isRest() const { return m_isRest; }

    void setState(SymId noteSymbol, TDuration duration, bool isRest, double segmentSkylineTopY,
                  double segmentSkylineBottomY, AccidentalType accidentalType = AccidentalType::NONE,
                  const std::set<SymId>& articulationIds = {});

    //! Without a head symbol the preview is hidden.
    bool isValid() const { return m_noteheadSymbol != SymId::noSym; }
    bool hasStem() const;
    bool hasFlag() const;
    SymId flagSym() const;
    bool computeUp() const;
    bool ledgerLinesVisible() const;

    AccidentalType accidentalType() const { return m_accidentalType; }
    const std::set<SymId>& articulationIds() const { return m_articulationIds; }
    double segmentSkylineTopY() const { return m_segmentSkylineTopY; }
    double segmentSkylineBottomY() const { return m_segmentSkylineBottomY; }

    //! Draws the input articulations around the head; the painter stands at the head.
    void drawArticulations(orva::draw::Painter* painter) const;
    void drawArticulation(orva::draw::Painter* painter, const SymId& id, orva::RectF& box) const;
    void drawMarcato(orva::draw::Painter* painter, const SymId& id, orva::RectF& box) const;

private:
    Fraction m_tick = Fraction(0, 1);
    int m_lineIndex = 1000;
    SymId m_noteheadSymbol = SymId::noSym;
    TDuration m_duration;
    bool m_isRest = false;
    AccidentalType m_accidentalType = AccidentalType::NONE;
    std::set<SymId> m_articulationIds;
    double m_segmentSkylineTopY = 0.0;
    double m_segmentSkylineBottomY = 0.0;
};
}
